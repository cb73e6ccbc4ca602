#pragma once
// Rotation and mirroring of whole bitmaps, in place. Results keep the pixel format and an
// lpfIndexed8 image keeps its palette.
#include <cstdint>

#include "imaging/LinarBitmap.h"

namespace vellumix {

// Angle in radians, counter-clockwise. The image grows to hold the rotated corners; what
// lies outside the rotated image gets BackgroundColor. 24-bit and grey images are
// supersampled 2 × 2, palette images rotated nearest-neighbour. Exact quarter and half
// turns are recognised and done without resampling.
void RotateBitmap(TLinearBitmap& Bitmap, uint32_t BackgroundColor, double Angle);
void RotateBitmap180(TLinearBitmap& Bitmap);
void RotateBitmap90CW(TLinearBitmap& Bitmap);
void RotateBitmap90CCW(TLinearBitmap& Bitmap);

// Reverses the pixels of every row (lpfIndexed8 and lpfBGR24 only; other formats stay).
void MirrorHorizontal(TLinearBitmap& Bitmap);
// Reverses the order of the rows.
void MirrorVertical(TLinearBitmap& Bitmap);

}  // namespace vellumix
