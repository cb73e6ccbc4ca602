/*
 * Exercises the in-memory behaviour of an object list: ownership, selection, stacking order, glue
 * indices, hit testing, extents, and moving, mirroring or setting properties of the selection.
 * Most tests start from five adjoining boxes and select some by index, then compare order, bounds
 * or connector state. List order is also stacking order, with later objects on top, so reordering
 * and deleting shift the indices that connectors keep of their targets.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TestObjects.h"
#include "model/PropertyObject.h"

namespace vellumix {
namespace {

using test::TTestBox;
using test::TTestConnector;
using test::TTestGroup;
using ::testing::ElementsAre;

// Five boxes named A..E side by side, 1000 units wide.
class ObjectListTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 5; ++i) {
            auto* box = new TTestBox(TRect{i * 1000, 0, i * 1000 + 1000, 1000});
            box->Name = std::string(1, static_cast<char>('A' + i));
            list.Add(box);
        }
    }
    // The cast is unchecked, so the index must be that of a box and not of a connector added by a
    // test.
    TTestBox* Box(int i) { return static_cast<TTestBox*>(list[i]); }
    void Select(std::initializer_list<int> indices) {
        for (int i : indices) list[i]->Selected = true;
    }
    // Spells the list order as names. Objects without a name, such as the connectors, add nothing
    // to the text.
    std::string Order() const {
        std::string names;
        for (const TBaseObject* object : list) names += object->Name;
        return names;
    }

    TBaseObjectList list;
};

TEST_F(ObjectListTest, AddSetsTheOwner) {
    auto* box = new TTestBox;
    // Add returns the new object's index, which is 5 behind the five boxes of the fixture.
    EXPECT_EQ(list.Add(box), 5);
    EXPECT_EQ(box->Owner, &list);
    auto* inserted = new TTestBox;
    list.Insert(0, inserted);
    EXPECT_EQ(inserted->Owner, &list);
}

TEST_F(ObjectListTest, SelectionQueries) {
    EXPECT_EQ(list.SelectedCount(), 0);
    EXPECT_EQ(list.LastSelected(), nullptr);
    Select({0, 2});
    EXPECT_EQ(list.SelectedCount(), 2);
    // The last selected object is the one furthest back in list order, whatever order the flags
    // were set in.
    EXPECT_EQ(list.LastSelected(), list[2]);
    // SelectionIndex is a rank among the selected objects, so C at index 2 has rank 1, and an
    // unselected object gives -1.
    EXPECT_EQ(list.SelectionIndex(list[0]), 0);
    EXPECT_EQ(list.SelectionIndex(list[2]), 1);
    EXPECT_EQ(list.SelectionIndex(list[1]), -1);
    list.SelectAll();
    EXPECT_EQ(list.SelectedCount(), 5);
    EXPECT_EQ(list.SelectionIndex(list[4]), 4);
    list.DeselectAll();
    EXPECT_EQ(list.SelectedCount(), 0);
}

// The selected objects move as a block: B and D go from ABCDE to the end as ACEBD, then to the
// start as BDACE. With nothing or everything selected there is nothing to move past, and the order
// stays.
TEST_F(ObjectListTest, BringToFrontAndSendToBackKeepRelativeOrder) {
    Select({1, 3});
    list.BringToFront();
    EXPECT_EQ(Order(), "ACEBD");
    list.SendToBack();
    EXPECT_EQ(Order(), "BDACE");
    list.DeselectAll();
    list.BringToFront();
    EXPECT_EQ(Order(), "BDACE");
    list.SelectAll();
    list.SendToBack();
    EXPECT_EQ(Order(), "BDACE");
}

TEST_F(ObjectListTest, ReorderingAndDeletingRefreshLinkIndices) {
    auto* connector = new TTestConnector;
    list.Add(connector);
    // The link point has to exist before LinkTo, which asks the target for that point's position.
    Box(3)->LinkPoints = {{0, 0}};
    connector->LinkTo(0, list[3], 0);
    ASSERT_EQ(connector->TargetIndex[0], 3);

    Select({3});
    list.BringToFront();
    EXPECT_EQ(connector->TargetIndex[0], 5);
    list.SendToBack();
    EXPECT_EQ(connector->TargetIndex[0], 0);

    // D must be deselected first, or it would be deleted along with A and B, which now stand at
    // indices 1 and 2.
    list.DeselectAll();
    Select({1, 2});
    list.DeleteSelected();
    EXPECT_EQ(Order(), "DCE");  // and the connector, named ""
    EXPECT_EQ(connector->TargetIndex[0], 0);
    Select({0});
    list.DeleteSelected();
    EXPECT_EQ(connector->Target[0], nullptr);
    // LinkTo empties Events when it finishes, so this entry stems from the later operations.
    EXPECT_THAT(connector->Events, ::testing::Contains("deleted"));
}

TEST_F(ObjectListTest, ResolveAllLinksTurnsIndicesIntoTargets) {
    auto* connector = new TTestConnector;
    list.Add(connector);
    connector->TargetIndex[0] = 4;
    // With the connector the list holds six objects, so 5 is the last valid index.
    connector->TargetIndex[1] = 6;  // not below the count: unglued
    list.ResolveAllLinks();
    EXPECT_EQ(connector->Target[0], list[4]);
    EXPECT_THAT(list[4]->Links, ElementsAre(connector));
    EXPECT_EQ(connector->Target[1], nullptr);
    EXPECT_EQ(connector->TargetIndex[1], -1);
}

TEST_F(ObjectListTest, ObjectAtIncludesLeftAndTopEdgesOnly) {
    TDrawContext context;
    // A device position is the model position times 0.1 plus the offset, so B's left edge at 1000
    // falls on x = 105 and the bottom edges fall on y = 100.
    context.ScaleX = context.ScaleY = 0.1;  // ten units per pixel
    context.OffsetX = 5;
    EXPECT_EQ(list.ObjectAt(5 + 100, 0, context), list[1]);  // left edge of B
    EXPECT_EQ(list.ObjectAt(5 + 99, 99, context), list[0]);
    EXPECT_EQ(list.ObjectAt(5 + 499, 100, context), nullptr);  // bottom edge of every box
    EXPECT_EQ(list.ObjectAt(5 + 500, 0, context), nullptr);    // right edge of E
    EXPECT_EQ(list.ObjectAt(4, 0, context), nullptr);

    list.Add(new TTestBox(TRect{500, 0, 1500, 1000}));
    // Device x = 65 is model x = 600, covered by both A and the new box; the later object wins. At
    // x = 165 the model position 1600 is past the new box's right edge of 1500, and B is found.
    EXPECT_EQ(list.ObjectAt(5 + 60, 50, context), list[5]);  // on top of A and B
    EXPECT_EQ(list.ObjectAt(5 + 160, 50, context), list[1]);
}

TEST(ObjectListEmpty, ExtentsAreZeroAndQueriesFindNothing) {
    TBaseObjectList list;
    // The rectangle starts with other values to show that an empty list overwrites it with zeros.
    TRect rect{1, 2, 3, 4};
    list.GetListExtent(rect);
    EXPECT_EQ(rect, (TRect{0, 0, 0, 0}));
    rect = TRect{1, 2, 3, 4};
    list.GetSelectionExtent(rect);
    EXPECT_EQ(rect, (TRect{0, 0, 0, 0}));
    rect = TRect{1, 2, 3, 4};
    list.GetBoundsUnion(rect);
    EXPECT_EQ(rect, (TRect{0, 0, 0, 0}));
    EXPECT_EQ(list.LastSelected(), nullptr);
    EXPECT_EQ(list.ObjectAt(0, 0, TDrawContext{}), nullptr);
}

TEST_F(ObjectListTest, ExtentsUniteExtentsAndBoundsUniteNormalisedBounds) {
    Box(1)->LineWidth = 50;
    Box(3)->Bounds = TRect{4000, 900, 3000, -200};  // stored like a line, end before start
    TRect rect;
    list.GetListExtent(rect);
    // B's line width widens its extent to {950, -50, 2050, 1050}. D's reversed bounds are not put
    // in order here, so its -200, stored as Bottom, does not lower the top.
    EXPECT_EQ(rect, (TRect{0, -50, 5000, 1050}));  // extents are united as they come
    list.GetBoundsUnion(rect);
    // Here D is normalised first, which brings in the top of -200, while line widths are left out.
    EXPECT_EQ(rect, (TRect{0, -200, 5000, 1000}));
    list.GetSelectionExtent(rect);
    EXPECT_EQ(rect, (TRect{0, 0, 0, 0}));
    Select({1, 2});
    list.GetSelectionExtent(rect);
    EXPECT_EQ(rect, (TRect{950, -50, 3000, 1050}));
}

TEST_F(ObjectListTest, MoveSelectionOfSeveralSnapsTheDistanceOnce) {
    Select({1, 3});
    TPoint delta{-1, -1};
    list.MoveSelection(100, 100, delta, 0, TPoint{2520, 2520}, 0);
    // The distance is rounded to the nearest multiple of 2520, so 100 becomes 0. Further down 2000
    // becomes 2520 and -1200 becomes 0. The boxes keep their spacing and need not land on the grid
    // themselves: B starts at 1000 + 2520 = 3520.
    EXPECT_EQ(delta, (TPoint{0, 0}));
    EXPECT_EQ(list[1]->Bounds, (TRect{1000, 0, 2000, 1000}));
    EXPECT_EQ(list[3]->Bounds, (TRect{3000, 0, 4000, 1000}));

    list.MoveSelection(2000, -1200, delta, 0, TPoint{2520, 2520}, 0);
    EXPECT_EQ(delta, (TPoint{2520, 0}));
    EXPECT_EQ(list[1]->Bounds, (TRect{3520, 0, 4520, 1000}));
    EXPECT_EQ(list[3]->Bounds, (TRect{5520, 0, 6520, 1000}));
    EXPECT_EQ(list[2]->Bounds, (TRect{2000, 0, 3000, 1000}));
}

TEST_F(ObjectListTest, MoveSelectionOfOneUsesItsHandle) {
    Select({2});
    TPoint delta;
    list.MoveSelection(100, 100, delta, 0, TPoint{2520, 2520}, -1);
    EXPECT_EQ(delta, (TPoint{100, 100}));
    EXPECT_EQ(list[2]->Bounds, (TRect{2100, 100, 3100, 1100}));

    list.MoveSelection(-2000, 0, delta, 0, TPoint{1, 1}, hcBottomRight);
    // The right edge would go from 3100 to 1100 but stops at the left edge, 2100. The delta
    // reports the -1000 that was really applied.
    EXPECT_EQ(list[2]->Bounds, (TRect{2100, 100, 2100, 1100}));
    EXPECT_EQ(delta, (TPoint{-1000, 0}));
}

TEST_F(ObjectListTest, MoveSelectionWithoutSelectionDoesNothing) {
    TPoint delta{7, 7};
    list.MoveSelection(100, 100, delta, 0, TPoint{1, 1}, -1);
    EXPECT_EQ(delta, (TPoint{7, 7}));
    EXPECT_EQ(list[0]->Bounds, (TRect{0, 0, 1000, 1000}));
}

TEST_F(ObjectListTest, RotateSelectionTurnsOnlySelectedItems) {
    Select({0, 4});
    // These arguments mirror the x coordinates about the given centre: 4000..5000 becomes
    // -5000..-4000, put back in order, and y is unchanged.
    list.RotateSelection(true, false, TPoint{0, 0}, 0);
    EXPECT_EQ(list[0]->Bounds, (TRect{-1000, 0, 0, 1000}));
    EXPECT_EQ(list[4]->Bounds, (TRect{-5000, 0, -4000, 1000}));
    EXPECT_EQ(list[2]->Bounds, (TRect{2000, 0, 3000, 1000}));
}

TEST_F(ObjectListTest, SetSelectionPropertyFollowsMaskForceAndGroups) {
    Box(1)->Mask = PropertyBit(piName);  // does not advertise the line width
    auto* group = new TTestGroup;
    auto* member = new TTestBox;
    member->Selected = true;
    group->Members.Add(member);
    list.Add(group);
    Select({0, 1, 5});

    list.SetSelectionProperty(piLineWidth, 40, false);
    EXPECT_EQ(Box(0)->LineWidth, 40);
    EXPECT_EQ(Box(1)->LineWidth, 0);
    EXPECT_EQ(Box(2)->LineWidth, 0);  // not selected
    EXPECT_EQ(member->LineWidth, 40);
    EXPECT_EQ(group->LineWidth, 0);  // the group passes it on instead

    // With force, the mask no longer matters and B takes the value too.
    list.SetSelectionProperty(piLineWidth, 70, true);
    EXPECT_EQ(Box(1)->LineWidth, 70);
}

}  // namespace
}  // namespace vellumix
