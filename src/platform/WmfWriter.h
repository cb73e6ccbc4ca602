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
std::vector<uint8_t> PlaceableHeader(const TRect& boundingBox, uint16_t unitsPerInch);

class TWmfCanvas : public TRecordingCanvas {
public:
    TWmfCanvas(int32_t width, int32_t height);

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

    // The placeable metafile of everything drawn.
    std::vector<uint8_t> Finish();

private:
    enum Kind : uint8_t { PenObject, BrushObject, FontObject };

    void Begin(uint16_t function);
    void End();
    void Word(int32_t value);
    bool Turned() const { return transform_.eM12 != 0 || transform_.eM21 != 0; }
    TPointF Map(double x, double y) const;
    std::vector<TPointF> Map(std::span<const TPoint> points) const;
    void PointRecord(uint16_t function, int32_t x, int32_t y);
    int16_t Unit(double v) const;
    void BoxRecord(uint16_t function, TPointF a, TPointF b);
    void PointsRecord(uint16_t function, std::span<const TPointF> points);
    std::vector<TPointF> Outline(int32_t left, int32_t top, int32_t right, int32_t bottom) const;
    void Replace(Kind kind);
    void UsePen(const TPen& pen);
    void UseBrush(const TBrush& brush);
    void UseFont();
    void UseBackground();
    void UseTools(bool pen, bool brush);
    void Mode(uint16_t function, std::optional<uint32_t>& current, uint32_t value);

    TByteWriter out_;
    size_t recordStart_ = 0;
    uint32_t maxRecordWords_ = 0;
    int32_t scale_;  // file units per pixel
    std::vector<bool> slots_;
    std::array<std::optional<uint16_t>, 3> selected_;
    std::optional<TPen> pen_;
    std::optional<TBrush> brush_;
    std::optional<TFont> font_;
    std::optional<TXForm> penTransform_, fontTransform_;
    std::optional<uint32_t> textColor_, bkColor_, bkMode_, textAlignMode_, stretchMode_, polyFillMode_;
    bool clipped_ = false;
};

}  // namespace vellumix
