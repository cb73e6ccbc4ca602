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
    TMetafileCanvas(int32_t Width, int32_t Height);

    using TCanvas::Ellipse;
    using TCanvas::Rectangle;

    void Rectangle(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) override;
    void Ellipse(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) override;
    void RoundRect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom, int32_t CornerWidth,
                   int32_t CornerHeight) override;
    void Polygon(std::span<const TPoint> Points) override;
    void Polyline(std::span<const TPoint> Points) override;
    void MoveTo(int32_t X, int32_t Y) override;
    void LineTo(int32_t X, int32_t Y) override;
    void FillRect(const TRect& Rect) override;
    void SetPixel(int32_t X, int32_t Y, TColor Color) override;
    void TextOut(int32_t X, int32_t Y, const std::string& Text) override;
    void StretchDraw(const TRect& Dest, const TBitmap32& Bitmap, bool Halftone) override;
    void SetClipRects(std::span<const TRect> Rects) override;
    void ResetClip() override;

    // Ends the recording: the metafile of everything drawn. Drawing afterwards starts
    // nothing new; a second call gives the same picture.
    TMetafile EndRecording();

private:
    enum TSlot : uint32_t { PenSlot = 1, BrushSlot = 2, FontSlot = 3, SlotCount = 4 };

    void Begin(uint32_t Type);
    void End();
    void Rect32(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom);
    void Points32(std::span<const TPoint> Points);
    void Bounds(std::span<const TPoint> Points);
    void UInt32Record(uint32_t Type, uint32_t Value);
    void Replace(TSlot Slot, uint32_t Stock);
    void UsePen(const TPen& Pen);
    void UseBrush(const TBrush& Brush);
    void UseFont();
    void UseTransform();
    void UseBackground();
    void UseTools(bool WithPen, bool WithBrush);
    void UseFillMode(TFillMode Mode);

    TByteWriter FOut;
    size_t FRecordStart = 0;
    uint32_t FRecords = 0;
    std::optional<TMetafile> FResult;
    std::optional<TPen> FPen;
    std::optional<TBrush> FBrush;
    std::optional<TFont> FFont;
    std::optional<TColor> FTextColor, FBkColor;
    std::optional<uint32_t> FBkMode, FTextAlign, FStretchMode, FPolyFillMode;
    TXForm FRecordedTransform;
};

}  // namespace vellumix
