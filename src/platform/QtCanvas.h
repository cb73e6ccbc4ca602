#pragma once
// The canvas on any Qt paint device: bitmaps, and printer, PDF and SVG. On bitmaps
// figures are rasterised with exact pixel geometry (no smoothing); on other devices
// they are the same shapes as vector paths. Text and smooth stretching use Qt's own
// drawing.
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QRegion>
#include <memory>
#include <optional>
#include <string>

#include "platform/Canvas.h"
#include "platform/DirectFill.h"
#include "platform/ShapedTextCache.h"

class QPaintDevice;
class QPainterPath;

namespace vellumix {

class TQtCanvas : public TCanvas {
public:
    // The device must outlive the canvas (or the next EndPaint).
    explicit TQtCanvas(QPaintDevice& Device);
    ~TQtCanvas() override;

    using TCanvas::Ellipse;
    using TCanvas::Rectangle;

    void Rectangle(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) override;
    void Ellipse(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) override;
    void RoundRect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom,
                   int32_t CornerWidth, int32_t CornerHeight) override;
    void Polygon(std::span<const TPoint> Points) override;
    void Polyline(std::span<const TPoint> Points) override;
    void MoveTo(int32_t X, int32_t Y) override;
    void LineTo(int32_t X, int32_t Y) override;
    TPoint PenPos() const override { return FPenPos; }

    void FillRect(const TRect& Rect) override;
    void FrameRect(const TRect& Rect) override;
    void DrawFocusRect(const TRect& Rect) override;

    TColor Pixel(int32_t X, int32_t Y) const override;
    void SetPixel(int32_t X, int32_t Y, TColor Color) override;

    void TextOut(int32_t X, int32_t Y, const std::string& Text) override;
    TSize TextExtent(const std::string& Text) override;
    TTextMetric GetTextMetrics() override;
    void SetTextAlign(uint32_t Align) override { FTextAlign = Align; }
    uint32_t GetTextAlign() const override { return FTextAlign; }

    void StretchDraw(const TRect& Dest, const TBitmap32& Bitmap, bool Halftone) override;

    void SetWorldTransform(const TXForm& Transform) override { FTransform = Transform; }
    TXForm GetWorldTransform() const override { return FTransform; }

    TRect ClipRect() const override;
    void SetClipRects(std::span<const TRect> Rects) override;
    void ResetClip() override;

    // Ends painting so that the device may be resized or handed on; the next drawing
    // call begins again with the same tools.
    void EndPaint();
    // Begins painting now rather than at the first drawing call; false when the device
    // refuses. A print job starts so, since a printer only turns pages while painted on.
    bool BeginPaint() { return Painter() != nullptr; }

private:
    // A rectangle with elliptic corners of radii Rx, Ry (0: square; half the size: an
    // ellipse), in device pixel-centre coordinates, its edges included.
    struct TBox {
        double Left, Top, Right, Bottom, Rx, Ry;
        TBox Grown(double D) const;
        bool Span(int32_t Y, int32_t& A, int32_t& B) const;
    };

    // The Qt font made for the last TFont drawn or measured with.
    struct FontState {
        TFont key;
        QFont font;
        QFontMetrics metrics;  // on this device: measuring and drawing agree
        bool symbol = false;
        TTextMetric metric;
        TShapedTextCache shaped;
    };
    std::shared_ptr<FontState> MakeFontState() const;

    QPainter* Painter();
    void ApplyClip();
    QImage* RasterImage() const;
    bool HasTranslationOnly() const;
    TPoint ToDevice(int32_t X, int32_t Y) const;
    QPainterPath ToDevicePath(const QPainterPath& Logical) const;

    bool PenVisible() const;
    int32_t PenWidth() const;
    QBrush FillBrush() const;
    bool OpaqueBackground() const { return Brush.Style == TBrushStyle::bsSolid; }

    void FillDevicePath(const QPainterPath& Path, const QBrush& Brush);
    void FillDeviceRect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom,
                        const QBrush& Brush);
    void FillDeviceRects(std::span<const QRect> Rects, const QBrush& Brush);
    void FillDeviceRects(std::span<const QRect> Rects, TColor Color);
    // Aims FDirect at the bitmap in Color; false when the painter must fill instead.
    bool DirectTarget(TColor Color);
    void FillLogicalRect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom,
                         const QBrush& Brush);
    void StrokeCurve(const QPainterPath& Centreline);
    void StrokeHairline(const QPainterPath& DevicePath);
    void FillBox(const TBox& Outer, const TBox* Inner, const QBrush& Brush);
    void DrawBox(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom, double Rx, double Ry);
    void StrokeCosmeticPolyline(std::span<const TPoint> DevicePoints, bool Closed,
                                bool IncludeLast);
    void StrokeWidePolyline(std::span<const TPoint> Points, bool Closed);

    FontState& CurrentFont();
    // What the current font keeps of Text; nullptr for a text too long to keep.
    TShapedTextCache::TEntry* Shaped(const std::string& Text);
    // The advance of text in the current font.
    int32_t Advance(const std::string& Text);
    // Draws the kept glyphs of Text with its start on the baseline at (X, Baseline);
    // false when they would not give the very pixels the painter's own text drawing
    // gives, which then draws it.
    bool DrawShaped(const std::string& Text, TShapedTextCache::TEntry* Entry, int32_t X, int32_t Baseline);
    QString Decode(const std::string& Text) const;

    QPaintDevice& FDevice;
    // Bitmaps get exact pixel runs; other devices get Qt paths.
    bool FRasterDevice;
    std::unique_ptr<QPainter> FPainter;
    TPoint FPenPos;
    uint32_t FTextAlign = TA_LEFT | TA_TOP;
    TXForm FTransform;
    int64_t FDashPhase = 0;
    // Shared with the other canvases of the thread that draw in the same font.
    std::shared_ptr<FontState> FFont;
    // In device pixels; kept here because painting may end and begin again.
    std::optional<QRegion> FClip;
    // Solid fills of a bitmap device bypass the painter; kept in step with FClip.
    TDirectFill FDirect;
};

}  // namespace vellumix
