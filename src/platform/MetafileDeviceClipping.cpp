// Clipping regions, kept in the target's pixels and handed to the canvas as rectangles.
#include "platform/MetafileDevice.h"

#include <algorithm>
#include <cmath>

#include "core/MathUtils.h"
#include "platform/QtConvert.h"

namespace vellumix {

namespace {

// Target pixels held by a region stay well inside what its integer rectangles can span.
constexpr double MaxRegionCoordinate = 1 << 28;

// NaN and infinity become 0. Clamping before rounding keeps the result within int32_t, and the
// difference of two results, at most 2^29, fits as well.
int32_t RegionCoordinate(double V) {
    if (!std::isfinite(V)) return 0;
    return Round(std::clamp(V, -MaxRegionCoordinate, MaxRegionCoordinate));
}

// The corners may come in any order. Right and bottom are exclusive: x from 10 to 14 gives width
// 4, pixels 10 to 13, and equal coordinates give an empty rectangle.
QRect RegionRect(TFloatPoint A, TFloatPoint B) {
    int32_t left = RegionCoordinate(std::min(A.X, B.X)), top = RegionCoordinate(std::min(A.Y, B.Y));
    int32_t right = RegionCoordinate(std::max(A.X, B.X)), bottom = RegionCoordinate(std::max(A.Y, B.Y));
    return {left, top, right - left, bottom - top};
}

QPolygon RegionPolygon(const std::vector<TFloatPoint>& Points) {
    QPolygon polygon;
    polygon.reserve(qsizetype(Points.size()));
    for (TFloatPoint p : Points) polygon << QPoint(RegionCoordinate(p.X), RegionCoordinate(p.Y));
    return polygon;
}

}  // namespace

// Without rotation or shear the rectangle stays one, so two mapped corners are enough. Otherwise
// the four corners are mapped in order round the outline and filled as a polygon.
QRegion TPlaybackDevice::RectRegion(TFloatPoint A, TFloatPoint B) {
    TXForm m = LogicalToTarget();
    if (m.eM12 == 0 && m.eM21 == 0) return RegionRect(Apply(m, A), Apply(m, B));
    return PolygonRegion({Apply(m, A), Apply(m, {B.X, A.Y}), Apply(m, B), Apply(m, {A.X, B.Y})}, Qt::WindingFill);
}

// Regions of polygons are built row by row: cut to the surface first, no file can make
// one span rows far beyond it.
QRegion TPlaybackDevice::PolygonRegion(const std::vector<TFloatPoint>& Points, Qt::FillRule Rule) {
    // QRect::right() is left + width - 1, so the far edges are computed from the size. The call
    // also leaves the canvas on the target's own transform.
    QRect s = ResetToWholeSurface().boundingRect();
    std::vector<TFloatPoint> cut = ClipPolygon(
        Points, {double(s.left()), double(s.top()), double(s.left()) + s.width(), double(s.top()) + s.height()});
    // The empty region still counts when it is combined: under RGN_AND it clips everything away.
    if (cut.size() < 3) return {};
    return QRegion(RegionPolygon(cut), Rule);
}

// No region means that nothing is clipped, so RGN_AND takes the area itself and RGN_OR stays
// without a region. An unknown mode returns before ApplyClip and changes nothing.
void TPlaybackDevice::CombineClip(const QRegion& Area, uint32_t Mode) {
    std::optional<QRegion>& region = FState.Region;
    switch (Mode) {
    case gdi::RGN_AND: region = region ? region->intersected(Area) : Area; break;
    case gdi::RGN_OR:
        if (region) region = region->united(Area);
        break;
    // Without a region the whole surface is inside, and the area is taken out of it.
    case gdi::RGN_XOR: region = region ? region->xored(Area) : ResetToWholeSurface().subtracted(Area); break;
    case gdi::RGN_DIFF: region = (region ? *region : ResetToWholeSurface()).subtracted(Area); break;
    case gdi::RGN_COPY: region = Area; break;
    default: return;
    }
    ApplyClip();
}

QRegion TPlaybackDevice::ResetToWholeSurface() {
    FCanvas.SetWorldTransform(FSavedTransform);
    TRect c = FCanvas.ClipRect();
    return RegionRect({c.Left - 1.0, c.Top - 1.0}, {c.Right + 1.0, c.Bottom + 1.0});
}

// FClipApplied records that a region was handed over, so the canvas's clip is reset only after
// this device has set one. An empty region is not the same as none: it goes on as an empty list.
void TPlaybackDevice::ApplyClip() {
    if (!FState.Region) {
        if (FClipApplied) FCanvas.ResetClip();
        FClipApplied = false;
        return;
    }
    std::vector<TRect> rects;
    for (const QRect& r : *FState.Region) rects.push_back({r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
    // The rectangles are in target pixels, so the target's own transform has to be in place before
    // they are handed over.
    FCanvas.SetWorldTransform(FSavedTransform);
    FCanvas.SetClipRects(rects);
    FClipApplied = true;
}

void TPlaybackDevice::IntersectClipRect(TFloatPoint A, TFloatPoint B) { CombineClip(RectRegion(A, B), gdi::RGN_AND); }

void TPlaybackDevice::ExcludeClipRect(TFloatPoint A, TFloatPoint B) { CombineClip(RectRegion(A, B), gdi::RGN_DIFF); }

// These rectangles skip the window, viewport and world mapping and take only the picture
// transform.
void TPlaybackDevice::SelectDeviceClipRegion(const std::optional<std::vector<TRect>>& Rects, uint32_t Mode) {
    if (!Rects) {
        if (Mode == gdi::RGN_COPY) {
            FState.Region.reset();
            ApplyClip();
        }
        return;
    }
    std::vector<QRegion> parts;
    parts.reserve(Rects->size());
    for (const TRect& r : *Rects)
        parts.emplace_back(RegionRect(Apply(FPicture, {double(r.Left), double(r.Top)}),
                                      Apply(FPicture, {double(r.Right), double(r.Bottom)})));
    CombineClip(UnitedRegions(parts), Mode);
}

void TPlaybackDevice::SelectClipPath(uint32_t Mode) {
    FInPath = false;
    std::vector<TFigure> figures = std::move(FPath);
    AbortPath();
    // One polygon returning to its start after each figure, as filling joins them.
    TXForm m = LogicalToTarget();
    // Figures ABC and DEF become A B C A, A, D E F D. The bridge from A to D is run back when the
    // polygon closes from D to A, so it adds no area of its own.
    std::vector<TFloatPoint> joined;
    for (const TFigure& figure : figures) {
        if (figure.Points.empty()) continue;
        if (!joined.empty()) joined.push_back(joined.front());
        for (TFloatPoint p : figure.Points) joined.push_back(Apply(m, p));
        joined.push_back(Apply(m, figure.Points.front()));
    }
    Qt::FillRule rule = FState.PolyFillMode == gdi::WINDING ? Qt::WindingFill : Qt::OddEvenFill;
    CombineClip(PolygonRegion(joined, rule), Mode);
}

// An offset is a distance, so only the scaling and rotating part of the mapping applies, not its
// translation: 5 units at eM11 = 2 move the region 10 pixels.
void TPlaybackDevice::OffsetClipRegion(TFloatPoint LogicalOffset) {
    if (!FState.Region) return;
    TXForm m = LogicalToTarget();
    TFloatPoint d{LogicalOffset.X * m.eM11 + LogicalOffset.Y * m.eM21, LogicalOffset.X * m.eM12 + LogicalOffset.Y * m.eM22};
    QRect bounds = FState.Region->boundingRect();
    // A region pushed past the coordinates regions hold is outside everything drawn.
    int32_t dx = RegionCoordinate(d.X), dy = RegionCoordinate(d.Y);
    if (std::abs(int64_t(bounds.left()) + dx) > MaxRegionCoordinate ||
        std::abs(int64_t(bounds.top()) + dy) > MaxRegionCoordinate ||
        std::abs(int64_t(bounds.right()) + dx) > MaxRegionCoordinate ||
        std::abs(int64_t(bounds.bottom()) + dy) > MaxRegionCoordinate)
        FState.Region = QRegion();
    else FState.Region->translate(dx, dy);
    ApplyClip();
}

}  // namespace vellumix
