#pragma once
// Reading back what a canvas drew: colour counts and bounding boxes on a bitmap.
#include <gtest/gtest.h>

#include <functional>

#include "platform/Bitmap.h"

namespace vellumix {

// The smallest rectangle (right and bottom exclusive) holding every pixel of the area
// (the whole bitmap when empty) that satisfies the predicate; all zero when none does.
inline TRect InkBounds(const TBitmap32& Bitmap, const std::function<bool(TColor)>& Match, TRect Area = {}) {
    if (Area.IsEmpty()) Area = {0, 0, Bitmap.Width(), Bitmap.Height()};
    TRect r{Area.Right, Area.Bottom, Area.Left, Area.Top};
    for (int32_t y = Area.Top; y < Area.Bottom; ++y)
        for (int32_t x = Area.Left; x < Area.Right; ++x)
            if (Match(Bitmap.Pixel(x, y))) {
                r.Left = std::min(r.Left, x);
                r.Top = std::min(r.Top, y);
                r.Right = std::max(r.Right, x + 1);
                r.Bottom = std::max(r.Bottom, y + 1);
            }
    return r.IsEmpty() ? TRect{} : r;
}

inline TRect BoundsOf(const TBitmap32& Bitmap, TColor Color) {
    return InkBounds(Bitmap, [Color](TColor C) { return C == Color; });
}

inline TRect BoundsOfAllBut(const TBitmap32& Bitmap, TColor Background) {
    return InkBounds(Bitmap, [Background](TColor C) { return C != Background; });
}

inline int32_t CountOf(const TBitmap32& Bitmap, TColor Color, TRect Area = {}) {
    if (Area.IsEmpty()) Area = {0, 0, Bitmap.Width(), Bitmap.Height()};
    int32_t n = 0;
    for (int32_t y = Area.Top; y < Area.Bottom; ++y)
        for (int32_t x = Area.Left; x < Area.Right; ++x) n += Bitmap.Pixel(x, y) == Color;
    return n;
}

inline bool SamePixels(const TBitmap32& A, const TBitmap32& B) {
    if (A.Width() != B.Width() || A.Height() != B.Height()) return false;
    for (int32_t y = 0; y < A.Height(); ++y)
        for (int32_t x = 0; x < A.Width(); ++x)
            if (A.Pixel(x, y) != B.Pixel(x, y)) return false;
    return true;
}

inline std::ostream& operator<<(std::ostream& out, const TRect& r) {
    return out << "(" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ")";
}

inline std::ostream& operator<<(std::ostream& out, const TPoint& p) {
    return out << "(" << p.X << ", " << p.Y << ")";
}

}  // namespace vellumix
