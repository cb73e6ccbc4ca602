// The keys of the drawing area: leaving a tool, panning with Space, paging, scrolling and
// zooming at the mouse position.
#include <QAction>
#include <QKeyEvent>
#include <QScrollBar>

#include "editor/MainForm.h"

namespace vellumix {

// Exceptions are stopped here because they must not pass through Qt's event loop. A key that
// failed counts as handled, so the base class does not act on it as well.
void TMainForm::keyPressEvent(QKeyEvent* Event) {
    bool handled = false;
    try {
        handled = FormKeyDown(Event->key(), Event->modifiers());
    } catch (...) {
        ReportError();
        handled = true;
    }
    if (handled) Event->accept();
    else QMainWindow::keyPressEvent(Event);
}

void TMainForm::keyReleaseEvent(QKeyEvent* Event) {
    // A held key can produce repeated releases; acting on them would end panning while Space is
    // still down.
    if (Event->isAutoRepeat()) return;
    if (FormKeyUp(Event->key())) Event->accept();
    else QMainWindow::keyReleaseEvent(Event);
}

// Returns true when the key is used up, even if nothing moved, as with Page Down on the last page;
// false passes it on to QMainWindow.
bool TMainForm::FormKeyDown(int Key, Qt::KeyboardModifiers Modifiers) {
    const bool ctrl = (Modifiers & Qt::ControlModifier) != 0;
    const int32_t pages = Document.Count();
    switch (Key) {
        case Qt::Key_Escape:
            // Escape works in two steps: the first press leaves the tool, the next clears the
            // selection.
            if (MouseMode != mmEdit) {
                SetMouseMode(mmEdit);
            } else {
                GetActiveLayer().DeselectAll();
                SetActiveObject(nullptr);
                InvalidateCanvas();
            }
            return true;
        case Qt::Key_Space:
            // Key repeat calls this again while panning. Without the test the saved mode would
            // become mmMoveCanvas itself, and releasing Space would not bring the former tool
            // back.
            if (MouseMode != mmMoveCanvas) {
                SavedMouseMode = MouseMode;
                SetMouseMode(mmMoveCanvas);
            }
            return true;
        case Qt::Key_PageUp:
            if (ActivePage > 0) SetActivePage(ActivePage - 1);
            return true;
        case Qt::Key_PageDown:
            if (ActivePage < pages - 1) SetActivePage(ActivePage + 1);
            return true;
        case Qt::Key_Home:
        case Qt::Key_End:
            if (!ctrl) return false;
            SetActivePage(Key == Qt::Key_Home ? 0 : pages - 1);
            return true;
        // No range check is needed, as setValue keeps the value within the scroll bar's limits.
        case Qt::Key_Left: ScrollBarX->setValue(ScrollBarX->value() - ScrollBarX->singleStep()); return true;
        case Qt::Key_Right: ScrollBarX->setValue(ScrollBarX->value() + ScrollBarX->singleStep()); return true;
        case Qt::Key_Up: ScrollBarY->setValue(ScrollBarY->value() - ScrollBarY->singleStep()); return true;
        case Qt::Key_Down: ScrollBarY->setValue(ScrollBarY->value() + ScrollBarY->singleStep()); return true;
        // "=" is the unshifted "+" of many layouts.
        case Qt::Key_Plus:
        case Qt::Key_Equal:
        case Qt::Key_Minus: ZoomAtMouse(Key != Qt::Key_Minus); return true;
        default: break;
    }
    if (ctrl && Key >= Qt::Key_0 && Key <= Qt::Key_9) {
        // Page indexes start at 0: Ctrl+1 gives 0, Ctrl+9 gives 8, and Ctrl+0 stands for the tenth
        // page, index 9. With three pages Ctrl+5 gives 4, which is ignored but still used up.
        const int32_t page = Key == Qt::Key_0 ? 9 : Key - Qt::Key_1;
        if (page < pages) SetActivePage(page);
        return true;
    }
    return false;
}

// Counterpart of the Space case in FormKeyDown, which stored the mode put back here.
bool TMainForm::FormKeyUp(int Key) {
    if (Key != Qt::Key_Space) return false;
    SetMouseMode(SavedMouseMode);
    return true;
}

}  // namespace vellumix
