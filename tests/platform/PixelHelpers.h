#pragma once
// Reading back what a canvas drew: colour counts and bounding boxes on a bitmap.
#include <gtest/gtest.h>

#include <functional>

#include "platform/Bitmap.h"

namespace vellumix {

// The smallest rectangle (right and bottom exclusive) holding every pixel of the area
// (the whole bitmap when empty) that satisfies the predicate; all zero when none does.
inline TRect InkBounds(const TBitmap32& bitmap, const std::function<bool(TColor)>& match, TRect area = {}) {
    if (area.IsEmpty()) area = {0, 0, bitmap.Width(), bitmap.Height()};
    TRect r{area.Right, area.Bottom, area.Left, area.Top};
    for (int32_t y = area.Top; y < area.Bottom; ++y)
        for (int32_t x = area.Left; x < area.Right; ++x)
            if (match(bitmap.Pixel(x, y))) {
                r.Left = std::min(r.Left, x);
                r.Top = std::min(r.Top, y);
                r.Right = std::max(r.Right, x + 1);
                r.Bottom = std::max(r.Bottom, y + 1);
            }
    return r.IsEmpty() ? TRect{} : r;
}

inline TRect BoundsOf(const TBitmap32& bitmap, TColor color) {
    return InkBounds(bitmap, [color](TColor c) { return c == color; });
}

inline TRect BoundsOfAllBut(const TBitmap32& bitmap, TColor background) {
    return InkBounds(bitmap, [background](TColor c) { return c != background; });
}

inline int32_t CountOf(const TBitmap32& bitmap, TColor color, TRect area = {}) {
    if (area.IsEmpty()) area = {0, 0, bitmap.Width(), bitmap.Height()};
    int32_t n = 0;
    for (int32_t y = area.Top; y < area.Bottom; ++y)
        for (int32_t x = area.Left; x < area.Right; ++x) n += bitmap.Pixel(x, y) == color;
    return n;
}

inline bool SamePixels(const TBitmap32& a, const TBitmap32& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int32_t y = 0; y < a.Height(); ++y)
        for (int32_t x = 0; x < a.Width(); ++x)
            if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
    return true;
}

inline std::ostream& operator<<(std::ostream& out, const TRect& r) {
    return out << "(" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ")";
}

inline std::ostream& operator<<(std::ostream& out, const TPoint& p) {
    return out << "(" << p.X << ", " << p.Y << ")";
}

}  // namespace vellumix
