#pragma once
// What the two metafile writers share: a canvas of a fixed size in pixels that measures
// text with the screen's fonts, cannot be read back, and keeps the tools it was last
// given so that each writer only records the changes.
#include <memory>
#include <optional>

#include "platform/Canvas.h"

namespace vellumix {

class TBitmap32;

// The metafile pen style of a canvas pen style.
uint32_t LogPenStyle(TPenStyle Style);
// The metafile style of a brush that is not a pattern.
uint32_t LogBrushStyle(TBrushStyle Style);
// The colour text cells, gaps of dashes and hatches show under a brush; none: clear.
std::optional<TColor> BackgroundOf(const TBrush& Brush);

class TRecordingCanvas : public TCanvas {
public:
    // Sizes below one pixel are taken as one.
    TRecordingCanvas(int32_t Width, int32_t Height);
    ~TRecordingCanvas() override;

    int32_t Width() const { return FWidth; }
    int32_t Height() const { return FHeight; }

    using TCanvas::Ellipse;
    using TCanvas::Rectangle;

    TPoint PenPos() const override { return FPenPos; }
    void FrameRect(const TRect& Rect) override;
    // A metafile cannot invert what lies under it: the pixels the focus frame would
    // invert are set black.
    void DrawFocusRect(const TRect& Rect) override;
    TColor Pixel(int32_t, int32_t) const override { return clInvalidPixel; }
    TSize TextExtent(const std::string& Text) override;
    TTextMetric GetTextMetrics() override;
    void SetTextAlign(uint32_t Align) override { FTextAlign = Align; }
    uint32_t GetTextAlign() const override { return FTextAlign; }
    void SetWorldTransform(const TXForm& Transform) override { FTransform = Transform; }
    TXForm GetWorldTransform() const override { return FTransform; }
    TRect ClipRect() const override;

protected:
    // The screen canvas that measures text for this one.
    TCanvas& Measure();
    // Whether drawing with the pen (dashed) or the brush (hatched) shows the background.
    bool ShowsBackground(bool WithPen, bool WithBrush) const {
        return (WithPen && Pen.Style != TPenStyle::psSolid && Pen.Style != TPenStyle::psClear) ||
               (WithBrush && Brush.Style == TBrushStyle::bsHatch);
    }

    TPoint FPenPos;
    uint32_t FTextAlign = TA_LEFT | TA_TOP;
    TXForm FTransform;

private:
    int32_t FWidth;
    int32_t FHeight;
    std::unique_ptr<TBitmap32> FMeasure;
};

}  // namespace vellumix
