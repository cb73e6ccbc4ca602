#pragma once
// A canvas that writes a placeable Windows metafile. The format has no world transform
// and 16-bit coordinates, so every figure is taken through the canvas's transform here,
// in units fine enough to keep sub-pixel positions, and figures that the transform
// turns become polygons.
#include <array>
#include <optional>
#include <vector>

#include "core/Geometry.h"
#include "platform/MetafileBytes.h"
#include "platform/MetafileGeometry.h"
#include "platform/RecordingCanvas.h"

namespace vellumix {

// The 22-byte header that gives a Windows metafile its size, with its checksum.
std::vector<uint8_t> PlaceableHeader(const TRect& BoundingBox, uint16_t UnitsPerInch);

class TWmfCanvas : public TRecordingCanvas {
public:
    TWmfCanvas(int32_t PixelWidth, int32_t PixelHeight);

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

    // The placeable metafile of everything drawn.
    std::vector<uint8_t> Finish();

private:
    enum TObjectKind : uint8_t { PenObject, BrushObject, FontObject };

    void Begin(uint16_t Function);
    void End();
    void Word(int32_t Value);
    bool Turned() const { return FTransform.eM12 != 0 || FTransform.eM21 != 0; }
    TFloatPoint Map(double X, double Y) const;
    std::vector<TFloatPoint> Map(std::span<const TPoint> Points) const;
    void PointRecord(uint16_t Function, int32_t X, int32_t Y);
    int16_t Unit(double V) const;
    void BoxRecord(uint16_t Function, TFloatPoint A, TFloatPoint B);
    void PointsRecord(uint16_t Function, std::span<const TFloatPoint> Points);
    std::vector<TFloatPoint> Outline(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) const;
    void Replace(TObjectKind Kind);
    void UsePen(const TPen& Pen);
    void UseBrush(const TBrush& Brush);
    void UseFont();
    void UseBackground();
    void UseTools(bool WithPen, bool WithBrush);
    void Mode(uint16_t Function, std::optional<uint32_t>& Current, uint32_t Value);

    TByteWriter FOut;
    size_t FRecordStart = 0;
    uint32_t FMaxRecordWords = 0;
    int32_t FScale;  // file units per pixel
    std::vector<bool> FSlots;
    std::array<std::optional<uint16_t>, 3> FSelected;
    std::optional<TPen> FPen;
    std::optional<TBrush> FBrush;
    std::optional<TFont> FFont;
    std::optional<TXForm> FPenTransform, FFontTransform;
    std::optional<uint32_t> FTextColor, FBkColor, FBkMode, FTextAlignMode, FStretchMode, FPolyFillMode;
    bool FClipped = false;
};

}  // namespace vellumix
