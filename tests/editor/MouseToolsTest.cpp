// The mouse tools on the real window: drawing, selecting, moving, gluing, box selection,
// links followed by a double click, and the keys of the drawing area.
#include <QMouseEvent>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "EditorTestSupport.h"
#include "editor/PanelFrame.h"
#include "objects/LineObject.h"
#include "objects/ShapeObject.h"
#include "objects/TextObject.h"

namespace vellumix {
namespace {

// Drives the drawing area with synthetic mouse and key events and checks the resulting objects,
// selection, undo steps and page. Tests think in millimetres: Mm turns them into diagram units, At
// turns those into pixels, and Drag and Click pass the pixels through Send to the canvas. Objects
// placed with Add bypass the tools, so they leave no undo step. SetUp starts the window and
// replaces its clock with Now, which a test advances by hand. The idle turn that ends a drag
// brings command states and captions up to date.
class MouseTools : public EditorTest {
public:
    TMainForm* F = nullptr;
    // The time the window sees, in milliseconds. It stands still unless a test changes it, so
    // timing rules do not depend on the speed of the machine.
    int64_t Now = 1000;

    void SetUp() override {
        EditorTest::SetUp();
        F = &Start();
        // Sizes the window before any test converts a point to pixels, so that the positions are
        // taken from the final layout.
        F->resize(760, 600);
        F->TickCount = [this] { return Now; };
        IdleTurn();
    }
    TDiagramLayer& Layer() { return F->GetActiveLayer(); }
    QPoint At(TPoint P) const { return F->ModelToDevice(P); }
    // Millimetres from the page's top left corner.
    static TPoint Mm(int32_t X, int32_t Y) { return TPoint{X * 2520, Y * 2520}; }

    // Places a default object directly into the active layer. The cast relies on T::CreateDefault
    // making a T. The layer owns the object afterwards, so the returned pointer is good only until
    // the object is removed, for example by Layer().Clear().
    template <class T>
    T* Add(TRect Bounds) {
        std::unique_ptr<TBaseObject> object = T::CreateDefault(nullptr);
        T* result = static_cast<T*>(object.get());
        object->Bounds = Bounds;
        Layer().Add(std::move(object));
        // The mouse finds objects through a hit map made by painting, so the canvas has to be
        // repainted before the new object can be clicked.
        F->InvalidateCanvas();
        return result;
    }
    // Position and size are in millimetres, and the box is square: AddBox(10, 10) covers 10 to 30
    // both ways.
    TRectangleObject* AddBox(int32_t X, int32_t Y, int32_t Size = 20) {
        return Add<TRectangleObject>(TRect{X * 2520, Y * 2520, (X + Size) * 2520, (Y + Size) * 2520});
    }

    // Button is the one that caused the event, Buttons those held after it. A move therefore has
    // no Button, and the release of the last button has empty Buttons. The event is delivered
    // before Send returns, so its effect can be checked on the next line.
    void Send(QEvent::Type Type, Qt::MouseButton Button, Qt::MouseButtons Buttons, QPoint Point,
              Qt::KeyboardModifiers Keys = Qt::NoModifier) {
        QMouseEvent event(Type, QPointF(Point), QPointF(F->CanvasFrame->mapToGlobal(Point)), Button, Buttons, Keys);
        QApplication::sendEvent(F->CanvasFrame, &event);
    }
    // A left-button drag through Points, pressed at the first and released at the last.
    void Drag(std::vector<QPoint> Points, Qt::KeyboardModifiers Keys = Qt::NoModifier) {
        Send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, Points.front(), Keys);
        // With a single point this loop does nothing, which is how Click gets a press and release
        // without a move between them. Points must not be empty.
        for (size_t i = 1; i < Points.size(); ++i)
            Send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, Points[i], Keys);
        Send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, Points.back(), Keys);
        IdleTurn();
    }
    void Click(QPoint Point, Qt::KeyboardModifiers Keys = Qt::NoModifier) { Drag({Point}, Keys); }
    // The indices come in layer order whatever the order of the clicks, so the expected lists are
    // ascending.
    std::vector<int32_t> SelectedIndices() {
        std::vector<int32_t> indices;
        for (int32_t i = 0; i < Layer().Count(); ++i)
            if (Layer()[i]->Selected) indices.push_back(i);
        return indices;
    }
};

TEST_F(MouseTools, DrawingARectangleGivesOneMoveStepAndF5ChoosesTheToolAgain) {
    F->Action("DrawRectangleAction")->trigger();
    EXPECT_EQ(F->MouseMode, mmDraw);
    // The extra point on the way shows that the steps of one drag are combined: there is one undo
    // step, and the box spans the first and last points.
    Drag({At(Mm(10, 10)), At(Mm(20, 15)), At(Mm(40, 30))});
    ASSERT_EQ(Layer().Count(), 1);
    auto* box = dynamic_cast<TRectangleObject*>(Layer()[0]);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Bounds, (TRect{Mm(10, 10).X, Mm(10, 10).Y, Mm(40, 30).X, Mm(40, 30).Y}));
    EXPECT_EQ(F->ActiveObject, box);
    EXPECT_EQ(F->UndoCount, 1);
    // Drawing is recorded as the move that gave the new object its size, hence the caption.
    EXPECT_EQ(F->Action("UndoAction")->text().toStdString(), "Undo move");
    EXPECT_EQ(F->MouseMode, mmEdit);
    EXPECT_EQ(F->Action("DrawRectangleAction")->shortcut(), QKeySequence(Qt::Key_F5));

    F->Action("DrawEllipseAction")->trigger();
    EXPECT_TRUE(F->Action("DrawRectangleAction")->shortcut().isEmpty()) << "only the last tool keeps F5";
    EXPECT_FALSE(F->Action("DrawRectangleAction")->isChecked());
    // Leaves the drawing tool first, so that the next line has to switch it on again.
    F->Action("MouseEditAction")->trigger();
    F->Action("DrawEllipseAction")->activate(QAction::Trigger);  // what F5 does now
    EXPECT_EQ(F->MouseMode, mmDraw);
    EXPECT_TRUE(F->Action("DrawEllipseAction")->isChecked());
    EXPECT_FALSE(F->Action("MouseEditAction")->isChecked());
}

TEST_F(MouseTools, TheTextToolOpensTheEditorOnceForTheNewObject) {
    QAction* editText = F->Action("EditTextAction");
    editText->setProperty("Connected", true);  // the editor itself is not under test here
    // Counts how often the command is triggered, which stands for the editor opening.
    QSignalSpy opened(editText, &QAction::triggered);
    F->Action("DrawTextAction")->trigger();
    Drag({At(Mm(10, 10)), At(Mm(50, 30))});
    ASSERT_EQ(Layer().Count(), 1);
    EXPECT_EQ(static_cast<TTextObject*>(Layer()[0])->Text, "abc");
    EXPECT_EQ(opened.count(), 1);
    // This drag starts inside the text object, which covers 10 to 50 by 10 to 30, and the tool has
    // returned to editing. It therefore moves the object 10 mm to the right and does not draw
    // another.
    Drag({At(Mm(30, 20)), At(Mm(40, 25))});
    EXPECT_EQ(Layer()[0]->Bounds.Left, Mm(20, 0).X) << "the second drag moved it";
    EXPECT_EQ(opened.count(), 1);
}

TEST_F(MouseTools, DraggingMovesTheSelectionByGridStepsAndCtrlMovesCopies) {
    TRectangleObject* a = AddBox(10, 10);
    TRectangleObject* b = AddBox(50, 10);
    F->Action("SelectAllAction")->trigger();
    IdleTurn();
    // 10.4 mm to the right: whole millimetres only, unless Alt is held.
    const QPoint from = At(Mm(20, 20));
    // 1000 units are about 0.4 mm, and the grid drops them: the boxes move from 10 and 50 to
    // exactly 20 and 60.
    const QPoint to = At(TPoint{Mm(30, 20).X + 1000, Mm(30, 20).Y});
    Drag({from, to});
    EXPECT_EQ(a->Bounds.Left, Mm(20, 0).X);
    EXPECT_EQ(b->Bounds.Left, Mm(60, 0).X);
    EXPECT_EQ(F->UndoCount, 1);

    Drag({At(Mm(25, 20)), At(Mm(25, 40))}, Qt::ControlModifier);
    // Two boxes were selected, so two copies are appended at indices 2 and 3, moved down by 20 mm
    // from 10 to 30.
    ASSERT_EQ(Layer().Count(), 4);
    EXPECT_EQ(a->Bounds.Top, Mm(0, 10).Y) << "the originals stay";
    EXPECT_EQ(b->Bounds.Top, Mm(0, 10).Y);
    EXPECT_EQ(Layer()[2]->Bounds.Top, Mm(0, 30).Y);
    EXPECT_EQ(Layer()[3]->Bounds.Top, Mm(0, 30).Y);
    EXPECT_EQ(SelectedIndices(), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(F->ActiveObject, Layer()[3]);
    // Copying both boxes counts as one step, in addition to the earlier move.
    EXPECT_EQ(F->UndoCount, 2);
}

TEST_F(MouseTools, ShiftClickAddsAndRemovesAndTheResizeHandleDropsTheOthers) {
    AddBox(10, 10);
    AddBox(40, 10);
    TRectangleObject* c = AddBox(70, 10);
    Click(At(Mm(20, 20)));
    Click(At(Mm(80, 20)), Qt::ShiftModifier);
    // Index 1 lies between the two clicked boxes and stays out, so a shift click adds one object
    // and not a range.
    EXPECT_EQ(SelectedIndices(), (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(F->ActiveObject, c);
    Click(At(Mm(50, 20)), Qt::ShiftModifier);
    EXPECT_EQ(SelectedIndices(), (std::vector<int32_t>{0, 1, 2}));
    // Shift on the active object: it leaves the selection, the last selected one is active.
    Click(At(Mm(50, 20)), Qt::ShiftModifier);
    EXPECT_EQ(SelectedIndices(), (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(F->ActiveObject, c);
    EXPECT_EQ(F->UndoCount, 0) << "shift clicks move nothing";

    // The bottom-right handle of the active box.
    Drag({At(Mm(90, 30)), At(Mm(95, 35))});
    // Resizing acts on the active box alone, so box 0 leaves the selection.
    EXPECT_EQ(SelectedIndices(), (std::vector<int32_t>{2}));
    // The handle moved 5 mm both ways, taking the corner from 90, 30 to 95, 35; the opposite
    // corner stays.
    EXPECT_EQ(c->Bounds, (TRect{Mm(70, 0).X, Mm(0, 10).Y, Mm(95, 0).X, Mm(0, 35).Y}));
}

TEST_F(MouseTools, ABoxSelectsTheSameWhicheverWayItIsDrawn) {
    AddBox(10, 10, 10);
    AddBox(30, 10, 10);
    AddBox(80, 10, 10);
    struct TBoxCase {
        const char* Name;
        QPoint From, To;
        Qt::KeyboardModifiers Keys;
        std::vector<int32_t> Expected;
    };
    // The box spans 5 to 35 across. It covers the first object wholly and cuts the second, which
    // lies at 30 to 40, so touching an object is enough to select it.
    const QPoint topLeft = At(Mm(5, 5)), bottomRight = At(Mm(35, 25));
    // The order matters for the last rows: the shift row adds object 2 to the object 0 selected
    // just before it, and the empty box then has to clear both.
    const TBoxCase cases[] = {
        {"left to right", topLeft, bottomRight, Qt::NoModifier, {0, 1}},
        {"right to left", bottomRight, topLeft, Qt::NoModifier, {0, 1}},
        {"bottom left to top right", QPoint(topLeft.x(), bottomRight.y()), QPoint(bottomRight.x(), topLeft.y()),
         Qt::NoModifier, {0, 1}},
        {"beyond the area's edge", QPoint(-50, -50), At(Mm(12, 12)), Qt::NoModifier, {0}},
        {"with shift adds", At(Mm(75, 5)), At(Mm(95, 25)), Qt::ShiftModifier, {0, 2}},
        {"an empty box", At(Mm(50, 50)), At(Mm(60, 60)), Qt::NoModifier, {}},
    };
    for (const TBoxCase& c : cases) {
        Drag({c.From, c.To}, c.Keys);
        EXPECT_EQ(SelectedIndices(), c.Expected) << c.Name;
        // The selected object with the highest index becomes the active one, and an empty
        // selection leaves none.
        EXPECT_EQ(F->ActiveObject, c.Expected.empty() ? nullptr : Layer()[c.Expected.back()]) << c.Name;
    }
}

TEST_F(MouseTools, ADraggedConnectorEndGluesToALinkPointCloserThanFivePointSixPixels) {
    struct TGlueCase {
        QPoint Offset;  // cursor position relative to the box's centre link point
        bool Glued;
    };
    // The distance is measured in a straight line: (-3, -4) is 5 pixels away and glues, while (-4,
    // -4) is about 5.66 and just misses. A limit applied to each axis separately would accept that
    // one.
    const TGlueCase cases[] = {{{-5, 0}, true}, {{-6, 0}, false}, {{-4, -4}, false}, {{-3, -4}, true}};
    for (const TGlueCase& c : cases) {
        Layer().Clear();
        TRectangleObject* box = AddBox(40, 20, 40);
        auto* line = Add<TConnectorObject>(TRect{Mm(5, 0).X, Mm(0, 5).Y, Mm(20, 0).X, Mm(0, 8).Y});
        F->SetActiveObject(line);
        F->InvalidateCanvas();
        const QPoint centre = At(box->LinkPointPosition(0));
        Send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, At(TPoint{Mm(20, 0).X, Mm(0, 8).Y}));
        // Confirms that the press caught the connector's finish end; otherwise the moves below
        // would test something else.
        ASSERT_EQ(F->DragHandle, FinishEnd);
        Send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, centre + c.Offset);
        Send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, centre + c.Offset);
        IdleTurn();
        const std::string name = std::to_string(c.Offset.x()) + "," + std::to_string(c.Offset.y());
        EXPECT_EQ(line->End.Object == box, c.Glued) << name;
        if (c.Glued) {
            EXPECT_EQ(line->End.LinkPoint, 0) << name;
            // A glued end sits exactly on the link point and not where the cursor was let go.
            EXPECT_EQ(line->EndPoint(FinishEnd), box->LinkPointPosition(0)) << name;
        }
    }
}

TEST_F(MouseTools, ARightClickWhileDrawingALineStartsTheNextSegmentWithTheArrowHead) {
    F->Action("DrawArrowAction")->trigger();
    const QPoint a = At(Mm(10, 10)), b = At(Mm(40, 10)), c = At(Mm(40, 40));
    Send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, a);
    Send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, b);
    // Moves the clock well past the 100 ms limit, so that this right click counts as a new one.
    Now += 500;
    Send(QEvent::MouseButtonPress, Qt::RightButton, Qt::LeftButton | Qt::RightButton, b);
    ASSERT_EQ(Layer().Count(), 2);
    // A bounce within 100 ms adds nothing.
    Now += 50;
    Send(QEvent::MouseButtonPress, Qt::RightButton, Qt::LeftButton | Qt::RightButton, b);
    EXPECT_EQ(Layer().Count(), 2);
    // The left button is still held, so the line being drawn goes on with its second segment.
    Send(QEvent::MouseButtonRelease, Qt::RightButton, Qt::LeftButton, b);
    Send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, c);
    Send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, c);
    IdleTurn();
    auto* first = static_cast<TBaseConnectorObject*>(Layer()[0]);
    auto* second = static_cast<TBaseConnectorObject*>(Layer()[1]);
    // The arrow head belongs at the end of the whole line: the first segment gives it up and the
    // second carries it.
    EXPECT_EQ(first->GetProperty(piLineEnd).AsInteger(), 0);
    EXPECT_NE(second->GetProperty(piLineEnd).AsInteger(), 0);
    // The segments are joined by a link and do not merely share coordinates.
    EXPECT_EQ(second->Start.Object, first);
    EXPECT_EQ(second->Start.LinkPoint, 1);
    EXPECT_EQ(second->EndPoint(FinishEnd), Mm(40, 40));
    EXPECT_EQ(F->UndoCount, 2) << "the first segment's move, then the second's";
}

TEST_F(MouseTools, UndoingBackToTheSavedStateClearsModifiedUnlessANewStepWasTaken) {
    F->Action("DrawRectangleAction")->trigger();
    Drag({At(Mm(10, 10)), At(Mm(30, 30))});
    // Queues the answer for the file dialog that the first save of an unnamed diagram opens. Later
    // saves need no answer.
    Script().ChooseFile(Path("saved.vlm"));
    F->Action("SaveAction")->trigger();
    IdleTurn();
    ASSERT_EQ(F->Modified, 0);
    Drag({At(Mm(20, 20)), At(Mm(40, 20))});
    EXPECT_TRUE(F->SaveButton->isEnabled());
    // Undoing the move returns to exactly the state that was saved, so there is nothing to save;
    // redoing it leaves that state again.
    F->Action("UndoAction")->trigger();
    IdleTurn();
    EXPECT_FALSE(F->SaveButton->isEnabled());
    EXPECT_EQ(Layer()[0]->Bounds.Left, Mm(10, 0).X);
    F->Action("RedoAction")->trigger();
    IdleTurn();
    EXPECT_TRUE(F->SaveButton->isEnabled());

    // Saved, then undone past the saved state, then a new step: no way back to clean.
    F->Action("SaveAction")->trigger();
    F->Action("UndoAction")->trigger();
    // The last save included the move that was just undone. This new step takes the place of that
    // move, so the saved state can no longer be reached by undo or redo.
    Drag({At(Mm(20, 20)), At(Mm(20, 40))});
    F->Action("UndoAction")->trigger();
    IdleTurn();
    EXPECT_TRUE(F->SaveButton->isEnabled());
    EXPECT_NE(F->Modified, 0);
}

TEST_F(MouseTools, ADoubleClickFollowsAPageLinkClampedToTheDocument) {
    // Together with the page of the new document this makes five pages, with indices 0 to 4.
    for (int i = 0; i < 4; ++i) {
        auto* page = new TDiagramPage;
        page->InitPage(F->Document[0]);
        F->Document.Add(page);
    }
    QAction* editText = F->Action("EditTextAction");
    editText->setProperty("Connected", true);
    QSignalSpy opened(editText, &QAction::triggered);
    struct TLinkCase {
        const char* Text;
        int32_t Page;  // -1: the text editor opens
    };
    // Page numbers in links start at 1, so \A3 leads to index 2, while 99 and 0 are clamped to the
    // last and first page. Two backslashes before the A make plain text, and the double click then
    // opens the editor.
    const TLinkCase cases[] = {
        {"see \\A3", 2}, {"see \\A99", 4}, {"see \\A0", 0}, {"see \\\\A3", -1}, {"no link", -1}};
    for (const TLinkCase& c : cases) {
        // Index 1 is the target of none of the links, so each followed link shows as a change of
        // page.
        F->SetActivePage(1);
        Layer().Clear();
        IdleTurn();
        auto* text = Add<TTextObject>(TRect{Mm(10, 0).X, Mm(0, 10).Y, Mm(60, 0).X, Mm(0, 30).Y});
        text->SetText(c.Text);
        // The hit map read below comes from painting, so the new text must be painted before it is
        // searched.
        F->ForcePendingPaint();
        // The middle of the pixels the text's body covers in the hit map.
        const QRect box(At({text->Bounds.Left, text->Bounds.Top}), At({text->Bounds.Right, text->Bounds.Bottom}));
        QRect body;
        // Unites the matching pixels into one rectangle, whose centre serves as the click
        // position. The text's bounds alone would not tell which part reacts as its body.
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                if (F->HitValueAt(QPoint(x, y)) == uint32_t(MakeHitColor(hcBody, 0))) body |= QRect(x, y, 1, 1);
        ASSERT_FALSE(body.isEmpty()) << c.Text;
        const QPoint inside = body.center();
        // The spy keeps counting over all rows, so each row compares with its own starting value.
        const int before = int(opened.count());
        // Qt reports a double click as press, release, double click, release; the whole sequence
        // is sent so that the first click acts as it would for a user.
        Send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, inside);
        Send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, inside);
        Send(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, inside);
        Send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, inside);
        IdleTurn();
        if (c.Page >= 0) {
            EXPECT_EQ(F->ActivePage, c.Page) << c.Text;
            EXPECT_EQ(opened.count(), before) << c.Text;
        } else {
            EXPECT_EQ(F->ActivePage, 1) << c.Text;
            EXPECT_EQ(opened.count(), before + 1) << c.Text;
        }
    }
}

TEST_F(MouseTools, SpacePansTheViewAndReturnsToTheDrawTool) {
    F->Action("DrawRectangleAction")->trigger();
    // The key is pressed and not released, because panning lasts as long as it is held.
    QTest::keyPress(F, Qt::Key_Space);
    EXPECT_EQ(F->MouseMode, mmMoveCanvas);
    const int y = F->ScrollBarY->value();
    Drag({QPoint(100, 200), QPoint(100, 150)});
    // Dragging up by 50 pixels scrolls down by 50, so the page follows the hand.
    EXPECT_EQ(F->ScrollBarY->value(), y + 50);
    EXPECT_EQ(Layer().Count(), 0) << "panning draws nothing";
    QTest::keyRelease(F, Qt::Key_Space);
    // Releasing the key restores the tool that was active before, and not the edit mode.
    EXPECT_EQ(F->MouseMode, mmDraw);
    QTest::keyClick(F, Qt::Key_Escape);
    EXPECT_EQ(F->MouseMode, mmEdit);
}

TEST_F(MouseTools, HoveringShowsTheCursorOfTheHandleAndTheObjectsName) {
    TRectangleObject* box = AddBox(20, 20, 30);
    box->Name = "Store";
    // The resize handles exist for the active object; without this the handle rows would have
    // nothing to hit.
    F->SetActiveObject(box);
    struct THoverCase {
        const char* Where;
        QPoint Point;
        Qt::KeyboardModifiers Keys;
        Qt::CursorShape Cursor;
        const char* Status;
    };
    // The box covers 20 to 50 both ways, so its middle is at 35. The last row follows rows that
    // showed "Store", so it also checks that the name is cleared.
    const THoverCase cases[] = {
        {"body", At(Mm(35, 35)), Qt::NoModifier, Qt::SizeAllCursor, "Store"},
        {"bottom-right handle", At(Mm(50, 50)), Qt::NoModifier, Qt::SizeFDiagCursor, "Store"},
        {"top-right handle", At(Mm(50, 20)), Qt::NoModifier, Qt::SizeBDiagCursor, "Store"},
        {"right handle", At(Mm(50, 35)), Qt::NoModifier, Qt::SizeHorCursor, "Store"},
        {"bottom handle", At(Mm(35, 50)), Qt::NoModifier, Qt::SizeVerCursor, "Store"},
        {"body with shift", At(Mm(35, 35)), Qt::ShiftModifier, Qt::ArrowCursor, "Store"},
        {"empty paper", At(Mm(90, 90)), Qt::NoModifier, Qt::ArrowCursor, ""},
    };
    for (const THoverCase& c : cases) {
        Send(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, c.Point, c.Keys);
        EXPECT_EQ(F->CanvasFrame->cursor().shape(), c.Cursor) << c.Where;
        EXPECT_EQ(F->StatusPanels[0]->text().toStdString(), c.Status) << c.Where;
    }
}

TEST_F(MouseTools, PageKeysGoWhereThePageExists) {
    for (int i = 0; i < 4; ++i) {
        auto* page = new TDiagramPage;
        page->InitPage(F->Document[0]);
        F->Document.Add(page);
    }
    struct TKeyCase {
        int Key;
        Qt::KeyboardModifiers Keys;
        int32_t Page;
    };
    // Each key starts from the page the row before it reached. Page Up on the first page and Page
    // Down on the last stay put, and Ctrl+9 and Ctrl+0 name pages that do not exist, so the page
    // stays at index 2.
    const TKeyCase cases[] = {
        {Qt::Key_PageUp, Qt::NoModifier, 0},      {Qt::Key_PageDown, Qt::NoModifier, 1},
        {Qt::Key_End, Qt::ControlModifier, 4},    {Qt::Key_PageDown, Qt::NoModifier, 4},
        {Qt::Key_3, Qt::ControlModifier, 2},      {Qt::Key_9, Qt::ControlModifier, 2},
        {Qt::Key_0, Qt::ControlModifier, 2},      {Qt::Key_Home, Qt::ControlModifier, 0},
    };
    for (const TKeyCase& c : cases) {
        QTest::keyClick(F, Qt::Key(c.Key), c.Keys);
        EXPECT_EQ(F->ActivePage, c.Page) << QKeySequence(c.Key | int(c.Keys)).toString().toStdString();
    }
}

TEST_F(MouseTools, EscapeLeavesTheToolThenTheSelection) {
    TRectangleObject* box = AddBox(20, 20);
    F->Action("SelectAllAction")->trigger();
    EXPECT_EQ(F->ActiveObject, box);
    // A tool is chosen on top of the selection, so the first Escape has something to end before
    // the selection is touched.
    F->Action("ZoomAction")->trigger();
    QTest::keyClick(F, Qt::Key_Escape);
    EXPECT_EQ(F->MouseMode, mmEdit);
    // One Escape undoes one level: the tool is gone, but the selection remains until the second.
    EXPECT_TRUE(box->Selected);
    QTest::keyClick(F, Qt::Key_Escape);
    EXPECT_FALSE(box->Selected);
    EXPECT_EQ(F->ActiveObject, nullptr);
}

TEST_F(MouseTools, ThePageTakesDroppedDiagramsAndPaletteObjectsOnlyFromThePalette) {
    QMimeData palette;
    palette.setData("application/x-vellumix-palette-object", "Rectangle");
    // The palette object is set for all three checks, so the outcome depends on the source of the
    // drag alone: none, the tree or the template frame.
    F->PaletteObject = F->Palette[0];
    EXPECT_FALSE(F->CanvasFrameDragOver(nullptr, palette)) << "from another program";
    EXPECT_FALSE(F->CanvasFrameDragOver(F->TreeView, palette));
    EXPECT_TRUE(F->CanvasFrameDragOver(F->TemplateFrame, palette));

    const std::string path = WriteDiagram("dropped.vlm", "Dropped");
    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    // Enter and drop are sent as Qt delivers them, with the same data object, which has to outlive
    // both events.
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &file, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(F->CanvasFrame, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &file, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(F->CanvasFrame, &drop);
    IdleTurn();
    EXPECT_EQ(F->FileName, path);
    EXPECT_EQ(F->Document[0]->Title, "Dropped");
}

TEST_F(MouseTools, APaletteObjectDropsCentredOnTheGridAndNamesTheStep) {
    ASSERT_GT(F->Palette.Count(), 0);
    F->PaletteObject = F->Palette[0];
    // Name and size are copied before the drop, which resets PaletteObject to null.
    const std::string name = F->PaletteObject->Name;
    const TPoint size{F->PaletteObject->Width(), F->PaletteObject->Height()};
    F->CanvasFrameDragDrop(At(Mm(50, 50)));
    ASSERT_EQ(Layer().Count(), 1);
    const TRect& bounds = Layer()[0]->Bounds;
    // Aligning to the grid may shift the object off the exact centre, so a deviation of up to 1
    // mm, or 2520 units, is allowed.
    EXPECT_LE(std::abs(bounds.Left + size.X / 2 - Mm(50, 0).X), 2520);
    EXPECT_LE(std::abs(bounds.Top + size.Y / 2 - Mm(0, 50).Y), 2520);
    EXPECT_EQ(F->Action("UndoAction")->text().toStdString(), "Undo add " + name);
    EXPECT_EQ(F->PaletteObject, nullptr);
}

}  // namespace
}  // namespace vellumix
