/*
 * Holds back a paste key press or a middle-button release from a text edit when the clipboard or
 * selection it would read offers no format; other events pass on untouched.
 */
#include "services/EmptyPasteFilter.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace vellumix {

namespace {

bool IsTextField(const QObject* Object) {
    return qobject_cast<const QPlainTextEdit*>(Object) || qobject_cast<const QTextEdit*>(Object);
}

// Looks at the list of formats only: a clipboard that offers an empty text still counts as
// something to paste. The mode picks the clipboard for the key and the selection for the middle
// button.
bool NothingToPaste(QClipboard::Mode Mode) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(Mode);
    return !data || data->formats().isEmpty();
}

}  // namespace

bool TEmptyPasteFilter::eventFilter(QObject* Watched, QEvent* Event) {
    switch (Event->type()) {
        case QEvent::KeyPress:
            return IsTextField(Watched) && static_cast<QKeyEvent*>(Event)->matches(QKeySequence::Paste) &&
                   NothingToPaste(QClipboard::Clipboard);
        case QEvent::MouseButtonRelease:
            // A text field takes its mouse events on its viewport.
            return static_cast<QMouseEvent*>(Event)->button() == Qt::MiddleButton && Watched->parent() &&
                   IsTextField(Watched->parent()) && QGuiApplication::clipboard()->supportsSelection() &&
                   NothingToPaste(QClipboard::Selection);
        default: return false;
    }
}

}  // namespace vellumix
