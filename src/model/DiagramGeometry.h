#pragma once
// Diagram geometry shared by every object: points at fractions of bounds, units and grid snapping.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/MathUtils.h"
#include "core/Geometry.h"

namespace vellumix {

// The point at a fraction of Box. A damaged file can hold any finite fraction, so the result
// saturates at +-Limit; a limit well inside the int32 range leaves room for the small offsets
// drawing code adds to device points.
inline TPoint PointAtFraction(const TRect& Box, const TFloatPoint& Fraction, int32_t Limit = INT32_MAX) {
    auto along = [Limit](int32_t Low, int32_t High, double Part) {
        const double offset = (double(High) - Low) * Part;
        const int64_t value = std::isnan(offset) ? Low : Low + Round64(std::clamp(offset, -0x1p40, 0x1p40));
        return static_cast<int32_t>(std::clamp<int64_t>(value, -int64_t(Limit), Limit));
    };
    return TPoint{along(Box.Left, Box.Right, Fraction.X), along(Box.Top, Box.Bottom, Fraction.Y)};
}

// Device points stay this far inside the int32 range.
constexpr int32_t DeviceCoordinateLimit = 1 << 30;

// Diagram units: 1/2520 mm.
constexpr int32_t UnitsPerMillimetre = 2520;
constexpr int32_t UnitsPerInch = 64008;
constexpr int32_t UnitsPerPoint = 889;

// Pictures placed at their own size: a metafile frame in hundredths of a millimetre, and
// a bitmap at one screen pixel per pixel (rounded toward zero). Both saturate at the int32
// range: a file's frame may claim more than the diagram's coordinates reach.
inline int32_t HundredthsToUnits(int32_t Hundredths) {
    return RoundClamped(double(Hundredths) * UnitsPerMillimetre / 100);
}
inline int32_t PixelsToUnits(int32_t Pixels, int32_t PixelsPerInch) {
    return ClampToInt32(int64_t(Pixels) * UnitsPerInch / PixelsPerInch);
}

// The nearest multiple of Step (>= 1; a step of 1 leaves Value unchanged).
inline int32_t SnapToGrid(int32_t Value, int32_t Step) {
    return Step * Round(static_cast<double>(Value) / Step);
}

}  // namespace vellumix
