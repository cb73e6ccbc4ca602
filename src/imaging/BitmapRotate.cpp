/*
 * Turns and mirrors bitmaps. RotateBitmap reduces the angle to one full circle and sends quarter
 * and half turns to the exact routines, which only move pixels. Other angles are drawn into an
 * intermediate bitmap by looking up a source pixel for each destination pixel, at double size
 * where averaging makes sense, and HalveBitmap then brings that down. Results replace the original
 * only at the end, except in mirroring and half turns, which swap pixels in place.
 */
#include "imaging/BitmapRotate.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "core/MathUtils.h"
#include "imaging/BitmapResize.h"

namespace vellumix {

namespace {

// In radians: a point 5000 pixels from the centre moves by half a pixel at this angle.
constexpr double AngleTolerance = 1e-4;

// Destination pixel (x, y) of a quarter turn comes from Source(x, y).
template <typename TSource>
void QuarterTurn(TLinearBitmap& Bitmap, TSource SourceOf) {
    if (!Bitmap.Present) return;
    RequireByteChannels(Bitmap);
    TLinearBitmap result;
    result.NewLike(Bitmap, Bitmap.Height, Bitmap.Width);
    const int32_t size = Bitmap.PixelSize;
    for (int32_t y = 0; y < result.Height; ++y) {
        uint8_t* d = result.ScanLine(y);
        for (int32_t x = 0; x < result.Width; ++x, d += size) {
            const auto [sx, sy] = SourceOf(x, y);
            std::memcpy(d, Bitmap.ScanLine(sy) + size_t(sx) * size, size_t(size));
        }
    }
    Bitmap.TakeOver(result);
}

}  // namespace

void MirrorHorizontal(TLinearBitmap& Bitmap) {
    if (!Bitmap.Present || (Bitmap.PixelFormat != lpfIndexed8 && Bitmap.PixelFormat != lpfBGR24)) return;
    const int32_t size = Bitmap.PixelSize;
    for (int32_t y = 0; y < Bitmap.Height; ++y) {
        uint8_t* left = Bitmap.ScanLine(y);
        uint8_t* right = left + size_t(Bitmap.Width - 1) * size;
        // Whole pixels are swapped, so the channel order within a pixel is kept. The middle pixel
        // of an odd width stays where it is.
        for (; left < right; left += size, right -= size) std::swap_ranges(left, left + size, right);
    }
}

void MirrorVertical(TLinearBitmap& Bitmap) {
    if (!Bitmap.Present) return;
    const size_t rowBytes = size_t(Bitmap.Width) * Bitmap.PixelSize;
    for (int32_t top = 0, bottom = Bitmap.Height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(Bitmap.ScanLine(top), Bitmap.ScanLine(top) + rowBytes, Bitmap.ScanLine(bottom));
}

void RotateBitmap180(TLinearBitmap& Bitmap) {
    if (!Bitmap.Present) return;
    // The check has to come first: MirrorHorizontal silently skips other formats, which would
    // leave the image flipped only vertically.
    RequireByteChannels(Bitmap);
    MirrorVertical(Bitmap);
    MirrorHorizontal(Bitmap);
}

void RotateBitmap90CCW(TLinearBitmap& Bitmap) {
    const int32_t w = Bitmap.Width;
    // The top row is read from the last source column downwards: with w = 3, destination (0, 0)
    // comes from source (2, 0).
    QuarterTurn(Bitmap, [w](int32_t x, int32_t y) { return std::pair{w - 1 - y, x}; });
}

void RotateBitmap90CW(TLinearBitmap& Bitmap) {
    const int32_t h = Bitmap.Height;
    // The top row is read from the first source column upwards: with h = 2, destination (0, 0)
    // comes from source (0, 1).
    QuarterTurn(Bitmap, [h](int32_t x, int32_t y) { return std::pair{y, h - 1 - x}; });
}

void RotateBitmap(TLinearBitmap& Bitmap, uint32_t BackgroundColor, double Angle) {
    constexpr double pi = std::numbers::pi;
    // Brings any angle into one turn: -pi / 2 becomes 3 pi / 2 and is then done as a clockwise
    // quarter turn.
    double b = Angle - 2 * pi * std::trunc(Angle / (2 * pi));
    if (b < 0) b += 2 * pi;
    if (std::fabs(b - pi) < AngleTolerance) return RotateBitmap180(Bitmap);
    if (std::fabs(b - 3 * pi / 2) < AngleTolerance) return RotateBitmap90CW(Bitmap);
    if (std::fabs(b - pi / 2) < AngleTolerance) return RotateBitmap90CCW(Bitmap);
    if (std::fabs(b) < AngleTolerance || std::fabs(b - 2 * pi) < AngleTolerance) return;
    if (!Bitmap.Present) return;
    RequireByteChannels(Bitmap);

    // Colours and greys can be averaged, so they are drawn at double size; colour palette indices
    // cannot and stay at single size.
    const int s = Bitmap.PixelFormat == lpfBGR24 || Bitmap.IsGrayScale() ? 2 : 1;
    const double cosB = std::cos(b), sinB = std::sin(b);
    const int32_t w = Bitmap.Width, h = Bitmap.Height;

    // The rotated corners give the intermediate size (s times the final one).
    int32_t nw = 0, nh = 0;
    for (const double dx : {-(w - 1) / 2.0, (w - 1) / 2.0})
        for (const double dy : {-(h - 1) / 2.0, (h - 1) / 2.0}) {
            // Offsets run between pixel centres, and doubling turns half the extent into the
            // whole. For 101 × 51 at 30 degrees with s = 2, (43.3 + 12.5) * 4 gives 223.
            nw = std::max(nw, std::abs(Round((cosB * dx - sinB * dy) * 2 * s)));
            nh = std::max(nh, std::abs(Round((sinB * dx + cosB * dy) * 2 * s)));
        }
    // A one-pixel image has all corners at the centre; it still needs one pixel.
    nw = std::max(nw, s);
    nh = std::max(nh, s);

    TLinearBitmap intermediate;
    intermediate.NewLike(Bitmap, nw, nh);
    // Pixels whose source position falls outside the image are not written below and keep this
    // colour.
    intermediate.Clear(BackgroundColor);
    const int32_t size = Bitmap.PixelSize;
    for (int32_t j = 0; j < nh; ++j) {
        uint8_t* d = intermediate.ScanLine(j);
        // Offsets from the centre are doubled so that pixel centres are whole numbers: s = 1 and
        // nw = 4 give u = -3, -1, 1, 3.
        const int32_t v = 2 * (j - nh / 2) + s;
        for (int32_t i = 0; i < nw; ++i, d += size) {
            const int32_t u = 2 * (i - nw / 2) + s;
            // The rotation is applied backwards, from destination to source, so that no holes
            // appear in the result. Dividing by s returns to source scale.
            const int32_t X = Round((u * cosB - v * sinB) / s), Y = Round((u * sinB + v * cosB) / s);
            const int32_t x = (X - 1) / 2 + w / 2, y = (Y - 1) / 2 + h / 2;
            if (x >= 0 && y >= 0 && x < w && y < h) std::memcpy(d, Bitmap.ScanLine(y) + size_t(x) * size, size_t(size));
        }
    }
    if (s == 2) {
        HalveBitmap(intermediate, &Bitmap);
    } else {
        Bitmap.TakeOver(intermediate);
    }
}

}  // namespace vellumix
