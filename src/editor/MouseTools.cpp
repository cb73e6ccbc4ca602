// The four mouse tools of the drawing area: selecting, moving and resizing with grid
// snapping, gluing line ends, drawing, box selection, hover feedback and the double click.
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QLabel>
#include <QTreeWidget>
#include <chrono>
#include <typeinfo>

#include "core/MathUtils.h"
#include "core/MemStream.h"
#include "editor/MainForm.h"
#include "editor/FocusRectOverlay.h"
#include "editor/PanelFrame.h"
#include "editor/RunningCopies.h"
#include "editor/ToolCursors.h"
#include "objects/CurveLineObject.h"
#include "objects/LineObject.h"
#include "objects/ShapeObject.h"
#include "objects/TextObject.h"
#include "services/CallbackGuard.h"
#include "services/ResourceStrings.h"

namespace vellumix {

namespace {

// A hit value holds the object's index in the layer in its low 16 bits and the handle in the next
// 8. This value has all 24 bits set, and it is tested before the index is used.
constexpr uint32_t NoHit = 0xFFFFFF;
constexpr int64_t BounceTime = 100;  // ms between two left+right clicks that count
constexpr int GlueReach = 4;         // pixels around the cursor searched for link points
// Squared pixels, compared with "less than": a link point 4 across and 3 down (25) is taken, one 4
// across and 4 down (32) is not. The point itself may lie outside the searched square as long as a
// pixel of its object is inside.
constexpr int64_t GlueDistance2 = 32;

// Packs Qt's modifiers and held buttons into one byte. Qt counts the pressed button among the held
// ones on a press but not on its own release, so in a release handler ssLeft means that the left
// button is still down.
uint8_t ShiftOf(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons) {
    uint8_t shift = 0;
    if (Modifiers & Qt::ShiftModifier) shift |= ssShift;
    if (Modifiers & Qt::AltModifier) shift |= ssAlt;
    if (Modifiers & Qt::ControlModifier) shift |= ssCtrl;
    if (Buttons & Qt::LeftButton) shift |= ssLeft;
    if (Buttons & Qt::RightButton) shift |= ssRight;
    if (Buttons & Qt::MiddleButton) shift |= ssMiddle;
    return shift;
}

}  // namespace

void TMainForm::ConnectMouseTools() {
    // The steady clock never runs backwards, so the time between two clicks stays right even if
    // the system clock is set meanwhile.
    TickCount = [] {
        return int64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count());
    };
    // With tracking on, moves arrive without a button held, which the hover feedback in
    // CanvasFrameMouseMove depends on. The context menu policy keeps Qt from opening a menu by
    // itself; eventFilter opens it on the right button's release.
    CanvasFrame->setMouseTracking(true);
    CanvasFrame->setContextMenuPolicy(Qt::PreventContextMenu);
    CanvasFrame->setAcceptDrops(true);
    CanvasFrame->installEventFilter(this);
    TemplateFrame->installEventFilter(this);
    TemplateFrame->setMouseTracking(false);
    TemplateScrollBox->viewport()->installEventFilter(this);
    CanvasPopupMenu = PopupMenu;
    FocusOverlay = new TFocusRectOverlay(*CanvasFrame);
    RunningCopies = std::make_unique<TRunningCopies>(*this);
    RegisterToolCursors();
    const std::pair<const char*, void (TMainForm::*)()> tools[] = {
        {"MouseEditAction", &TMainForm::MouseEditActionExecute},
        {"ZoomAction", &TMainForm::ZoomActionExecute},
        {"MoveCanvasAction", &TMainForm::MoveCanvasActionExecute},
        {"SelectAllAction", &TMainForm::SelectAllActionExecute},
    };
    for (const auto& [name, handler] : tools) {
        QAction* action = Action(name);
        action->setProperty("Connected", true);
        action->setEnabled(true);
        connect(action, &QAction::triggered, this, Guarded([this, handler] { RunCommand(handler); }));
    }
    const std::pair<const char*, TObjectClass> drawTools[] = {
        {"DrawLineAction", ObjectClassOf<TStraightLineObject>()},
        {"DrawArrowAction", ObjectClassOf<TArrowObject>()},
        {"DrawConnectorAction", ObjectClassOf<TConnectorObject>()},
        {"DrawCurveAction", ObjectClassOf<TCurveLineObject>()},
        {"DrawTextAction", ObjectClassOf<TTextObject>()},
        {"DrawRectangleAction", ObjectClassOf<TRectangleObject>()},
        {"DrawEllipseAction", ObjectClassOf<TEllipseObject>()},
    };
    for (const auto& [name, objectClass] : drawTools) {
        QAction* action = Action(name);
        action->setProperty("Connected", true);
        action->setEnabled(true);
        // The table is gone once this function returns, so the handler captures its own copy of
        // the class.
        const TObjectClass drawClass = objectClass;
        connect(action, &QAction::triggered, this, Guarded([this, action, drawClass] {
            // DrawActionExecute takes arguments, so it is called directly and not through
            // RunCommand, which receives a handler without parameters. Exceptions are therefore
            // reported here.
            try {
                DrawActionExecute(action, drawClass);
            } catch (...) {
                ReportError();
            }
        }));
    }
}

// Returning true ends the event here, so the watched widget doesn't see it; what no case handles
// goes on to QMainWindow. Exceptions are caught because Qt doesn't support them passing through
// its event loop. A press on the template scroll box is acted on and still passed on.
bool TMainForm::eventFilter(QObject* Watched, QEvent* Event) {
    try {
        if (Watched == CanvasFrame) {
            switch (Event->type()) {
                case QEvent::MouseButtonPress: {
                    auto* mouse = static_cast<QMouseEvent*>(Event);
                    CanvasFrameMouseDown(mouse->button(), ShiftOf(mouse->modifiers(), mouse->buttons()),
                                         mouse->position().toPoint());
                    return true;
                }
                case QEvent::MouseMove: {
                    auto* mouse = static_cast<QMouseEvent*>(Event);
                    CanvasFrameMouseMove(ShiftOf(mouse->modifiers(), mouse->buttons()), mouse->position().toPoint());
                    return true;
                }
                case QEvent::MouseButtonRelease: {
                    auto* mouse = static_cast<QMouseEvent*>(Event);
                    const uint8_t shift = ShiftOf(mouse->modifiers(), mouse->buttons());
                    CanvasFrameMouseUp(mouse->button(), shift, mouse->position().toPoint());
                    // The menu opens on the release, after the press chose what it acts on.
                    if (mouse->button() == Qt::RightButton && !(shift & ssLeft) && CanvasPopupMenu)
                        CanvasPopupMenu->popup(mouse->globalPosition().toPoint());
                    return true;
                }
                case QEvent::MouseButtonDblClick: {
                    auto* mouse = static_cast<QMouseEvent*>(Event);
                    // Qt sends this in place of the second press, so CanvasFrameMouseDown runs
                    // once for a double click, while CanvasFrameMouseUp runs twice.
                    if (mouse->button() == Qt::LeftButton) CanvasFrameDblClick();
                    return true;
                }
                case QEvent::DragEnter:
                case QEvent::DragMove: {
                    auto* drag = static_cast<QDragMoveEvent*>(Event);
                    if (CanvasFrameDragOver(drag->source(), *drag->mimeData())) {
                        drag->acceptProposedAction();
                        return true;
                    }
                    // Files dropped on the page are the window's, as anywhere else on it.
                    if (Event->type() == QEvent::DragEnter) dragEnterEvent(static_cast<QDragEnterEvent*>(Event));
                    return true;
                }
                case QEvent::Drop: {
                    auto* drop = static_cast<QDropEvent*>(Event);
                    // The same test as during the drag decides who takes the drop: what
                    // CanvasFrameDragOver accepts goes to the page, the rest to the window.
                    if (CanvasFrameDragOver(drop->source(), *drop->mimeData())) {
                        drop->acceptProposedAction();
                        CanvasFrameDragDrop(drop->position().toPoint());
                    } else {
                        dropEvent(drop);
                    }
                    return true;
                }
                default: break;
            }
        } else if (Watched == TemplateFrame) {
            const auto mouse = [Event] { return static_cast<QMouseEvent*>(Event); };
            switch (Event->type()) {
                case QEvent::MouseButtonPress:
                    TemplateFrameMouseDown(mouse()->button(), mouse()->position().toPoint());
                    return true;
                case QEvent::MouseMove:
                    // The drag starts once the pointer is 4 pixels from the press, counted across
                    // plus down, so 3 right and 1 down is enough. The start point is cleared
                    // before StartPaletteDrag, so further moves of the same press don't start a
                    // second drag.
                    if ((mouse()->buttons() & Qt::LeftButton) && PaletteObject && PaletteDragStart.x() != NoPoint &&
                        (mouse()->position().toPoint() - PaletteDragStart).manhattanLength() >= 4) {
                        PaletteDragStart.setX(NoPoint);
                        StartPaletteDrag();
                    }
                    return true;
                case QEvent::MouseButtonRelease: PaletteDragStart.setX(NoPoint); return true;
                case QEvent::MouseButtonDblClick:
                    PaletteDragStart.setX(NoPoint);
                    if (PaletteObject) RunCommand(&TMainForm::TemplatePropertiesActionExecute);
                    return true;
                default: break;
            }
        } else if (Watched == TemplateScrollBox->viewport() && Event->type() == QEvent::MouseButtonPress) {
            TemplateScrollBoxMouseDown();
        }
    } catch (...) {
        ReportError();
        InvalidateActions();
        return true;
    }
    return QMainWindow::eventFilter(Watched, Event);
}

// Moves the check mark, the popup menu and the cursor from the old tool to the new one. Asking for
// the current mode changes nothing. For mmDraw the check is not set here, because the mode alone
// doesn't say which draw action is meant; DrawActionExecute sets it.
void TMainForm::SetMouseMode(uint8_t Mode) {
    if (Mode == MouseMode) return;
    QAction* old = nullptr;
    switch (MouseMode) {
        case mmEdit: old = Action("MouseEditAction"); break;
        case mmZoom: old = Action("ZoomAction"); break;
        case mmMoveCanvas: old = Action("MoveCanvasAction"); break;
        default: old = DrawAction; break;
    }
    if (old) old->setChecked(false);
    MouseMode = Mode;
    switch (Mode) {
        case mmEdit: Action("MouseEditAction")->setChecked(true); break;
        case mmZoom: Action("ZoomAction")->setChecked(true); break;
        case mmMoveCanvas: Action("MoveCanvasAction")->setChecked(true); break;
        default: break;
    }
    // The zoom tool's right button zooms out.
    CanvasPopupMenu = Mode == mmZoom ? nullptr : PopupMenu;
    switch (Mode) {
        case mmZoom: CanvasFrame->setCursor(ToolCursor(crZoom)); break;
        case mmMoveCanvas: CanvasFrame->setCursor(ToolCursor(crHand)); break;
        case mmDraw: CanvasFrame->setCursor(ToolCursor(crColorSelect)); break;
        default: CanvasFrame->setCursor(Qt::ArrowCursor); break;
    }
}

// F5 follows the draw tool chosen last: the shortcut is taken from the previous action before the
// new one gets it, since Qt treats a shortcut shared by two actions as ambiguous and triggers
// neither.
void TMainForm::DrawActionExecute(QAction* Sender, const TObjectClass& Class) {
    DrawClass = Class;
    if (DrawAction && DrawAction != Sender) {
        DrawAction->setShortcut(QKeySequence());
        DrawAction->setChecked(false);
    }
    DrawAction = Sender;
    DrawAction->setShortcut(QKeySequence(Qt::Key_F5));
    // Entering the draw tool again from itself must not lose the check of the new action.
    if (MouseMode == mmDraw) MouseMode = mmEdit;
    SetMouseMode(mmDraw);
    // Comes after SetMouseMode, which clears the check of the mode being left.
    Sender->setChecked(true);
}

void TMainForm::SelectAllActionExecute() {
    TDiagramLayer& layer = GetActiveLayer();
    if (layer.Count() == 0) return;
    layer.SelectAll();
    // An existing active object is kept; otherwise the last object of the layer takes the role.
    // The early return above keeps the index from going below zero.
    if (!ActiveObject) SetActiveObject(layer[layer.Count() - 1]);
    InvalidateCanvas();
}

// Starts a gesture and leaves its state for CanvasFrameMouseMove and CanvasFrameMouseUp.
// DragOrigin, in model units, belongs to moving and resizing; BoxStart, in view pixels, belongs to
// box selection and to dragging the page. An X of NoPoint means that the gesture isn't running.
void TMainForm::CanvasFrameMouseDown(Qt::MouseButton Button, uint8_t Shift, QPoint Point) {
    if (Button == Qt::MiddleButton) {
        // The mode changes before the switch below, so this same press already reaches the
        // mmMoveCanvas case. CanvasFrameMouseUp brings the saved mode back.
        SavedMouseMode = MouseMode;
        SetMouseMode(mmMoveCanvas);
    }
    MousePos = DragOrigin = DeviceToModel(Point);
    TDiagramLayer& layer = GetActiveLayer();
    switch (MouseMode) {
        case mmZoom:
            if (Button == Qt::LeftButton || Button == Qt::RightButton) ZoomClick(Button == Qt::LeftButton, MousePos);
            return;
        case mmMoveCanvas: BoxStart = Point; return;
        // The new object starts with no size at the click and the mode returns to mmEdit at once,
        // so the rest of the drag is an ordinary resize. The plain pointer is taken first because
        // the layer becomes the owner in Add.
        case mmDraw: {
            if (!DrawClass.CreateDefault) return;
            MovePending = false;
            layer.DeselectAll();
            ForcePendingPaint();
            std::unique_ptr<TBaseObject> created = DrawClass.CreateDefault(&NewObjectDefaults);
            TBaseObject* object = created.get();
            SetActiveObject(object);
            layer.Add(std::move(created));
            object->Bounds = TRect{MousePos.X, MousePos.Y, MousePos.X, MousePos.Y};
            SetMouseMode(mmEdit);
            DragHandle = hcTopLeft;
            CanvasDirty = false;
            // One move with the first corner held lets that corner snap to the grid, or glue to a
            // link point, before the opposite one starts to follow the mouse. ssLeft is added so
            // that the drag branch runs whichever button was pressed.
            CanvasFrameMouseMove(uint8_t(Shift | ssLeft), Point);
            // Shapes and plain text are dragged on by their bottom right corner, all others by
            // their finish end. The typeid test matches TTextObject itself and not classes derived
            // from it.
            DragHandle = (dynamic_cast<TShapeObject*>(object) || typeid(*object) == typeid(TTextObject))
                             ? int32_t(hcBottomRight)
                             : int32_t(FinishEnd);
            RefreshObjectTree();
            return;
        }
        default: break;
    }
    // A right click while the left button drags a handle adds a point to a curve, or ends a line
    // segment and starts the next.
    if (Button == Qt::RightButton && (Shift & ssLeft) && DragHandle > 0 && DragOrigin.X != NoPoint &&
        BoxStart.x() == NoPoint) {
        const int64_t now = TickCount();
        const bool bounce = now - LastAddPointTime < BounceTime;
        // The time is stored even for a click that is dropped, so clicks at 0, 80 and 160 ms count
        // once: the third is measured from the second.
        LastAddPointTime = now;
        if (bounce) return;
        if (auto* curve = dynamic_cast<TCurveLineObject*>(ActiveObject)) {
            // The drag goes on with the handle InsertPoint returns. The popup menu is taken away
            // for the rest of the drag and put back when the left button is released.
            DragHandle = curve->InsertPoint(DragHandle);
            CanvasPopupMenu = nullptr;
            RecordChange(LoadResString(SUndoAddPoint), true);
        } else if (dynamic_cast<TBaseConnectorObject*>(ActiveObject)) {
            ContinueLine();
        }
        return;
    }
    if (Button != Qt::LeftButton && Button != Qt::RightButton) return;
    // Pending painting is finished before the hit test, so that the click is matched with the
    // objects as they are now.
    ForcePendingPaint();
    const uint32_t hit = HitValueAt(Point);
    // A hit of 0x080003, for example, is handle 8 of object 3.
    const int32_t index = int32_t(hit & 0xFFFF);
    if (hit == NoHit || index >= layer.Count()) {
        // A press on empty page starts a box. The selection is left alone until the release, where
        // Shift decides whether it is kept.
        BoxStart = BoxEnd = Point;
        return;
    }
    TBaseObject* object = layer[index];
    MovePending = false;
    // Shift adds an object to the selection or takes it out. When one is taken out, the active
    // role passes to what LastSelected returns. Clearing DragOrigin keeps this press from moving
    // anything.
    if (Shift & ssShift) {
        if (object->Selected) {
            object->Selected = false;
            SetActiveObject(layer.LastSelected());
            InvalidateCanvas();
        } else {
            SetActiveObject(object);
        }
        DragOrigin.X = NoPoint;
    } else if (Button == Qt::RightButton) {
        // The right button only chooses what the menu acts on. An object that is already selected
        // keeps the others selected with it, so the menu can serve the whole group.
        DragOrigin.X = NoPoint;
        if (!object->Selected) layer.DeselectAll();
        SetActiveObject(object);
        DragHandle = hcBody;
    } else {
        DragHandle = int32_t((hit >> 16) & 0xFF);
        // Pressing the body of a selected object keeps the group, so that it moves together. A
        // handle, or an object not yet selected, reduces the selection to that one object.
        if (DragHandle != hcBody || !object->Selected) {
            layer.DeselectAll();
            InvalidateCanvas();
        }
        SetActiveObject(object);
    }
}

// Ends the segment being drawn and continues with a clone that is linked to it. The active object
// must be a TBaseConnectorObject, which the caller has checked. A segment whose ends coincide is
// not continued, so repeated clicks on one spot don't pile up empty lines.
void TMainForm::ContinueLine() {
    auto* line = static_cast<TBaseConnectorObject*>(ActiveObject);
    const TPoint start = line->EndPoint(StartEnd), end = line->EndPoint(FinishEnd);
    if (!DrawClass.CreateDefault || (start.X == end.X && start.Y == end.Y)) return;
    // The finished segment gets its own undo step before the clone is added.
    if (MovePending) RecordChange(LoadResString(SUndoMove), false);
    TDiagramLayer& layer = GetActiveLayer();
    layer.DeselectAll();
    ForcePendingPaint();
    std::unique_ptr<TBaseObject> copy = line->Clone();
    auto* segment = static_cast<TBaseConnectorObject*>(copy.get());
    layer.Add(std::move(copy));
    // The arrow head at the joint moves on to the new segment's free end.
    const bool fromStart = DragHandle == StartEnd;
    const TPoint joint = fromStart ? start : end;
    line->SetProperty(fromStart ? piLineStart : piLineEnd, int32_t{0});
    segment->Bounds.Left = joint.X;
    segment->Bounds.Top = joint.Y;
    // The link point number names the end of the old line where the joint lies: 0 for its start, 1
    // for its end.
    segment->LinkTo(StartEnd, line, fromStart ? 0 : 1);
    // The free end goes to the nearest grid line: with a grid of 10, a mouse at 47 gives 4.7,
    // rounded to 5, so 50. Dividing as integers would give 40.
    segment->Bounds.Right = Round(double(MousePos.X) / Setup.GridX) * Setup.GridX;
    segment->Bounds.Bottom = Round(double(MousePos.Y) / Setup.GridY) * Setup.GridY;
    SetActiveObject(segment);
    DragHandle = FinishEnd;
    CanvasPopupMenu = nullptr;
    RefreshObjectTree();
}

// With the left button held in edit mode this stretches the box or drags the selection; without
// it, it shows what lies under the pointer. In the page-moving mode it scrolls. The coordinates
// are updated in every case.
void TMainForm::CanvasFrameMouseMove(uint8_t Shift, QPoint Point) {
    ForcePendingPaint();
    MousePos = DeviceToModel(Point);
    TDiagramLayer& layer = GetActiveLayer();
    if (MouseMode == mmEdit && (Shift & ssLeft)) {
        if (BoxStart.x() != NoPoint) {
            DrawFocusRect();
            BoxEnd = Point;
            DrawFocusRect();
        } else if (DragOrigin.X != NoPoint) {
            TPoint delta{0, 0};
            // Gluing is tried only for a handle above 0 of a connector. When it succeeds, LinkTo
            // has already attached the end and delta is filled in, so MoveSelection is skipped.
            if (!(DragHandle > 0 && dynamic_cast<TBaseConnectorObject*>(ActiveObject) &&
                  GlueToNearLinkPoint(Point, delta))) {
                // Ctrl at the start of a body drag leaves the originals in place and drags copies,
                // made by writing the selection to a stream and loading it back. MovePending is
                // set at once, or each further move would copy again.
                if (!MovePending && DragHandle == hcBody && (Shift & ssCtrl)) {
                    TMemStream copies;
                    layer.SaveSelection(copies);
                    layer.DeselectAll();
                    copies.Seek(0);
                    layer.LoadAndSelect(copies);
                    SetActiveObject(layer.Count() > 0 ? layer[layer.Count() - 1] : nullptr);
                    MovePending = true;
                    RefreshObjectTree();
                }
                // Alt turns snapping off by using a grid of one unit.
                const TPoint grid = (Shift & ssAlt) ? TPoint{1, 1} : TPoint{Setup.GridX, Setup.GridY};
                layer.MoveSelection(MousePos.X - DragOrigin.X, MousePos.Y - DragOrigin.Y, delta,
                                    uint8_t(Shift & (ssShift | ssAlt | ssCtrl)), grid, DragHandle);
            }
            if (delta.X != 0 || delta.Y != 0) {
                // The origin advances by the distance applied, not by that of the mouse. If the
                // mouse is 13 units on and snapping moved the selection by 10, the other 3 count
                // towards the next step.
                DragOrigin.X += delta.X;
                DragOrigin.Y += delta.Y;
                InvalidateCanvas(TCanvasChange::ActiveLayerGeometry);
                // Set only after a real movement, so a plain click adds no undo step.
                MovePending = true;
            }
        }
    } else if (MouseMode == mmEdit) {
        const uint32_t hit = HitValueAt(Point);
        const int32_t handle = int32_t((hit >> 16) & 0xFF);
        Qt::CursorShape shape = Qt::ArrowCursor;
        // The limit lets handles 0 to 8 through, as 0x8FFFF is handle 8 with the highest index.
        // Higher handles, NoHit and a held Shift keep the arrow.
        if (!(Shift & ssShift) && hit <= 0x8FFFF) {
            switch (handle) {
                case hcBody: shape = Qt::SizeAllCursor; break;
                case hcTopRight:
                case hcBottomLeft: shape = Qt::SizeBDiagCursor; break;
                case hcTopCentre:
                case hcBottomCentre: shape = Qt::SizeVerCursor; break;
                case hcLeftMiddle:
                case hcRightMiddle: shape = Qt::SizeHorCursor; break;
                default: shape = Qt::SizeFDiagCursor; break;
            }
        }
        CanvasFrame->setCursor(shape);
        const int32_t index = int32_t(hit & 0xFFFF);
        if (hit == NoHit || index >= layer.Count()) {
            StatusPanels[0]->clear();
            CanvasFrame->setToolTip(QString());
        } else {
            std::string hint;
            layer[index]->GetHint(hint);
            StatusPanels[0]->setText(QString::fromLatin1(layer[index]->Name.c_str()));
            CanvasFrame->setToolTip(QString::fromLatin1(hint.c_str()));
        }
    } else if (MouseMode == mmMoveCanvas && (Shift & (ssLeft | ssMiddle)) && BoxStart.x() != NoPoint) {
        // The page follows the pointer: going from 100 to 90 raises the scroll value by 10.
        // BoxStart is then moved along, so each event scrolls only by the newest step.
        ScrollBarX->setValue(ScrollBarX->value() + BoxStart.x() - Point.x());
        ScrollBarY->setValue(ScrollBarY->value() + BoxStart.y() - Point.y());
        BoxStart = Point;
    }
    UpdateCoordinateDisplay();
}

// Looks for the link point nearest to the pointer and attaches the dragged end to it. The active
// object must be a TBaseConnectorObject, because it is cast without a check. On false, Delta is
// untouched and the caller moves the end normally.
bool TMainForm::GlueToNearLinkPoint(QPoint Point, TPoint& Delta) {
    TDiagramLayer& layer = GetActiveLayer();
    // The square is 9 pixels wide and is cut at the canvas edge, so no pixel outside the view is
    // looked up.
    const QRect area = CanvasFrame->rect().intersected(
        QRect(Point.x() - GlueReach, Point.y() - GlueReach, 2 * GlueReach + 1, 2 * GlueReach + 1));
    uint32_t previous = NoHit;
    TBaseObject* best = nullptr;
    int32_t bestPoint = -1;
    int64_t bestDistance = GlueDistance2;
    // Only pixels where the colour changes are looked at: a row of one object's pixels
    // costs one look, so the search stays within 81 reads.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const uint32_t hit = HitValueAt(QPoint(x, y));
            if (hit == NoHit || hit == previous) {
                previous = hit;
                continue;
            }
            previous = hit;
            const int32_t index = int32_t(hit & 0xFFFF);
            // The dragged line is passed over, so it can't be glued to itself.
            if (index >= layer.Count() || layer[index] == ActiveObject) continue;
            TBaseObject* target = layer[index];
            for (int32_t i = 0; i < int32_t(target->LinkPoints.size()); ++i) {
                // Distances are measured in view pixels, so the reach on screen is the same at
                // every zoom. Of two points equally near, the first one found is kept.
                const QPoint p = ModelToDevice(target->LinkPointPosition(i));
                const int64_t dx = p.x() - Point.x(), dy = p.y() - Point.y();
                const int64_t distance = dx * dx + dy * dy;
                if (distance < bestDistance) {
                    bestDistance = distance;
                    best = target;
                    bestPoint = i;
                }
            }
        }
    }
    if (!best) return false;
    const TPoint target = best->LinkPointPosition(bestPoint);
    // For a link point at 120 and an origin at 112, Delta is 8. The caller adds it to DragOrigin,
    // which then lies on the link point, so a further move that finds the same point gives 0 and
    // no repaint.
    Delta = TPoint{target.X - DragOrigin.X, target.Y - DragOrigin.Y};
    static_cast<TBaseConnectorObject*>(ActiveObject)->LinkTo(DragHandle, best, bestPoint);
    return true;
}

void TMainForm::DrawFocusRect() {
    // The box is drawn over the view and erased by drawing it again, as an XOR rectangle.
    FocusOverlay->SetRect(QRect(BoxStart, BoxEnd).normalized());
}

void TMainForm::CanvasFrameMouseUp(Qt::MouseButton Button, uint8_t Shift, QPoint /*Point*/) {
    if (Button == Qt::MiddleButton) {
        BoxStart.setX(NoPoint);
        SetMouseMode(SavedMouseMode);
        return;
    }
    // The drag goes on while the left button is held, so its state must survive this release.
    if (Button == Qt::RightButton && (Shift & ssLeft)) return;
    DragOrigin.X = NoPoint;
    if (Button == Qt::LeftButton && MouseMode == mmEdit) {
        TDiagramLayer& layer = GetActiveLayer();
        if (BoxStart.x() != NoPoint) {
            FocusOverlay->SetRect(QRect());
            // The box is matched against HitMapBitmap, so painting has to be finished first.
            ForcePendingPaint();
            // Without Shift the box replaces the selection. A plain click on empty page is a box
            // of one pixel and so clears it.
            if (!(Shift & ssShift)) layer.DeselectAll();
            const QRect box = QRect(BoxStart, BoxEnd).normalized();
            TBaseObject* last = layer.SelectByHitMap(TRect{box.left(), box.top(), box.right(), box.bottom()},
                                                     HitMapBitmap);
            SetActiveObject(last);
            InvalidateCanvas();
            CanvasFrame->update();
        } else if (MovePending) {
            // The whole drag becomes one undo step, however many moves it had.
            RecordChange(LoadResString(SUndoMove), false);
            auto* text = dynamic_cast<TTextObject*>(ActiveObject);
            if (text && text->TakeEditPending()) {
                // A disabled QAction ignores trigger(), so the action states are brought up to
                // date before editing starts.
                if (ActionsDirty) UpdateActions();
                Action("EditTextAction")->trigger();
            }
        }
        CanvasPopupMenu = PopupMenu;
    }
    // Done for the other buttons too, since a right press on empty page also sets BoxStart.
    BoxStart.setX(NoPoint);
    if (isVisible()) setFocus();
}

}  // namespace vellumix
