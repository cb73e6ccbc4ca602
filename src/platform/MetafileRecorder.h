#pragma once
// A canvas that records an enhanced metafile of everything drawn on it. The picture is
// width x height pixels of the screen; its frame is that size in hundredths of a
// millimetre at the screen's pixels per inch, so that the picture comes back at the
// same size in pixels.
#include <optional>

#include "platform/Metafile.h"
#include "platform/RecordingCanvas.h"

namespace vellumix {

class TMetafileCanvas : public TRecordingCanvas {
public:
    TMetafileCanvas(int32_t width, int32_t height);

    using TCanvas::Ellipse;
    using TCanvas::Rectangle;

    void Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    void Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    void RoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t cornerWidth,
                   int32_t cornerHeight) override;
    void Polygon(std::span<const TPoint> points) override;
    void Polyline(std::span<const TPoint> points) override;
    void MoveTo(int32_t x, int32_t y) override;
    void LineTo(int32_t x, int32_t y) override;
    void FillRect(const TRect& rect) override;
    void SetPixel(int32_t x, int32_t y, TColor color) override;
    void TextOut(int32_t x, int32_t y, const std::string& text) override;
    void StretchDraw(const TRect& dest, const TBitmap32& bitmap, bool halftone) override;
    void SetClipRects(std::span<const TRect> rects) override;
    void ResetClip() override;

    // Ends the recording: the metafile of everything drawn. Drawing afterwards starts
    // nothing new; a second call gives the same picture.
    TMetafile EndRecording();

private:
    enum Slot : uint32_t { PenSlot = 1, BrushSlot = 2, FontSlot = 3, SlotCount = 4 };

    void Begin(uint32_t type);
    void End();
    void Rect32(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void Points32(std::span<const TPoint> points);
    void Bounds(std::span<const TPoint> points);
    void UInt32Record(uint32_t type, uint32_t value);
    void Replace(Slot slot, uint32_t stock);
    void UsePen(const TPen& pen);
    void UseBrush(const TBrush& brush);
    void UseFont();
    void UseTransform();
    void UseBackground();
    void UseTools(bool pen, bool brush);
    void UseFillMode(TFillMode mode);

    TByteWriter out_;
    size_t recordStart_ = 0;
    uint32_t records_ = 0;
    std::optional<TMetafile> result_;
    std::optional<TPen> pen_;
    std::optional<TBrush> brush_;
    std::optional<TFont> font_;
    std::optional<TColor> textColor_, bkColor_;
    std::optional<uint32_t> bkMode_, textAlign_, stretchMode_, polyFillMode_;
    TXForm recordedTransform_;
};

}  // namespace vellumix
