#pragma once
// The two integer conversions the diagram geometry is defined with.
#include <cmath>
#include <cstdint>

namespace vellumix {

// Round to nearest, ties to even (the default floating-point rounding mode).
inline int32_t Round(double value) { return static_cast<int32_t>(std::nearbyint(value)); }
inline int64_t Round64(double value) { return static_cast<int64_t>(std::nearbyint(value)); }

// Integer division truncating toward zero.
inline int32_t Div(int32_t a, int32_t b) { return a / b; }

}  // namespace vellumix
