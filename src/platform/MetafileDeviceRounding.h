#pragma once
// How the metafile device turns drawing coordinates into the canvas's integer ones.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/MathUtils.h"

namespace vellumix {

// Far beyond any drawable area, yet well inside the int32 range the canvas adds offsets to.
constexpr double MaxCoordinate = 1e9;

// The nearest canvas coordinate; whatever a file makes of a coordinate (NaN, infinity,
// huge values) ends inside the range the canvas can take.
inline int32_t ClampRound(double V) {
    if (!std::isfinite(V)) return 0;
    return Round(std::clamp(V, -MaxCoordinate, MaxCoordinate));
}

}  // namespace vellumix
