// Align, mirror and rotate through the main window: one object against the page, several
// against their common extent, and the angle asked for "Any angle...".
#include <QLabel>

#include "LayerCommandTest.h"
#include "expression/widgets/NumberInputForm.h"

namespace vellumix {
namespace {

using ObjectAlignment = LayerCommandTest;

// GetExtent writes into an out parameter; returning the rectangle lets a test compare extents
// inside one expression. The extent includes the outline, so it differs from Bounds.
TRect Extent(const TBaseObject& Object) {
    TRect extent;
    Object.GetExtent(extent);
    return extent;
}

TEST_F(ObjectAlignment, OneObjectIsAlignedAgainstThePage) {
    TMainForm& form = Start();
    const TDiagramPage& page = *form.Document[0];
    const struct {
        const char* Action;
        const char* Caption;
        // Lambdas without captures convert to plain function pointers, so each row can carry its
        // own check; the page is passed in because nothing can be captured.
        bool (*Holds)(const TRect& Extent, const TDiagramPage& Page);
    } cases[] = {
        {"AlignLeftAction", "Undo Left", [](const TRect& E, const TDiagramPage&) { return E.Left == 0; }},
        {"AlignRightAction", "Undo Right", [](const TRect& E, const TDiagramPage& P) { return E.Right == P.Width; }},
        {"AlignTopAction", "Undo Top", [](const TRect& E, const TDiagramPage&) { return E.Top == 0; }},
        {"AlignBottomAction", "Undo Bottom",
         [](const TRect& E, const TDiagramPage& P) { return E.Bottom == P.Height; }},
        // The odd page-minus-extent difference halves toward zero.
        {"AlignCenterHAction", "Undo Center",
         [](const TRect& E, const TDiagramPage& P) { return E.Left == (P.Width - (E.Right - E.Left)) / 2; }},
        {"AlignCenterVAction", "Undo Center",
         [](const TRect& E, const TDiagramPage& P) { return E.Top == (P.Height - (E.Bottom - E.Top)) / 2; }},
        {"AlignPageAction", "Undo Fill",
         [](const TRect& E, const TDiagramPage& P) { return E == TRect{0, 0, P.Width, P.Height}; }},
    };
    for (const auto& c : cases) {
        // Every case starts from the same two boxes, so a position left by the previous action
        // cannot satisfy the next check.
        ClearLayer();
        // Its extent reaches half the line width beyond the bounds.
        TBaseObject& box = AddBox(TRect{100001, 200000, 160000, 250000});
        // Not selected, so it has to stay where it is whichever action runs.
        TBaseObject& other = AddBox(TRect{0, 0, 5000, 5000});
        const TRect otherBefore = other.Bounds;
        const TRect before = Extent(box);
        // If extent and bounds were equal, the checks below could not tell aligning by the extent
        // from aligning by the bounds.
        ASSERT_NE(before, box.Bounds);
        Select({&box});
        Trigger(c.Action);
        const TRect extent = Extent(box);
        EXPECT_TRUE(c.Holds(extent, page)) << c.Action << ": " << extent.Left << " " << extent.Top << " "
                                           << extent.Right << " " << extent.Bottom;
        // Filling the page resizes the box, so the size check is left out for that action. The
        // std::string makes this a comparison of text rather than of pointers.
        if (std::string(c.Action) != "AlignPageAction") {
            EXPECT_EQ(extent.Right - extent.Left, before.Right - before.Left) << c.Action;  // moved, not resized
            EXPECT_EQ(extent.Bottom - extent.Top, before.Bottom - before.Top) << c.Action;
        }
        EXPECT_EQ(other.Bounds, otherBefore) << c.Action;
        EXPECT_EQ(UndoCaption(), c.Caption);
    }
}

// One edge function is applied both to the common extent and to each object afterwards. Leaving
// the outlines aside, the common extent runs from 10000 to 90000 across, so its centre is 50000
// and the first box, 20000 wide, should end up at 40000 to 60000.
TEST_F(ObjectAlignment, SeveralObjectsAreAlignedAgainstTheirCommonExtent) {
    Start();
    const struct {
        const char* Action;
        int32_t (*Edge)(const TRect& Extent);
    } cases[] = {
        {"AlignLeftAction", [](const TRect& E) { return E.Left; }},
        {"AlignBottomAction", [](const TRect& E) { return E.Bottom; }},
        {"AlignCenterHAction", [](const TRect& E) { return (E.Left + E.Right) / 2; }},
    };
    for (const auto& c : cases) {
        ClearLayer();
        TBaseObject& a = AddBox(TRect{30000, 10000, 50000, 20000});
        TBaseObject& b = AddBox(TRect{10000, 40000, 20000, 80000});
        TBaseObject& d = AddBox(TRect{60000, 30000, 90000, 35000});
        TBaseObject& untouched = AddBox(TRect{0, 0, 1000, 1000});
        Select({&a, &b, &d});
        TRect common;
        // Has to be read before the action runs, since moving the objects changes their common
        // extent.
        Layer().GetSelectionExtent(common);
        Trigger(c.Action);
        for (TBaseObject* object : {&a, &b, &d}) EXPECT_EQ(c.Edge(Extent(*object)), c.Edge(common)) << c.Action;
        EXPECT_EQ(untouched.Bounds, (TRect{0, 0, 1000, 1000}));
    }
}

TEST_F(ObjectAlignment, RotatingTwiceBy90DegreesEqualsRotatingBy180) {
    Start();
    // The centre is (40000, 30000) and the size 60000 by 20000. After a quarter turn the box
    // reaches 10000 to each side of the centre and 30000 above and below it.
    TBaseObject& turnedTwice = AddBox(TRect{10000, 20000, 70000, 40000});
    Select({&turnedTwice});
    Trigger("Rotate90Action");
    // A quarter turn about the centre swaps width and height.
    EXPECT_EQ(turnedTwice.Bounds, (TRect{30000, 0, 50000, 60000}));
    EXPECT_EQ(UndoCaption(), "Undo Rotate 90\u00B0");
    Trigger("Rotate90Action");
    // A second box with the same starting bounds gets the half turn, so the two results are
    // compared with each other and not with fixed numbers.
    TBaseObject& turnedOnce = AddBox(TRect{10000, 20000, 70000, 40000});
    Select({&turnedOnce});
    Trigger("Rotate180Action");
    EXPECT_EQ(turnedTwice.Bounds, turnedOnce.Bounds);
}

// The line's middle is (20000, 15000). A left-right flip maps x to 40000 - x, and an up-down flip
// maps y to 30000 - y. The quarter turn takes the start's offset (-10000, -5000) to (-5000,
// 10000), which gives (15000, 25000).
TEST_F(ObjectAlignment, MirrorFlipAndRotateTurnLinesAboutTheMiddleOfTheSelection) {
    Start();
    const struct {
        const char* Action;
        // Left may exceed Right and Top may exceed Bottom here: the order tells which end is the
        // start, so normalizing the rectangle would lose the direction.
        TRect Line;  // start in Left/Top, end in Right/Bottom
    } cases[] = {
        {"FlipLRAction", TRect{30000, 10000, 10000, 20000}},
        {"FlipUDAction", TRect{10000, 20000, 30000, 10000}},
        {"Rotate90Action", TRect{15000, 25000, 25000, 5000}},  // counter-clockwise on screen
        {"Rotate270Action", TRect{25000, 5000, 15000, 25000}},
    };
    for (const auto& c : cases) {
        ClearLayer();
        TBaseConnectorObject& line = AddLine(10000, 10000, 30000, 20000);
        Select({&line});
        Trigger(c.Action);
        EXPECT_EQ(line.Bounds, c.Line) << c.Action;
    }
}

TEST_F(ObjectAlignment, AnyAngleAsksFrom45DegreesWithinPlusMinus1000AndTurnsCounterClockwise) {
    TMainForm& form = Start();
    // Centred on the origin, so the turned coordinates can be read off directly.
    TBaseConnectorObject& line = AddLine(-10000, 0, 10000, 0);
    Select({&line});
    // Each time the dialog shows: what it shows, then the next text typed and OK.
    struct TShown {
        std::string Caption, Prompt, Text;
    };
    std::vector<TShown> shown;
    std::deque<const char*> typed = {"1001", "90"};  // out of range first: refused, asked again
    QTimer poll;
    // The action does not return while its modal dialog is open, so the answers have to come from
    // a timer that fires in the dialog's own event loop.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = dynamic_cast<TNumberInputForm*>(QApplication::activeModalWidget());
        // Timeouts before the dialog is visible, or after the texts have run out, do nothing;
        // front() must not be called on an empty queue.
        if (!dialog || !dialog->isVisible() || typed.empty()) return;
        // Recorded before typing, so the second entry shows what the dialog kept from the refused
        // answer.
        shown.push_back({dialog->windowTitle().toStdString(), dialog->PromptLabel()->text().toStdString(),
                         dialog->Edit()->text().toStdString()});
        // With everything selected, insert replaces the old text instead of adding to it.
        dialog->Edit()->selectAll();
        dialog->Edit()->insert(typed.front());
        // Removed before the click, so a timeout arriving while the click is still being handled
        // finds the next text and not this one again.
        typed.pop_front();
        dialog->OKButton()->click();
    });
    // Must be running before the action is triggered, as nothing after Trigger is reached until
    // the dialog has closed.
    poll.start(0);
    Trigger("RotateAction");
    poll.stop();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].Caption, "Rotate");
    EXPECT_EQ(shown[0].Prompt, "Rotation angle:");
    EXPECT_EQ(shown[0].Text, "45");
    EXPECT_EQ(shown[1].Text, "1001");
    EXPECT_EQ(Script().Errors(), std::vector<std::string>{"Value not in allowed range: [-1000 - 1000]."});
    // The end that pointed right now points up.
    EXPECT_EQ(line.Bounds, (TRect{0, 10000, 0, -10000}));
    EXPECT_EQ(UndoCaption(), "Undo Any angle");

    const int32_t undo = form.UndoCount;
    // The second run gets a null answer in place of a number; neither the line nor the undo count
    // may change.
    TNumberAnswers cancel({nullptr});
    Trigger("RotateAction");
    EXPECT_EQ(line.Bounds, (TRect{0, 10000, 0, -10000}));
    EXPECT_EQ(form.UndoCount, undo);
}

}  // namespace
}  // namespace vellumix
