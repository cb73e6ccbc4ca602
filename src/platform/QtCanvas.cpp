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

constexpr double HalfPixel = 0.5;
// Qt resolves a pixel centre lying exactly on an edge towards the right and bottom; the
// convention here is the other way round (a left or top edge includes the pixel, a right
// or bottom edge excludes it), so paths are nudged up and left by the finest step of
// Qt's aliased rasteriser (1/64 pixel), which moves nothing but exact ties.
constexpr double TieNudge = 1.0 / 64;

// On and off runs in pixels; empty for a solid pen.
std::span<const int32_t> DashPattern(TPenStyle Style) {
    static constexpr std::array<int32_t, 2> dash = {18, 6};
    static constexpr std::array<int32_t, 2> dot = {3, 3};
    static constexpr std::array<int32_t, 4> dashDot = {9, 6, 3, 6};
    static constexpr std::array<int32_t, 6> dashDotDot = {9, 3, 3, 3, 3, 3};
    switch (Style) {
    case TPenStyle::psDash: return dash;
    case TPenStyle::psDot: return dot;
    case TPenStyle::psDashDot: return dashDot;
    case TPenStyle::psDashDotDot: return dashDotDot;
    default: return {};
    }
}

// Whether pixel number `Phase` of a dashed stroke is in an "on" run.
bool DashOn(std::span<const int32_t> Pattern, int64_t Phase) {
    int32_t period = 0;
    for (int32_t run : Pattern) period += run;
    int64_t pos = Phase % period;
    for (size_t i = 0; i < Pattern.size(); ++i) {
        if (pos < Pattern[i]) return i % 2 == 0;
        pos -= Pattern[i];
    }
    return false;
}

// Collects the pixels of one-pixel strokes as horizontal or vertical runs, so that long
// lines cost one rectangle per run rather than one per pixel.
class TRunCollector {
public:
    void Add(int32_t X, int32_t Y) {
        if (!FRuns.empty()) {
            QRect& last = FRuns.back();
            if (last.height() == 1 && last.top() == Y) {
                if (last.right() + 1 == X) return last.setRight(X);
                if (last.left() - 1 == X) return last.setLeft(X);
            }
            if (last.width() == 1 && last.left() == X) {
                if (last.bottom() + 1 == Y) return last.setBottom(Y);
                if (last.top() - 1 == Y) return last.setTop(Y);
            }
        }
        FRuns.emplace_back(X, Y, 1, 1);
    }
    std::span<const QRect> Runs() const { return FRuns; }

private:
    std::vector<QRect> FRuns;
};

// Steps from a to b on the major axis, leaving out b; the minor axis moves once the true
// line has passed the middle between two pixels. Only the steps whose major coordinate
// lies inside `Visible` are handed to Plot(x, y, step), so that a line running far off
// the device costs no more than its visible part. Returns the number of steps.
template <typename TPlot>
int64_t StepLine(TPoint A, TPoint B, const QRect& Visible, TPlot&& Plot) {
    int64_t dx = std::abs(int64_t(B.X) - A.X), dy = std::abs(int64_t(B.Y) - A.Y);
    bool xMajor = dx >= dy;
    int64_t major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    if (major == 0) return 0;
    int64_t majorStart = xMajor ? A.X : A.Y, minorStart = xMajor ? A.Y : A.X;
    int64_t majorSign = (xMajor ? B.X >= A.X : B.Y >= A.Y) ? 1 : -1;
    int64_t minorSign = (xMajor ? B.Y >= A.Y : B.X >= A.X) ? 1 : -1;
    int64_t lo = xMajor ? Visible.left() : Visible.top();
    int64_t hi = (xMajor ? Visible.right() : Visible.bottom()) + 1;
    int64_t first = majorSign > 0 ? lo - majorStart : majorStart - hi + 1;
    int64_t last = majorSign > 0 ? hi - majorStart : majorStart - lo + 1;
    first = std::max<int64_t>(first, 0);
    last = std::min(last, major);
    if (first >= last) return major;
    // Minor steps taken before step k: how often the error 2 k minor - major passed half a
    // pixel, that is the error divided by 2 major, rounded up. Computed once in 128 bits
    // (both factors may come close to 2^32 on a line across the whole range), then carried
    // from step to step as the remainder, which stays within (-2 major, 0] once positive.
    const __int128 excess = __int128(2) * first * minor - major;
    int64_t m = excess <= 0 ? 0 : int64_t((excess + 2 * major - 1) / (2 * major));
    int64_t remainder = int64_t(excess - __int128(2) * major * m);
    for (int64_t k = first; k < last; ++k) {
        int64_t p = majorStart + majorSign * k, q = minorStart + minorSign * m;
        Plot(int32_t(xMajor ? p : q), int32_t(xMajor ? q : p), k);
        remainder += 2 * minor;
        if (remainder > 0) {
            ++m;
            remainder -= 2 * major;
        }
    }
    return major;
}

QPainterPath StrokeOutline(const QPainterPath& Centreline, double Width,
                           std::span<const int32_t> Dashes = {}) {
    QPainterPathStroker stroker;
    stroker.setWidth(Width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    if (!Dashes.empty()) {
        stroker.setCapStyle(Qt::FlatCap);
        QList<qreal> pattern;
        for (int32_t run : Dashes) pattern.append(run);
        stroker.setDashPattern(pattern);
    }
    return stroker.createStroke(Centreline);
}

}  // namespace

TQtCanvas::TBox TQtCanvas::TBox::Grown(double D) const {
    return {Left - D, Top - D, Right + D, Bottom + D, std::max(Rx + D, 0.0), std::max(Ry + D, 0.0)};
}

// Pixels a..b-1 of row y: centres from the left boundary on, up to but not including the
// right one.
bool TQtCanvas::TBox::Span(int32_t Y, int32_t& A, int32_t& B) const {
    double t = 0;
    if (Ry > 0 && Y < Top + Ry) t = (Top + Ry - Y) / Ry;
    else if (Ry > 0 && Y > Bottom - Ry) t = (Y - (Bottom - Ry)) / Ry;
    if (t > 1) return false;
    double inset = Rx * (1 - std::sqrt(std::max(0.0, 1 - t * t)));
    A = int32_t(std::ceil(Left + inset));
    B = int32_t(std::ceil(Right - inset));
    return A < B;
}

namespace {

QPainter::CompositionMode RasterOpComposition(TCopyMode Mode) {
    switch (Mode) {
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

TQtCanvas::TQtCanvas(QPaintDevice& Device)
    : FDevice(Device),
      FRasterDevice(Device.devType() == QInternal::Image || Device.devType() == QInternal::Pixmap) {}

TQtCanvas::~TQtCanvas() { EndPaint(); }

void TQtCanvas::EndPaint() {
    if (FPainter) {
        FPainter->end();
        FPainter.reset();
    }
}

QPainter* TQtCanvas::Painter() {
    if (!FPainter) {
        // An empty bitmap cannot be painted on; everything drawn there is dropped.
        if (FRasterDevice && (FDevice.width() <= 0 || FDevice.height() <= 0)) return nullptr;
        FPainter = std::make_unique<QPainter>();
        if (!FPainter->begin(&FDevice)) {
            FPainter.reset();
            return nullptr;
        }
        FPainter->setRenderHint(QPainter::Antialiasing, false);
        FPainter->setRenderHint(QPainter::TextAntialiasing, true);
        ApplyClip();
    }
    return FPainter.get();
}

void TQtCanvas::ApplyClip() {
    if (!FPainter) return;
    if (!FClip) {
        FPainter->setClipping(false);
        return;
    }
    QTransform transform = FPainter->transform();
    FPainter->resetTransform();
    // A painter that clipped before takes an empty region for no clipping at all: a pixel
    // off the surface clips everything away as meant.
    FPainter->setClipRegion(FClip->isEmpty() ? QRegion(-2, -2, 1, 1) : *FClip);
    FPainter->setTransform(transform);
}

void TQtCanvas::SetClipRects(std::span<const TRect> Rects) {
    std::vector<QRegion> parts;
    QTransform transform = ToQTransform(FTransform);
    for (const TRect& r : Rects) {
        if (r.IsEmpty()) continue;
        if (HasTranslationOnly()) {
            TPoint a = ToDevice(r.Left, r.Top);
            parts.emplace_back(a.X, a.Y, r.Right - r.Left, r.Bottom - r.Top);
        } else {
            QPolygonF corners(QRectF(r.Left, r.Top, double(r.Right) - r.Left, double(r.Bottom) - r.Top));
            // Regions of polygons are built row by row: only the rows of the device.
            QPolygonF mapped = transform.map(corners).intersected(
                QPolygonF(QRectF(-1, -1, FDevice.width() + 2.0, FDevice.height() + 2.0)));
            parts.emplace_back(mapped.toPolygon(), Qt::WindingFill);
        }
    }
    FClip = UnitedRegions(parts);
    FDirect.SetClip(FClip);
    ApplyClip();
}

void TQtCanvas::ResetClip() {
    FClip.reset();
    FDirect.SetClip(FClip);
    ApplyClip();
}

QImage* TQtCanvas::RasterImage() const {
    return FDevice.devType() == QInternal::Image ? static_cast<QImage*>(&FDevice) : nullptr;
}

bool TQtCanvas::HasTranslationOnly() const {
    // A shift that carries points near the end of the int32 range takes the general path,
    // whose device coordinates are doubles.
    constexpr double MaxIntegerShift = 1 << 28;
    return FTransform.eM11 == 1 && FTransform.eM12 == 0 && FTransform.eM21 == 0 && FTransform.eM22 == 1 &&
           std::abs(FTransform.eDx) <= MaxIntegerShift && std::abs(FTransform.eDy) <= MaxIntegerShift;
}

TPoint TQtCanvas::ToDevice(int32_t X, int32_t Y) const {
    const TXForm& t = FTransform;
    // A metafile's world transform can carry points beyond the int32 range; they saturate.
    return {RoundClamped(X * t.eM11 + Y * t.eM21 + t.eDx), RoundClamped(X * t.eM12 + Y * t.eM22 + t.eDy)};
}

QPainterPath TQtCanvas::ToDevicePath(const QPainterPath& Logical) const {
    return FTransform.IsIdentity() ? Logical : ToQTransform(FTransform).map(Logical);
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

void TQtCanvas::FillDevicePath(const QPainterPath& Path, const QBrush& Brush) {
    QPainter* painter = Painter();
    if (painter == nullptr || Brush.style() == Qt::NoBrush) return;
    painter->resetTransform();
    painter->setBrushOrigin(BrushOrigin.X, BrushOrigin.Y);
    painter->fillPath(Path.translated(HalfPixel - TieNudge, HalfPixel - TieNudge), Brush);
}

void TQtCanvas::FillDeviceRect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom,
                               const QBrush& Brush) {
    if (Right <= Left || Bottom <= Top) return;
    const QRect rect(Left, Top, Right - Left, Bottom - Top);
    FillDeviceRects(std::span(&rect, 1), Brush);
}

// Solid colours are filled rectangle by rectangle without touching the painter's pen and
// brush: changing those costs the raster engine more than filling a run of a few pixels.
// Other brushes go in one call for the same reason.
void TQtCanvas::FillDeviceRects(std::span<const QRect> Rects, const QBrush& Brush) {
    if (Brush.style() == Qt::SolidPattern && FRasterDevice && Brush.color().alpha() == 255) {
        FillDeviceRects(Rects, FromQRgb(Brush.color().rgb()));
        return;
    }
    QPainter* painter = Painter();
    if (painter == nullptr || Brush.style() == Qt::NoBrush || Rects.empty()) return;
    painter->resetTransform();
    const QPen pen = painter->pen();
    const QBrush previous = painter->brush();
    painter->setPen(Qt::NoPen);
    painter->setBrush(Brush);
    painter->setBrushOrigin(BrushOrigin.X, BrushOrigin.Y);
    painter->drawRects(Rects.data(), int(Rects.size()));
    painter->setPen(pen);
    painter->setBrush(previous);
}

void TQtCanvas::FillDeviceRects(std::span<const QRect> Rects, TColor Color) {
    if (Rects.empty()) return;
    if (DirectTarget(Color)) {
        for (const QRect& rect : Rects) FDirect.Fill(rect);
        return;
    }
    QPainter* painter = Painter();
    if (painter == nullptr) return;
    painter->resetTransform();
    if (FRasterDevice) {
        const QColor color = ToQColor(Color);
        for (const QRect& rect : Rects) painter->fillRect(rect, color);
        return;
    }
    FillDeviceRects(Rects, QBrush(ToQColor(Color)));
}

bool TQtCanvas::DirectTarget(TColor Color) {
    // The painter begins first: a device it refuses is not drawn on at all.
    return FRasterDevice && Painter() != nullptr && FDirect.Target(RasterImage(), Color);
}

// Pixels left..right-1 by top..bottom-1 in logical coordinates.
void TQtCanvas::FillLogicalRect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom,
                                const QBrush& Brush) {
    if (Right <= Left || Bottom <= Top) return;
    if (HasTranslationOnly()) {
        TPoint a = ToDevice(Left, Top);
        FillDeviceRect(a.X, a.Y, a.X + (Right - Left), a.Y + (Bottom - Top), Brush);
        return;
    }
    QPainterPath path;
    path.addRect(QRectF(Left - HalfPixel, Top - HalfPixel, Right - Left, Bottom - Top));
    FillDevicePath(ToDevicePath(path), Brush);
}

void TQtCanvas::StrokeCosmeticPolyline(std::span<const TPoint> DevicePoints, bool Closed,
                                       bool IncludeLast) {
    if (DevicePoints.empty()) return;
    if (!FRasterDevice) {
        QPainterPath path(QPointF(DevicePoints[0].X, DevicePoints[0].Y));
        for (const TPoint& p : DevicePoints.subspan(1)) path.lineTo(p.X, p.Y);
        if (Closed) path.closeSubpath();
        StrokeHairline(path);
        return;
    }
    std::span<const int32_t> dashes = DashPattern(Pen.Style);
    const QRect visible(0, 0, FDevice.width(), FDevice.height());
    size_t n = DevicePoints.size();
    // Segment(a, b) draws from a to b, leaving out b, and returns the steps taken.
    const auto walk = [&](auto&& Segment, auto& Plot) {
        for (size_t i = 0; i + 1 < n; ++i) FDashPhase += Segment(DevicePoints[i], DevicePoints[i + 1]);
        if (Closed && n > 1) FDashPhase += Segment(DevicePoints[n - 1], DevicePoints[0]);
        if (!Closed && IncludeLast) Plot(DevicePoints[n - 1].X, DevicePoints[n - 1].Y, 0);
    };
    if (dashes.empty() && DirectTarget(Pen.Color)) {
        // A solid pen sets its pixels as they are stepped, and the pixels of a level or
        // upright segment (its end left out, as stepping leaves it out) as one run.
        auto plot = [&](int32_t X, int32_t Y, int64_t) { FDirect.Plot(X, Y); };
        const auto cut = [](int64_t V, int32_t Size) { return int32_t(std::clamp<int64_t>(V, -1, Size + 1)); };
        const auto segment = [&](TPoint A, TPoint B) -> int64_t {
            if (A.Y == B.Y && A.X != B.X) {
                const int64_t left = A.X < B.X ? A.X : int64_t(B.X) + 1, right = A.X < B.X ? B.X : int64_t(A.X) + 1;
                FDirect.Fill(cut(left, visible.width()), cut(A.Y, visible.height()), cut(right, visible.width()),
                             cut(int64_t(A.Y) + 1, visible.height()));
                return right - left;
            }
            if (A.X == B.X && A.Y != B.Y) {
                const int64_t top = A.Y < B.Y ? A.Y : int64_t(B.Y) + 1, bottom = A.Y < B.Y ? B.Y : int64_t(A.Y) + 1;
                FDirect.Fill(cut(A.X, visible.width()), cut(top, visible.height()), cut(int64_t(A.X) + 1, visible.width()),
                             cut(bottom, visible.height()));
                return bottom - top;
            }
            return StepLine(A, B, visible, plot);
        };
        walk(segment, plot);
        return;
    }
    // Dashes fill their gaps first, so that where a line crosses itself "on" wins.
    TRunCollector on, off;
    auto plot = [&](int32_t X, int32_t Y, int64_t Step) {
        // Pixels off the device are dropped here: near the ends of the int32 range a run
        // of them could not even be described.
        if (!visible.contains(X, Y)) return;
        if (dashes.empty() || DashOn(dashes, FDashPhase + Step)) on.Add(X, Y);
        else off.Add(X, Y);
    };
    walk([&](TPoint A, TPoint B) { return StepLine(A, B, visible, plot); }, plot);
    if (OpaqueBackground()) FillDeviceRects(off.Runs(), Brush.Color);
    FillDeviceRects(on.Runs(), Pen.Color);
}

void TQtCanvas::StrokeWidePolyline(std::span<const TPoint> Points, bool Closed) {
    if (Points.empty()) return;
    QPainterPath path(QPointF(Points[0].X, Points[0].Y));
    for (size_t i = 1; i < Points.size(); ++i) path.lineTo(Points[i].X, Points[i].Y);
    if (Closed) path.closeSubpath();
    FillDevicePath(ToDevicePath(StrokeOutline(path, PenWidth())), QBrush(ToQColor(Pen.Color)));
}

void TQtCanvas::StrokeCurve(const QPainterPath& Centreline) {
    if (!PenVisible()) return;
    int32_t width = PenWidth();
    if (width > 1) {
        FillDevicePath(ToDevicePath(StrokeOutline(Centreline, width)), QBrush(ToQColor(Pen.Color)));
        return;
    }
    // One-pixel pens stay one device pixel wide whatever the transform.
    QPainterPath device = ToDevicePath(Centreline);
    if (!FRasterDevice) {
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
void TQtCanvas::StrokeHairline(const QPainterPath& DevicePath) {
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
    painter->strokePath(DevicePath.translated(HalfPixel, HalfPixel), pen);
    painter->setBackgroundMode(Qt::TransparentMode);
}

// Row by row: the pixels of each row whose centres lie in outer but not in inner, as
// rectangles that grow downwards while consecutive rows repeat the same runs.
void TQtCanvas::FillBox(const TBox& Outer, const TBox* Inner, const QBrush& Brush) {
    if (Brush.style() == Qt::NoBrush) return;
    // Buffers reused from row to row: a figure has as many rows as pixels in height.
    std::vector<QRect> open, runs, next, done;
    const bool direct = Brush.style() == Qt::SolidPattern && Brush.color().alpha() == 255 &&
                        DirectTarget(FromQRgb(Brush.color().rgb()));
    auto flush = [&](int32_t Y) {
        if (direct) {
            // Written at once; the runs are kept as those the next rows may repeat.
            for (const QRect& run : runs) FDirect.Fill(run);
            open.swap(runs);
            runs.clear();
            return;
        }
        next.clear();
        for (QRect& run : runs) {
            auto same = std::find_if(open.begin(), open.end(), [&](const QRect& R) {
                return R.left() == run.left() && R.right() == run.right() && R.bottom() == Y - 1;
            });
            if (same != open.end()) {
                same->setBottom(Y);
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
    double top = std::max(Outer.Top, -1.0), bottom = std::min(Outer.Bottom, double(FDevice.height()) + 1);
    int32_t firstRow = int32_t(std::ceil(top)), endRow = int32_t(std::ceil(bottom));
    // Runs are cut to the device (and a pixel beyond) for the same reason.
    const int32_t minX = -1, maxX = FDevice.width() + 1;
    // Between the corners every row repeats the one before: those rows are not computed.
    const auto straightRows = [](const TBox& Box, double& First, double& Last) {
        if (Box.Ry <= 0) return;
        First = std::max(First, std::ceil(Box.Top + Box.Ry));
        Last = std::min(Last, std::floor(Box.Bottom - Box.Ry));
    };
    double bandFirst = firstRow, bandLast = endRow - 1.0;
    straightRows(Outer, bandFirst, bandLast);
    if (Inner != nullptr) {
        bandFirst = std::max(bandFirst, std::ceil(Inner->Top));
        bandLast = std::min(bandLast, std::ceil(Inner->Bottom) - 1);
        straightRows(*Inner, bandFirst, bandLast);
    }
    for (int32_t y = firstRow; y < endRow; ++y) {
        if (y > bandFirst && y < bandLast) {
            // Every open rectangle is a run of row y - 1, and row y repeats them.
            const int32_t repeatTop = y;
            y = int32_t(bandLast) - 1;
            for (QRect& r : open) {
                if (direct) FDirect.Fill(r.left(), repeatTop, r.left() + r.width(), y + 1);
                r.setBottom(y);
            }
            continue;
        }
        int32_t a = 0, b = 0;
        if (Outer.Span(y, a, b) && b > minX && a < maxX) {
            a = std::max(a, minX);
            b = std::min(b, maxX);
            int32_t ia = 0, ib = 0;
            if (Inner != nullptr && y >= Inner->Top && y < Inner->Bottom && Inner->Span(y, ia, ib)) {
                if (ia > a) runs.emplace_back(a, y, std::min(ia, b) - a, 1);
                if (ib < b) runs.emplace_back(std::max(ib, a), y, b - std::max(ib, a), 1);
            } else {
                runs.emplace_back(a, y, b - a, 1);
            }
        }
        flush(y);
    }
    if (direct) return;
    flush(endRow);
    flush(endRow + 1);
    FillDeviceRects(done, Brush);
}

void TQtCanvas::DrawBox(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom, double Rx, double Ry) {
    if (Right < Left) std::swap(Left, Right);
    if (Bottom < Top) std::swap(Top, Bottom);
    if (Right == Left || Bottom == Top) return;
    // Sizes in doubles: a zoomed-in figure may span more than an int32 can subtract.
    double width = double(Right) - Left - 1, height = double(Bottom) - Top - 1;
    if (!HasTranslationOnly() || !FRasterDevice) {
        QPainterPath path;
        QRectF box(Left, Top, width, height);
        if (Rx > 0 && Ry > 0) path.addRoundedRect(box, Rx, Ry, Qt::AbsoluteSize);
        else path.addRect(box);
        FillDevicePath(ToDevicePath(path), FillBrush());
        StrokeCurve(path);
        return;
    }
    TPoint origin = ToDevice(Left, Top);
    TBox box{double(origin.X), double(origin.Y), origin.X + width, origin.Y + height, Rx, Ry};
    FillBox(box, nullptr, FillBrush());
    if (!PenVisible()) return;
    if (Pen.Style != TPenStyle::psSolid && PenWidth() == 1) {
        TXForm saved = FTransform;
        FTransform = {};
        QPainterPath path;
        QRectF device(box.Left, box.Top, width, height);
        if (Rx > 0 && Ry > 0) {
            path.addRoundedRect(device, Rx, Ry, Qt::AbsoluteSize);
            StrokeCurve(path);
        } else {
            auto clamp = [](double V) { return int32_t(std::clamp(V, double(INT32_MIN), double(INT32_MAX))); };
            std::array<TPoint, 4> corners = {TPoint{origin.X, origin.Y}, TPoint{clamp(box.Right), origin.Y},
                                             TPoint{clamp(box.Right), clamp(box.Bottom)},
                                             TPoint{origin.X, clamp(box.Bottom)}};
            FDashPhase = 0;
            StrokeCosmeticPolyline(corners, true, false);
        }
        FTransform = saved;
        return;
    }
    double half = PenWidth() / 2.0;
    TBox inner = box.Grown(-half);
    FillBox(box.Grown(half), inner.Right > inner.Left && inner.Bottom > inner.Top ? &inner : nullptr,
            QBrush(ToQColor(Pen.Color)));
}

void TQtCanvas::Rectangle(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) {
    DrawBox(Left, Top, Right, Bottom, 0, 0);
}

void TQtCanvas::Ellipse(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) {
    DrawBox(Left, Top, Right, Bottom, (std::abs(double(Right) - Left) - 1) / 2,
            (std::abs(double(Bottom) - Top) - 1) / 2);
}

// The corners are quarters of what Ellipse would draw in a cornerWidth x cornerHeight
// rectangle, so a round rectangle with the full size as corner is that ellipse.
void TQtCanvas::RoundRect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom,
                          int32_t CornerWidth, int32_t CornerHeight) {
    double maxRx = (std::abs(double(Right) - Left) - 1) / 2, maxRy = (std::abs(double(Bottom) - Top) - 1) / 2;
    double rx = std::clamp((std::abs(CornerWidth) - 1) / 2.0, 0.0, std::max(maxRx, 0.0));
    double ry = std::clamp((std::abs(CornerHeight) - 1) / 2.0, 0.0, std::max(maxRy, 0.0));
    if (rx <= 0 || ry <= 0) rx = ry = 0;
    DrawBox(Left, Top, Right, Bottom, rx, ry);
}

void TQtCanvas::Polygon(std::span<const TPoint> Points) {
    if (Points.size() < 2) return;
    QPolygonF polygon;
    for (const TPoint& p : Points) polygon << QPointF(p.X, p.Y);
    QPainterPath path;
    path.setFillRule(FillMode == TFillMode::fmWinding ? Qt::WindingFill : Qt::OddEvenFill);
    path.addPolygon(polygon);
    path.closeSubpath();
    FillDevicePath(ToDevicePath(path), FillBrush());
    if (!PenVisible()) return;
    if (PenWidth() > 1) {
        StrokeWidePolyline(Points, true);
        return;
    }
    std::vector<TPoint> device;
    device.reserve(Points.size());
    for (const TPoint& p : Points) device.push_back(ToDevice(p.X, p.Y));
    FDashPhase = 0;
    StrokeCosmeticPolyline(device, true, false);
}

void TQtCanvas::Polyline(std::span<const TPoint> Points) {
    if (Points.size() < 2 || !PenVisible()) return;
    if (PenWidth() > 1) {
        StrokeWidePolyline(Points, false);
        return;
    }
    std::vector<TPoint> device;
    device.reserve(Points.size());
    for (const TPoint& p : Points) device.push_back(ToDevice(p.X, p.Y));
    FDashPhase = 0;
    StrokeCosmeticPolyline(device, false, false);
}

void TQtCanvas::MoveTo(int32_t X, int32_t Y) {
    FPenPos = {X, Y};
    FDashPhase = 0;
}

void TQtCanvas::LineTo(int32_t X, int32_t Y) {
    std::array<TPoint, 2> points = {FPenPos, TPoint{X, Y}};
    FPenPos = {X, Y};
    if (!PenVisible()) return;
    if (PenWidth() > 1) {
        StrokeWidePolyline(points, false);
        return;
    }
    std::array<TPoint, 2> device = {ToDevice(points[0].X, points[0].Y), ToDevice(X, Y)};
    StrokeCosmeticPolyline(device, false, false);
}

void TQtCanvas::FillRect(const TRect& Rect) {
    FillLogicalRect(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom, FillBrush());
}

void TQtCanvas::FrameRect(const TRect& R) {
    if (R.IsEmpty()) return;
    QBrush brush = FillBrush();
    FillLogicalRect(R.Left, R.Top, R.Right, R.Top + 1, brush);
    FillLogicalRect(R.Left, R.Bottom - 1, R.Right, R.Bottom, brush);
    FillLogicalRect(R.Left, R.Top + 1, R.Left + 1, R.Bottom - 1, brush);
    FillLogicalRect(R.Right - 1, R.Top + 1, R.Right, R.Bottom - 1, brush);
}

void TQtCanvas::DrawFocusRect(const TRect& R) {
    // Inverting pixels is a screen operation; printers and vector files have none.
    if (R.IsEmpty() || !FRasterDevice) return;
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
    TPoint a = ToDevice(R.Left, R.Top);
    TPoint b = ToDevice(R.Right, R.Bottom);
    FillDeviceRect(a.X, a.Y, b.X, a.Y + 1, checker);
    if (b.Y - 1 > a.Y) FillDeviceRect(a.X, b.Y - 1, b.X, b.Y, checker);
    FillDeviceRect(a.X, a.Y + 1, a.X + 1, b.Y - 1, checker);
    if (b.X - 1 > a.X) FillDeviceRect(b.X - 1, a.Y + 1, b.X, b.Y - 1, checker);
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

TColor TQtCanvas::Pixel(int32_t X, int32_t Y) const {
    const QImage* image = RasterImage();
    TPoint p = ToDevice(X, Y);
    if (image == nullptr || !image->valid(p.X, p.Y)) return clInvalidPixel;
    return FromQRgb(image->pixel(p.X, p.Y));
}

void TQtCanvas::SetPixel(int32_t X, int32_t Y, TColor Color) {
    TPoint p = ToDevice(X, Y);
    // Off the device nothing is drawn; at the end of the int32 range p + 1 would not exist.
    if (p.X < 0 || p.Y < 0 || p.X >= FDevice.width() || p.Y >= FDevice.height()) return;
    FillDeviceRect(p.X, p.Y, p.X + 1, p.Y + 1, QBrush(ToQColor(Color)));
}

void TQtCanvas::StretchDraw(const TRect& Dest, const TBitmap32& Bitmap, bool Halftone) {
    int32_t width = Dest.Right - Dest.Left, height = Dest.Bottom - Dest.Top;
    if (Bitmap.Empty() || width == 0 || height == 0) return;
    QImage image = Bitmap.Image();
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
    QRect target(std::min(Dest.Left, Dest.Right), std::min(Dest.Top, Dest.Bottom), std::abs(width),
                 std::abs(height));
    painter->setTransform(ToQTransform(FTransform));
    painter->setCompositionMode(composition);
    if (Halftone && HasTranslationOnly()) {
        // Averaging when shrinking, which the painter's smooth transform does not do.
        if (image.size() != target.size())
            image = image.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        painter->drawImage(target.topLeft(), image);
    } else {
        painter->setRenderHint(QPainter::SmoothPixmapTransform, Halftone);
        painter->drawImage(QRectF(target), image);
        painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    }
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter->resetTransform();
}

TRect TQtCanvas::ClipRect() const {
    QRectF device(0, 0, FDevice.width(), FDevice.height());
    bool invertible = true;
    QTransform inverse = ToQTransform(FTransform).inverted(&invertible);
    if (!invertible) return {};
    QRectF logical = inverse.mapRect(device);
    return {RoundClamped(logical.left()), RoundClamped(logical.top()), RoundClamped(logical.right()),
            RoundClamped(logical.bottom())};
}

}  // namespace vellumix
