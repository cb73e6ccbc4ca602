/*
 * Adds an outline, given by a colour and a width, to text objects and supplies the pen and text
 * steps for drawing it. The colour clNone switches the outline off throughout: the extent is not
 * widened, the canvas pen is clear and the hit pen drops its minimum width. SetLinePen returns the
 * pixel width that SetHitPen takes as its input. Stored fields follow those of the text object, in
 * the same order for saving and loading.
 */
#include "objects/BaseLineObject.h"

#include <algorithm>

#include "core/MathUtils.h"
#include "core/StreamUtils.h"
#include "platform/Bitmap.h"

namespace vellumix {

namespace {
// The hit map's outline is never thinner than this, in pixels.
constexpr int32_t MinHitPenWidth = 3;
}  // namespace

TBaseLineObject::TBaseLineObject() {
    // Link points that are already there are kept; only an empty list gets the two ends.
    if (LinkPoints.empty()) LinkPoints = {TFloatPoint{0, 0}, TFloatPoint{1, 1}};
}

void TBaseLineObject::SaveToStream(TBaseStream& Stream) const {
    TTextObject::SaveToStream(Stream);
    WriteInt32(Stream, LineWidth);
    WriteColor(Stream, LineColor);
}

void TBaseLineObject::LoadFromStream(TBaseStream& Stream, int32_t Version) {
    TTextObject::LoadFromStream(Stream, Version);
    LineWidth = ReadInt32(Stream);
    LineColor = ReadColor(Stream);
}

TPropertyValue TBaseLineObject::GetProperty(uint8_t Number) const {
    switch (Number) {
        case piLineWidth: return LineWidth;
        case piLineColor: return LineColor;
        default: return TTextObject::GetProperty(Number);
    }
}

void TBaseLineObject::SetProperty(uint8_t Number, const TPropertyValue& Value) {
    switch (Number) {
        case piLineWidth: LineWidth = Value.AsInteger(); break;
        case piLineColor: LineColor = Value.AsColor(); break;
        default: TTextObject::SetProperty(Number, Value);
    }
}

uint32_t TBaseLineObject::GetPropertyMask() const {
    return TTextObject::GetPropertyMask() | PropertyBit(piLineWidth) | PropertyBit(piLineColor);
}

void TBaseLineObject::GetExtent(TRect& Rect) const {
    Rect = Bounds;
    GrowByOutline(Rect);
}

void TBaseLineObject::GrowByOutline(TRect& Rect) const {
    if (LineColor == clNone) return;
    // Rounded up so that an odd width is fully covered: 5 gives 3, the default 666 gives 333. In
    // 64 bits, neither the + 1 nor the sums below can overflow before the clamp.
    const int64_t half = (int64_t(LineWidth) + 1) / 2;
    Rect = TRect{ClampToInt32(Rect.Left - half), ClampToInt32(Rect.Top - half), ClampToInt32(Rect.Right + half),
                 ClampToInt32(Rect.Bottom + half)};
}

void TBaseLineObject::ApplyClassDefaults() {
    // The field itself starts at 0, so an object built without this step, as in CloneAs, has no
    // width until Assign runs.
    LineWidth = DefaultLineWidth;
    Name = ClassDefaultName();
}

int32_t TBaseLineObject::SetLinePen(TCanvas& Canvas, const TDrawContext& Context) const {
    if (LineColor == clNone) {
        Canvas.Pen = TPen{TPenStyle::psClear, clBlack, 0};
        return 0;
    }
    // Only the horizontal scale counts: 666 units at a ScaleX of 0.01 give 6.66, hence 7 pixels.
    const int32_t width = Round(LineWidth * Context.ScaleX);
    Canvas.Pen = TPen{TPenStyle::psSolid, LineColor, width};
    return width;
}

void TBaseLineObject::SetHitPen(TCanvas& HitCanvas, int32_t HitColor, int32_t LinePenWidth) const {
    // With an outline, a 1 pixel pen becomes 3 here while a 5 pixel pen stays 5.
    const int32_t width = LineColor == clNone ? 0 : std::max(MinHitPenWidth, LinePenWidth);
    HitCanvas.Pen = TPen{TPenStyle::psSolid, static_cast<TColor>(HitColor), width};
}

void TBaseLineObject::DrawTextStep(TCanvas& Canvas, const TDrawContext& Context, int32_t HitColor) {
    if (!Text.empty()) {
        TTextObject::Draw(Canvas, Context, HitColor);
        return;
    }
    // The context is copied because the caller's must keep its hit map for the other drawing
    // steps.
    TDrawContext withoutHits = Context;
    withoutHits.HitMap = nullptr;
    TTextObject::Draw(Canvas, withoutHits, HitColor);
}

void TBaseLineObject::DrawLabelBox(TCanvas& Canvas, const TDrawContext& Context, int32_t HitColor) {
    if (Text.empty()) return;
    Canvas.Brush.SetSolid(clWhite);
    Canvas.FillRect(TextRect);
    TTextObject::Draw(Canvas, Context, HitColor);
}

}  // namespace vellumix
