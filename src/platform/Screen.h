#pragma once
// The screen's resolution, which sets the scale of the editor at 100 % and of the
// plug-in image.
#include <cstdint>

namespace vellumix {

// VELLUMIX_DPI (a positive whole number) when set, so that tests and exports are
// reproducible; else what the windowing system reports; 96 without a display.
int32_t ScreenPixelsPerInchX();
int32_t ScreenPixelsPerInchY();
inline int32_t ScreenPixelsPerInch() { return ScreenPixelsPerInchX(); }

}  // namespace vellumix
