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
#include <unordered_map>

#include "platform/Canvas.h"

class QPaintDevice;
class QPainterPath;

namespace vellumix {

class TQtCanvas : public TCanvas {
public:
    // The device must outlive the canvas (or the next EndPaint).
    explicit TQtCanvas(QPaintDevice& device);
    ~TQtCanvas() override;

    using TCanvas::Ellipse;
    using TCanvas::Rectangle;

    void Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    void Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    void RoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom,
                   int32_t cornerWidth, int32_t cornerHeight) override;
    void Polygon(std::span<const TPoint> points) override;
    void Polyline(std::span<const TPoint> points) override;
    void MoveTo(int32_t x, int32_t y) override;
    void LineTo(int32_t x, int32_t y) override;
    TPoint PenPos() const override { return penPos_; }

    void FillRect(const TRect& rect) override;
    void FrameRect(const TRect& rect) override;
    void DrawFocusRect(const TRect& rect) override;

    TColor Pixel(int32_t x, int32_t y) const override;
    void SetPixel(int32_t x, int32_t y, TColor color) override;

    void TextOut(int32_t x, int32_t y, const std::string& text) override;
    TSize TextExtent(const std::string& text) override;
    TTextMetric GetTextMetrics() override;
    void SetTextAlign(uint32_t align) override { textAlign_ = align; }
    uint32_t GetTextAlign() const override { return textAlign_; }

    void StretchDraw(const TRect& dest, const TBitmap32& bitmap, bool halftone) override;

    void SetWorldTransform(const TXForm& transform) override { transform_ = transform; }
    TXForm GetWorldTransform() const override { return transform_; }

    TRect ClipRect() const override;
    void SetClipRects(std::span<const TRect> rects) override;
    void ResetClip() override;

    // Ends painting so that the device may be resized or handed on; the next drawing
    // call begins again with the same tools.
    void EndPaint();

private:
    // A rectangle with elliptic corners of radii Rx, Ry (0: square; half the size: an
    // ellipse), in device pixel-centre coordinates, its edges included.
    struct TBox {
        double Left, Top, Right, Bottom, Rx, Ry;
        TBox Grown(double d) const;
        bool Span(int32_t y, int32_t& a, int32_t& b) const;
    };

    // The Qt font made for the last TFont drawn or measured with.
    struct FontState {
        TFont key;
        QFont font;
        QFontMetrics metrics;  // on this device: measuring and drawing agree
        bool symbol = false;
        TTextMetric metric;
        // Advances of the strings measured in this font: shaping is the costliest part of
        // measuring, and a drawing measures the same words again and again.
        std::unordered_map<std::string, int32_t> advances;
    };

    QPainter* Painter();
    void ApplyClip();
    QImage* RasterImage() const;
    bool HasTranslationOnly() const;
    TPoint ToDevice(int32_t x, int32_t y) const;
    QPainterPath ToDevicePath(const QPainterPath& logical) const;

    bool PenVisible() const;
    int32_t PenWidth() const;
    QBrush FillBrush() const;
    bool OpaqueBackground() const { return Brush.Style == TBrushStyle::bsSolid; }

    void FillDevicePath(const QPainterPath& path, const QBrush& brush);
    void FillDeviceRect(int32_t left, int32_t top, int32_t right, int32_t bottom,
                        const QBrush& brush);
    void FillDeviceRects(std::span<const QRect> rects, const QBrush& brush);
    void FillLogicalRect(int32_t left, int32_t top, int32_t right, int32_t bottom,
                         const QBrush& brush);
    void StrokeCurve(const QPainterPath& centreline);
    void StrokeHairline(const QPainterPath& devicePath);
    void FillBox(const TBox& outer, const TBox* inner, const QBrush& brush);
    void DrawBox(int32_t left, int32_t top, int32_t right, int32_t bottom, double rx, double ry);
    void StrokeCosmeticPolyline(std::span<const TPoint> devicePoints, bool closed,
                                bool includeLast);
    void StrokeWidePolyline(std::span<const TPoint> points, bool closed);

    FontState& CurrentFont();
    // The advance of text in the current font.
    int32_t Advance(const std::string& text);
    QString Decode(const std::string& text) const;

    QPaintDevice& device_;
    // Bitmaps get exact pixel runs; other devices get Qt paths.
    bool rasterDevice_;
    std::unique_ptr<QPainter> painter_;
    TPoint penPos_;
    uint32_t textAlign_ = TA_LEFT | TA_TOP;
    TXForm transform_;
    int64_t dashPhase_ = 0;
    std::unique_ptr<FontState> font_;
    // In device pixels; kept here because painting may end and begin again.
    std::optional<QRegion> clip_;
};

}  // namespace vellumix
