// The Object and Diagram menus' commands through the main window: stacking order, groups,
// conversions, gluing connectors to link points, the layer colour and the default font.
#include <QTest>

#include "LayerCommandTest.h"
#include "objects/GroupObject.h"
#include "objects/MetafileObject.h"
#include "objects/PolygonObject.h"
#include "objects/TextObject.h"

namespace vellumix {
namespace {

using ObjectCommands = LayerCommandTest;

// Positions 0 and 2 of four boxes are selected. Bringing them to the front gives 1, 3, 0, 2: the
// selected boxes move as a block, and neither the selected nor the unselected ones change order
// among themselves.
TEST_F(ObjectCommands, BringToFrontAndSendToBackKeepTheOrderWithinBothParts) {
    const struct {
        const char* Action;
        std::vector<int> Order;  // the original positions, bottom to top
        const char* Caption;
    } cases[] = {
        {"BringToFrontAction", {1, 3, 0, 2}, "Undo Bring to front"},
        {"SendToBackAction", {0, 2, 1, 3}, "Undo Send to back"},
    };
    Start();
    for (const auto& c : cases) {
        ClearLayer();
        std::vector<TBaseObject*> boxes;
        // The index in this vector is the box's original position from the bottom, which is what
        // the Order column refers to.
        for (int i = 0; i < 4; ++i) boxes.push_back(&AddBox(TRect{i * 1000, 0, i * 1000 + 5000, 5000}));
        Select({boxes[0], boxes[2]});
        Trigger(c.Action);
        std::vector<TBaseObject*> expected;
        for (int i : c.Order) expected.push_back(boxes[size_t(i)]);
        // Compares pointers, so the same objects have to be there in a new order; equal copies
        // would not pass.
        EXPECT_EQ(Objects(), expected) << c.Action;
        EXPECT_EQ(UndoCaption(), c.Caption);
    }
}

TEST_F(ObjectCommands, GroupAndUngroupKeepGlueAmongTheMembers) {
    TMainForm& form = Start();
    TBaseObject& box = AddBox(TRect{0, 0, 20000, 10000});
    TBaseConnectorObject& line = AddLine(20000, 5000, 40000, 5000);
    // Link point 2 is the middle of the box's right side, (20000, 5000), exactly where the line
    // starts, so gluing does not need to move that end.
    line.LinkTo(StartEnd, &box, 2);
    TBaseObject& outside = AddBox(TRect{50000, 0, 60000, 10000});

    Select({&box});
    QTest::keyClick(&form, Qt::Key_G, Qt::ControlModifier);  // one object: nothing to group
    IdleTurn();
    EXPECT_EQ(Layer().Count(), 3);
    // Zero also shows that building the scene with AddBox, AddLine and LinkTo records no undo
    // step, so the counts and captions below come from the commands alone.
    EXPECT_EQ(form.UndoCount, 0);

    Select({&box, &line});
    QTest::keyClick(&form, Qt::Key_G, Qt::ControlModifier);
    IdleTurn();
    ASSERT_EQ(Layer().Count(), 2);
    // The outside box was added last and lay on top. It is now at the bottom because the group is
    // placed above everything else.
    EXPECT_EQ(Layer()[0], &outside);
    auto* group = dynamic_cast<TGroupObject*>(Layer()[1]);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(form.ActiveObject, group);
    EXPECT_EQ(group->Name, "Group");
    ASSERT_EQ(group->Children.Count(), 2);
    // The glue is checked against the group's own first child and not against the earlier box
    // reference, so it must point at the member inside the group. The children keep their stacking
    // order: box first, then line.
    EXPECT_EQ(dynamic_cast<TBaseConnectorObject&>(*group->Children[1]).Start.Object, group->Children[0]);
    EXPECT_EQ(UndoCaption(), "Undo Group");

    QTest::keyClick(&form, Qt::Key_U, Qt::ControlModifier);
    IdleTurn();
    ASSERT_EQ(Layer().Count(), 3);
    EXPECT_EQ(Layer()[0], &outside);
    EXPECT_FALSE(outside.Selected);
    // The former members are looked up in the layer again, above the outside box and in their old
    // order, with the line on top.
    auto* members = dynamic_cast<TBaseConnectorObject*>(Layer()[2]);
    ASSERT_NE(members, nullptr);
    EXPECT_EQ(members->Start.Object, Layer()[1]);
    EXPECT_TRUE(Layer()[1]->Selected && Layer()[2]->Selected);
    // Both members come back selected, and the topmost of them becomes the active object.
    EXPECT_EQ(form.ActiveObject, Layer()[2]);
    EXPECT_EQ(UndoCaption(), "Undo Ungroup");
}

// Two boxes are grouped, then that group is grouped with a third box. Ungrouping must leave two
// objects, the inner group and the third box; taking apart every level would leave three.
TEST_F(ObjectCommands, UngroupTakesApartOnlyOneLevel) {
    TMainForm& form = Start();
    TBaseObject& a = AddBox(TRect{0, 0, 1000, 1000});
    TBaseObject& b = AddBox(TRect{2000, 0, 3000, 1000});
    Select({&a, &b});
    Trigger("GroupAction");
    TBaseObject& c = AddBox(TRect{4000, 0, 5000, 1000});
    // The inner group is the lowest object, since the third box was added after it was made.
    Select({Layer()[0], &c});
    Trigger("GroupAction");
    ASSERT_EQ(Layer().Count(), 1);
    Select({Layer()[0]});
    Trigger("UngroupAction");
    ASSERT_EQ(Layer().Count(), 2);
    EXPECT_NE(dynamic_cast<TGroupObject*>(Layer()[0]), nullptr);
    EXPECT_EQ(dynamic_cast<TGroupObject*>(Layer()[1]), nullptr);
    EXPECT_EQ(form.ActiveObject, Layer()[1]);
}

class PolygonConversion : public LayerCommandTest {
public:
    // The four sides of a rectangle, or with Open the last side left out and a stray line
    // in its place, grouped through the window.
    TGroupObject& AddChainGroup(int32_t Left, bool Open) {
        const int32_t right = Left + 20000;
        // Each side starts where the previous one ends. A braced list is evaluated from left to
        // right, so the lines are also added to the layer in chain order. With Open, the fourth
        // line runs from 20000 to 30000 down and touches none of the others.
        TBaseObject* sides[] = {&AddLine(Left, 0, right, 0), &AddLine(right, 0, right, 10000),
                                &AddLine(right, 10000, Left, 10000),
                                Open ? &AddLine(Left, 20000, Left, 30000) : &AddLine(Left, 10000, Left, 0)};
        // A colour set explicitly on every side, so a test can see whether the polygon takes it
        // over from the lines.
        for (TBaseObject* side : sides) side->SetProperty(piLineColor, uint32_t(0x0000FF));
        Select({sides[0], sides[1], sides[2], sides[3]});
        Trigger("GroupAction");
        // A new group lands on top, hence the last index. The reference cast throws if grouping
        // did not produce a group, so a caller never gets a wrong object.
        return dynamic_cast<TGroupObject&>(*Layer()[Layer().Count() - 1]);
    }
};

// The group is placed between two boxes, so index 1 afterwards proves that the polygon took over
// the group's place in the stacking order and was not put on top.
TEST_F(PolygonConversion, AClosedChainOfLinesBecomesAPolygonInTheGroupsPlace) {
    TMainForm& form = Start();
    TBaseObject& below = AddBox(TRect{0, 50000, 1000, 51000});
    AddChainGroup(0, false);
    AddBox(TRect{0, 60000, 1000, 61000});
    Select({Layer()[1]});
    Trigger("MakePolygonAction");
    ASSERT_EQ(Layer().Count(), 3);
    EXPECT_EQ(Layer()[0], &below);
    auto* polygon = dynamic_cast<TPolygonObject*>(Layer()[1]);
    ASSERT_NE(polygon, nullptr);
    // Four lines have eight ends, but neighbouring ends coincide and the chain closes on itself,
    // which leaves one point for each corner.
    EXPECT_EQ(polygon->LinkPoints.size(), 4u);
    EXPECT_EQ(polygon->Bounds, (TRect{0, 0, 20000, 10000}));
    EXPECT_EQ(polygon->GetProperty(piLineColor).AsColor(), 0x0000FFu);
    EXPECT_EQ(form.ActiveObject, polygon);
    EXPECT_EQ(UndoCaption(), "Undo Convert to polygon");
}

TEST_F(PolygonConversion, AnErrorStopsTheCommandKeepsWhatWasConvertedAndRecordsNoStep) {
    TMainForm& form = Start();
    AddChainGroup(0, false);
    AddChainGroup(100000, true);
    // Read after both groups are built, because AddChainGroup groups through the window and that
    // records steps of its own.
    const int32_t undoBefore = form.UndoCount;
    const int32_t modifiedBefore = form.Modified;
    // The closed group comes first and is converted before the open one raises the error. This
    // order is what makes the partial result visible.
    Select({Layer()[0], Layer()[1]});
    Trigger("MakePolygonAction");
    EXPECT_EQ(Script().Errors(), std::vector<std::string>{"Group must consist of connected lines."});
    EXPECT_NE(dynamic_cast<TPolygonObject*>(Layer()[0]), nullptr);
    auto* failed = dynamic_cast<TGroupObject*>(Layer()[1]);
    ASSERT_NE(failed, nullptr);
    // The group that failed keeps all four lines; the error must not leave it half taken apart.
    EXPECT_EQ(failed->Children.Count(), 4);
    EXPECT_EQ(form.UndoCount, undoBefore);
    EXPECT_EQ(form.Modified, modifiedBefore);
    // The active object is the polygon that was made before the error, not the group that failed.
    EXPECT_EQ(form.ActiveObject, Layer()[0]);
}

TEST_F(PolygonConversion, AGroupWithAShapeNamesWhyItCannotBeConverted) {
    Start();
    TBaseObject& box = AddBox(TRect{0, 0, 1000, 1000});
    TBaseObject& a = AddLine(0, 0, 1000, 0);
    TBaseObject& b = AddLine(1000, 0, 0, 1000);
    Select({&box, &a, &b});
    Trigger("GroupAction");
    // No Select is needed, as grouping leaves the new group as the active object. The box among
    // its members leads to a different message from the one for lines that do not connect.
    Trigger("MakePolygonAction");
    EXPECT_EQ(Script().Errors(), std::vector<std::string>{"All objects in group must be simple lines."});
    EXPECT_NE(dynamic_cast<TGroupObject*>(Layer()[0]), nullptr);
}

TEST_F(ObjectCommands, ConvertToMetafileMakesOnePictureAroundTheSelection) {
    TMainForm& form = Start();
    // A single object passes its name on to the picture, while several objects together get the
    // general name.
    const struct {
        bool Several;
        const char* Name;
    } cases[] = {{false, "Order box"}, {true, "Metafile"}};
    for (const auto& c : cases) {
        ClearLayer();
        TBaseObject& kept = AddBox(TRect{0, 0, 1000, 1000});
        TBaseObject& box = AddBox(TRect{10000, 20000, 30000, 30000});
        box.Name = "Order box";
        TBaseObject& line = AddLine(30000, 25000, 60000, 45000);
        TRect extent;
        if (c.Several) {
            Select({&box, &line});
            // Taken before the command, which replaces the selected objects; the picture's bounds
            // are checked against this extent.
            Layer().GetSelectionExtent(extent);
        } else {
            Select({&box});
            box.GetExtent(extent);
        }
        Trigger("MakeMetafileAction");
        // The layer starts with three objects. Converting one swaps it for a picture and leaves
        // three; converting two merges them into one picture and leaves two.
        ASSERT_EQ(Layer().Count(), c.Several ? 2 : 3) << c.Name;
        EXPECT_EQ(Layer()[0], &kept);
        // The picture is on top in both cases. When only the box is converted, the line that lay
        // above it ends up below the picture.
        auto* picture = dynamic_cast<TMetafileObject*>(Layer()[Layer().Count() - 1]);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->Name, c.Name);
        // The margin of 53 is one pixel in document units: 64008 / 1200 = 53.34, rounded down. It
        // matches the spare pixel on each side of the recording.
        EXPECT_EQ(picture->Bounds,
                  (TRect{extent.Left - 53, extent.Top - 53, extent.Right + 53, extent.Bottom + 53}));
        // Recorded at 1200 pixels per inch with a pixel to spare on each side.
        EXPECT_EQ(picture->Metafile.Width(), Round((extent.Right - extent.Left) * 1200.0 / 64008) + 2);
        // Leaving the outline aside, a height of 10000 gives 10000 * 1200 / 64008 = 187.48,
        // rounded to 187, and with the two spare pixels 189.
        EXPECT_EQ(picture->Metafile.Height(), Round((extent.Bottom - extent.Top) * 1200.0 / 64008) + 2);
        EXPECT_EQ(form.ActiveObject, picture);
        EXPECT_EQ(UndoCaption(), "Undo Convert to metafile");
    }
    // A picture alone is left as it is.
    const int32_t undo = form.UndoCount;
    // The last case merged the box and the line, so the layer now holds the kept box at index 0
    // and the picture at index 1.
    TBaseObject* picture = Layer()[1];
    Select({picture});
    Trigger("MakeMetafileAction");
    EXPECT_EQ(Layer()[1], picture);
    EXPECT_EQ(form.UndoCount, undo);
}

// The ends are compared with the link points without any tolerance. The box offers its right
// middle (20000, 5000) as point 2 and its top centre (10000, 0) as point 3; the end at (10000,
// 10001) misses the bottom centre by one unit and stays free.
TEST_F(ObjectCommands, ConnectLinksGluesOnlyEndsLyingExactlyOnALinkPoint) {
    TMainForm& form = Start();
    TBaseObject& box = AddBox(TRect{0, 0, 20000, 10000});
    TBaseConnectorObject& onPoint = AddLine(40000, 5000, 20000, 5000);    // ends on the right middle
    TBaseConnectorObject& startsOnPoint = AddLine(10000, 0, 10000, -20000);  // starts on the top centre
    TBaseConnectorObject& oneOff = AddLine(40000, 8000, 10000, 10001);     // one unit below the bottom centre
    QTest::keyClick(&form, Qt::Key_L, Qt::ControlModifier);
    IdleTurn();
    EXPECT_EQ(onPoint.End.Object, &box);
    EXPECT_EQ(onPoint.End.LinkPoint, 2);
    // Each end is judged on its own, so the far end of a glued line stays unattached.
    EXPECT_EQ(onPoint.Start.Object, nullptr);
    EXPECT_EQ(startsOnPoint.Start.Object, &box);
    EXPECT_EQ(startsOnPoint.Start.LinkPoint, 3);
    EXPECT_EQ(oneOff.Start.Object, nullptr);
    EXPECT_EQ(oneOff.End.Object, nullptr);
    EXPECT_EQ(UndoCaption(), "Undo Connect links");
    // Glued, the line follows the box.
    TPoint delta;
    // Moves the box down by 1000. Its right middle goes from (20000, 5000) to (20000, 6000), and
    // the glued end has to be there without another call on the line.
    box.MoveHandle(0, 1000, delta, 0, TPoint{1, 1}, -1);
    EXPECT_EQ(onPoint.EndPoint(FinishEnd), (TPoint{20000, 6000}));
}

TEST_F(ObjectCommands, SetLayerColorRecoloursEveryObjectAndTheMembersOfGroups) {
    TMainForm& form = Start();
    TBaseObject& box = AddBox(TRect{0, 0, 20000, 10000});
    TBaseObject& ellipse = Add(TEllipseObject::CreateDefault(nullptr), TRect{30000, 0, 40000, 10000});
    TBaseObject& text = Add(TTextObject::CreateDefault(nullptr), TRect{30000, 20000, 40000, 30000});
    Select({&ellipse, &text});
    Trigger("GroupAction");
    // Nothing is selected when the command runs, so the selection checked at the end must come
    // from the command itself.
    Select({});

    const uint32_t fill = box.GetProperty(piFillColor).AsColor();
    // No colour is chosen the first time: the fill, the undo count and the selection must all stay
    // as they were.
    Desktop.ColorAnswers = {std::nullopt};
    Trigger("SetLayerColorAction");
    EXPECT_EQ(box.GetProperty(piFillColor).AsColor(), fill);
    EXPECT_EQ(form.UndoCount, 1);  // the group only
    EXPECT_FALSE(box.Selected);

    Desktop.ColorAnswers = {0x00FF00u};
    Trigger("SetLayerColorAction");
    // Two entries, because the run without a choice opened the dialog as well. The second start is
    // still 0, so the dialog does not take its start from the objects.
    EXPECT_EQ(Desktop.ColorStarts, (std::vector<uint32_t>{0, 0}));  // black each time
    auto& group = dynamic_cast<TGroupObject&>(*Layer()[1]);
    // The ellipse, which was added before the text and so is the lower member. It is checked for
    // all three colours, the text object only for its text colour.
    TBaseObject& member = *group.Children[0];
    for (TBaseObject* object : {&box, &member})
        for (const uint8_t number : {piLineColor, piFillColor, piTextColor})
            EXPECT_EQ(object->GetProperty(number).AsColor(), 0x00FF00u) << object->ClassName() << " " << int(number);
    EXPECT_EQ(group.Children[1]->GetProperty(piTextColor).AsColor(), 0x00FF00u);
    // After colouring, the command leaves the objects of the layer selected, the group as a whole
    // included.
    EXPECT_TRUE(box.Selected && group.Selected);
    EXPECT_EQ(UndoCaption(), "Undo Set layer color");
}

TEST_F(ObjectCommands, DefaultFontSetsTheDocumentFontAndStartsTheHistoryAgain) {
    TMainForm& form = Start();
    TBaseObject& box = AddBox(TRect{0, 0, 20000, 10000});
    Select({&box});
    // Puts one step into the history; without it, the count of 0 expected after the font change
    // would prove nothing.
    Trigger("BringToFrontAction");
    ASSERT_EQ(form.UndoCount, 1);

    Desktop.FontAnswers = {std::nullopt};
    Trigger("DiagramFontAction");
    // A dialog closed without a choice must keep the history, so the reset belongs to the font
    // change and not to opening the dialog.
    EXPECT_EQ(form.UndoCount, 1);
    EXPECT_EQ(form.Document.FontName, "");

    TFont chosen;
    chosen.Name = "Times New Roman";
    chosen.SetSize(14);
    chosen.Style = fsBold;
    Desktop.FontAnswers = {chosen};
    Trigger("DiagramFontAction");
    // The run without a choice counts too, so its start font is entry 0. The check also guards the
    // indexing below.
    ASSERT_EQ(Desktop.FontStarts.size(), 2u);
    EXPECT_EQ(Desktop.FontStarts[0].Name, "Arial");
    EXPECT_EQ(Desktop.FontStarts[0].Size(), 10);
    EXPECT_EQ(Desktop.FontSizeRanges[0], (std::pair<int32_t, int32_t>{5, 255}));
    EXPECT_EQ(form.Document.FontName, "Times New Roman");
    EXPECT_EQ(form.Document.FontSize, 14);
    // The drawing context has to follow the document's font at once, with the style as well as the
    // name and size.
    EXPECT_EQ(form.CanvasContext.Font, chosen);
    EXPECT_EQ(form.UndoCount, 0);
    // The history is empty but the document still counts as changed: the font change cannot be
    // undone, yet it has to be saved.
    EXPECT_EQ(form.Modified, 1);
    // With no step left, the caption names no command.
    EXPECT_EQ(UndoCaption(), "Undo");

    // The next font dialog starts at the font chosen.
    Desktop.FontAnswers = {std::nullopt};
    Trigger("DiagramFontAction");
    // Entry 2 is the third time the dialog opens. Comparing the whole font covers the bold style
    // along with the name and size.
    EXPECT_EQ(Desktop.FontStarts[2], chosen);
}

}  // namespace
}  // namespace vellumix
