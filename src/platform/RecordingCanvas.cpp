#include "platform/RecordingCanvas.h"

#include <algorithm>
#include <cmath>

#include "core/MathUtils.h"
#include "platform/Bitmap.h"
#include "platform/MetafileDevice.h"
#include "platform/MetafileGeometry.h"

namespace vellumix {

uint32_t LogPenStyle(TPenStyle style) {
    switch (style) {
    case TPenStyle::psSolid: return gdi::PS_SOLID;
    case TPenStyle::psDash: return gdi::PS_DASH;
    case TPenStyle::psDot: return gdi::PS_DOT;
    case TPenStyle::psDashDot: return gdi::PS_DASHDOT;
    case TPenStyle::psDashDotDot: return gdi::PS_DASHDOTDOT;
    case TPenStyle::psClear: break;
    }
    return gdi::PS_NULL;
}

uint32_t LogBrushStyle(TBrushStyle style) {
    switch (style) {
    case TBrushStyle::bsSolid: return gdi::BS_SOLID;
    case TBrushStyle::bsHatch: return gdi::BS_HATCHED;
    case TBrushStyle::bsClear:
    case TBrushStyle::bsPattern: break;
    }
    return gdi::BS_NULL;
}

std::optional<TColor> BackgroundOf(const TBrush& brush) {
    if (brush.Style == TBrushStyle::bsSolid) return brush.Color;
    if (brush.Style == TBrushStyle::bsHatch) return brush.HatchBackground;
    return std::nullopt;
}

TRecordingCanvas::TRecordingCanvas(int32_t width, int32_t height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), measure_(std::make_unique<TBitmap32>(1, 1)) {}

TRecordingCanvas::~TRecordingCanvas() = default;

TCanvas& TRecordingCanvas::Measure() {
    TCanvas& canvas = measure_->Canvas();
    canvas.Font = Font;
    return canvas;
}

TSize TRecordingCanvas::TextExtent(const std::string& text) { return Measure().TextExtent(text); }

TTextMetric TRecordingCanvas::GetTextMetrics() { return Measure().GetTextMetrics(); }

void TRecordingCanvas::FrameRect(const TRect& r) {
    if (r.IsEmpty()) return;
    FillRect({r.Left, r.Top, r.Right, r.Top + 1});
    FillRect({r.Left, r.Bottom - 1, r.Right, r.Bottom});
    FillRect({r.Left, r.Top + 1, r.Left + 1, r.Bottom - 1});
    FillRect({r.Right - 1, r.Top + 1, r.Right, r.Bottom - 1});
}

void TRecordingCanvas::DrawFocusRect(const TRect& r) {
    if (r.IsEmpty()) return;
    auto dot = [&](int32_t x, int32_t y) {
        if ((x + y) % 2 == 0) SetPixel(x, y, clBlack);
    };
    for (int32_t x = r.Left; x < r.Right; ++x) {
        dot(x, r.Top);
        if (r.Bottom - 1 > r.Top) dot(x, r.Bottom - 1);
    }
    for (int32_t y = r.Top + 1; y < r.Bottom - 1; ++y) {
        dot(r.Left, y);
        if (r.Right - 1 > r.Left) dot(r.Right - 1, y);
    }
}

TRect TRecordingCanvas::ClipRect() const {
    if (transform_.IsIdentity()) return {0, 0, width_, height_};
    double det = Determinant(transform_);
    if (det == 0) return {};
    // The picture's corners taken back through the inverse transform.
    TXForm inverse{transform_.eM22 / det, -transform_.eM12 / det, -transform_.eM21 / det, transform_.eM11 / det, 0, 0};
    inverse.eDx = -(transform_.eDx * inverse.eM11 + transform_.eDy * inverse.eM21);
    inverse.eDy = -(transform_.eDx * inverse.eM12 + transform_.eDy * inverse.eM22);
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (TPointF corner : {TPointF{0, 0}, TPointF{double(width_), 0}, TPointF{0, double(height_)},
                           TPointF{double(width_), double(height_)}}) {
        TPointF p = Apply(inverse, corner);
        left = std::min(left, p.X), right = std::max(right, p.X);
        top = std::min(top, p.Y), bottom = std::max(bottom, p.Y);
    }
    return {RoundClamped(left), RoundClamped(top), RoundClamped(right), RoundClamped(bottom)};
}

}  // namespace vellumix
