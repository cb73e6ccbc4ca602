/*
 * Checks groups of diagram objects: making them from a selection, ungrouping, cloning, saving and
 * loading, moving, turning, drawing and the limit on nesting. A group holds its own list of member
 * copies, and lines between members must be glued to the copies and not to the originals. The
 * group's Bounds come from its members, its link points are fractions of those Bounds, and lines
 * outside the group are glued to the link points, so a change to one has to carry through to the
 * others. Object classes are registered before groups are cloned, read or made from a layer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "GroupTestSupport.h"
#include "LineTestSupport.h"
#include "ObjectTestSupport.h"
#include "core/StreamUtils.h"
#include "model/DiagramFile.h"

namespace vellumix {
namespace {

using namespace test;

// A layer of two rectangles with a connector between them, a line from the first
// rectangle to a third one, and everything but the third rectangle selected.
class GroupingTest : public ::testing::Test {
protected:
    // The layer's order is a, b, connector, outside, line. A group made from the selection keeps
    // that order without the unselected rectangle, so the copies become children 0 to 3. The raw
    // pointers refer to objects in the layer and must not be used after the layer deletes them.
    GroupingTest() {
        RegisterAllObjectClasses();
        a = AddNew<TRectangleObject>(layer, TRect{0, 0, 1000, 1000});
        b = AddNew<TRectangleObject>(layer, TRect{4000, 0, 5000, 1000});
        connector = AddNew<TConnectorObject>(layer, TRect{});
        connector->LinkTo(StartEnd, a, lpRightMiddle);
        connector->LinkTo(FinishEnd, b, lpTopMiddle);
        outside = AddNew<TRectangleObject>(layer, TRect{0, 8000, 1000, 9000});
        line = AddNew<TStraightLineObject>(layer, TRect{});
        line->LinkTo(StartEnd, a, lpBottomMiddle);
        line->LinkTo(FinishEnd, outside, lpTopMiddle);
        layer.SelectAll();
        outside->Selected = false;
    }

    TDiagramLayer layer;
    TRectangleObject* a;
    TRectangleObject* b;
    TConnectorObject* connector;
    TRectangleObject* outside;
    TStraightLineObject* line;
};

TEST_F(GroupingTest, AGroupHoldsCopiesGluedAmongThemselvesAndIsSizedToTheirExtents) {
    TRect extent;
    layer.GetSelectionExtent(extent);
    const std::unique_ptr<TGroupObject> group = TGroupObject::CreateGroup(layer);

    EXPECT_EQ(group->Name, "Group");
    EXPECT_EQ(group->Bounds, extent);
    EXPECT_FALSE(group->InnerBounds);
    EXPECT_TRUE(group->LinkPoints.empty());
    ASSERT_EQ(group->Children.Count(), 4);
    for (const TBaseObject* child : group->Children) {
        EXPECT_TRUE(child->Selected);
        EXPECT_EQ(child->Owner, &group->Children);
    }
    // The connector's copy is child 2, and its ends must point at children 0 and 1. Pointers to a
    // and b would tie the group to objects of the layer.
    auto* copy = dynamic_cast<TAxisLineObject*>(group->Children[2]);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Start.Object, group->Children[0]);
    EXPECT_EQ(copy->End.Object, group->Children[1]);
    // The line's end at the rectangle left out of the group comes unglued.
    auto* lineCopy = static_cast<TStraightLineObject*>(group->Children[3]);
    EXPECT_EQ(lineCopy->Start.Object, group->Children[0]);
    EXPECT_EQ(lineCopy->End.Object, nullptr);
    // The originals stay as they were.
    EXPECT_EQ(layer.Count(), 5);
    EXPECT_EQ(connector->Start.Object, a);
    EXPECT_EQ(line->End.Object, outside);

    // Members glued inside the group follow each other.
    TPoint delta;
    // Once deselected, the connector has to follow b's copy because of its link, and not because
    // it is selected too.
    copy->Selected = false;
    group->Children[1]->MoveHandle(0, 3000, delta, 0, TPoint{1, 1}, hcBody);
    EXPECT_TRUE(EndFollows(*copy, FinishEnd));
}

TEST_F(GroupingTest, UngroupingAppendsSelectedCopiesThatAreStillGlued) {
    std::unique_ptr<TGroupObject> group = TGroupObject::CreateGroup(layer);
    // The originals go away here, so of the fixture's object pointers just outside stays valid. It
    // is left at index 0, and the group joins it at index 1.
    layer.DeleteSelected();
    // The raw pointer is taken before release() empties the unique_ptr, as the group is still
    // needed once it is in the layer.
    TGroupObject* inLayer = group.get();
    layer.Add(group.release());
    TPoint delta;
    // The group is moved first, so the copies must come out at the moved place: a's copy goes from
    // (0, 0, 1000, 1000) to (700, 300, 1700, 1300).
    inLayer->MoveHandle(700, 300, delta, 0, TPoint{1, 1}, -1);
    // Nothing is selected from here on, so the selection checked below can stem only from
    // ungrouping.
    layer.DeselectAll();

    inLayer->Ungroup(layer);

    // These are outside, the group and four copies: ungrouping adds to the layer without taking
    // the group out.
    ASSERT_EQ(layer.Count(), 6);
    EXPECT_FALSE(layer[0]->Selected);
    EXPECT_FALSE(layer[1]->Selected);
    for (int32_t i = 2; i < 6; ++i) EXPECT_TRUE(layer[i]->Selected) << i;
    EXPECT_EQ(layer[2]->Bounds, (TRect{700, 300, 1700, 1300}));
    auto* copy = dynamic_cast<TAxisLineObject*>(layer[4]);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Start.Object, layer[2]);
    EXPECT_EQ(copy->End.Object, layer[3]);
    // The connector leaves a sideways from its right middle and reaches b from above at its top
    // middle. These directions must survive being copied twice, into the group and out of it.
    EXPECT_TRUE(copy->StartHorizontal);
    EXPECT_FALSE(copy->EndHorizontal);
    // The copies follow each other in the layer.
    copy->Selected = false;
    layer[3]->MoveHandle(2000, 2000, delta, 0, TPoint{1, 1}, hcBody);
    EXPECT_TRUE(EndFollows(*copy, FinishEnd));
    // The group keeps its members for the caller to delete.
    EXPECT_EQ(inLayer->Children.Count(), 4);
}

TEST_F(GroupingTest, ACloneHasItsOwnMembersGluedAmongThemselves) {
    const std::unique_ptr<TGroupObject> group = TGroupObject::CreateGroup(layer);
    // Setting the field directly leaves Bounds at the outer extents. Equal Bounds in the clone
    // therefore show that they are copied and not worked out again from the flag.
    group->InnerBounds = true;
    group->LinkPoints = {TFloatPoint{0.25, 1}};
    group->Name = "Pair";

    const std::unique_ptr<TBaseObject> clone = group->Clone();
    auto& copy = dynamic_cast<TGroupObject&>(*clone);

    EXPECT_EQ(copy.Name, "Pair");
    EXPECT_EQ(copy.Bounds, group->Bounds);
    EXPECT_TRUE(copy.InnerBounds);
    EXPECT_EQ(copy.LinkPoints, group->LinkPoints);
    ASSERT_EQ(copy.Children.Count(), 4);
    for (int32_t i = 0; i < 4; ++i) {
        // The clone must have new member objects with the same geometry; with shared ones, a
        // change to one group would show in the other.
        EXPECT_NE(copy.Children[i], group->Children[i]);
        EXPECT_TRUE(copy.Children[i]->Selected);
        EXPECT_EQ(copy.Children[i]->Bounds, group->Children[i]->Bounds);
    }
    auto& glued = static_cast<TAxisLineObject&>(*copy.Children[2]);
    EXPECT_EQ(glued.Start.Object, copy.Children[0]);
    EXPECT_EQ(glued.End.Object, copy.Children[1]);
}

// A group of a rectangle and an ellipse with a line glued to both; its bounds are the
// extents 667 ... 6333 and 667 ... 5333.
struct SampleGroup {
    // The line runs from (3000, 1500) to (5000, 4000), inside the extents of the two shapes.
    // Bounds are updated last, after linking has placed the line. Half a line width, 333, is added
    // on all sides: 1000 - 333 = 667 and 6000 + 333 = 6333.
    SampleGroup() {
        rectangle = AddNew<TRectangleObject>(group.Children, TRect{1000, 1000, 3000, 2000});
        ellipse = AddNew<TEllipseObject>(group.Children, TRect{5000, 3000, 6000, 5000});
        joint = AddNew<TStraightLineObject>(group.Children, TRect{});
        joint->LinkTo(StartEnd, rectangle, lpRightMiddle);
        joint->LinkTo(FinishEnd, ellipse, lpLeftMiddle);
        group.Children.SelectAll();
        group.UpdateGroupBounds();
    }

    std::string Record() const { return RecordOf(group); }

    TGroupObject group;
    TRectangleObject* rectangle;
    TEllipseObject* ellipse;
    TStraightLineObject* joint;
};

class GroupObjectTest : public ::testing::Test, protected SampleGroup {
protected:
    // Base classes are constructed first, so the sample group already exists when the classes are
    // registered. Building it must therefore not depend on the registration.
    GroupObjectTest() { RegisterAllObjectClasses(); }
};

TEST_F(GroupObjectTest, TheRecordIsTheBaseRecordTheMemberListAndTheLinkPoints) {
    group.Name = "G";
    group.LinkPoints = {TFloatPoint{0.5, 1}};
    TMemStream members;
    group.Children.SaveToStream(members);
    TMemStream points;
    WriteDouble(points, 0.5);
    WriteDouble(points, 1);
    // The order is fixed: the name after its 16-bit length, four 32-bit bounds, the member list,
    // then a 16-bit count and two doubles per link point. InnerBounds has no field of its own
    // here.
    const std::string expected = UInt16Bytes(1) + "G" +
                                 Int32sBytes({group.Bounds.Left, group.Bounds.Top, group.Bounds.Right, group.Bounds.Bottom}) +
                                 StreamBytes(members) + UInt16Bytes(1) + StreamBytes(points);
    EXPECT_EQ(Record(), expected);
}

TEST_F(GroupObjectTest, AGroupReadBackHasSelectedMembersGluedAsBefore) {
    group.LinkPoints = {TFloatPoint{0, 0}, TFloatPoint{1, 0.5}};
    TGroupObject read;
    EXPECT_EQ(LoadRecord(read, Record()), 0);
    EXPECT_EQ(read.Bounds, group.Bounds);
    EXPECT_EQ(read.LinkPoints, group.LinkPoints);
    ASSERT_EQ(read.Children.Count(), 3);
    for (const TBaseObject* child : read.Children) EXPECT_TRUE(child->Selected);
    // The line's ends must lead to members of the group just read, so the file's links have to be
    // turned back into pointers within the new list.
    auto& line = static_cast<TStraightLineObject&>(*read.Children[2]);
    EXPECT_EQ(line.Start.Object, read.Children[0]);
    EXPECT_EQ(line.End.Object, read.Children[1]);
    // Saving the loaded group again must give the same bytes, which also covers stored values not
    // compared above.
    EXPECT_EQ(RecordOf(read), Record());
}

TEST_F(GroupObjectTest, InnerBoundsComeBackFromWhatTheBoundsEqual) {
    for (const bool inner : {true, false}) {
        // Going through SetProperty also recomputes Bounds, and that matters because the record
        // has no flag. Loading finds either 1000 to 6000, the members' plain bounds, and turns the
        // flag on, or 667 to 6333 and leaves it off.
        group.SetProperty(piInnerBounds, int32_t{inner});
        TGroupObject read;
        EXPECT_EQ(LoadRecord(read, Record()), 0);
        EXPECT_EQ(read.InnerBounds, inner);
    }
}

TEST_F(GroupObjectTest, FilesBeforeVersionTwoHaveNeitherLinkPointsNorInnerBounds) {
    // An empty group at (0, 0, 0, 0): its bounds are its members' plain bounds.
    TGroupObject empty;
    empty.LinkPoints = {TFloatPoint{0.5, 0.5}};
    const std::string record = RecordOf(empty);
    for (const int32_t version : {1, 2}) {
        TGroupObject read;
        read.LinkPoints = {TFloatPoint{0.1, 0.1}};
        // The last 18 bytes are the link point part: a 2-byte count and two 8-byte doubles.
        // Cutting them off gives the older form of the record.
        const std::string bytes = version < 2 ? record.substr(0, record.size() - 18) : record;
        EXPECT_EQ(LoadRecord(read, bytes, version), 0) << version;
        // The bounds equal the members' plain bounds in both runs, so the version alone makes the
        // difference.
        EXPECT_EQ(read.InnerBounds, version >= 2) << version;
        // Reading the older form leaves the object's link points as they were, here 0.1, instead
        // of clearing them.
        EXPECT_EQ(read.LinkPoints, (TFloatPointArray{version < 2 ? TFloatPoint{0.1, 0.1} : TFloatPoint{0.5, 0.5}}))
            << version;
    }
}

TEST_F(GroupObjectTest, LinkPointsThatAreNoNumbersAreRefused) {
    // Writing accepts the NaN, so it is the load that has to refuse it. One bad coordinate of the
    // two is enough.
    group.LinkPoints = {TFloatPoint{std::nan(""), 0}};
    TGroupObject read;
    EXPECT_EQ(MessageOf([&] { LoadRecord(read, Record()); }), "Invalid diagram");
}

TEST_F(GroupObjectTest, InnerBoundsSwitchBetweenPlainBoundsAndExtentsAndMoveGluedLines) {
    TDiagramLayer layer;
    // Add returns the new object's index, through which the clone is found again. The fixture's
    // own group stays as it was.
    TGroupObject* inLayer = &static_cast<TGroupObject&>(*layer[layer.Add(group.Clone())]);
    const TFloatPointArray corner{TFloatPoint{0, 0}};
    // Link point (0, 0) is the top left corner of Bounds, so the end glued to it shows whether a
    // change of Bounds reaches lines outside the group.
    inLayer->SetProperty(piLinkPoints, &corner);
    auto* outsideLine = AddLine(layer, TRect{-5000, -5000, -4000, -4000});
    outsideLine->LinkTo(FinishEnd, inLayer, 0);

    inLayer->SetProperty(piInnerBounds, int32_t{1});
    EXPECT_EQ(inLayer->GetProperty(piInnerBounds), TPropertyValue(int32_t{1}));
    EXPECT_EQ(inLayer->Bounds, (TRect{1000, 1000, 6000, 5000}));
    EXPECT_EQ(outsideLine->EndPoint(FinishEnd), (TPoint{1000, 1000}));

    inLayer->SetProperty(piInnerBounds, int32_t{0});
    // Half the line width is rounded up and comes to 333. The extents begin at 1000 - 333 = 667,
    // and the glued end must move there too.
    const int32_t half = (DefaultLineWidth + 1) / 2;
    EXPECT_EQ(inLayer->Bounds, (TRect{1000 - half, 1000 - half, 6000 + half, 5000 + half}));
    EXPECT_EQ(outsideLine->EndPoint(FinishEnd), (TPoint{1000 - half, 1000 - half}));
}

TEST_F(GroupObjectTest, FewerLinkPointsUnglueTheLinesAtTheRemovedOnes) {
    TDiagramLayer layer;
    TGroupObject* inLayer = &static_cast<TGroupObject&>(*layer[layer.Add(group.Clone())]);
    const TFloatPointArray three{TFloatPoint{0, 0}, TFloatPoint{1, 1}, TFloatPoint{0, 1}};
    inLayer->SetProperty(piLinkPoints, &three);
    auto* first = AddLine(layer, TRect{});
    first->LinkTo(FinishEnd, inLayer, 0);
    auto* last = AddLine(layer, TRect{});
    last->LinkTo(FinishEnd, inLayer, 2);

    const TFloatPointArray one{TFloatPoint{1, 0}};
    // With one point left, index 2 no longer exists and its line is unglued. Index 0 remains but
    // now means (1, 0), so its line stays glued and the end goes from the top left to the top
    // right corner.
    inLayer->SetProperty(piLinkPoints, &one);

    // The equal addresses show that the property gives access to the group's own array and not to
    // a copy, so what is read through it changes with the group.
    EXPECT_EQ(&inLayer->GetProperty(piLinkPoints).As<TFloatPointArray>(), &inLayer->LinkPoints);
    EXPECT_EQ(last->End.Object, nullptr);
    EXPECT_EQ(first->End.Object, inLayer);
    EXPECT_EQ(first->EndPoint(FinishEnd), (TPoint{inLayer->Bounds.Right, inLayer->Bounds.Top}));
}

TEST_F(GroupObjectTest, TheTextIsThatOfTheLastPlainTextObjectElseOfTheLastTextCarrier) {
    rectangle->Text = "rectangle";
    ellipse->Text = "ellipse";
    joint->Text = "joint";
    // Without a plain text object, the last member that carries text is used, here the joint at
    // index 2.
    EXPECT_EQ(group.GetProperty(piText).As<std::string>(), "joint");

    // After both inserts the order is rectangle, first text, second text, ellipse, joint. The
    // plain text at index 2 wins although two other text carriers come after it.
    group.Children.Insert(1, new TTextObject("first text"));
    group.Children.Insert(2, new TTextObject("second text"));
    EXPECT_EQ(group.GetProperty(piText).As<std::string>(), "second text");
    EXPECT_EQ(group.TextCarrier(), group.Children[2]);

    // The inner clone has text carriers of its own, but the outer group does not look into nested
    // groups, so reading its text fails.
    TGroupObject carrierless;
    carrierless.Children.Add(group.Clone());
    EXPECT_EQ(MessageOf([&] { carrierless.GetProperty(piText); }), "Invalid property for TGroupObject: 12");
    EXPECT_EQ(group.GetPropertyMask(), 0x14001u);
}

TEST_F(GroupObjectTest, ResizeHandlesDoNothing) {
    const TRect bounds = group.Bounds;
    const std::string before = Record();
    for (int32_t handle = hcTopLeft; handle <= hcRightMiddle; ++handle) {
        // Delta starts at -1 so that the expected zeros prove that MoveHandle wrote it.
        TPoint delta{-1, -1};
        group.MoveHandle(1234, 567, delta, ssCtrl, TPoint{1, 1}, handle);
        EXPECT_EQ(delta, (TPoint{0, 0})) << handle;
        EXPECT_EQ(group.Bounds, bounds) << handle;
    }
    // Comparing the records covers the members as well; the loop looks just at the group's Bounds.
    EXPECT_EQ(Record(), before);
}

TEST_F(GroupObjectTest, DraggingTheBodyMovesEveryMemberByTheGroupsSnappedMove) {
    struct Case {
        const char* Name;
        std::vector<TFloatPoint> LinkPoints;
        TPoint Expected;
    };
    // Bounds of the group: 667 ... 6333 and 667 ... 5333.
    for (const Case& c : {Case{"without link points: the distance snaps", {}, TPoint{2000, 0}},
                          Case{"with a link point: it lands on the grid", {TFloatPoint{0, 0}}, TPoint{1333, 333}}}) {
        // The move changes the members, so both cases start from a new sample.
        SampleGroup fresh;
        fresh.group.LinkPoints = c.LinkPoints;
        const TRect bounds = fresh.group.Bounds;
        TPoint delta;
        // On a grid of 1000, the distance (1600, 400) by itself snaps to (2000, 0). With a link
        // point at the corner (667, 667), the target (2267, 1067) snaps to (2000, 1000), which
        // leaves a move of (1333, 333).
        fresh.group.MoveHandle(1600, 400, delta, 0, TPoint{1000, 1000}, hcBody);
        EXPECT_EQ(delta, c.Expected) << c.Name;
        EXPECT_EQ(fresh.group.Bounds.Left, bounds.Left + c.Expected.X) << c.Name;
        // The members take over the group's move unchanged. In the second case the rectangle ends
        // at 2333, off the grid; snapping members one by one could shift them against each other.
        EXPECT_EQ(fresh.rectangle->Bounds,
                  (TRect{1000 + c.Expected.X, 1000 + c.Expected.Y, 3000 + c.Expected.X, 2000 + c.Expected.Y}))
            << c.Name;
        EXPECT_EQ(fresh.ellipse->Bounds.Left, 5000 + c.Expected.X) << c.Name;
        EXPECT_TRUE(EndFollows(*fresh.joint, StartEnd)) << c.Name;
        EXPECT_TRUE(EndFollows(*fresh.joint, FinishEnd)) << c.Name;
    }
}

TEST_F(GroupObjectTest, AOneMemberGroupMovesItsMemberExactly) {
    TGroupObject single;
    // The position is off the grid on purpose. The distance 1400 snaps to 1000 and the member ends
    // at 130 + 1000 = 1130, so it is not snapped to the grid a second time.
    TRectangleObject* member = AddNew<TRectangleObject>(single.Children, TRect{130, 70, 1130, 1070});
    member->Selected = true;
    single.UpdateGroupBounds();
    TPoint delta;
    single.MoveHandle(1400, 0, delta, 0, TPoint{1000, 1000}, hcBody);
    EXPECT_EQ(delta, (TPoint{1000, 0}));
    EXPECT_EQ(member->Bounds, (TRect{1130, 70, 2130, 1070}));
}

TEST_F(GroupObjectTest, TurningTurnsTheMembersAndKeepsTheLinkPointsOnTheGroup) {
    group.LinkPoints = {TFloatPoint{1, 0.5}, TFloatPoint{0.25, 0}};
    TDiagramLayer layer;
    TGroupObject* turned = &static_cast<TGroupObject&>(*layer[layer.Add(group.Clone())]);
    auto* outsideLine = AddLine(layer, TRect{});
    outsideLine->LinkTo(FinishEnd, turned, 0);
    const TPoint center{2000, 2000};
    const double angle = std::numbers::pi / 6;
    std::vector<TPoint> linkPoints;
    // The positions are recorded before turning, because the fractions and the Bounds they refer
    // to both change with it.
    for (int32_t i = 0; i < 2; ++i) linkPoints.push_back(turned->LinkPointPosition(i));
    // What each member becomes when turned on its own.
    std::vector<TRect> expected;
    for (const TBaseObject* child : turned->Children) {
        // Clones are turned, so the expected bounds come from the members' own Rotate while the
        // group stays untouched until its turn.
        const std::unique_ptr<TBaseObject> alone = child->Clone();
        alone->Rotate(false, false, center, angle);
        expected.push_back(alone->Bounds);
    }

    turned->Rotate(false, false, center, angle);

    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(turned->Children[i]->Bounds, expected[i]) << i;
    TRect extent;
    turned->Children.GetListExtent(extent);
    EXPECT_EQ(turned->Bounds, extent);
    for (int32_t i = 0; i < 2; ++i) {
        // As an example, link point 0 lies at (6333, 3000), which is (4333, 1000) from the centre.
        // Turned by 30 degrees it comes to about (5252, 5033).
        const double dx = linkPoints[i].X - center.X;
        const double dy = linkPoints[i].Y - center.Y;
        const TPoint now = turned->LinkPointPosition(i);
        // One unit of tolerance allows for rounding to whole units after the position has passed
        // through a fraction of the new Bounds.
        EXPECT_NEAR(now.X, std::cos(angle) * dx - std::sin(angle) * dy + center.X, 1.0) << i;
        EXPECT_NEAR(now.Y, std::sin(angle) * dx + std::cos(angle) * dy + center.Y, 1.0) << i;
    }
    EXPECT_TRUE(EndFollows(*outsideLine, FinishEnd));
}

TEST_F(GroupObjectTest, MirroringMirrorsTheMembersAndTheLinkPointFractions) {
    group.LinkPoints = {TFloatPoint{0.25, 0.5}};
    const TRect bounds = group.Bounds;
    // Mirroring about x = 0 swaps left and right: the rectangle's 1000 to 3000 becomes -3000 to
    // -1000, with Left still the smaller. A link point a quarter of the width from the left ends
    // up a quarter from the right, 1 - 0.25 = 0.75.
    group.Rotate(true, false, TPoint{0, 0}, 0);
    EXPECT_EQ(group.LinkPoints[0], (TFloatPoint{0.75, 0.5}));
    EXPECT_EQ(rectangle->Bounds, (TRect{-3000, 1000, -1000, 2000}));
    EXPECT_EQ(group.Bounds, (TRect{-bounds.Right, bounds.Top, -bounds.Left, bounds.Bottom}));
}

TEST_F(GroupObjectTest, SelectionWidePropertiesReachMembersOfNestedGroups) {
    TDiagramLayer layer;
    auto* outer = new TGroupObject;
    outer->Children.Add(group.Clone());
    TRectangleObject* direct = AddNew<TRectangleObject>(outer->Children, TRect{0, 0, 10, 10});
    outer->Children.SelectAll();
    // The layer's selection consists of outer alone, so the colour has to pass through it to
    // direct and on through the inner group to that group's members.
    outer->Selected = true;
    layer.Add(outer);

    layer.SetSelectionProperty(piLineColor, clRed, false);

    EXPECT_EQ(direct->LineColor, clRed);
    const auto& inner = static_cast<TGroupObject&>(*outer->Children[0]);
    for (const TBaseObject* member : inner.Children)
        EXPECT_EQ(static_cast<const TBaseLineObject*>(member)->LineColor, clRed);
}

class GroupDrawing : public DrawingFixture {
protected:
    GroupDrawing() {
        context.Mode = dmEdit;
        filled = AddNew<TRectangleObject>(group.Children, TRect{1000, 1000, 5000, 5000});
        filled->FillColor = clBlue;
        filled->LineColor = clNone;
        line = AddNew<TStraightLineObject>(group.Children, TRect{6000, 8000, 10000, 8000});
        group.Children.SelectAll();
        // Bounds are set by hand and reach further than the members, so the link point at their
        // lower right corner falls on a blank spot. At 100 units to a pixel the rectangle covers
        // pixels 10 to 50, the line lies at y = 80 and the link point at (110, 110).
        group.Bounds = TRect{1000, 1000, 11000, 11000};
        group.LinkPoints = {TFloatPoint{1, 1}};
    }

    TGroupObject group;
    TRectangleObject* filled;
    TStraightLineObject* line;
};

TEST_F(GroupDrawing, MembersArePaintedInTheGroupsHitColourWithoutTheirMarks) {
    Draw(group, 9);
    // Both members carry the group's number 9, so a hit on a member leads to the group and not to
    // the member.
    EXPECT_EQ(hitMap.Pixel(30, 30), 9u);
    EXPECT_EQ(hitMap.Pixel(80, 80), 9u);
    // This pixel lies within the group's Bounds but right of the rectangle and above the line, so
    // a gap between members is no part of the hit area.
    EXPECT_EQ(hitMap.Pixel(55, 30), HitMapBlank);
    // The rectangle's centre link point would leave a red cross on its fill.
    EXPECT_EQ(screen.Pixel(30, 30), clBlue);
    EXPECT_EQ(screen.Pixel(29, 29), clBlue);
    // The group's own link point is marked.
    EXPECT_EQ(screen.Pixel(110, 110), clRed);
}

TEST_F(GroupDrawing, InViewModeNothingIsMarked) {
    context.Mode = dmView;
    Draw(group, 9);
    EXPECT_EQ(screen.Pixel(110, 110), clWhite);
    // The hit map is filled in view mode too; just the marks are missing on the screen.
    EXPECT_EQ(hitMap.Pixel(30, 30), 9u);
}

TEST_F(GroupDrawing, ASelectedGroupIsFramedWithoutHandles) {
    // In this first call the group is not yet selected, so no frame is due and the pixels checked
    // stay blank.
    group.DrawSelection(screen.Canvas(), context, 4);
    EXPECT_EQ(screen.Pixel(30, 30), clWhite);
    EXPECT_TRUE(hitMap.Pixel(10, 10) == HitMapBlank);
    group.Selected = true;
    group.DrawSelection(screen.Canvas(), context, 4);
    // The frame may be a broken line, so more than 40 of the 102 pixels along the top edge must be
    // coloured, not all of them.
    int32_t framed = 0;
    for (int32_t x = 10; x <= 111; ++x) framed += screen.Pixel(x, 10) != clWhite ? 1 : 0;
    EXPECT_GT(framed, 40);
    EXPECT_EQ(screen.Pixel(50, 50), clWhite);
    // Handles would show up as numbers in the hit map. It has to stay blank all over, as a group
    // offers nothing to resize it by.
    for (int32_t y = 0; y < 120; ++y)
        for (int32_t x = 0; x < 120; ++x) ASSERT_EQ(hitMap.Pixel(x, y), HitMapBlank) << x << ", " << y;
}

// A layer record of one group holding Depth - 1 further groups inside each other.
std::string NestedGroups(int32_t Depth) {
    // Members stand between their group's bounds and its link points, so the records nest like
    // brackets: first the heads with a member count of 1, then the innermost group with count 0,
    // then a link point count for each enclosing group. A level takes 19 + 2 + 2 = 23 bytes, so a
    // Depth of 3 gives 6 + 3 * 23 = 75 bytes.
    const std::string head = std::string(1, char{TGroupObject::ClassTypeCode}) + UInt16Bytes(0) + Int32sBytes({0, 0, 0, 0});
    const std::string noLinkPoints = UInt16Bytes(0);
    std::string record = Int32Bytes(-1) + UInt16Bytes(1);
    for (int32_t level = 1; level < Depth; ++level) record += head + UInt16Bytes(1);
    record += head + UInt16Bytes(0) + noLinkPoints;
    // This runs Depth - 1 times, as the innermost group's count is already written.
    for (int32_t level = 1; level < Depth; ++level) record += noLinkPoints;
    return record;
}

// Loads Bytes into the caller's layer and returns that layer's address. An exception from loading
// passes through, which the nesting test relies on.
TDiagramLayer* ReadLayer(TDiagramLayer& Layer, const std::string& Bytes) {
    TMemStream stream;
    stream.Write(Bytes.data(), static_cast<int32_t>(Bytes.size()));
    // Writing leaves the position at the end, so the stream is set back before loading.
    stream.Seek(0);
    Layer.LoadFromStream(stream, CurrentVersion);
    return &Layer;
}

TEST(GroupNesting, GroupsNestedDeeperThanTheLimitAreRefused) {
    RegisterAllObjectClasses();
    TDiagramLayer deepest;
    // The limit itself is still allowed; one level more is refused below.
    ReadLayer(deepest, NestedGroups(MaxGroupNesting));
    ASSERT_EQ(deepest.Count(), 1);
    EXPECT_EQ(static_cast<TGroupObject&>(*deepest[0]).NestingDepth(), MaxGroupNesting);

    TDiagramLayer tooDeep;
    EXPECT_EQ(MessageOf([&] { ReadLayer(tooDeep, NestedGroups(MaxGroupNesting + 1)); }), "Invalid diagram");
    TDiagramLayer hostile;
    // 20000 levels make 6 + 20000 * 23 = 460006 bytes and must end in the same exception, however
    // deep the nesting goes.
    EXPECT_EQ(MessageOf([&] { ReadLayer(hostile, NestedGroups(20000)); }), "Invalid diagram");

    // Grouping the deepest group once more would make a layer no file could hold.
    deepest.SelectAll();
    EXPECT_EQ(MessageOf([&] { TGroupObject::CreateGroup(deepest); }), "Groups are nested too deeply");
}

}  // namespace
}  // namespace vellumix
