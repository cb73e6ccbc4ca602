#include "platform/Bitmap.h"

#include <algorithm>
#include <cstring>

#include "platform/QtCanvas.h"
#include "platform/QtConvert.h"

namespace vellumix {

namespace {

constexpr QRgb kOpaqueBlack = 0xFF000000;

QImage NewImage(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return QImage();
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(kOpaqueBlack);
    return image;
}

}  // namespace

TBitmap32::TBitmap32() = default;

TBitmap32::TBitmap32(int32_t width, int32_t height) : image_(NewImage(width, height)) {}

// Deep copies: a painter draws into the buffer it began on, so no two bitmaps may share one.
TBitmap32::TBitmap32(const TBitmap32& other) : image_(other.image_.copy()) {}

TBitmap32& TBitmap32::operator=(const TBitmap32& other) {
    if (this != &other) {
        FinishPainting();
        image_ = other.image_.copy();
    }
    return *this;
}

TBitmap32::TBitmap32(TBitmap32&& other) noexcept {
    other.FinishPainting();
    image_.swap(other.image_);
}

TBitmap32& TBitmap32::operator=(TBitmap32&& other) noexcept {
    if (this != &other) {
        FinishPainting();
        other.FinishPainting();
        image_ = std::move(other.image_);
        other.image_ = QImage();
    }
    return *this;
}

TBitmap32::~TBitmap32() { FinishPainting(); }

int32_t TBitmap32::Width() const { return image_.width(); }
int32_t TBitmap32::Height() const { return image_.height(); }

void TBitmap32::SetSize(int32_t width, int32_t height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == Width() && height == Height()) return;
    FinishPainting();
    QImage resized = NewImage(width, height);
    int32_t rows = std::min(height, Height());
    size_t bytes = size_t(std::min(width, Width())) * 4;
    for (int32_t y = 0; y < rows; ++y)
        std::memcpy(resized.scanLine(y), image_.constScanLine(y), bytes);
    image_ = std::move(resized);
}

void TBitmap32::Fill(TColor color) {
    if (image_.isNull()) return;
    if (!image_.isDetached()) FinishPainting();
    image_.fill(ToQColor(color).rgb());
}

TColor TBitmap32::Pixel(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return clInvalidPixel;
    return FromQRgb(reinterpret_cast<const QRgb*>(image_.constScanLine(y))[x]);
}

void TBitmap32::SetPixel(int32_t x, int32_t y, TColor color) {
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return;
    reinterpret_cast<QRgb*>(ScanLine(y))[x] = qRgb(GetRValue(color), GetGValue(color), GetBValue(color));
}

uint8_t* TBitmap32::ScanLine(int32_t y) {
    // Writing into a buffer shared with a copy of the image detaches it; a painter still
    // on the old buffer must not go on drawing there.
    if (!image_.isDetached()) FinishPainting();
    return image_.scanLine(y);
}

const uint8_t* TBitmap32::ScanLine(int32_t y) const { return image_.constScanLine(y); }

TCanvas& TBitmap32::Canvas() {
    if (!canvas_) canvas_ = std::make_unique<TQtCanvas>(image_);
    return *canvas_;
}

void TBitmap32::FinishPainting() const {
    if (canvas_) canvas_->EndPaint();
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
