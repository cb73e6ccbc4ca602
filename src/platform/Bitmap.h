#pragma once
// A 32-bit off-screen bitmap: the hit map, double buffers, and the meeting point of the
// raster code and the drawing layer. Pixels read back as the Windows colour value that
// was drawn; scan lines hold four bytes per pixel, blue, green, red and a fourth byte
// that is always 0xFF (the raster code ignores it and must write 0xFF).
#include <QImage>
#include <memory>

#include "platform/Canvas.h"

namespace vellumix {

class TQtCanvas;

class TBitmap32 {
public:
    TBitmap32();
    TBitmap32(int32_t Width, int32_t Height);
    TBitmap32(const TBitmap32& Other);
    TBitmap32& operator=(const TBitmap32& other);
    // Takes the pixels over and leaves other empty; the canvas is not carried along.
    TBitmap32(TBitmap32&& Other) noexcept;
    TBitmap32& operator=(TBitmap32&& other) noexcept;
    ~TBitmap32();

    int32_t Width() const;
    int32_t Height() const;
    bool Empty() const { return Width() == 0 || Height() == 0; }
    // Keeps the pixels that still fit; new pixels are black. The canvas stays valid.
    void SetSize(int32_t NewWidth, int32_t NewHeight);
    void Fill(TColor Color);

    // Outside the bitmap: clInvalidPixel, and writes are ignored.
    TColor Pixel(int32_t X, int32_t Y) const;
    void SetPixel(int32_t X, int32_t Y, TColor Color);

    uint8_t* ScanLine(int32_t Y);
    const uint8_t* ScanLine(int32_t Y) const;

    // Created on first use, lives as long as the bitmap, keeps its tools across SetSize.
    TCanvas& Canvas();

    // For the platform layer and image conversion. Read it at once or take a copy():
    // drawing goes on in the same buffer.
    const QImage& Image() const { return FImage; }

private:
    void FinishPainting() const;

    QImage FImage;
    std::unique_ptr<TQtCanvas> FCanvas;
};

// The 2 x 2 checker of selection handles: (0, 0) and (1, 1) black, the others white.
// Made once per module, shared read-only.
const std::shared_ptr<const TBitmap32>& HatchBrush();

}  // namespace vellumix
