/*
 * Gives metafile writers the canvas parts that need no record format of their own: mapping pen and
 * brush styles to metafile constants, measuring text, composing frames and finding the drawable
 * area. Frames are broken down into FillRect and SetPixel calls, so they pass through the canvas's
 * own drawing methods. Measuring goes through a private one-pixel bitmap and leaves the world
 * transform out.
 */
#include "platform/RecordingCanvas.h"

#include <algorithm>
#include <cmath>

#include "core/MathUtils.h"
#include "platform/Bitmap.h"
#include "platform/MetafileDevice.h"
#include "platform/MetafileGeometry.h"

namespace vellumix {

uint32_t LogPenStyle(TPenStyle Style) {
    switch (Style) {
    case TPenStyle::psSolid: return gdi::PS_SOLID;
    case TPenStyle::psDash: return gdi::PS_DASH;
    case TPenStyle::psDot: return gdi::PS_DOT;
    case TPenStyle::psDashDot: return gdi::PS_DASHDOT;
    case TPenStyle::psDashDotDot: return gdi::PS_DASHDOTDOT;
    case TPenStyle::psClear: break;
    }
    // Reached by psClear, and by a value outside the enumeration.
    return gdi::PS_NULL;
}

uint32_t LogBrushStyle(TBrushStyle Style) {
    switch (Style) {
    case TBrushStyle::bsSolid: return gdi::BS_SOLID;
    case TBrushStyle::bsHatch: return gdi::BS_HATCHED;
    case TBrushStyle::bsClear:
    case TBrushStyle::bsPattern: break;
    }
    // A pattern brush ends here too, so a caller has to handle patterns before asking for a style.
    return gdi::BS_NULL;
}

std::optional<TColor> BackgroundOf(const TBrush& Brush) {
    if (Brush.Style == TBrushStyle::bsSolid) return Brush.Color;
    if (Brush.Style == TBrushStyle::bsHatch) return Brush.HatchBackground;
    return std::nullopt;
}

TRecordingCanvas::TRecordingCanvas(int32_t Width, int32_t Height)
    : FWidth(std::max(Width, 1)), FHeight(std::max(Height, 1)), FMeasure(std::make_unique<TBitmap32>(1, 1)) {}

TRecordingCanvas::~TRecordingCanvas() = default;

TCanvas& TRecordingCanvas::Measure() {
    TCanvas& canvas = FMeasure->Canvas();
    // Copied at each call because Font can be reassigned between measurements without notice.
    canvas.Font = Font;
    return canvas;
}

TSize TRecordingCanvas::TextExtent(const std::string& Text) { return Measure().TextExtent(Text); }

TTextMetric TRecordingCanvas::GetTextMetrics() { return Measure().GetTextMetrics(); }

void TRecordingCanvas::FrameRect(const TRect& R) {
    if (R.IsEmpty()) return;
    FillRect({R.Left, R.Top, R.Right, R.Top + 1});
    FillRect({R.Left, R.Bottom - 1, R.Right, R.Bottom});
    // The sides leave out the rows already filled: with Top 0 and Bottom 5 they cover rows 1 to 3.
    FillRect({R.Left, R.Top + 1, R.Left + 1, R.Bottom - 1});
    FillRect({R.Right - 1, R.Top + 1, R.Right, R.Bottom - 1});
}

void TRecordingCanvas::DrawFocusRect(const TRect& R) {
    if (R.IsEmpty()) return;
    auto dot = [&](int32_t X, int32_t Y) {
        // Parity of the absolute coordinates keeps the dots alternating around corners: from (0,
        // 0) to (4, 3), the top row gets x = 0 and 2, the right side (3, 1).
        if ((X + Y) % 2 == 0) SetPixel(X, Y, clBlack);
    };
    for (int32_t x = R.Left; x < R.Right; ++x) {
        dot(x, R.Top);
        // A frame one pixel high has a single row, which must not be dotted twice.
        if (R.Bottom - 1 > R.Top) dot(x, R.Bottom - 1);
    }
    for (int32_t y = R.Top + 1; y < R.Bottom - 1; ++y) {
        dot(R.Left, y);
        if (R.Right - 1 > R.Left) dot(R.Right - 1, y);
    }
}

TRect TRecordingCanvas::ClipRect() const {
    if (FTransform.IsIdentity()) return {0, 0, FWidth, FHeight};
    double det = Determinant(FTransform);
    // A transform that flattens the plane has no inverse, so the area is empty.
    if (det == 0) return {};
    // The picture's corners taken back through the inverse transform.
    TXForm inverse{FTransform.eM22 / det, -FTransform.eM12 / det, -FTransform.eM21 / det, FTransform.eM11 / det, 0, 0};
    // The shift uses the inverted matrix terms, so it comes after them. Scale 2 with shift 10
    // gives factor 0.5 and shift -5; a width of 100 then spans -5 to 45.
    inverse.eDx = -(FTransform.eDx * inverse.eM11 + FTransform.eDy * inverse.eM21);
    inverse.eDy = -(FTransform.eDx * inverse.eM12 + FTransform.eDy * inverse.eM22);
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (TFloatPoint corner : {TFloatPoint{0, 0}, TFloatPoint{double(FWidth), 0}, TFloatPoint{0, double(FHeight)},
                           TFloatPoint{double(FWidth), double(FHeight)}}) {
        TFloatPoint p = Apply(inverse, corner);
        left = std::min(left, p.X), right = std::max(right, p.X);
        top = std::min(top, p.Y), bottom = std::max(bottom, p.Y);
    }
    // Under rotation this is the bounding box, larger than the picture itself.
    return {RoundClamped(left), RoundClamped(top), RoundClamped(right), RoundClamped(bottom)};
}

}  // namespace vellumix
