/*
 * Pins the exact results of the 2D geometry functions: turning points about a centre, building and
 * composing affine transforms, and bounding, normalising and uniting rectangles. Most tests walk a
 * table of hand-worked cases. A rotation {c, s} takes (x, y) to (x * c - y * s, x * s + y * c),
 * and a transform made from it must agree with Turn. Doubles are compared exactly where the inputs
 * make the arithmetic exact or where the last bit is itself the point.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "core/Geometry.h"

namespace vellumix {
namespace {

constexpr double Pi = std::numbers::pi;

// Turned objects store the rounded result, so both the turn and its rounding are part of
// what a saved file holds.
TEST(GeometryTest, TurnAboutACentreRoundsToTheNearestPointHalvesToEven) {
    struct TCase {
        TPoint P;
        TPoint Centre;
        TRotation Rotation;
        TPoint Expected;
    };
    // Pairs such as {0.5, 0} are not real turns; they scale the offset by a factor that is exact
    // in binary, so 5 * 0.5 is a true tie at 2.5 and tests the rounding rule instead of a nearby
    // value.
    const TCase cases[] = {
        {{110, 20}, {10, 20}, RotationBy(Pi / 2), {10, 120}},      // x axis onto y axis: clockwise on screen
        {{110, 20}, {10, 20}, RotationBy(-Pi / 2), {10, -80}},
        {{110, 20}, {10, 20}, RotationBy(Pi), {-90, 20}},
        {{-5, 7}, {-5, 7}, RotationBy(1.234), {-5, 7}},            // the centre stays
        {{100, 0}, {0, 0}, RotationBy(Pi / 6), {87, 50}},          // 86.60..., 49.999...
        {{3, 0}, {0, 0}, TRotation{0.5, 0}, {2, 0}},               // 1.5
        {{5, 0}, {0, 0}, TRotation{0.5, 0}, {2, 0}},               // 2.5 goes to the even 2
        {{-5, 0}, {0, 0}, TRotation{0.5, 0}, {-2, 0}},
        {{0, 7}, {0, 0}, TRotation{0, 0.5}, {-4, 0}},              // -3.5 goes to the even -4
        {{7, 0}, {0, 0}, TRotation{0, 0.5}, {0, 4}},               // 3.5 goes to the even 4
        {{1005, 1000}, {1000, 1000}, TRotation{0.5, 0}, {1002, 1000}},  // the offset is turned, not the point
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(TurnAbout(c.P, c.Centre, c.Rotation), c.Expected)
            << c.P.X << "," << c.P.Y << " about " << c.Centre.X << "," << c.Centre.Y;
    }
}

TEST(GeometryTest, TurnAboutKeepsItsOrderOfOperations) {
    // Subtract the centre, turn, add the centre back: other orders that are equal on paper
    // differ in the last bit here, and stored coordinates would change with them.
    const TFloatPoint turned = TurnAbout(TFloatPoint{0.1, 0.2}, TPoint{3, -7}, TRotation{0.6, 0.8});
    // On paper this is -2.9 * 0.6 - 7.2 * 0.8 + 3 = -4.5. The literal is the neighbouring double
    // just below, so a reordered formula that happens to give exactly -4.5 fails.
    EXPECT_EQ(turned.X, -0x1.2000000000001p+2);
    EXPECT_EQ(turned.Y, -0x1.4p+2);
    const TFloatPoint vector = Turn(TFloatPoint{2, 1}, TRotation{0.5, 0.25});
    // 2 * 0.5 - 1 * 0.25 and 2 * 0.25 + 1 * 0.5, with no rounding at all.
    EXPECT_EQ(vector, (TFloatPoint{0.75, 1.0}));
}

TEST(GeometryTest, RotationTransformMapsAsTurnDoes) {
    const TRotation rotation = RotationBy(0.7);
    const TXForm transform = RotationTransform(rotation);
    for (const TFloatPoint p : {TFloatPoint{1, 0}, TFloatPoint{0, 1}, TFloatPoint{-3.5, 12.25}}) {
        const TFloatPoint a = Apply(transform, p);
        const TFloatPoint b = Turn(p, rotation);
        // EXPECT_DOUBLE_EQ tolerates four units in the last place, so the two routes may round
        // differently.
        EXPECT_DOUBLE_EQ(a.X, b.X);
        EXPECT_DOUBLE_EQ(a.Y, b.Y);
    }
    EXPECT_TRUE(RotationTransform(RotationBy(0)).IsIdentity());
}

TEST(GeometryTest, ComposeAppliesTheFirstTransformFirst) {
    struct TCase {
        TXForm First;
        TXForm Then;
        TFloatPoint P;
        TFloatPoint Expected;
    };
    // The first two cases swap the order: (1, 1) moves to (6, 1) and scales to (12, 3), or scales
    // to (2, 3) and moves to (7, 3). The last one fixes the roles of the six fields: x = 1 + 3 + 5
    // = 9 and y = 2 + 4 + 6 = 12, then x = -9 + 24 - 3 = 12 and y = 4.5 + 3 + 8 = 15.5.
    const TCase cases[] = {
        {Translation(5, 0), Scaling(2, 3), {1, 1}, {12, 3}},
        {Scaling(2, 3), Translation(5, 0), {1, 1}, {7, 3}},
        {RotationTransform(TRotation{0, 1}), Translation(10, 20), {2, 0}, {10, 22}},
        {Translation(10, 20), RotationTransform(TRotation{0, 1}), {2, 0}, {-20, 12}},
        {TXForm{1, 2, 3, 4, 5, 6}, TXForm{-1, 0.5, 2, 0.25, -3, 8}, {1, 1}, {12, 15.5}},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(Apply(Compose(c.First, c.Then), c.P), c.Expected);
        EXPECT_EQ(Apply(c.Then, Apply(c.First, c.P)), c.Expected);
    }
    EXPECT_EQ(Compose(TXForm{1, 2, 3, 4, 5, 6}, TXForm{}), (TXForm{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Compose(TXForm{}, TXForm{1, 2, 3, 4, 5, 6}), (TXForm{1, 2, 3, 4, 5, 6}));
    // 4 is the square root of 2 * 8, not their mean 5, and the rotation leaves it unchanged.
    EXPECT_DOUBLE_EQ(LinearScale(Compose(Scaling(2, 8), RotationTransform(RotationBy(0.3)))), 4.0);
}

TEST(GeometryTest, BoundsOfPointsIncludeEveryPoint) {
    struct TCase {
        std::vector<TPoint> Points;
        TRect Expected;
    };
    // Right and Bottom are the largest coordinates themselves, so one point gives a box of zero
    // size. In the last case Right - Left would overflow int32_t, so edges have to be found by
    // comparing.
    const TCase cases[] = {
        {{}, TRect{}},
        {{{4, -3}}, TRect{4, -3, 4, -3}},
        {{{5, 5}, {-2, 9}, {7, -1}, {0, 0}}, TRect{-2, -1, 7, 9}},
        {{{INT32_MIN, 0}, {INT32_MAX, 1}}, TRect{INT32_MIN, 0, INT32_MAX, 1}},
    };
    for (const TCase& c : cases) EXPECT_EQ(BoundsOf(c.Points), c.Expected) << c.Points.size() << " points";

    const std::vector<TFloatPoint> real{{0.5, 2}, {-1.25, 3}, {4, -0.75}};
    const TRectF box = BoundsOf(real);
    EXPECT_EQ((TFloatPoint{box.Left, box.Top}), (TFloatPoint{-1.25, -0.75}));
    EXPECT_EQ((TFloatPoint{box.Right, box.Bottom}), (TFloatPoint{4, 3}));
    // Points such as (4, -0.75) lie on the border, so Contains must count all four edges as
    // inside.
    for (const TFloatPoint& p : real) EXPECT_TRUE(box.Contains(p));
}

TEST(GeometryTest, NormalisedAndUnitedRectangles) {
    EXPECT_EQ(Normalised(TRect{10, 20, 1, 2}), (TRect{1, 2, 10, 20}));
    EXPECT_EQ(Normalised(TRect{1, 20, 10, 2}), (TRect{1, 2, 10, 20}));
    EXPECT_EQ(Normalised(TRect{1, 2, 10, 20}), (TRect{1, 2, 10, 20}));
    // The result also covers the gap between rectangles that do not touch.
    EXPECT_EQ(United(TRect{0, 0, 5, 5}, TRect{10, -3, 12, 4}), (TRect{0, -3, 12, 5}));
    EXPECT_EQ(United(TRect{-8, 1, -2, 3}, TRect{0, 0, 1, 1}), (TRect{-8, 0, 1, 3}));
}

}  // namespace
}  // namespace vellumix
