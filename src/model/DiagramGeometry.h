#pragma once
// Diagram geometry shared by every object: fractional points and grid snapping.
#include <cstdint>
#include <vector>

#include "core/MathUtils.h"
#include "core/Geometry.h"

namespace vellumix {

// As link points: fractions of an object's bounds (0 = left/top edge, 1 = right/bottom
// edge, values outside 0..1 allowed); as polygon vertices the same.
struct TFloatPoint {
    double X = 0;
    double Y = 0;
    bool operator==(const TFloatPoint&) const = default;
};

using TFloatPointArray = std::vector<TFloatPoint>;

// Diagram units: 1/2520 mm.
constexpr int32_t UnitsPerMillimetre = 2520;
constexpr int32_t UnitsPerInch = 64008;
constexpr int32_t UnitsPerPoint = 889;

// The nearest multiple of Step (>= 1; a step of 1 leaves Value unchanged).
inline int32_t SnapToGrid(int32_t Value, int32_t Step) {
    return Step * Round(static_cast<double>(Value) / Step);
}

}  // namespace vellumix
