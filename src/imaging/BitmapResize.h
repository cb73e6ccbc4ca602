#pragma once
// Resizing of whole bitmaps, with the method chosen by the size ratio and the pixel format.
#include <cstdint>
#include <functional>

#include "imaging/LinarBitmap.h"

namespace vellumix {

// Receives the percentage of destination rows done while a large image is box-averaged.
using TResizeProgress = std::function<void(int Percent)>;

// Raises "Unsupported pixel format" unless the pixels are single bytes (lpfIndexed8) or
// three bytes (lpfBGR24), the formats the transforms move and average byte by byte.
void RequireByteChannels(const TLinearBitmap& Bitmap);

// Half the size, each pixel the average of a 2 × 2 block. With no destination (or the
// source itself) the result replaces the source. lpfIndexed8 and lpfBGR24 only.
void HalveBitmap(TLinearBitmap& Source, TLinearBitmap* Destination = nullptr);
// Twice the size, in-between pixels interpolated. lpfIndexed8 and lpfBGR24 only.
void DoubleBitmap(TLinearBitmap& Source, TLinearBitmap* Destination = nullptr);

// Destination becomes Source resized to Width × Height: nearest neighbour for colour
// palettes, halving, doubling or box averaging where they fit, bilinear otherwise.
void ResizeBitmapTo(const TLinearBitmap& Source, TLinearBitmap& Destination, int32_t Width, int32_t Height,
                    const TResizeProgress& Progress = {});
void ResizeBitmap(TLinearBitmap& Bitmap, int32_t Width, int32_t Height, const TResizeProgress& Progress = {});

}  // namespace vellumix
