/*
 * Pixels live in one 32-bit RGB QImage, and a canvas made on first request draws into that same
 * image. Because the painter and the direct pixel access meet in one buffer, the operations that
 * replace the image, or would detach it from a shared copy, first end painting through
 * FinishPainting. A size of zero or less in either direction gives a null image, whose width and
 * height of 0 make the bounds tests of Pixel and SetPixel turn every position away.
 */
#include "platform/Bitmap.h"

#include <algorithm>
#include <cstring>

#include "platform/QtCanvas.h"
#include "platform/QtConvert.h"

namespace vellumix {

namespace {

constexpr QRgb OpaqueBlack = 0xFF000000;

QImage NewImage(int32_t Width, int32_t Height) {
    if (Width <= 0 || Height <= 0) return QImage();
    QImage image(Width, Height, QImage::Format_RGB32);
    // QImage leaves fresh pixels uninitialised; the fill also sets the fourth byte of each to
    // 0xFF.
    image.fill(OpaqueBlack);
    return image;
}

}  // namespace

TBitmap32::TBitmap32() = default;

TBitmap32::TBitmap32(int32_t Width, int32_t Height) : FImage(NewImage(Width, Height)) {}

// Deep copies: a painter draws into the buffer it began on, so no two bitmaps may share one.
TBitmap32::TBitmap32(const TBitmap32& Other) : FImage(Other.FImage.copy()) {}

TBitmap32& TBitmap32::operator=(const TBitmap32& other) {
    if (this != &other) {
        FinishPainting();
        FImage = other.FImage.copy();
    }
    return *this;
}

TBitmap32::TBitmap32(TBitmap32&& Other) noexcept {
    Other.FinishPainting();
    // FImage is still null here, so the swap is what leaves the source empty.
    FImage.swap(Other.FImage);
}

TBitmap32& TBitmap32::operator=(TBitmap32&& other) noexcept {
    if (this != &other) {
        FinishPainting();
        other.FinishPainting();
        FImage = std::move(other.FImage);
        other.FImage = QImage();
    }
    return *this;
}

TBitmap32::~TBitmap32() { FinishPainting(); }

int32_t TBitmap32::Width() const { return FImage.width(); }
int32_t TBitmap32::Height() const { return FImage.height(); }

void TBitmap32::SetSize(int32_t NewWidth, int32_t NewHeight) {
    NewWidth = std::max(NewWidth, 0);
    NewHeight = std::max(NewHeight, 0);
    if (NewWidth == Width() && NewHeight == Height()) return;
    FinishPainting();
    QImage resized = NewImage(NewWidth, NewHeight);
    int32_t rows = std::min(NewHeight, Height());
    // Width() is still the old width. Going from 10 x 4 to 6 x 8 copies 4 rows of 24 bytes, and
    // the other rows stay black.
    size_t bytes = size_t(std::min(NewWidth, Width())) * 4;
    for (int32_t y = 0; y < rows; ++y)
        std::memcpy(resized.scanLine(y), FImage.constScanLine(y), bytes);
    FImage = std::move(resized);
}

void TBitmap32::Fill(TColor Color) {
    if (FImage.isNull()) return;
    // QImage::fill detaches a shared buffer, so the painter has to let go of the old one first.
    if (!FImage.isDetached()) FinishPainting();
    FImage.fill(ToQColor(Color).rgb());
}

TColor TBitmap32::Pixel(int32_t X, int32_t Y) const {
    if (X < 0 || Y < 0 || X >= Width() || Y >= Height()) return clInvalidPixel;
    return FromQRgb(reinterpret_cast<const QRgb*>(FImage.constScanLine(Y))[X]);
}

void TBitmap32::SetPixel(int32_t X, int32_t Y, TColor Color) {
    if (X < 0 || Y < 0 || X >= Width() || Y >= Height()) return;
    // Going through the non-const ScanLine ends painting when the buffer is shared; qRgb sets the
    // fourth byte to 0xFF.
    reinterpret_cast<QRgb*>(ScanLine(Y))[X] = qRgb(GetRValue(Color), GetGValue(Color), GetBValue(Color));
}

uint8_t* TBitmap32::ScanLine(int32_t Y) {
    // Writing into a buffer shared with a copy of the image detaches it; a painter still
    // on the old buffer must not go on drawing there.
    if (!FImage.isDetached()) FinishPainting();
    return FImage.scanLine(Y);
}

const uint8_t* TBitmap32::ScanLine(int32_t Y) const { return FImage.constScanLine(Y); }

TCanvas& TBitmap32::Canvas() {
    if (!FCanvas) FCanvas = std::make_unique<TQtCanvas>(FImage);
    return *FCanvas;
}

void TBitmap32::FinishPainting() const {
    if (FCanvas) FCanvas->EndPaint();
}

const std::shared_ptr<const TBitmap32>& HatchBrush() {
    static const std::shared_ptr<const TBitmap32> hatch = [] {
        auto bitmap = std::make_shared<TBitmap32>(2, 2);
        bitmap->SetPixel(0, 0, clBlack);
        bitmap->SetPixel(1, 0, clWhite);
        bitmap->SetPixel(0, 1, clWhite);
        bitmap->SetPixel(1, 1, clBlack);
        return std::shared_ptr<const TBitmap32>(std::move(bitmap));
    }();
    return hatch;
}

}  // namespace vellumix
