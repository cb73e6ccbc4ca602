#include "platform/Graphics.h"

#include <cstdlib>

#include "platform/Screen.h"

namespace vellumix {

namespace {

// a * b / c rounded half away from zero, as the system's MulDiv does.
int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
    int64_t product = int64_t(a) * b;
    int64_t half = std::llabs(c) / 2;
    int64_t q = (product >= 0) == (c >= 0) ? (std::llabs(product) + half) / std::llabs(c)
                                            : -((std::llabs(product) + half) / std::llabs(c));
    return int32_t(q);
}

}  // namespace

bool HatchCovers(uint32_t hatch, int32_t x, int32_t y) {
    bool horizontal = y == 7, vertical = x == 7, down = x == y, up = x + y == 7;
    switch (hatch) {
    case 0: return horizontal;
    case 1: return vertical;
    case 2: return down;
    case 3: return up;
    case 4: return horizontal || vertical;
    default: return down || up;
    }
}

int32_t TFont::Size() const { return -MulDiv(Height, 72, ScreenPixelsPerInchY()); }

void TFont::SetSize(int32_t points) { Height = -MulDiv(points, ScreenPixelsPerInchY(), 72); }

}  // namespace vellumix
