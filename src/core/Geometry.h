#pragma once
// The geometry every layer shares: integer points, sizes and rectangles, real points and
// rectangles, affine transforms, and the few operations the code does with them (turning
// about a centre, composing transforms, bounding boxes). A rectangle's Right and Bottom
// are exclusive wherever pixels are filled.
#include <cstdint>
#include <span>
#include <vector>

namespace vellumix {

struct TPoint {
    int32_t X = 0;
    int32_t Y = 0;

    friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
    int32_t cx = 0;
    int32_t cy = 0;

    friend bool operator==(const TSize&, const TSize&) = default;
};

struct TRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;

    int32_t Width() const { return Right - Left; }
    int32_t Height() const { return Bottom - Top; }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }

    friend bool operator==(const TRect&, const TRect&) = default;
};

// As link points: fractions of an object's bounds (0 = left/top edge, 1 = right/bottom
// edge, values outside 0..1 allowed); as polygon vertices the same. In metafile playback:
// logical or device coordinates.
struct TFloatPoint {
    double X = 0;
    double Y = 0;

    friend bool operator==(const TFloatPoint&, const TFloatPoint&) = default;
};

using TFloatPointArray = std::vector<TFloatPoint>;

// A real rectangle; its edges belong to it.
struct TRectF {
    double Left = 0;
    double Top = 0;
    double Right = 0;
    double Bottom = 0;

    bool Contains(TFloatPoint P) const { return P.X >= Left && P.X <= Right && P.Y >= Top && P.Y <= Bottom; }
};

// Affine map of logical to device coordinates:
// x' = x * eM11 + y * eM21 + eDx, y' = x * eM12 + y * eM22 + eDy.
struct TXForm {
    double eM11 = 1;
    double eM12 = 0;
    double eM21 = 0;
    double eM22 = 1;
    double eDx = 0;
    double eDy = 0;

    bool IsIdentity() const { return *this == TXForm{}; }

    friend bool operator==(const TXForm&, const TXForm&) = default;
};

// ---- turning ----

// A turn held as the cosine and sine of its angle, worked out once for many points. A
// positive angle turns from the x axis towards the y axis: clockwise on a screen whose y
// axis points down.
struct TRotation {
    double Cos = 1;
    double Sin = 0;
};

TRotation RotationBy(double Angle);
// The vector turned about the origin.
TFloatPoint Turn(TFloatPoint Vector, TRotation Rotation);
// The point turned about the centre; the offset from the centre is turned, then added back.
TFloatPoint TurnAbout(TFloatPoint P, TPoint Centre, TRotation Rotation);
// The same, rounded to the nearest point (halves to even), as turned objects store it.
TPoint TurnAbout(TPoint P, TPoint Centre, TRotation Rotation);
// The transform that turns as Turn does.
TXForm RotationTransform(TRotation Rotation);

// ---- transforms ----

// The transform that applies First, then Then.
TXForm Compose(const TXForm& First, const TXForm& Then);
TFloatPoint Apply(const TXForm& T, TFloatPoint P);
inline double Determinant(const TXForm& T) { return T.eM11 * T.eM22 - T.eM12 * T.eM21; }
// How much the transform stretches lengths on average.
double LinearScale(const TXForm& T);
TXForm Translation(double Dx, double Dy);
TXForm Scaling(double Sx, double Sy);

// ---- bounding boxes ----

// The smallest rectangle whose edges hold every point (Right and Bottom included); an
// empty list gives the empty rectangle at the origin.
TRect BoundsOf(std::span<const TPoint> Points);
TRectF BoundsOf(std::span<const TFloatPoint> Points);
// The same corners, ordered so that Left <= Right and Top <= Bottom.
TRect Normalised(const TRect& R);
// The smallest rectangle holding both.
TRect United(const TRect& A, const TRect& B);

}  // namespace vellumix
