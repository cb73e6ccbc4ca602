/*
 * Decides which pixels of a hatch cell are drawn and converts font heights between pixels and
 * points at the screen's vertical resolution.
 */
#include "platform/Graphics.h"

#include <cstdlib>

#include "platform/Screen.h"

namespace vellumix {

namespace {

// a * b / c rounded half away from zero, as the system's MulDiv does.
int32_t MulDiv(int32_t A, int32_t B, int32_t C) {
    // The product is taken in 64 bits because two 32-bit factors can overflow 32. C must not be 0.
    int64_t product = int64_t(A) * B;
    int64_t half = std::llabs(C) / 2;
    int64_t q = (product >= 0) == (C >= 0) ? (std::llabs(product) + half) / std::llabs(C)
                                            : -((std::llabs(product) + half) / std::llabs(C));
    return int32_t(q);
}

}  // namespace

bool HatchCovers(uint32_t Hatch, int32_t X, int32_t Y) {
    // Straight lines lie on the last row or column of the cell; the diagonals run corner to
    // corner, so tiled cells join up.
    bool horizontal = Y == 7, vertical = X == 7, down = X == Y, up = X + Y == 7;
    switch (Hatch) {
    case HS_HORIZONTAL: return horizontal;
    case HS_VERTICAL: return vertical;
    case HS_FDIAGONAL: return down;
    case HS_BDIAGONAL: return up;
    case HS_CROSS: return horizontal || vertical;
    default: return down || up;
    }
}

// At 96 pixels per inch a Height of -13 gives 9.75, rounded to 10 points, and SetSize(10) gives
// 13.33, stored as -13.
int32_t TFont::Size() const { return -MulDiv(Height, 72, ScreenPixelsPerInchY()); }

void TFont::SetSize(int32_t Points) { Height = -MulDiv(Points, ScreenPixelsPerInchY(), 72); }

}  // namespace vellumix
