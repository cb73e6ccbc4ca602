/*
 * Follows connector ends through their whole life: glued to an object's link point, carried along
 * when it moves, let go when the point or the object disappears, and restored from stored indices
 * after reading or pasting. A glued end and its target know each other, the end through Object,
 * ObjectIndex and LinkPoint and the target through its Links list, and both sides have to change
 * together. Object is what counts while editing; ObjectIndex is the position in the list that gets
 * stored, so reordering must refresh it and ResolveAllLinks turns it back into a target.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <algorithm>

#include "LineTestSupport.h"

namespace vellumix {
namespace {

using namespace test;

// Demands exactly one entry, so a connector listed twice fails just like one that is missing.
bool Lists(const TBaseObject& Target, const TBaseObject* Connector) {
    return std::count(Target.Links.begin(), Target.Links.end(), Connector) == 1;
}

// Two boxes side by side with a line between them.
class ConnectorGlueTest : public ::testing::Test {
protected:
    // The order of adding fixes the list indices the tests use: left is 0, right is 1 and line is
    // 2. Objects added later start at 3.
    ConnectorGlueTest() {
        left = AddBox(list, TRect{0, 0, 1000, 600});
        right = AddBox(list, TRect{3000, 2000, 4000, 2600});
        line = AddLine(list, TRect{10, 10, 20, 20});
    }

    TBaseObjectList list;
    TLinkBox* left;
    TLinkBox* right;
    TStraightLineObject* line;
};

TEST_F(ConnectorGlueTest, GluedEndsJumpToTheirLinkPointsAndFollowMovedObjects) {
    line->LinkTo(StartEnd, left, lpRightMiddle);
    line->LinkTo(FinishEnd, right, lpLeftMiddle);
    // A line keeps its start in Left and Top and its end in Right and Bottom, without sorting
    // them. The start is the middle of the left box's right edge, (1000, 300), and the end the
    // middle of the right box's left edge, (3000, 2300).
    EXPECT_EQ(line->Bounds, (TRect{1000, 300, 3000, 2300}));
    EXPECT_EQ(line->Start.ObjectIndex, 0);
    EXPECT_EQ(line->End.ObjectIndex, 1);
    EXPECT_TRUE(Lists(*left, line));
    EXPECT_TRUE(Lists(*right, line));

    right->MoveTo(TRect{5000, 1000, 6000, 1400});
    EXPECT_EQ(line->Bounds, (TRect{1000, 300, 5000, 1200}));
    TPoint delta;
    // Dragging the body has to tell the connectors just as MoveTo does.
    left->MoveHandle(100, 0, delta, 0, TPoint{1, 1}, hcBody);
    EXPECT_EQ(line->Bounds, (TRect{1100, 300, 5000, 1200}));
}

TEST_F(ConnectorGlueTest, AGluedLineMovesWithItsObjectsWhenOnlyTheObjectsAreMoved) {
    line->LinkTo(StartEnd, left, lpRightMiddle);
    line->LinkTo(FinishEnd, right, lpLeftMiddle);
    left->Selected = right->Selected = true;
    TPoint delta;
    // The line itself is not selected; both its ends move by 500 because their targets do, and the
    // glue must survive.
    list.MoveSelection(500, 500, delta, 0, TPoint{100, 100}, -1);
    EXPECT_EQ(line->Bounds, (TRect{1500, 800, 3500, 2800}));
    EXPECT_EQ(line->Start.Object, left);
    EXPECT_EQ(line->End.Object, right);
}

TEST_F(ConnectorGlueTest, GluingAnEndElsewhereLeavesTheOldTargetAndNeverListsTwice) {
    line->LinkTo(FinishEnd, left, lpCentre);
    // The same target again with another point: the old entry has to go before the new one is
    // added, or left would list the line twice.
    line->LinkTo(FinishEnd, left, lpBottomMiddle);
    EXPECT_TRUE(Lists(*left, line));
    line->LinkTo(FinishEnd, right, lpCentre);
    EXPECT_TRUE(left->Links.empty());
    EXPECT_TRUE(Lists(*right, line));
    EXPECT_EQ(line->EndPoint(FinishEnd), (TPoint{3500, 2300}));
}

TEST_F(ConnectorGlueTest, DeletingTheObjectLeavesTheEndWhereItWasUnglued) {
    line->LinkTo(StartEnd, left, lpRightMiddle);
    line->LinkTo(FinishEnd, right, lpLeftMiddle);
    // Deleting has to clear the pointer in the line as well, since it would otherwise point to a
    // freed object. The end keeps its last position.
    list.Delete(1);
    EXPECT_EQ(line->End.Object, nullptr);
    EXPECT_EQ(line->End.ObjectIndex, -1);
    EXPECT_EQ(line->EndPoint(FinishEnd), (TPoint{3000, 2300}));
    EXPECT_EQ(line->Start.Object, left);
    // The list now holds the line at 1: the start's stored index is refreshed.
    list.StoreAllLinkIndices();
    EXPECT_EQ(line->Start.ObjectIndex, 0);
}

TEST_F(ConnectorGlueTest, DeletingTheLineTakesItOutOfItsTargets) {
    line->LinkTo(StartEnd, left, lpRightMiddle);
    line->LinkTo(FinishEnd, left, lpLeftMiddle);
    // Links has one entry for each glued end, so a line with both ends on the same box is there
    // twice, and deletion must take out both entries.
    EXPECT_EQ(left->Links.size(), 2u);
    list.Delete(2);
    EXPECT_TRUE(left->Links.empty());
    left->MoveTo(TRect{0, 0, 10, 10});  // would reach the freed line if it were still listed
}

TEST_F(ConnectorGlueTest, RemovingALinkPointUngluesOnlyTheEndsGluedToIt) {
    line->LinkTo(StartEnd, left, lpBottomMiddle);
    line->LinkTo(FinishEnd, left, lpLeftMiddle);
    TFloatPointArray four = FiveLinkPoints();
    // Drops the bottom middle point, the last of the five. The others keep their indices, so the
    // end on the left middle must stay glued, and of the two entries in Links one remains.
    four.pop_back();
    left->SetProperty(piLinkPoints, &four);
    EXPECT_EQ(line->Start.Object, nullptr);
    EXPECT_EQ(line->Start.ObjectIndex, -1);
    EXPECT_EQ(line->End.Object, left);
    EXPECT_TRUE(Lists(*left, line));
    EXPECT_EQ(left->Links.size(), 1u);
}

// Resolving checks the object index, not the link point, so the end is glued to left with a point
// number left does not have. A later move must then skip the end instead of reading past the
// array.
TEST_F(ConnectorGlueTest, AStoredLinkPointTheTargetLacksLeavesTheEndInPlace) {
    line->Start.ObjectIndex = 0;
    line->Start.LinkPoint = 9;
    list.ResolveAllLinks();
    ASSERT_EQ(line->Start.Object, left);
    left->MoveTo(TRect{100, 100, 200, 200});
    EXPECT_EQ(line->EndPoint(StartEnd), (TPoint{10, 10}));
}

// Counts the moves a line actually follows (those the Updating guard lets through).
class TCountingLine : public TStraightLineObject {
public:
    int Follows = 0;
    // Counts before handing on to the base class and only while Updating is off, so calls that
    // come back during an update are left out.
    void LinkedObjectMoved(TBaseObject* Sender) override {
        if (!Updating) ++Follows;
        TStraightLineObject::LinkedObjectMoved(Sender);
    }
};

// Each line is the target of the other, so a move could be passed back and forth without end. The
// Updating guard stops it after one round, and it must be off again afterwards or the line would
// ignore later moves.
TEST_F(ConnectorGlueTest, TwoLinesGluedEndToEndFollowEachOtherOnce) {
    auto* first = AddLine<TCountingLine>(list, TRect{0, 0, 10, 10});
    auto* second = AddLine<TCountingLine>(list, TRect{0, 0, 10, 10});
    first->LinkTo(StartEnd, left, lpRightMiddle);
    first->LinkTo(FinishEnd, second, 0);
    // The end of the first glued to the start of the second glues that start back.
    EXPECT_EQ(second->Start.Object, first);
    EXPECT_EQ(second->Start.LinkPoint, 1);
    second->LinkTo(FinishEnd, right, lpLeftMiddle);
    EXPECT_EQ(first->EndPoint(FinishEnd), second->EndPoint(StartEnd));

    // Gluing moves the ends too, so the counts are cleared before the move that is measured.
    first->Follows = second->Follows = 0;
    left->MoveTo(TRect{0, 1000, 1000, 1600});
    EXPECT_EQ(first->Follows, 1);
    EXPECT_EQ(second->Follows, 1);
    EXPECT_FALSE(first->Updating);
    EXPECT_FALSE(second->Updating);
    // Only the start follows the box, to (1000, 1300); the shared end stays at (0, 0), where the
    // second line begins.
    EXPECT_EQ(first->Bounds, (TRect{1000, 1300, 0, 0}));

    first->Follows = second->Follows = 0;
    right->MoveTo(TRect{3000, 3000, 4000, 3600});
    EXPECT_EQ(second->Follows, 1);
    EXPECT_EQ(first->Follows, 1);
    EXPECT_EQ(second->Bounds, (TRect{0, 0, 3000, 3300}));

    TPoint delta;
    // Dragging an end by hand breaks the glue on both sides.
    second->MoveHandle(500, 700, delta, 0, TPoint{1, 1}, StartEnd);
    EXPECT_EQ(second->Start.Object, nullptr) << "a moved end comes unglued";
    EXPECT_EQ(first->End.Object, nullptr) << "and so does the end glued back to it";
    EXPECT_TRUE(second->Links.empty());
    EXPECT_EQ(std::count(first->Links.begin(), first->Links.end(), second), 0);
}

// Only the stored positions change; the pointers go on naming the same objects.
TEST_F(ConnectorGlueTest, ReorderingRefreshesTheStoredIndices) {
    line->LinkTo(StartEnd, left, lpRightMiddle);
    line->LinkTo(FinishEnd, right, lpLeftMiddle);
    left->Selected = true;
    list.BringToFront();  // right, line, left
    EXPECT_EQ(line->Start.ObjectIndex, 2);
    EXPECT_EQ(line->End.ObjectIndex, 0);
    EXPECT_EQ(line->Start.Object, left);
}

TEST_F(ConnectorGlueTest, ResolvingTurnsIndicesIntoTargetsAndDropsThoseBeyondTheList) {
    line->LinkTo(StartEnd, left, lpRightMiddle);
    // As a reader leaves it: indices, and the start to be moved to the other box.
    line->Start.ObjectIndex = 1;
    // The list holds three objects, so 3 is the first index past its end.
    line->End.ObjectIndex = 3;
    line->End.LinkPoint = lpCentre;
    list.ResolveAllLinks();
    EXPECT_EQ(line->Start.Object, right);
    EXPECT_TRUE(left->Links.empty());
    EXPECT_TRUE(Lists(*right, line));
    EXPECT_EQ(line->End.Object, nullptr);
    EXPECT_EQ(line->End.ObjectIndex, -1);
    // Resolving moves nothing: the ends stay where the file put them until a target moves.
    EXPECT_EQ(line->EndPoint(StartEnd), (TPoint{1000, 300}));
}

TEST_F(ConnectorGlueTest, ShiftedIndicesPointPastTheObjectsAlreadyInTheList) {
    line->Start.ObjectIndex = 0;
    line->End.ObjectIndex = -1;
    // Adds the offset to the stored index, as needed when objects are appended behind others; -1
    // means unglued and must not be shifted to 0.
    line->ShiftLinkIndices(1);
    EXPECT_EQ(line->Start.ObjectIndex, 1);
    EXPECT_EQ(line->End.ObjectIndex, -1);
    list.ResolveAllLinks();
    EXPECT_EQ(line->Start.Object, right);
    EXPECT_EQ(line->End.Object, nullptr);
}

// A stored index of 65535 is refused even with offset 0, while 65534 + 1 = 65535 is kept, so the
// limit applies to the stored value and not only to the sum. INT32_MAX + 2 would overflow, which
// is why the check has to come before the addition.
TEST_F(ConnectorGlueTest, PastedIndicesNoListRecordCanHoldAreUngluedInsteadOfShifted) {
    const struct {
        int32_t Stored, Offset, Shifted;
    } cases[] = {
        {INT32_MAX, 2, -1},
        {INT32_MAX - 1, 0, -1},
        {65535, 0, -1},
        {65534, 1, 65535},
        {3, 2, 5},
        {-1, 2, -1},
    };
    for (const auto& c : cases) {
        line->Start.ObjectIndex = c.Stored;
        line->ShiftLinkIndices(c.Offset);
        EXPECT_EQ(line->Start.ObjectIndex, c.Shifted) << c.Stored << " + " << c.Offset;
    }
}

// Link point 1 of a line is its end, so gluing to it glues that end back to this line's end.
// Unlinking one side has to release both.
TEST_F(ConnectorGlueTest, UnlinkingAnEndGluedToAConnectorFreesTheEndGluedBack) {
    auto* other = AddLine(list, TRect{5000, 5000, 6000, 6000});
    line->LinkTo(FinishEnd, other, 1);
    EXPECT_EQ(other->End.Object, line);
    EXPECT_EQ(other->End.LinkPoint, 1);
    EXPECT_EQ(line->EndPoint(FinishEnd), (TPoint{6000, 6000}));
    line->Unlink(FinishEnd);
    EXPECT_EQ(line->End.Object, nullptr);
    EXPECT_EQ(other->End.Object, nullptr);
    EXPECT_TRUE(line->Links.empty());
    EXPECT_TRUE(other->Links.empty());
}

TEST_F(ConnectorGlueTest, AConnectorEndAlreadyGluedElsewhereIsNotGluedBack) {
    auto* other = AddLine(list, TRect{5000, 5000, 6000, 6000});
    other->LinkTo(StartEnd, right, lpCentre);
    // The start of the other line is taken by the right box, so the glue goes one way only and
    // unlinking must not touch it.
    line->LinkTo(FinishEnd, other, 0);
    EXPECT_EQ(other->Start.Object, right);
    line->Unlink(FinishEnd);
    EXPECT_EQ(other->Start.Object, right) << "an end not glued back stays";
}

TEST_F(ConnectorGlueTest, DeletingAGluedConnectorUngluesTheLinesOnIt) {
    auto* other = AddLine(list, TRect{5000, 5000, 6000, 6000});
    line->LinkTo(FinishEnd, other, 0);
    // Index 3 is the other line, added after the three of the fixture. Its start had been glued
    // back, so the remaining line must lose both its target and its entry in Links.
    list.Delete(3);
    EXPECT_EQ(line->End.Object, nullptr);
    EXPECT_TRUE(line->Links.empty());
}

struct DirectionCase {
    const char* Name;
    TFloatPoint LinkPoint;
    bool Horizontal;
};

void PrintTo(const DirectionCase& Case, std::ostream* Out) { *Out << Case.Name; }

class AxisDirectionTest : public ::testing::TestWithParam<DirectionCase> {};

TEST_P(AxisDirectionTest, GluedEndTakesItsDirectionFromTheLinkPoint) {
    const DirectionCase& c = GetParam();
    TBaseObjectList list;
    TLinkBox* box = AddBox(list, TRect{0, 0, 2000, 1000});
    box->LinkPoints = {c.LinkPoint};
    auto* axis = AddLine<TAxisLineObject>(list, TRect{5000, 5000, 6000, 6000});
    // Set to the opposite of what is expected, so the check passes only if gluing really assigns
    // the direction.
    axis->EndHorizontal = !c.Horizontal;
    axis->LinkTo(FinishEnd, box, 0);
    EXPECT_EQ(axis->EndHorizontal, c.Horizontal);
    EXPECT_FALSE(axis->StartHorizontal) << "a free end keeps its direction";

    // The same after reading: resolving the stored index sets it again.
    axis->EndHorizontal = !c.Horizontal;
    list.ResolveAllLinks();
    EXPECT_EQ(axis->EndHorizontal, c.Horizontal);
}

// The expected direction agrees with the larger offset from the centre in diagram units.
// InnerFartherDown lies 0.05 * 2000 = 100 across and 0.3 * 1000 = 300 down, so it is vertical. For
// BottomEdge it is 400 across against 451 down. At the centre both are 0, and the tie gives
// vertical.
INSTANTIATE_TEST_SUITE_P(
    LinkPoints, AxisDirectionTest,
    ::testing::Values(DirectionCase{"LeftEdge", {0.04, 0.5}, true}, DirectionCase{"RightEdge", {0.96, 0.02}, true},
                      DirectionCase{"TopEdge", {0.5, 0.04}, false}, DirectionCase{"BottomEdge", {0.3, 0.951}, false},
                      DirectionCase{"NearEdgeInside", {0.05, 0.5}, true},
                      // Inner points: 2000 x 1000 box, so 0.3 across is 400 units off centre.
                      DirectionCase{"InnerFartherAcross", {0.3, 0.4}, true},
                      DirectionCase{"InnerFartherDown", {0.45, 0.8}, false},
                      DirectionCase{"Centre", {0.5, 0.5}, false}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace vellumix
