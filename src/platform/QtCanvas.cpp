#include "platform/QtCanvas.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPolygonF>
#include <algorithm>
#include <array>
#include <cmath>
#include <climits>
#include <cstdlib>
#include <vector>

#include "core/MathUtils.h"
#include "platform/Bitmap.h"
#include "platform/QtConvert.h"

// Geometry model. Figures are built in "pixel-centre" coordinates, where the integer
// point (x, y) is the centre of pixel (x, y); Qt's aliased rasteriser fills a pixel when
// its centre lies inside a path given in edge coordinates, so device paths are shifted by
// half a pixel just before filling. A centre exactly on an edge belongs to the figure
// when the edge is a left or top one. In this model:
// - a figure's outline runs through the pixel centres from (left, top) to
//   (right - 1, bottom - 1), and its fill is what lies inside that outline, which puts
//   the right and bottom edge one pixel inside the given rectangle;
// - a pen of width w covers the pixels whose centres lie within w / 2 of the outline, so
//   wide pens straddle it;
// - rectangles, ellipses and round rectangles are computed as pixel runs row by row
//   (their outline as the ring between the figure grown and shrunk by half the pen);
// - one-pixel lines are stepped pixel by pixel in device space, leaving out the end.
// Under a rotating or scaling world transform figures become Qt paths and are filled
// by the same centre rule.

namespace vellumix {

namespace {

constexpr double kHalfPixel = 0.5;
// Qt resolves a pixel centre lying exactly on an edge towards the right and bottom; the
// convention here is the other way round (a left or top edge includes the pixel, a right
// or bottom edge excludes it), so paths are nudged up and left by the finest step of
// Qt's aliased rasteriser (1/64 pixel), which moves nothing but exact ties.
constexpr double kTieNudge = 1.0 / 64;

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
bool DashOn(std::span<const int32_t> pattern, int64_t phase) {
    int32_t period = 0;
    for (int32_t run : pattern) period += run;
    int64_t pos = phase % period;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pos < pattern[i]) return i % 2 == 0;
        pos -= pattern[i];
    }
    return false;
}

// Collects the pixels of one-pixel strokes as horizontal or vertical runs, so that long
// lines cost one rectangle per run rather than one per pixel.
class TRunCollector {
public:
    void Add(int32_t x, int32_t y) {
        if (!runs_.empty()) {
            QRect& last = runs_.back();
            if (last.height() == 1 && last.top() == y) {
                if (last.right() + 1 == x) return last.setRight(x);
                if (last.left() - 1 == x) return last.setLeft(x);
            }
            if (last.width() == 1 && last.left() == x) {
                if (last.bottom() + 1 == y) return last.setBottom(y);
                if (last.top() - 1 == y) return last.setTop(y);
            }
        }
        runs_.emplace_back(x, y, 1, 1);
    }
    std::span<const QRect> Runs() const { return runs_; }

private:
    std::vector<QRect> runs_;
};

// Steps from a to b on the major axis, leaving out b; the minor axis moves once the true
// line has passed the middle between two pixels. Only the steps whose major coordinate
// lies inside `visible` are handed to plot(x, y, step), so that a line running far off
// the device costs no more than its visible part. Returns the number of steps.
template <typename Plot>
int64_t StepLine(TPoint a, TPoint b, const QRect& visible, Plot&& plot) {
    int64_t dx = std::abs(int64_t(b.X) - a.X), dy = std::abs(int64_t(b.Y) - a.Y);
    bool xMajor = dx >= dy;
    int64_t major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    if (major == 0) return 0;
    int64_t majorStart = xMajor ? a.X : a.Y, minorStart = xMajor ? a.Y : a.X;
    int64_t majorSign = (xMajor ? b.X >= a.X : b.Y >= a.Y) ? 1 : -1;
    int64_t minorSign = (xMajor ? b.Y >= a.Y : b.X >= a.X) ? 1 : -1;
    int64_t lo = xMajor ? visible.left() : visible.top();
    int64_t hi = (xMajor ? visible.right() : visible.bottom()) + 1;
    int64_t first = majorSign > 0 ? lo - majorStart : majorStart - hi + 1;
    int64_t last = majorSign > 0 ? hi - majorStart : majorStart - lo + 1;
    first = std::max<int64_t>(first, 0);
    last = std::min(last, major);
    for (int64_t k = first; k < last; ++k) {
        // Minor steps taken before step k: how often the error passed half a pixel.
        // 128 bits: both factors may come close to 2^32 on a line across the whole range.
        __int128 excess = __int128(2) * k * minor - major;
        int64_t m = excess <= 0 ? 0 : int64_t((excess + 2 * major - 1) / (2 * major));
        int64_t p = majorStart + majorSign * k, q = minorStart + minorSign * m;
        plot(int32_t(xMajor ? p : q), int32_t(xMajor ? q : p), k);
    }
    return major;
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

TQtCanvas::TBox TQtCanvas::TBox::Grown(double d) const {
    return {Left - d, Top - d, Right + d, Bottom + d, std::max(Rx + d, 0.0), std::max(Ry + d, 0.0)};
}

// Pixels a..b-1 of row y: centres from the left boundary on, up to but not including the
// right one.
bool TQtCanvas::TBox::Span(int32_t y, int32_t& a, int32_t& b) const {
    double t = 0;
    if (Ry > 0 && y < Top + Ry) t = (Top + Ry - y) / Ry;
    else if (Ry > 0 && y > Bottom - Ry) t = (y - (Bottom - Ry)) / Ry;
    if (t > 1) return false;
    double inset = Rx * (1 - std::sqrt(std::max(0.0, 1 - t * t)));
    a = int32_t(std::ceil(Left + inset));
    b = int32_t(std::ceil(Right - inset));
    return a < b;
}

namespace {

QPainter::CompositionMode RasterOpComposition(TCopyMode mode) {
    switch (mode) {
    case TCopyMode::cmSrcCopy: break;
    case TCopyMode::cmSrcPaint: return QPainter::RasterOp_SourceOrDestination;
    case TCopyMode::cmSrcAnd: return QPainter::RasterOp_SourceAndDestination;
    case TCopyMode::cmSrcInvert: return QPainter::RasterOp_SourceXorDestination;
    case TCopyMode::cmSrcErase: return QPainter::RasterOp_SourceAndNotDestination;
    case TCopyMode::cmNotSrcCopy: return QPainter::RasterOp_NotSource;
    case TCopyMode::cmNotSrcErase: return QPainter::RasterOp_NotSourceAndNotDestination;
    case TCopyMode::cmMergePaint: return QPainter::RasterOp_NotSourceOrDestination;
    case TCopyMode::cmDstInvert: return QPainter::RasterOp_NotDestination;
    }
    return QPainter::CompositionMode_SourceOver;
}

}  // namespace

TQtCanvas::TQtCanvas(QPaintDevice& device)
    : device_(device),
      rasterDevice_(device.devType() == QInternal::Image || device.devType() == QInternal::Pixmap) {}

TQtCanvas::~TQtCanvas() { EndPaint(); }

void TQtCanvas::EndPaint() {
    if (painter_) {
        painter_->end();
        painter_.reset();
    }
}

QPainter* TQtCanvas::Painter() {
    if (!painter_) {
        // An empty bitmap cannot be painted on; everything drawn there is dropped.
        if (rasterDevice_ && (device_.width() <= 0 || device_.height() <= 0)) return nullptr;
        painter_ = std::make_unique<QPainter>();
        if (!painter_->begin(&device_)) {
            painter_.reset();
            return nullptr;
        }
        painter_->setRenderHint(QPainter::Antialiasing, false);
        painter_->setRenderHint(QPainter::TextAntialiasing, true);
        ApplyClip();
    }
    return painter_.get();
}

void TQtCanvas::ApplyClip() {
    if (!painter_) return;
    if (!clip_) {
        painter_->setClipping(false);
        return;
    }
    QTransform transform = painter_->transform();
    painter_->resetTransform();
    // A painter that clipped before takes an empty region for no clipping at all: a pixel
    // off the surface clips everything away as meant.
    painter_->setClipRegion(clip_->isEmpty() ? QRegion(-2, -2, 1, 1) : *clip_);
    painter_->setTransform(transform);
}

void TQtCanvas::SetClipRects(std::span<const TRect> rects) {
    std::vector<QRegion> parts;
    QTransform transform = ToQTransform(transform_);
    for (const TRect& r : rects) {
        if (r.IsEmpty()) continue;
        if (HasTranslationOnly()) {
            TPoint a = ToDevice(r.Left, r.Top);
            parts.emplace_back(a.X, a.Y, r.Right - r.Left, r.Bottom - r.Top);
        } else {
            QPolygonF corners(QRectF(r.Left, r.Top, double(r.Right) - r.Left, double(r.Bottom) - r.Top));
            // Regions of polygons are built row by row: only the rows of the device.
            QPolygonF mapped = transform.map(corners).intersected(
                QPolygonF(QRectF(-1, -1, device_.width() + 2.0, device_.height() + 2.0)));
            parts.emplace_back(mapped.toPolygon(), Qt::WindingFill);
        }
    }
    clip_ = UnitedRegions(parts);
    ApplyClip();
}

void TQtCanvas::ResetClip() {
    clip_.reset();
    ApplyClip();
}

QImage* TQtCanvas::RasterImage() const {
    return device_.devType() == QInternal::Image ? static_cast<QImage*>(&device_) : nullptr;
}

bool TQtCanvas::HasTranslationOnly() const {
    // A shift that carries points near the end of the int32 range takes the general path,
    // whose device coordinates are doubles.
    constexpr double kMaxIntegerShift = 1 << 28;
    return transform_.eM11 == 1 && transform_.eM12 == 0 && transform_.eM21 == 0 && transform_.eM22 == 1 &&
           std::abs(transform_.eDx) <= kMaxIntegerShift && std::abs(transform_.eDy) <= kMaxIntegerShift;
}

TPoint TQtCanvas::ToDevice(int32_t x, int32_t y) const {
    const TXForm& t = transform_;
    // A metafile's world transform can carry points beyond the int32 range; they saturate.
    return {RoundClamped(x * t.eM11 + y * t.eM21 + t.eDx), RoundClamped(x * t.eM12 + y * t.eM22 + t.eDy)};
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
    case TBrushStyle::bsHatch: {
        QImage cell(8, 8, QImage::Format_ARGB32_Premultiplied);
        QRgb line = ToQColor(Brush.Color).rgb();
        QRgb background = Brush.HatchBackground ? ToQColor(*Brush.HatchBackground).rgb() : 0;
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 8; ++x) cell.setPixel(x, y, HatchCovers(Brush.Hatch, x, y) ? line : background);
        return QBrush(cell);
    }
    case TBrushStyle::bsClear: break;
    }
    return QBrush();
}

void TQtCanvas::FillDevicePath(const QPainterPath& path, const QBrush& brush) {
    QPainter* painter = Painter();
    if (painter == nullptr || brush.style() == Qt::NoBrush) return;
    painter->resetTransform();
    painter->fillPath(path.translated(kHalfPixel - kTieNudge, kHalfPixel - kTieNudge), brush);
}

void TQtCanvas::FillDeviceRect(int32_t left, int32_t top, int32_t right, int32_t bottom,
                               const QBrush& brush) {
    QPainter* painter = Painter();
    if (painter == nullptr || brush.style() == Qt::NoBrush || right <= left || bottom <= top) return;
    painter->resetTransform();
    painter->fillRect(QRect(left, top, right - left, bottom - top), brush);
}

// In one call: the raster engine's set-up for each fill outweighs filling a run of a few
// pixels.
void TQtCanvas::FillDeviceRects(std::span<const QRect> rects, const QBrush& brush) {
    QPainter* painter = Painter();
    if (painter == nullptr || brush.style() == Qt::NoBrush || rects.empty()) return;
    painter->resetTransform();
    const QPen pen = painter->pen();
    const QBrush previous = painter->brush();
    painter->setPen(Qt::NoPen);
    painter->setBrush(brush);
    painter->drawRects(rects.data(), int(rects.size()));
    painter->setPen(pen);
    painter->setBrush(previous);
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
    if (!rasterDevice_) {
        QPainterPath path(QPointF(devicePoints[0].X, devicePoints[0].Y));
        for (const TPoint& p : devicePoints.subspan(1)) path.lineTo(p.X, p.Y);
        if (closed) path.closeSubpath();
        StrokeHairline(path);
        return;
    }
    std::span<const int32_t> dashes = DashPattern(Pen.Style);
    TRunCollector on, off;
    const QRect visible(0, 0, device_.width(), device_.height());
    auto plot = [&](int32_t x, int32_t y, int64_t step) {
        // Pixels off the device are dropped here: near the ends of the int32 range a run
        // of them could not even be described.
        if (!visible.contains(x, y)) return;
        if (dashes.empty() || DashOn(dashes, dashPhase_ + step)) on.Add(x, y);
        else off.Add(x, y);
    };
    size_t n = devicePoints.size();
    for (size_t i = 0; i + 1 < n; ++i) dashPhase_ += StepLine(devicePoints[i], devicePoints[i + 1], visible, plot);
    if (closed && n > 1) dashPhase_ += StepLine(devicePoints[n - 1], devicePoints[0], visible, plot);
    if (!closed && includeLast) plot(devicePoints[n - 1].X, devicePoints[n - 1].Y, 0);
    if (OpaqueBackground()) FillDeviceRects(off.Runs(), QBrush(ToQColor(Brush.Color)));
    FillDeviceRects(on.Runs(), QBrush(ToQColor(Pen.Color)));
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
    if (!rasterDevice_) {
        StrokeHairline(device);
        return;
    }
    std::span<const int32_t> dashes = DashPattern(Pen.Style);
    if (!dashes.empty() && OpaqueBackground())
        FillDevicePath(StrokeOutline(device, 1), QBrush(ToQColor(Brush.Color)));
    FillDevicePath(StrokeOutline(device, 1, dashes), QBrush(ToQColor(Pen.Color)));
}

// Vector devices (printer, PDF, SVG) get the thinnest line they can draw, dashed like
// the screen's, rather than stair steps of pixel runs.
void TQtCanvas::StrokeHairline(const QPainterPath& devicePath) {
    QPainter* painter = Painter();
    if (painter == nullptr) return;
    QPen pen(ToQColor(Pen.Color), 0);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    std::span<const int32_t> dashes = DashPattern(Pen.Style);
    if (!dashes.empty()) {
        QList<qreal> pattern;
        for (int32_t run : dashes) pattern.append(run);
        pen.setDashPattern(pattern);
    }
    painter->resetTransform();
    if (OpaqueBackground()) {
        painter->setBackgroundMode(Qt::OpaqueMode);
        painter->setBackground(QBrush(ToQColor(Brush.Color)));
    }
    painter->strokePath(devicePath.translated(kHalfPixel, kHalfPixel), pen);
    painter->setBackgroundMode(Qt::TransparentMode);
}

// Row by row: the pixels of each row whose centres lie in outer but not in inner, as
// rectangles that grow downwards while consecutive rows repeat the same runs.
void TQtCanvas::FillBox(const TBox& outer, const TBox* inner, const QBrush& brush) {
    if (brush.style() == Qt::NoBrush) return;
    // Buffers reused from row to row: a figure has as many rows as pixels in height.
    std::vector<QRect> open, runs, next, done;
    auto flush = [&](int32_t y) {
        next.clear();
        for (QRect& run : runs) {
            auto same = std::find_if(open.begin(), open.end(), [&](const QRect& r) {
                return r.left() == run.left() && r.right() == run.right() && r.bottom() == y - 1;
            });
            if (same != open.end()) {
                same->setBottom(y);
                next.push_back(*same);
                same->setWidth(0);
            } else {
                next.push_back(run);
            }
        }
        for (const QRect& r : open)
            if (r.width() > 0) done.push_back(r);
        open.swap(next);
        runs.clear();
    };
    // Rows off the device are not computed at all (a zoomed-in figure may be huge).
    double top = std::max(outer.Top, -1.0), bottom = std::min(outer.Bottom, double(device_.height()) + 1);
    int32_t firstRow = int32_t(std::ceil(top)), endRow = int32_t(std::ceil(bottom));
    // Runs are cut to the device (and a pixel beyond) for the same reason.
    const int32_t minX = -1, maxX = device_.width() + 1;
    for (int32_t y = firstRow; y < endRow; ++y) {
        int32_t a = 0, b = 0;
        if (outer.Span(y, a, b) && b > minX && a < maxX) {
            a = std::max(a, minX);
            b = std::min(b, maxX);
            int32_t ia = 0, ib = 0;
            if (inner != nullptr && y >= inner->Top && y < inner->Bottom && inner->Span(y, ia, ib)) {
                if (ia > a) runs.emplace_back(a, y, std::min(ia, b) - a, 1);
                if (ib < b) runs.emplace_back(std::max(ib, a), y, b - std::max(ib, a), 1);
            } else {
                runs.emplace_back(a, y, b - a, 1);
            }
        }
        flush(y);
    }
    flush(endRow);
    flush(endRow + 1);
    FillDeviceRects(done, brush);
}

void TQtCanvas::DrawBox(int32_t left, int32_t top, int32_t right, int32_t bottom, double rx, double ry) {
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    if (right == left || bottom == top) return;
    // Sizes in doubles: a zoomed-in figure may span more than an int32 can subtract.
    double width = double(right) - left - 1, height = double(bottom) - top - 1;
    if (!HasTranslationOnly() || !rasterDevice_) {
        QPainterPath path;
        QRectF box(left, top, width, height);
        if (rx > 0 && ry > 0) path.addRoundedRect(box, rx, ry, Qt::AbsoluteSize);
        else path.addRect(box);
        FillDevicePath(ToDevicePath(path), FillBrush());
        StrokeCurve(path);
        return;
    }
    TPoint origin = ToDevice(left, top);
    TBox box{double(origin.X), double(origin.Y), origin.X + width, origin.Y + height, rx, ry};
    FillBox(box, nullptr, FillBrush());
    if (!PenVisible()) return;
    if (Pen.Style != TPenStyle::psSolid && PenWidth() == 1) {
        TXForm saved = transform_;
        transform_ = {};
        QPainterPath path;
        QRectF device(box.Left, box.Top, width, height);
        if (rx > 0 && ry > 0) {
            path.addRoundedRect(device, rx, ry, Qt::AbsoluteSize);
            StrokeCurve(path);
        } else {
            auto clamp = [](double v) { return int32_t(std::clamp(v, double(INT32_MIN), double(INT32_MAX))); };
            std::array<TPoint, 4> corners = {TPoint{origin.X, origin.Y}, TPoint{clamp(box.Right), origin.Y},
                                             TPoint{clamp(box.Right), clamp(box.Bottom)},
                                             TPoint{origin.X, clamp(box.Bottom)}};
            dashPhase_ = 0;
            StrokeCosmeticPolyline(corners, true, false);
        }
        transform_ = saved;
        return;
    }
    double half = PenWidth() / 2.0;
    TBox inner = box.Grown(-half);
    FillBox(box.Grown(half), inner.Right > inner.Left && inner.Bottom > inner.Top ? &inner : nullptr,
            QBrush(ToQColor(Pen.Color)));
}

void TQtCanvas::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    DrawBox(left, top, right, bottom, 0, 0);
}

void TQtCanvas::Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    DrawBox(left, top, right, bottom, (std::abs(double(right) - left) - 1) / 2,
            (std::abs(double(bottom) - top) - 1) / 2);
}

// The corners are quarters of what Ellipse would draw in a cornerWidth x cornerHeight
// rectangle, so a round rectangle with the full size as corner is that ellipse.
void TQtCanvas::RoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom,
                          int32_t cornerWidth, int32_t cornerHeight) {
    double maxRx = (std::abs(double(right) - left) - 1) / 2, maxRy = (std::abs(double(bottom) - top) - 1) / 2;
    double rx = std::clamp((std::abs(cornerWidth) - 1) / 2.0, 0.0, std::max(maxRx, 0.0));
    double ry = std::clamp((std::abs(cornerHeight) - 1) / 2.0, 0.0, std::max(maxRy, 0.0));
    if (rx <= 0 || ry <= 0) rx = ry = 0;
    DrawBox(left, top, right, bottom, rx, ry);
}

void TQtCanvas::Polygon(std::span<const TPoint> points) {
    if (points.size() < 2) return;
    QPolygonF polygon;
    for (const TPoint& p : points) polygon << QPointF(p.X, p.Y);
    QPainterPath path;
    path.setFillRule(FillMode == TFillMode::fmWinding ? Qt::WindingFill : Qt::OddEvenFill);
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
    // Inverting pixels is a screen operation; printers and vector files have none.
    if (r.IsEmpty() || !rasterDevice_) return;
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
    // Off the device nothing is drawn; at the end of the int32 range p + 1 would not exist.
    if (p.X < 0 || p.Y < 0 || p.X >= device_.width() || p.Y >= device_.height()) return;
    FillDeviceRect(p.X, p.Y, p.X + 1, p.Y + 1, QBrush(ToQColor(color)));
}

void TQtCanvas::StretchDraw(const TRect& dest, const TBitmap32& bitmap, bool halftone) {
    int32_t width = dest.Right - dest.Left, height = dest.Bottom - dest.Top;
    if (bitmap.Empty() || width == 0 || height == 0) return;
    QImage image = bitmap.Image();
    if (width < 0 || height < 0) image = image.mirrored(width < 0, height < 0);
    QPainter* painter = Painter();
    if (painter == nullptr) return;
    QPainter::CompositionMode composition = QPainter::CompositionMode_SourceOver;
    if (painter->paintEngine()->hasFeature(QPaintEngine::RasterOpModes)) {
        composition = RasterOpComposition(CopyMode);
    } else if (CopyMode == TCopyMode::cmNotSrcCopy) {
        image.invertPixels();
    } else if (CopyMode == TCopyMode::cmDstInvert) {
        return;
    }
    QRect target(std::min(dest.Left, dest.Right), std::min(dest.Top, dest.Bottom), std::abs(width),
                 std::abs(height));
    painter->setTransform(ToQTransform(transform_));
    painter->setCompositionMode(composition);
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
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter->resetTransform();
}

TRect TQtCanvas::ClipRect() const {
    QRectF device(0, 0, device_.width(), device_.height());
    bool invertible = true;
    QTransform inverse = ToQTransform(transform_).inverted(&invertible);
    if (!invertible) return {};
    QRectF logical = inverse.mapRect(device);
    return {RoundClamped(logical.left()), RoundClamped(logical.top()), RoundClamped(logical.right()),
            RoundClamped(logical.bottom())};
}

}  // namespace vellumix
