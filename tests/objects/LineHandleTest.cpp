/*
 * Checks how lines react when an end or the whole line is dragged, and when they are rotated or
 * mirrored. MoveHandle takes the wanted distance, snaps it to the grid and reports the distance
 * really moved through delta; whether glue is released depends on that snapped distance and on the
 * handle used. Several tests then look at a second connector glued to the line, which has to
 * follow without being touched itself.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <numbers>

#include "LineTestSupport.h"

namespace vellumix {
namespace {

using namespace test;

// DX and DY are the distances asked for, Delta the one left after snapping and levelling. Handle 1
// is the start and 2 the end.
struct EndMoveCase {
    const char* Name;
    int32_t Handle;
    int32_t DX, DY;
    uint8_t Shift;
    TRect After;
    TPoint Delta;
};

void PrintTo(const EndMoveCase& Case, std::ostream* Out) { *Out << Case.Name; }

// A line from (1000, 1000) to (5000, 2000) on a grid of 100.
class LineEndMoveTest : public ::testing::TestWithParam<EndMoveCase> {};

TEST_P(LineEndMoveTest, MovesOneEndOnTheGrid) {
    const EndMoveCase& c = GetParam();
    TStraightLineObject line;
    line.Bounds = TRect{1000, 1000, 5000, 2000};
    // Starts at a value no case expects, so a component that MoveHandle fails to write is noticed
    // even where the answer is 0.
    TPoint delta{-1, -1};
    line.MoveHandle(c.DX, c.DY, delta, c.Shift, TPoint{100, 100}, c.Handle);
    EXPECT_EQ(line.Bounds, c.After);
    EXPECT_EQ(delta, c.Delta);
}

// Snapping applies to the resulting position: 5000 + 130 = 5130 goes to 5100, a delta of 100. Ctrl
// compares the distances to the other end: in CtrlHorizontal these are 4130 across and 740 down,
// so the end takes the start's y of 1000 and delta's y is -1000. In the tie both are 1000.
INSTANTIATE_TEST_SUITE_P(
    Handles, LineEndMoveTest,
    ::testing::Values(
        EndMoveCase{"EndSnaps", 2, 130, -260, 0, {1000, 1000, 5100, 1700}, {100, -300}},
        EndMoveCase{"StartSnaps", 1, -49, 51, 0, {1000, 1100, 5000, 2000}, {0, 100}},
        // Shift and Alt change nothing; Ctrl levels the line along its longer axis.
        EndMoveCase{"ShiftIgnored", 2, 130, -260, ssShift | ssAlt, {1000, 1000, 5100, 1700}, {100, -300}},
        EndMoveCase{"CtrlHorizontal", 2, 130, -260, ssCtrl, {1000, 1000, 5100, 1000}, {100, -1000}},
        EndMoveCase{"CtrlVertical", 2, -3900, 40, ssCtrl, {1000, 1000, 1000, 2000}, {-4000, 0}},
        EndMoveCase{"CtrlVerticalSnapsY", 2, -3800, 2040, ssCtrl, {1000, 1000, 1000, 4000}, {-4000, 2000}},
        EndMoveCase{"CtrlStart", 1, 0, 900, ssCtrl | ssShift, {1000, 2000, 5000, 2000}, {0, 1000}},
        // Equal distances on both axes make it vertical.
        EndMoveCase{"CtrlTieIsVertical", 1, 3000, 0, ssCtrl, {5000, 1000, 5000, 2000}, {4000, 0}}),
    [](const auto& info) { return std::string(info.param.Name); });

class LineUnglueTest : public ::testing::Test {
protected:
    // The empty line gets its place from the glue and runs from (1000, 500) to (4000, 500).
    LineUnglueTest() {
        box = AddBox(list, TRect{0, 0, 1000, 1000});
        other = AddBox(list, TRect{4000, 0, 5000, 1000});
        line = AddLine(list, TRect{0, 0, 0, 0});
        line->LinkTo(StartEnd, box, lpRightMiddle);
        line->LinkTo(FinishEnd, other, lpLeftMiddle);
    }

    TBaseObjectList list;
    TLinkBox* box;
    TLinkBox* other;
    TStraightLineObject* line;
    TPoint delta;
};

// Glue is recorded on both sides, so the end's Object and the box's Links must both be cleared.
TEST_F(LineUnglueTest, DraggingOneEndUngluesOnlyThatEnd) {
    line->MoveHandle(0, 700, delta, 0, TPoint{1, 1}, FinishEnd);
    EXPECT_EQ(line->End.Object, nullptr);
    EXPECT_TRUE(other->Links.empty());
    EXPECT_EQ(line->Start.Object, box);
}

// The end would go to (4020, 470), which snaps back to (4000, 500). Without a real move the glue
// must hold.
TEST_F(LineUnglueTest, AnEndThatDoesNotMoveStaysGlued) {
    line->MoveHandle(20, -30, delta, 0, TPoint{100, 100}, FinishEnd);
    EXPECT_EQ(delta, (TPoint{0, 0}));
    EXPECT_EQ(line->End.Object, other);
}

TEST_F(LineUnglueTest, DraggingTheBodyUngluesBothEnds) {
    line->MoveHandle(300, 0, delta, ssCtrl, TPoint{1, 1}, hcBody);
    EXPECT_EQ(line->Bounds, (TRect{1300, 500, 4300, 500}));
    EXPECT_EQ(line->Start.Object, nullptr);
    EXPECT_EQ(line->End.Object, nullptr);
    EXPECT_TRUE(box->Links.empty());
}

TEST_F(LineUnglueTest, ABodyDragThatSnapsBackKeepsTheGlue) {
    line->MoveHandle(20, 20, delta, 0, TPoint{100, 100}, hcBody);
    EXPECT_EQ(delta, (TPoint{0, 0}));
    EXPECT_EQ(line->Start.Object, box);
    EXPECT_EQ(line->End.Object, other);
}

// Handle -1 moves the line as part of a selection. The same 300 units that release both ends under
// hcBody leave them glued here.
TEST_F(LineUnglueTest, MovingWithTheSelectionKeepsTheGlue) {
    line->MoveHandle(300, 0, delta, 0, TPoint{1, 1}, -1);
    EXPECT_EQ(line->Start.Object, box);
    EXPECT_EQ(line->End.Object, other);
}

TEST_F(LineUnglueTest, DraggingTheBodyKeepsEndsGluedToEachOthersConnectors) {
    // The two connectors are glued to each other: link point 0 of a line is its start, so second's
    // start is tied to this line's end in return. A body drag releases the box but must keep such
    // a pair together.
    auto* second = AddLine(list, TRect{0, 0, 0, 0});
    line->Unlink(FinishEnd);
    line->LinkTo(FinishEnd, second, 0);  // glued back: second's start to line's end
    line->MoveHandle(300, 0, delta, 0, TPoint{1, 1}, hcBody);
    EXPECT_EQ(line->Start.Object, nullptr);
    EXPECT_EQ(line->End.Object, second);
    EXPECT_EQ(second->Start.Object, line);
    // The glued-back start followed the moved end.
    EXPECT_EQ(second->EndPoint(StartEnd), line->EndPoint(FinishEnd));
}

// Link point 1 is the line's end, which goes from y = 500 to 2500 and takes the second connector's
// start with it.
TEST_F(LineUnglueTest, ConnectorsGluedToAMovedEndFollowIt) {
    auto* second = AddLine(list, TRect{9000, 9000, 9000, 9000});
    second->LinkTo(StartEnd, line, 1);
    line->MoveHandle(0, 2000, delta, 0, TPoint{1, 1}, FinishEnd);
    EXPECT_EQ(second->EndPoint(StartEnd), (TPoint{4000, 2500}));
}

// Start and end keep their roles even when Top exceeds Bottom; sorting the values would swap the
// ends. A quarter turn takes (100, 0) to (0, 100), and mirroring at 40 takes y = 100 to 2 × 40 -
// 100 = -20.
TEST(LineRotate, TurnsAndMirrorsTheEndsWithoutNormalising) {
    TStraightLineObject line;
    line.Bounds = TRect{100, 0, 0, 0};
    line.Rotate(false, false, TPoint{0, 0}, std::numbers::pi / 2);
    EXPECT_EQ(line.Bounds, (TRect{0, 100, 0, 0}));
    line.Rotate(true, false, TPoint{50, 0}, 0);
    EXPECT_EQ(line.Bounds, (TRect{100, 100, 100, 0}));
    line.Rotate(false, true, TPoint{0, 40}, 0);
    EXPECT_EQ(line.Bounds, (TRect{100, -20, 100, 80}));
}

TEST(LineRotate, ConnectorsGluedToARotatedLineFollowIt) {
    TBaseObjectList list;
    auto* line = AddLine(list, TRect{0, 0, 100, 0});
    auto* glued = AddLine(list, TRect{500, 500, 600, 600});
    glued->LinkTo(FinishEnd, line, 0);
    EXPECT_EQ(glued->EndPoint(FinishEnd), (TPoint{0, 0}));
    // Mirrored at x = 200, the start goes from 0 to 2 × 200 - 0 = 400.
    line->Rotate(true, false, TPoint{200, 0}, 0);
    EXPECT_EQ(glued->EndPoint(FinishEnd), (TPoint{400, 0}));
}

}  // namespace
}  // namespace vellumix
