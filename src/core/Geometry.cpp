/*
 * Computes turns, affine transforms and bounding boxes from the arguments alone, with no shared
 * state. A turn about a centre shifts the centre to the origin, applies Turn and shifts back; the
 * integer version goes through the real one and rounds only at the end. Transforms treat a point
 * as a row vector, and Compose, Apply and RotationTransform all rely on that layout.
 */
#include "core/Geometry.h"

#include <algorithm>
#include <cmath>

#include "core/MathUtils.h"

namespace vellumix {

// Every turning site of the program goes through these; the order of the operations is
// part of the saved files (turned coordinates are stored), so it must not change.

TRotation RotationBy(double Angle) { return TRotation{std::cos(Angle), std::sin(Angle)}; }

TFloatPoint Turn(TFloatPoint Vector, TRotation Rotation) {
    // With Cos 0 and Sin 1, (1, 0) becomes (0, 1).
    return TFloatPoint{Rotation.Cos * Vector.X - Rotation.Sin * Vector.Y, Rotation.Sin * Vector.X + Rotation.Cos * Vector.Y};
}

TFloatPoint TurnAbout(TFloatPoint P, TPoint Centre, TRotation Rotation) {
    const TFloatPoint turned = Turn(TFloatPoint{P.X - Centre.X, P.Y - Centre.Y}, Rotation);
    return TFloatPoint{turned.X + Centre.X, turned.Y + Centre.Y};
}

TPoint TurnAbout(TPoint P, TPoint Centre, TRotation Rotation) {
    const TFloatPoint turned = TurnAbout(TFloatPoint{double(P.X), double(P.Y)}, Centre, Rotation);
    return TPoint{Round(turned.X), Round(turned.Y)};
}

// Apply multiplies Y by eM21, so the minus sign belongs there to match Turn.
TXForm RotationTransform(TRotation Rotation) { return TXForm{Rotation.Cos, Rotation.Sin, -Rotation.Sin, Rotation.Cos, 0, 0}; }

TXForm Compose(const TXForm& First, const TXForm& Then) {
    TXForm r;
    r.eM11 = First.eM11 * Then.eM11 + First.eM12 * Then.eM21;
    r.eM12 = First.eM11 * Then.eM12 + First.eM12 * Then.eM22;
    r.eM21 = First.eM21 * Then.eM11 + First.eM22 * Then.eM21;
    r.eM22 = First.eM21 * Then.eM12 + First.eM22 * Then.eM22;
    // First's offset also passes through Then's matrix: moving by 10 and then scaling by 2 gives
    // 20, while scaling first gives 10.
    r.eDx = First.eDx * Then.eM11 + First.eDy * Then.eM21 + Then.eDx;
    r.eDy = First.eDx * Then.eM12 + First.eDy * Then.eM22 + Then.eDy;
    return r;
}

TFloatPoint Apply(const TXForm& T, TFloatPoint P) {
    return {P.X * T.eM11 + P.Y * T.eM21 + T.eDx, P.X * T.eM12 + P.Y * T.eM22 + T.eDy};
}

// The determinant is the area factor, so its root is a length factor: scaling by 2 and 8 gives 4.
// A mirroring transform has a negative determinant, hence the abs.
double LinearScale(const TXForm& T) { return std::sqrt(std::abs(Determinant(T))); }

TXForm Translation(double Dx, double Dy) { return {1, 0, 0, 1, Dx, Dy}; }

TXForm Scaling(double Sx, double Sy) { return {Sx, 0, 0, Sy, 0, 0}; }

TRect BoundsOf(std::span<const TPoint> Points) {
    if (Points.empty()) return TRect{};
    // Starting from a zero rectangle would pull the origin into the box.
    TRect r{Points[0].X, Points[0].Y, Points[0].X, Points[0].Y};
    for (const TPoint& p : Points) {
        r.Left = std::min(r.Left, p.X);
        r.Top = std::min(r.Top, p.Y);
        r.Right = std::max(r.Right, p.X);
        r.Bottom = std::max(r.Bottom, p.Y);
    }
    return r;
}

TRectF BoundsOf(std::span<const TFloatPoint> Points) {
    if (Points.empty()) return TRectF{};
    auto byX = [](const TFloatPoint& a, const TFloatPoint& b) { return a.X < b.X; };
    auto byY = [](const TFloatPoint& a, const TFloatPoint& b) { return a.Y < b.Y; };
    const auto [left, right] = std::minmax_element(Points.begin(), Points.end(), byX);
    const auto [top, bottom] = std::minmax_element(Points.begin(), Points.end(), byY);
    return TRectF{left->X, top->Y, right->X, bottom->Y};
}

TRect Normalised(const TRect& R) {
    return TRect{std::min(R.Left, R.Right), std::min(R.Top, R.Bottom), std::max(R.Left, R.Right), std::max(R.Top, R.Bottom)};
}

// Empty rectangles get no special treatment: joining the zero rectangle with (5, 5, 9, 9) gives
// (0, 0, 9, 9).
TRect United(const TRect& A, const TRect& B) {
    return TRect{std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right), std::max(A.Bottom, B.Bottom)};
}

}  // namespace vellumix
