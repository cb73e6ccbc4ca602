// Exchange with the drawing layer: its 32-bit bitmap and its canvas.
#include <cstring>

#include "imaging/LinarBitmap.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"

namespace vellumix {

// The format is tested before anything changes, so a rejected one leaves the old image in place,
// while an empty source clears it. Rows are copied one at a time through ScanLine; for lpfBGR24
// the fourth byte of each source pixel is dropped.
void TLinearBitmap::Assign(const TBitmap32& Source, TLinearPixelFormat Format) {
    if (Format != lpfBGRX32 && Format != lpfBGR24) throw ELinearBitmap(SUnsupportedPixelFormat);
    if (Source.Empty()) {
        Dispose();
        return;
    }
    New(Source.Width(), Source.Height(), Format);
    for (int32_t y = 0; y < Height; ++y) {
        const uint8_t* s = Source.ScanLine(y);
        uint8_t* d = ScanLine(y);
        if (Format == lpfBGRX32) std::memcpy(d, s, size_t(Width) * 4);
        else
            for (int32_t x = 0; x < Width; ++x, d += 3, s += 4) std::memcpy(d, s, 3);
    }
}

void TLinearBitmap::AssignTo(TBitmap32& Dest) const {
    // An empty bitmap leaves Dest as it was; it does not clear it.
    if (!Present) return;
    Dest.SetSize(Width, Height);
    for (int32_t y = 0; y < Height; ++y) {
        const uint8_t* s = ScanLine(y);
        uint8_t* d = Dest.ScanLine(y);
        for (int32_t x = 0; x < Width; ++x, d += 4) {
            switch (PixelFormat) {
                case lpfIndexed8: std::memcpy(d, Palette.get() + 3 * s[x], 3); break;
                // The second byte of the two-byte sample becomes the gray level: stored bytes 34
                // 12 show as 0x12.
                case lpfGray16: d[0] = d[1] = d[2] = s[2 * x + 1]; break;
                default: std::memcpy(d, s + size_t(x) * PixelSize, 3); break;  // lpfBGR24, lpfBGRX32
            }
            d[3] = 0xFF;  // the drawing layer's bitmaps keep their fourth byte set
        }
    }
}

void TLinearBitmap::PaintTo(TCanvas& Canvas, const TRect& Rect, bool DisposeAfter, bool Halftone) {
    if (!Present) return;
    TBitmap32 device;
    AssignTo(device);
    // The pixels are already in device, so the image can be released before the stretching starts.
    if (DisposeAfter) Dispose();
    Canvas.StretchDraw(Rect, device, Halftone);
}

}  // namespace vellumix
