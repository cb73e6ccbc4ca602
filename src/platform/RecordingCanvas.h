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
uint32_t LogPenStyle(TPenStyle style);
// The metafile style of a brush that is not a pattern.
uint32_t LogBrushStyle(TBrushStyle style);
// The colour text cells, gaps of dashes and hatches show under a brush; none: clear.
std::optional<TColor> BackgroundOf(const TBrush& brush);

class TRecordingCanvas : public TCanvas {
public:
    // Sizes below one pixel are taken as one.
    TRecordingCanvas(int32_t width, int32_t height);
    ~TRecordingCanvas() override;

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }

    using TCanvas::Ellipse;
    using TCanvas::Rectangle;

    TPoint PenPos() const override { return penPos_; }
    void FrameRect(const TRect& rect) override;
    // A metafile cannot invert what lies under it: the pixels the focus frame would
    // invert are set black.
    void DrawFocusRect(const TRect& rect) override;
    TColor Pixel(int32_t, int32_t) const override { return clInvalidPixel; }
    TSize TextExtent(const std::string& text) override;
    TTextMetric GetTextMetrics() override;
    void SetTextAlign(uint32_t align) override { textAlign_ = align; }
    uint32_t GetTextAlign() const override { return textAlign_; }
    void SetWorldTransform(const TXForm& transform) override { transform_ = transform; }
    TXForm GetWorldTransform() const override { return transform_; }
    TRect ClipRect() const override;

protected:
    // The screen canvas that measures text for this one.
    TCanvas& Measure();
    // Whether drawing with the pen (dashed) or the brush (hatched) shows the background.
    bool ShowsBackground(bool pen, bool brush) const {
        return (pen && Pen.Style != TPenStyle::psSolid && Pen.Style != TPenStyle::psClear) ||
               (brush && Brush.Style == TBrushStyle::bsHatch);
    }

    TPoint penPos_;
    uint32_t textAlign_ = TA_LEFT | TA_TOP;
    TXForm transform_;

private:
    int32_t width_;
    int32_t height_;
    std::unique_ptr<TBitmap32> measure_;
};

}  // namespace vellumix
