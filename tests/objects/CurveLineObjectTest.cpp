/*
 * Checks the curve arithmetic by itself and then the object built on it. CurveNodes turns three or
 * more points into at least five nodes, and CurvePolyline interpolates through those nodes in
 * CurveSteps steps per span. The object tests cover the record, cloning, point insertion, handle
 * drags and rotation, while the drawing tests read pixels back from a screen and a hit map. Points
 * and Bounds are separate state: code that assigns Points directly has to call UpdateBounds
 * afterwards, which is what SetPoints is for.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "ObjectTestSupport.h"
#include "model/ObjectClasses.h"
#include "objects/CurveLineObject.h"

namespace vellumix {
namespace {

using namespace test;

// Weight is indexed by table, then node within a window of four, then step. Table 0 serves the
// first span of the window, 1 the middle one and 2 the last. Index s stands for step s + 1, so 15
// is halfway and 31 the end. The four weights of a step must add up to 1, or moving all nodes
// together would not move the curve by the same amount.
TEST(CurveWeights, AreTheCubicLagrangeWeightsOfEachSpan) {
    const auto& w = CurveWeights().Weight;
    for (int table = 0; table < 3; ++table)
        for (size_t s = 0; s < CurveSteps; ++s)
            EXPECT_NEAR(w[table][0][s] + w[table][1][s] + w[table][2][s] + w[table][3][s], 1.0, 1e-12);
    // Halfway through each span (step 16).
    const double half[3][4] = {{0.3125, 0.9375, -0.3125, 0.0625},
                               {-0.0625, 0.5625, 0.5625, -0.0625},
                               {0.0625, -0.3125, 0.9375, 0.3125}};
    // With nodes at 0, 1, 2 and 3, table 0 is halfway at 0.5, and node 0 weighs (-0.5 * -1.5 *
    // -2.5) / (-1 * -2 * -3) = -1.875 / -6 = 0.3125. Table 2 is table 0 with the nodes in reverse
    // order.
    for (size_t table = 0; table < 3; ++table)
        for (size_t k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(w[table][k][15], half[table][k]) << table << " " << k;
    // The last step of each span lands exactly on the node that ends it.
    for (size_t table = 0; table < 3; ++table)
        for (size_t k = 0; k < 4; ++k) EXPECT_EQ(w[table][k][31], k == table + 1 ? 1.0 : 0.0) << table << " " << k;
}

// One point gives no nodes, two stay as they are, and five pass through unchanged. Only three and
// four points are filled up, because CurvePolyline needs five nodes.
TEST(CurveNodes, InsertMidpointsForThreeAndFourPoints) {
    const TPoint a{0, 0}, b{10, 20}, c{30, 21}, d{40, -5}, e{7, 7};
    EXPECT_EQ(CurveNodes({a}), (std::vector<TFloatPoint>{}));
    EXPECT_EQ(CurveNodes({a, b}), (std::vector<TFloatPoint>{{0, 0}, {10, 20}}));
    // Both spans are split: (10, 20) to (30, 21) gives (20, 20.5), so a midpoint keeps its
    // fraction.
    EXPECT_EQ(CurveNodes({a, b, c}), (std::vector<TFloatPoint>{{0, 0}, {5, 10}, {10, 20}, {20, 20.5}, {30, 21}}));
    // Four points lack a single node, and it goes into the middle span, between b and c.
    EXPECT_EQ(CurveNodes({a, b, c, d}), (std::vector<TFloatPoint>{{0, 0}, {10, 20}, {20, 20.5}, {30, 21}, {40, -5}}));
    EXPECT_EQ(CurveNodes({a, b, c, d, e}),
              (std::vector<TFloatPoint>{{0, 0}, {10, 20}, {30, 21}, {40, -5}, {7, 7}}));
}

TEST(CurvePolyline, ReproducesAQuadraticThroughEveryNode) {
    // Nodes on y = x^2 / 32, 32 apart: every window holds the same quadratic, so any span
    // drawn with the wrong window or table leaves it.
    for (size_t count : {5u, 6u, 9u}) {
        std::vector<TFloatPoint> nodes;
        // Each node is 32 further right and each span has 32 steps, so point i of the line must
        // have x = i. Node 3 is (96, 288), and step 96 agrees: 96 * 96 / 32 = 288.
        for (size_t k = 0; k < count; ++k) nodes.push_back(TFloatPoint{32.0 * k, 32.0 * k * k});
        const std::vector<TPoint> line = CurvePolyline(nodes);
        // The first node is emitted once, then each span adds its steps up to and including its
        // end node, so shared nodes are not doubled. Five nodes give 1 + 4 * 32 = 129 points.
        ASSERT_EQ(line.size(), 1 + (count - 1) * CurveSteps) << count;
        for (size_t i = 0; i < line.size(); ++i)
            ASSERT_EQ(line[i], (TPoint{static_cast<int32_t>(i), Round(i * i / 32.0)})) << count << " step " << i;
    }
}

TEST(CurvePolyline, NeedsFiveNodes) { EXPECT_TRUE(CurvePolyline({{0, 0}, {1, 1}, {2, 2}, {3, 3}}).empty()); }

TEST(CurveLineObject, HasNoLinkPointsNoPointsAndTheLineMask) {
    auto object = TObjectRegistry::CreateBlank(11);
    ASSERT_NE(object, nullptr);
    EXPECT_STREQ(object->ClassName(), "TCurveLineObject");
    auto& curve = static_cast<TCurveLineObject&>(*object);
    EXPECT_TRUE(curve.LinkPoints.empty());
    EXPECT_TRUE(curve.Points.empty());
    // Name, width, colour, horizontal alignment, centred text only, text, text colour.
    EXPECT_EQ(curve.GetPropertyMask(), 0x350Du);
    // The property number in the message is also its bit in the mask: bit 4 is clear in 0x350D, so
    // the read throws.
    EXPECT_EQ(MessageOf([&] { curve.GetProperty(piFillColor); }), "Invalid property for TCurveLineObject: 4");

    auto made = TCurveLineObject::CreateDefault(nullptr);
    const auto& fresh = static_cast<const TCurveLineObject&>(*made);
    EXPECT_EQ(fresh.LineWidth, 666);
    EXPECT_EQ(fresh.Name, "CurveLine");
    EXPECT_TRUE(fresh.LinkPoints.empty());
    EXPECT_EQ(fresh.TextMargin, 0);
}

// Replaces the points and refits Bounds to them. Assigning Points alone leaves the old Bounds in
// place.
void SetPoints(TCurveLineObject& Curve, std::vector<TPoint> Points) {
    Curve.Points = std::move(Points);
    Curve.UpdateBounds();
}

TEST(CurveLineObject, RecordIsTheLineRecordThenCountAndPoints) {
    TCurveLineObject curve;
    SetPoints(curve, {{1, 2}, {-3, 40}, {500, 6}});
    curve.Name = "c";
    curve.LineWidth = 666;
    // The rectangle in the record is the extent of the points: x runs from -3 to 500 and y from 2
    // to 40. The count is 16 bits wide, the coordinates 32 bits each, x before y.
    const std::string expected = TextRecordBytes("c", TRect{-3, 2, 500, 40}, "", 0, 0, 0, 0) +
                                 Int32sBytes({666, 0}) + UInt16Bytes(3) + Int32sBytes({1, 2, -3, 40, 500, 6});
    EXPECT_EQ(RecordOf(curve), expected);

    TCurveLineObject back;
    EXPECT_EQ(LoadRecord(back, expected), 0);
    EXPECT_EQ(back.Points, curve.Points);
    EXPECT_EQ(back.Bounds, curve.Bounds);
    EXPECT_EQ(RecordOf(back), expected);
}

TEST(CurveLineObject, CloneAndAssignCopyThePoints) {
    TCurveLineObject curve;
    SetPoints(curve, {{1, 2}, {3, 4}, {5, 0}});
    curve.LineColor = clRed;
    auto copy = curve.Clone();
    EXPECT_EQ(static_cast<TCurveLineObject&>(*copy).Points, curve.Points);
    EXPECT_EQ(copy->Bounds, curve.Bounds);
    // Comparing records also covers what the two checks above leave out, such as the line colour.
    EXPECT_EQ(RecordOf(*copy), RecordOf(curve));
}

// The result is the 1-based number of the new point. Asking for 1 returns 1, while 3 returns 4 and
// 5 returns 6, because from 2 on the copy goes behind the named point.
TEST(CurveLineObject, InsertPointCopiesANeighbour) {
    TCurveLineObject curve;
    SetPoints(curve, {{10, 10}, {20, 20}, {30, 30}});
    EXPECT_EQ(curve.InsertPoint(1), 1);
    EXPECT_EQ(curve.Points, (std::vector<TPoint>{{10, 10}, {10, 10}, {20, 20}, {30, 30}}));
    EXPECT_EQ(curve.InsertPoint(3), 4);
    EXPECT_EQ(curve.Points, (std::vector<TPoint>{{10, 10}, {10, 10}, {20, 20}, {20, 20}, {30, 30}}));
    EXPECT_EQ(curve.InsertPoint(5), 6);
    EXPECT_EQ(curve.Points.back(), (TPoint{30, 30}));
    EXPECT_EQ(curve.Points.size(), 6u);
    // Past the end it appends.
    EXPECT_EQ(curve.InsertPoint(40), 7);
    EXPECT_EQ(curve.Points.back(), (TPoint{30, 30}));
}

TEST(CurveLineObject, InsertPointAtTheFrontOrIntoAnEmptyCurve) {
    TCurveLineObject curve;
    curve.Bounds = TRect{5, 6, 70, 80};
    // Nothing to copy yet: the new point starts at the top-left corner.
    EXPECT_EQ(curve.InsertPoint(1), 1);
    EXPECT_EQ(curve.Points, (std::vector<TPoint>{{5, 6}}));
    curve.Points = {{1, 1}, {2, 2}};
    // Zero and negative positions act like 1: the first point is duplicated at the front.
    EXPECT_EQ(curve.InsertPoint(0), 1);
    EXPECT_EQ(curve.InsertPoint(-7), 1);
    EXPECT_EQ(curve.Points, (std::vector<TPoint>{{1, 1}, {1, 1}, {1, 1}, {2, 2}}));
    // InsertPoint leaves Bounds alone. A duplicated point cannot widen the extent, so no refit is
    // needed.
    EXPECT_EQ(curve.Bounds, (TRect{5, 6, 70, 80}));
}

TEST(CurveLineObject, The253rdPointIsTheLast) {
    TCurveLineObject curve;
    SetPoints(curve, {{0, 0}, {5, 5}});
    while (curve.Points.size() < 252) curve.InsertPoint(2);
    EXPECT_EQ(curve.InsertPoint(2), 3);
    ASSERT_EQ(curve.Points.size(), 253u);
    const std::vector<TPoint> full = curve.Points;
    // The 254th point is refused with an exception, and the check below makes sure the failed call
    // has not touched the list.
    EXPECT_EQ(MessageOf<ECurveLine>([&] { curve.InsertPoint(2); }), "No more points allowed");
    EXPECT_EQ(curve.Points, full);
}

TEST(CurveLineObject, MovingTheWholeCurveSnapsTheOffset) {
    TCurveLineObject curve;
    SetPoints(curve, {{10, 10}, {25, 40}, {60, 5}});
    TPoint delta;
    // Handle 0 moves the whole curve. The offset is rounded to the grid, not the points: 13
    // becomes 10 and -6 becomes -10, so points off the grid keep their distances to each other.
    // The offset really applied comes back in delta.
    curve.MoveHandle(13, -6, delta, 0, TPoint{10, 10}, 0);
    EXPECT_EQ(delta, (TPoint{10, -10}));
    EXPECT_EQ(curve.Points, (std::vector<TPoint>{{20, 0}, {35, 30}, {70, -5}}));
    EXPECT_EQ(curve.Bounds, (TRect{20, -5, 70, 30}));
    // Handle -1 also moves everything but ignores the grid, so the offset stays (13, -6).
    curve.MoveHandle(13, -6, delta, 0, TPoint{10, 10}, -1);
    EXPECT_EQ(delta, (TPoint{13, -6}));
    EXPECT_EQ(curve.Points, (std::vector<TPoint>{{33, -6}, {48, 24}, {83, -11}}));
    EXPECT_EQ(curve.Bounds, (TRect{33, -11, 83, 24}));
}

TEST(CurveLineObject, DraggingAPointSnapsItAndRefitsTheBounds) {
    TCurveLineObject curve;
    SetPoints(curve, {{10, 10}, {25, 40}, {60, 5}});
    TPoint delta;
    // Handles from 1 up name single points, so handle 2 is Points[1]. Here the position is snapped
    // instead of the offset: (25, 40) + (7, 3) = (32, 43) goes to (30, 40), and delta reports the
    // (5, 0) actually travelled.
    curve.MoveHandle(7, 3, delta, 0, TPoint{10, 10}, 2);
    EXPECT_EQ(curve.Points[1], (TPoint{30, 40}));
    EXPECT_EQ(delta, (TPoint{5, 0}));
    curve.MoveHandle(-41, 97, delta, 0, TPoint{1, 1}, 3);
    EXPECT_EQ(curve.Points[2], (TPoint{19, 102}));
    EXPECT_EQ(delta, (TPoint{-41, 97}));
    EXPECT_EQ(curve.Bounds, (TRect{10, 10, 30, 102}));
    // No point 4: nothing moves.
    curve.MoveHandle(5, 5, delta, 0, TPoint{1, 1}, 4);
    // The earlier (-41, 97) must be overwritten, since a caller would otherwise take it for a real
    // move.
    EXPECT_EQ(delta, (TPoint{0, 0}));
    EXPECT_EQ(curve.Bounds, (TRect{10, 10, 30, 102}));
}

TEST(CurveLineObject, ACurveDrawnAsABoxGetsItsCornersAsPoints) {
    TCurveLineObject curve;
    curve.Bounds = TRect{100, 200, 300, 50};
    TPoint delta;
    // With no points yet, the two corners of Bounds become points 1 and 2 before the drag is
    // applied, so (300, 50) moves to (310, 60). The refit then puts top and bottom in order.
    curve.MoveHandle(10, 10, delta, 0, TPoint{1, 1}, 2);
    EXPECT_EQ(curve.Points, (std::vector<TPoint>{{100, 200}, {310, 60}}));
    EXPECT_EQ(curve.Bounds, (TRect{100, 60, 310, 200}));
}

TEST(CurveLineObject, RotateTurnsAndMirrorsEveryPoint) {
    TCurveLineObject curve;
    SetPoints(curve, {{10, 0}, {30, 20}, {15, 50}});
    // The mirror line runs through the centre, so x becomes 2 * 20 - x: 10 goes to 30 and 15 to
    // 25.
    curve.Rotate(true, false, TPoint{20, 0}, 0);
    EXPECT_EQ(curve.Points, (std::vector<TPoint>{{30, 0}, {10, 20}, {25, 50}}));
    EXPECT_EQ(curve.Bounds, (TRect{10, 0, 30, 50}));
    curve.Rotate(false, true, TPoint{0, 10}, 0);
    EXPECT_EQ(curve.Points, (std::vector<TPoint>{{30, 20}, {10, 0}, {25, -30}}));
    // A quarter turn clockwise on screen: (x, y) about the origin goes to (-y, x).
    curve.Rotate(false, false, TPoint{0, 0}, std::numbers::pi / 2);
    EXPECT_EQ(curve.Points, (std::vector<TPoint>{{-20, 30}, {0, 10}, {30, 25}}));
    EXPECT_EQ(curve.Bounds, (TRect{-20, 10, 30, 30}));
}

TEST(CurveLineObject, RotateKeepsACurveOfFewerThanTwoPointsAsItIs) {
    // Only a handle drag turns a box-drawn curve's corners into points; turning and
    // mirroring move the points there are.
    struct Case {
        const char* Name;
        bool FlipH;
        double Angle;
        // The points expected after the turn or mirror, starting from (10, 20).
        std::vector<TPoint> Points;
    };
    const Case cases[] = {
        {"mirrored", true, 0, {{-10, 20}}},
        {"turned", false, std::numbers::pi / 2, {{-20, 10}}},
    };
    for (const Case& c : cases) {
        TCurveLineObject dot;
        SetPoints(dot, {{10, 20}});
        dot.Rotate(c.FlipH, false, TPoint{0, 0}, c.Angle);
        EXPECT_EQ(dot.Points, c.Points) << c.Name;
        EXPECT_EQ(dot.Bounds, (TRect{c.Points[0].X, c.Points[0].Y, c.Points[0].X, c.Points[0].Y})) << c.Name;

        TCurveLineObject empty;
        empty.Bounds = TRect{100, 200, 300, 50};
        empty.Rotate(c.FlipH, false, TPoint{0, 0}, c.Angle);
        EXPECT_TRUE(empty.Points.empty()) << c.Name;
    }
}

class CurveDrawing : public DrawingFixture {};

TEST_F(CurveDrawing, PassesThroughItsPointsAndTheInsertedMidpoints) {
    // Device points (10, 50), (50, 10), (90, 50).
    TCurveLineObject curve;
    // One pixel is 100 units. The inserted midpoints (3000, 3000) and (7000, 3000) therefore
    // appear at pixels (30, 30) and (70, 30).
    SetPoints(curve, {{1000, 5000}, {5000, 1000}, {9000, 5000}});
    curve.LineWidth = 300;
    curve.LineColor = clRed;
    Draw(curve);
    for (const TPoint p : {TPoint{10, 50}, TPoint{30, 30}, TPoint{50, 10}, TPoint{70, 30}, TPoint{90, 50}}) {
        EXPECT_EQ(screen.Pixel(p.X, p.Y), clRed) << p;
        EXPECT_EQ(hitMap.Pixel(p.X, p.Y), 7u) << p;
    }
    // Symmetric about the middle point, and nothing drawn where the curve does not go.
    const TRect ink = BoundsOf(screen, clRed);
    // Right is exclusive, so the last inked column is Right - 1. The overhang beyond x = 10 must
    // equal the one beyond x = 90.
    EXPECT_EQ(ink.Left - 10, 90 - (ink.Right - 1));
    EXPECT_EQ(screen.Pixel(50, 40), clWhite);
    EXPECT_EQ(hitMap.Pixel(50, 40), HitMapBlank);
}

TEST_F(CurveDrawing, TwoPointsAreAStraightSegmentAndOnePointNothing) {
    TCurveLineObject curve;
    SetPoints(curve, {{1000, 3000}, {9000, 3000}});
    curve.LineColor = clRed;
    Draw(curve);
    // Right and bottom are exclusive: the ink fills columns 10 to 89 of row 30.
    EXPECT_EQ(BoundsOf(screen, clRed), (TRect{10, 30, 90, 31}));
    // At least three pixels wide in the hit map.
    EXPECT_EQ(BoundsOf(hitMap, 7), (TRect{9, 29, 92, 32}));

    // Both surfaces still hold the first curve and must be cleared, or its pixels would be counted
    // for the single point.
    screen.Fill(clWhite);
    hitMap.Fill(HitMapBlank);
    TCurveLineObject dot;
    SetPoints(dot, {{1000, 3000}});
    Draw(dot);
    EXPECT_EQ(BoundsOfAllBut(screen, clWhite), TRect{});
    EXPECT_EQ(BoundsOfAllBut(hitMap, HitMapBlank), TRect{});
}

TEST_F(CurveDrawing, ALabelSitsOnAWhiteBoxOverTheLine) {
    TCurveLineObject curve;
    SetPoints(curve, {{1000, 3000}, {9000, 3000}});
    curve.LineColor = clRed;
    curve.LineWidth = 500;
    curve.SetText("Hi");
    curve.TextColor = clLime;
    context.Font.SetSize(2);
    Draw(curve);
    // TextRect is read after Draw, so that it describes the label as just laid out.
    const TRect label = curve.TextRect;
    ASSERT_FALSE(label.IsEmpty());
    EXPECT_EQ(CountOf(screen, clRed, label), 0);
    EXPECT_GT(CountOf(screen, clLime, label), 0);
    EXPECT_EQ(screen.Pixel(label.Left - 3, 30), clRed);
    // The corner of the box counts as part of the object, so a click beside the letters still
    // finds it.
    EXPECT_EQ(hitMap.Pixel(label.Left + 1, label.Top + 1), 7u);
}

TEST_F(CurveDrawing, SelectionHasAHandlePerPoint) {
    TCurveLineObject curve;
    SetPoints(curve, {{1000, 1000}, {5000, 3000}, {9000, 1000}});
    curve.Selected = true;
    curve.DrawSelection(screen.Canvas(), context, 4);
    // Handle colours carry the same 1-based numbers that MoveHandle takes. The points lie at
    // pixels (10, 10), (50, 30) and (90, 10); the second and third probes are 4 pixels off centre,
    // which checks that a handle has some size.
    EXPECT_EQ(hitMap.Pixel(10, 10), static_cast<TColor>(MakeHitColor(1, 4)));
    EXPECT_EQ(hitMap.Pixel(54, 34), static_cast<TColor>(MakeHitColor(2, 4)));
    EXPECT_EQ(hitMap.Pixel(86, 6), static_cast<TColor>(MakeHitColor(3, 4)));
    EXPECT_EQ(hitMap.Pixel(50, 10), HitMapBlank);

    hitMap.Fill(HitMapBlank);
    curve.Selected = false;
    curve.DrawSelection(screen.Canvas(), context, 4);
    EXPECT_EQ(BoundsOfAllBut(hitMap, HitMapBlank), TRect{});
}

}  // namespace
}  // namespace vellumix
