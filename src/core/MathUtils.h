#pragma once
// The integer conversions the diagram geometry is defined with, and saturating ones for
// the values of hostile files.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace vellumix {

// Round to nearest, ties to even (the default floating-point rounding mode).
inline int32_t Round(double value) { return static_cast<int32_t>(std::nearbyint(value)); }
inline int64_t Round64(double value) { return static_cast<int64_t>(std::nearbyint(value)); }

// Saturates at the int32 range, for sums and differences of hostile coordinates.
inline int32_t ClampToInt32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                   std::numeric_limits<int32_t>::max()));
}

// Round, saturating at the int32 range; NaN gives 0.
inline int32_t RoundClamped(double value) {
    if (std::isnan(value)) return 0;
    return Round(std::clamp(value, double(std::numeric_limits<int32_t>::min()),
                            double(std::numeric_limits<int32_t>::max())));
}

// Integer division truncating toward zero.
inline int32_t Div(int32_t a, int32_t b) { return a / b; }

}  // namespace vellumix
