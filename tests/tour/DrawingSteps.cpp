// A short drawing session with the mouse: two shapes, a connector glued between them, one
// shape moved so that the connector follows, and the move undone.
#include <QAction>
#include <QApplication>
#include <QMouseEvent>

#include "editor/MainForm.h"
#include "editor/PanelFrame.h"
#include "tour/Tour.h"

namespace vellumix::tour {

namespace {

// The points at which a session can stop. The first three build on one another; Undone and
// BoxSelecting are alternatives that both start from the moved shape.
enum class TStage { TwoShapes, Connected, Moved, Undone, BoxSelecting };

// Plays the mouse on the canvas of a main window by sending events straight to it. It keeps only a
// reference, so the form must outlive the session.
class TSession {
public:
    explicit TSession(TMainForm& Form) : FForm(Form) {}

    // Takes millimetres on the page and gives the canvas position that the mouse events use.
    QPoint At(int32_t X, int32_t Y) const {
        return FForm.ModelToDevice(TPoint{X * UnitsPerMillimetre, Y * UnitsPerMillimetre});
    }
    // Button is the one that changed and Held the state after the event, as Qt expects: a move has
    // no button but the left one held, and a release has the left button but nothing held.
    void Mouse(QEvent::Type Type, Qt::MouseButton Button, Qt::MouseButtons Held, QPoint Point) {
        QMouseEvent event(Type, QPointF(Point), QPointF(FForm.CanvasFrame->mapToGlobal(Point)), Button, Held,
                          Qt::NoModifier);
        QApplication::sendEvent(FForm.CanvasFrame, &event);
    }
    void Press(QPoint Point) { Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, Point); }
    void MoveHeld(QPoint Point) { Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, Point); }
    void Release(QPoint Point) {
        Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, Point);
        // Lets queued work such as repainting finish before the next gesture or the picture.
        QApplication::processEvents();
    }
    void Drag(QPoint From, QPoint To) {
        Press(From);
        // The stop halfway gives the canvas two moves per drag, closer to a real hand than one
        // jump.
        MoveHeld((From + To) / 2);
        MoveHeld(To);
        Release(To);
    }
    void Draw(const char* Tool, QPoint From, QPoint To) {
        FForm.Action(Tool)->trigger();
        Drag(From, To);
    }

private:
    TMainForm& FForm;
};

std::unique_ptr<QWidget> DrawingSession(TStage Stage) {
    std::unique_ptr<TMainForm> form = ShownMainWindow();
    TSession session(*form);
    session.Draw("DrawRectangleAction", session.At(20, 20), session.At(70, 45));
    session.Draw("DrawEllipseAction", session.At(110, 70), session.At(160, 100));
    if (Stage == TStage::TwoShapes) return form;
    // From the rectangle's right link point to the ellipse's left one: both ends glue.
    session.Draw("DrawConnectorAction", session.At(70, 33), session.At(110, 85));
    if (Stage == TStage::Connected) return form;
    // No tool is triggered first, so this drag has to act on the shape under it. The point (135,
    // 75) lies in the ellipse, which spans 110 to 160 by 70 to 100, and the drag carries it 65 mm
    // down.
    session.Drag(session.At(135, 75), session.At(135, 140));
    if (Stage == TStage::Moved) return form;
    if (Stage == TStage::Undone) {
        form->Action("UndoAction")->trigger();
        QApplication::processEvents();
        return form;
    }
    // The box while it is being drawn, before the release.
    session.Press(session.At(10, 10));
    // The box runs from (10, 10) to (100, 120) in the end. That encloses the rectangle, but not
    // the ellipse, which starts at x = 110. No release follows, as it would end the box before it
    // is pictured.
    session.MoveHeld(session.At(90, 60));
    session.MoveHeld(session.At(100, 120));
    QApplication::processEvents();
    return form;
}

}  // namespace

void AddDrawingSteps(TTour& Tour) {
    Tour.Add("drawing-two-shapes", [] { return DrawingSession(TStage::TwoShapes); });
    Tour.Add("drawing-connected", [] { return DrawingSession(TStage::Connected); });
    Tour.Add("drawing-moved", [] { return DrawingSession(TStage::Moved); });
    Tour.Add("drawing-undone", [] { return DrawingSession(TStage::Undone); });
    Tour.Add("drawing-box-selection", [] { return DrawingSession(TStage::BoxSelecting); });
}

}  // namespace vellumix::tour
