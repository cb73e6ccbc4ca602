#pragma once
// Pictures for the picture object tests: images and metafiles whose left half is red and
// right half blue, so that position, turning and mirroring show in the pixels.
#include <cstdint>
#include <string>
#include <vector>

#include "ObjectTestSupport.h"
#include "imaging/LinarBitmap.h"
#include "platform/Metafile.h"
#include "platform/MetafileRecorder.h"

namespace vellumix::test {

inline TLinearBitmap RedBlueBitmap(int32_t Width, int32_t Height) {
    TLinearBitmap bitmap(Width, Height, lpfBGR24);
    for (int32_t y = 0; y < Height; ++y)
        for (int32_t x = 0; x < Width; ++x) bitmap.SetPixel(x, y, x < Width / 2 ? clRed : clBlue);
    return bitmap;
}

inline TMetafile RedBlueMetafile(int32_t Width, int32_t Height) {
    TMetafileCanvas recorder(Width, Height);
    recorder.Brush.SetSolid(clRed);
    recorder.FillRect(TRect{0, 0, Width / 2, Height});
    recorder.Brush.SetSolid(clBlue);
    recorder.FillRect(TRect{Width / 2, 0, Width, Height});
    return recorder.EndRecording();
}

// The colour of one pixel of a 24-bit or palette image, as a colour value.
inline TColor PixelOf(const TLinearBitmap& Bitmap, int32_t X, int32_t Y) {
    const uint8_t* p = Bitmap.ScanLine(Y) + X * Bitmap.PixelSize;
    if (Bitmap.PixelFormat == lpfIndexed8) p = Bitmap.Palette.get() + 3 * p[0];
    return TColor(p[2]) | TColor(p[1]) << 8 | TColor(p[0]) << 16;
}

inline std::string BytesOf(const std::vector<uint8_t>& Bytes) { return std::string(Bytes.begin(), Bytes.end()); }

inline std::string FloatBytes(float Value) {
    std::string bytes(4, '\0');
    std::memcpy(bytes.data(), &Value, 4);
    return bytes;
}

inline std::string DoubleBytes(double Value) {
    std::string bytes(8, '\0');
    std::memcpy(bytes.data(), &Value, 8);
    return bytes;
}

// The name and bounds every object record starts with.
inline std::string BaseRecordBytes(const std::string& Name, const TRect& Bounds) {
    return UInt16Bytes(static_cast<uint16_t>(Name.size())) + Name +
           Int32sBytes({Bounds.Left, Bounds.Top, Bounds.Right, Bounds.Bottom});
}

// The link point part of picture records.
inline std::string LinkPointBytes(const TFloatPointArray& Points) {
    std::string bytes = UInt16Bytes(static_cast<uint16_t>(Points.size()));
    for (const TFloatPoint& p : Points) bytes += DoubleBytes(p.X) + DoubleBytes(p.Y);
    return bytes;
}

}  // namespace vellumix::test
