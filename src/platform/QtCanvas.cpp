#include "platform/QtCanvas.h"

#include <QImage>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPolygonF>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "core/MathUtils.h"
#include "platform/Bitmap.h"
#include "platform/QtConvert.h"

// Geometry model. Figures are built in "pixel-centre" coordinates, where the integer
// point (x, y) is the centre of pixel (x, y); Qt's aliased rasteriser fills a pixel when
// its centre lies inside a path given in edge coordinates, so device paths are shifted by
// half a pixel just before filling. In this model:
// - a figure's outline runs through the pixel centres from (left, top) to
//   (right - 1, bottom - 1), and its fill is what lies inside that outline, which puts
//   the right and bottom edge one pixel inside the given rectangle;
// - a pen of width w covers the pixels whose centres lie within w / 2 of the outline, so
//   wide pens straddle it;
// - one-pixel lines are stepped pixel by pixel in device space, leaving out the end.

namespace vellumix {

namespace {

constexpr double kHalfPixel = 0.5;

// On and off runs in pixels; empty for a solid pen.
std::span<const int32_t> DashPattern(TPenStyle style) {
    static constexpr std::array<int32_t, 2> dash = {18, 6};
    static constexpr std::array<int32_t, 2> dot = {3, 3};
    static constexpr std::array<int32_t, 4> dashDot = {9, 6, 3, 6};
    static constexpr std::array<int32_t, 6> dashDotDot = {9, 3, 3, 3, 3, 3};
    switch (style) {
    case TPenStyle::psDash: return dash;
    case TPenStyle::psDot: return dot;
    case TPenStyle::psDashDot: return dashDot;
    case TPenStyle::psDashDotDot: return dashDotDot;
    default: return {};
    }
}

// Whether pixel number `phase` of a dashed stroke is in an "on" run.
bool DashOn(std::span<const int32_t> pattern, int32_t phase) {
    int32_t period = 0;
    for (int32_t run : pattern) period += run;
    int32_t pos = phase % period;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pos < pattern[i]) return i % 2 == 0;
        pos -= pattern[i];
    }
    return false;
}

// Collects the pixels of one-pixel strokes as horizontal runs, so that long lines cost
// one fill per run rather than one per pixel.
class TRunCollector {
public:
    void Add(int32_t x, int32_t y) {
        if (!runs_.empty()) {
            QRect& last = runs_.back();
            if (last.top() == y && last.right() + 1 == x) {
                last.setRight(x);
                return;
            }
            if (last.top() == y && last.left() - 1 == x) {
                last.setLeft(x);
                return;
            }
        }
        runs_.emplace_back(x, y, 1, 1);
    }
    void Paint(QPainter& painter, const QColor& color) const {
        for (const QRect& run : runs_) painter.fillRect(run, color);
    }
    bool Empty() const { return runs_.empty(); }

private:
    std::vector<QRect> runs_;
};

// Steps from a to b on the major axis, leaving out b; the minor axis moves when the
// true line has passed the middle between two pixels.
template <typename Plot>
void StepLine(TPoint a, TPoint b, Plot&& plot) {
    int32_t dx = std::abs(b.X - a.X), dy = std::abs(b.Y - a.Y);
    int32_t sx = b.X >= a.X ? 1 : -1, sy = b.Y >= a.Y ? 1 : -1;
    int32_t x = a.X, y = a.Y;
    if (dx >= dy) {
        int64_t e = 0;
        for (int32_t i = 0; i < dx; ++i) {
            plot(x, y);
            x += sx;
            e += dy;
            if (2 * e > dx) {
                y += sy;
                e -= dx;
            }
        }
    } else {
        int64_t e = 0;
        for (int32_t i = 0; i < dy; ++i) {
            plot(x, y);
            y += sy;
            e += dx;
            if (2 * e > dy) {
                x += sx;
                e -= dy;
            }
        }
    }
}

QPainterPath StrokeOutline(const QPainterPath& centreline, double width,
                           std::span<const int32_t> dashes = {}) {
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    if (!dashes.empty()) {
        stroker.setCapStyle(Qt::FlatCap);
        QList<qreal> pattern;
        for (int32_t run : dashes) pattern.append(run);
        stroker.setDashPattern(pattern);
    }
    return stroker.createStroke(centreline);
}

}  // namespace

TQtCanvas::TQtCanvas(QPaintDevice& device) : device_(device) {}

TQtCanvas::~TQtCanvas() { EndPaint(); }

void TQtCanvas::EndPaint() {
    if (painter_) {
        painter_->end();
        painter_.reset();
    }
}

QPainter* TQtCanvas::Painter() {
    if (!painter_) {
        // An empty device cannot be painted on; everything drawn there is dropped.
        if (device_.width() <= 0 || device_.height() <= 0) return nullptr;
        painter_ = std::make_unique<QPainter>();
        if (!painter_->begin(&device_)) {
            painter_.reset();
            return nullptr;
        }
        painter_->setRenderHint(QPainter::Antialiasing, false);
        painter_->setRenderHint(QPainter::TextAntialiasing, true);
    }
    return painter_.get();
}

QImage* TQtCanvas::RasterImage() const {
    return device_.devType() == QInternal::Image ? static_cast<QImage*>(&device_) : nullptr;
}

bool TQtCanvas::HasTranslationOnly() const {
    return transform_.eM11 == 1 && transform_.eM12 == 0 && transform_.eM21 == 0 && transform_.eM22 == 1;
}

TPoint TQtCanvas::ToDevice(int32_t x, int32_t y) const {
    const TXForm& t = transform_;
    return {Round(x * t.eM11 + y * t.eM21 + t.eDx), Round(x * t.eM12 + y * t.eM22 + t.eDy)};
}

QPainterPath TQtCanvas::ToDevicePath(const QPainterPath& logical) const {
    return transform_.IsIdentity() ? logical : ToQTransform(transform_).map(logical);
}

bool TQtCanvas::PenVisible() const { return Pen.Style != TPenStyle::psClear; }

int32_t TQtCanvas::PenWidth() const { return std::max(Pen.Width, 1); }

QBrush TQtCanvas::FillBrush() const {
    switch (Brush.Style) {
    case TBrushStyle::bsSolid: return QBrush(ToQColor(Brush.Color));
    case TBrushStyle::bsPattern:
        if (Brush.Pattern && !Brush.Pattern->Empty()) return QBrush(Brush.Pattern->Image());
        return QBrush();
    case TBrushStyle::bsClear: break;
    }
    return QBrush();
}

void TQtCanvas::FillDevicePath(const QPainterPath& path, const QBrush& brush) {
    QPainter* painter = Painter();
    if (painter == nullptr || brush.style() == Qt::NoBrush) return;
    painter->resetTransform();
    painter->fillPath(path.translated(kHalfPixel, kHalfPixel), brush);
}

void TQtCanvas::FillDeviceRect(int32_t left, int32_t top, int32_t right, int32_t bottom,
                               const QBrush& brush) {
    QPainter* painter = Painter();
    if (painter == nullptr || brush.style() == Qt::NoBrush || right <= left || bottom <= top) return;
    painter->resetTransform();
    painter->fillRect(QRect(left, top, right - left, bottom - top), brush);
}

// Pixels left..right-1 by top..bottom-1 in logical coordinates.
void TQtCanvas::FillLogicalRect(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                const QBrush& brush) {
    if (right <= left || bottom <= top) return;
    if (HasTranslationOnly()) {
        TPoint a = ToDevice(left, top);
        FillDeviceRect(a.X, a.Y, a.X + (right - left), a.Y + (bottom - top), brush);
        return;
    }
    QPainterPath path;
    path.addRect(QRectF(left - kHalfPixel, top - kHalfPixel, right - left, bottom - top));
    FillDevicePath(ToDevicePath(path), brush);
}

void TQtCanvas::StrokeCosmeticPolyline(std::span<const TPoint> devicePoints, bool closed,
                                       bool includeLast) {
    if (devicePoints.empty()) return;
    std::span<const int32_t> dashes = DashPattern(Pen.Style);
    TRunCollector on, off;
    auto plot = [&](int32_t x, int32_t y) {
        if (dashes.empty() || DashOn(dashes, dashPhase_)) on.Add(x, y);
        else off.Add(x, y);
        ++dashPhase_;
    };
    size_t n = devicePoints.size();
    for (size_t i = 0; i + 1 < n; ++i) StepLine(devicePoints[i], devicePoints[i + 1], plot);
    if (closed && n > 1) StepLine(devicePoints[n - 1], devicePoints[0], plot);
    if (!closed && includeLast) plot(devicePoints[n - 1].X, devicePoints[n - 1].Y);
    QPainter* painter = Painter();
    if (painter == nullptr) return;
    painter->resetTransform();
    if (OpaqueBackground()) off.Paint(*painter, ToQColor(Brush.Color));
    on.Paint(*painter, ToQColor(Pen.Color));
}

void TQtCanvas::StrokeWidePolyline(std::span<const TPoint> points, bool closed) {
    if (points.empty()) return;
    QPainterPath path(QPointF(points[0].X, points[0].Y));
    for (size_t i = 1; i < points.size(); ++i) path.lineTo(points[i].X, points[i].Y);
    if (closed) path.closeSubpath();
    FillDevicePath(ToDevicePath(StrokeOutline(path, PenWidth())), QBrush(ToQColor(Pen.Color)));
}

void TQtCanvas::StrokeCurve(const QPainterPath& centreline) {
    if (!PenVisible()) return;
    int32_t width = PenWidth();
    if (width > 1) {
        FillDevicePath(ToDevicePath(StrokeOutline(centreline, width)), QBrush(ToQColor(Pen.Color)));
        return;
    }
    // One-pixel pens stay one device pixel wide whatever the transform.
    QPainterPath device = ToDevicePath(centreline);
    std::span<const int32_t> dashes = DashPattern(Pen.Style);
    if (!dashes.empty() && OpaqueBackground())
        FillDevicePath(StrokeOutline(device, 1), QBrush(ToQColor(Brush.Color)));
    FillDevicePath(StrokeOutline(device, 1, dashes), QBrush(ToQColor(Pen.Color)));
}

void TQtCanvas::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    if (right == left || bottom == top) return;
    FillLogicalRect(left, top, right - 1, bottom - 1, FillBrush());
    if (!PenVisible()) return;
    std::array<TPoint, 4> corners = {
        TPoint{left, top}, TPoint{right - 1, top}, TPoint{right - 1, bottom - 1}, TPoint{left, bottom - 1}};
    if (PenWidth() > 1) {
        StrokeWidePolyline(corners, true);
        return;
    }
    if (HasTranslationOnly() && Pen.Style == TPenStyle::psSolid) {
        QBrush pen(ToQColor(Pen.Color));
        FillLogicalRect(left, top, right, top + 1, pen);
        FillLogicalRect(left, bottom - 1, right, bottom, pen);
        FillLogicalRect(left, top + 1, left + 1, bottom - 1, pen);
        FillLogicalRect(right - 1, top + 1, right, bottom - 1, pen);
        return;
    }
    std::array<TPoint, 4> device;
    for (size_t i = 0; i < corners.size(); ++i) device[i] = ToDevice(corners[i].X, corners[i].Y);
    dashPhase_ = 0;
    if (device[0] == device[2]) StrokeCosmeticPolyline(std::span(device).first(1), false, true);
    else StrokeCosmeticPolyline(device, true, false);
}

void TQtCanvas::Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    if (right == left || bottom == top) return;
    QPainterPath path;
    path.addEllipse(QRectF(left, top, right - 1 - left, bottom - 1 - top));
    FillDevicePath(ToDevicePath(path), FillBrush());
    StrokeCurve(path);
}

void TQtCanvas::RoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom,
                          int32_t cornerWidth, int32_t cornerHeight) {
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    if (right == left || bottom == top) return;
    QRectF box(left, top, right - 1 - left, bottom - 1 - top);
    double rx = std::clamp((std::abs(cornerWidth) - 1) / 2.0, 0.0, box.width() / 2);
    double ry = std::clamp((std::abs(cornerHeight) - 1) / 2.0, 0.0, box.height() / 2);
    if (rx <= 0 || ry <= 0) {
        Rectangle(left, top, right, bottom);
        return;
    }
    QPainterPath path;
    path.addRoundedRect(box, rx, ry, Qt::AbsoluteSize);
    FillDevicePath(ToDevicePath(path), FillBrush());
    StrokeCurve(path);
}

void TQtCanvas::Polygon(std::span<const TPoint> points) {
    if (points.size() < 2) return;
    QPolygonF polygon;
    for (const TPoint& p : points) polygon << QPointF(p.X, p.Y);
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addPolygon(polygon);
    path.closeSubpath();
    FillDevicePath(ToDevicePath(path), FillBrush());
    if (!PenVisible()) return;
    if (PenWidth() > 1) {
        StrokeWidePolyline(points, true);
        return;
    }
    std::vector<TPoint> device;
    device.reserve(points.size());
    for (const TPoint& p : points) device.push_back(ToDevice(p.X, p.Y));
    dashPhase_ = 0;
    StrokeCosmeticPolyline(device, true, false);
}

void TQtCanvas::Polyline(std::span<const TPoint> points) {
    if (points.size() < 2 || !PenVisible()) return;
    if (PenWidth() > 1) {
        StrokeWidePolyline(points, false);
        return;
    }
    std::vector<TPoint> device;
    device.reserve(points.size());
    for (const TPoint& p : points) device.push_back(ToDevice(p.X, p.Y));
    dashPhase_ = 0;
    StrokeCosmeticPolyline(device, false, false);
}

void TQtCanvas::MoveTo(int32_t x, int32_t y) {
    penPos_ = {x, y};
    dashPhase_ = 0;
}

void TQtCanvas::LineTo(int32_t x, int32_t y) {
    std::array<TPoint, 2> points = {penPos_, TPoint{x, y}};
    penPos_ = {x, y};
    if (!PenVisible()) return;
    if (PenWidth() > 1) {
        StrokeWidePolyline(points, false);
        return;
    }
    std::array<TPoint, 2> device = {ToDevice(points[0].X, points[0].Y), ToDevice(x, y)};
    StrokeCosmeticPolyline(device, false, false);
}

void TQtCanvas::FillRect(const TRect& rect) {
    FillLogicalRect(rect.Left, rect.Top, rect.Right, rect.Bottom, FillBrush());
}

void TQtCanvas::FrameRect(const TRect& r) {
    if (r.IsEmpty()) return;
    QBrush brush = FillBrush();
    FillLogicalRect(r.Left, r.Top, r.Right, r.Top + 1, brush);
    FillLogicalRect(r.Left, r.Bottom - 1, r.Right, r.Bottom, brush);
    FillLogicalRect(r.Left, r.Top + 1, r.Left + 1, r.Bottom - 1, brush);
    FillLogicalRect(r.Right - 1, r.Top + 1, r.Right, r.Bottom - 1, brush);
}

void TQtCanvas::DrawFocusRect(const TRect& r) {
    if (r.IsEmpty()) return;
    // Inverting every other pixel: white xor inverts, black xor keeps.
    static const QBrush checker = [] {
        QImage image(2, 2, QImage::Format_RGB32);
        image.setPixel(0, 0, 0xFFFFFFFF);
        image.setPixel(1, 1, 0xFFFFFFFF);
        image.setPixel(1, 0, 0xFF000000);
        image.setPixel(0, 1, 0xFF000000);
        return QBrush(image);
    }();
    QPainter* painter = Painter();
    if (painter == nullptr) return;
    painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    TPoint a = ToDevice(r.Left, r.Top);
    TPoint b = ToDevice(r.Right, r.Bottom);
    FillDeviceRect(a.X, a.Y, b.X, a.Y + 1, checker);
    if (b.Y - 1 > a.Y) FillDeviceRect(a.X, b.Y - 1, b.X, b.Y, checker);
    FillDeviceRect(a.X, a.Y + 1, a.X + 1, b.Y - 1, checker);
    if (b.X - 1 > a.X) FillDeviceRect(b.X - 1, a.Y + 1, b.X, b.Y - 1, checker);
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

TColor TQtCanvas::Pixel(int32_t x, int32_t y) const {
    const QImage* image = RasterImage();
    TPoint p = ToDevice(x, y);
    if (image == nullptr || !image->valid(p.X, p.Y)) return clInvalidPixel;
    return FromQRgb(image->pixel(p.X, p.Y));
}

void TQtCanvas::SetPixel(int32_t x, int32_t y, TColor color) {
    TPoint p = ToDevice(x, y);
    FillDeviceRect(p.X, p.Y, p.X + 1, p.Y + 1, QBrush(ToQColor(color)));
}

void TQtCanvas::StretchDraw(const TRect& dest, const TBitmap32& bitmap, bool halftone) {
    int32_t width = dest.Right - dest.Left, height = dest.Bottom - dest.Top;
    if (bitmap.Empty() || width == 0 || height == 0) return;
    QImage image = bitmap.Image();
    if (width < 0 || height < 0) image = image.mirrored(width < 0, height < 0);
    QRect target(std::min(dest.Left, dest.Right), std::min(dest.Top, dest.Bottom), std::abs(width),
                 std::abs(height));
    QPainter* painter = Painter();
    if (painter == nullptr) return;
    painter->setTransform(ToQTransform(transform_));
    if (halftone && HasTranslationOnly()) {
        // Averaging when shrinking, which the painter's smooth transform does not do.
        if (image.size() != target.size())
            image = image.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        painter->drawImage(target.topLeft(), image);
    } else {
        painter->setRenderHint(QPainter::SmoothPixmapTransform, halftone);
        painter->drawImage(QRectF(target), image);
        painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    }
    painter->resetTransform();
}

TRect TQtCanvas::ClipRect() const {
    QRectF device(0, 0, device_.width(), device_.height());
    bool invertible = true;
    QTransform inverse = ToQTransform(transform_).inverted(&invertible);
    if (!invertible) return {};
    QRectF logical = inverse.mapRect(device);
    return {Round(logical.left()), Round(logical.top()), Round(logical.right()), Round(logical.bottom())};
}

}  // namespace vellumix
