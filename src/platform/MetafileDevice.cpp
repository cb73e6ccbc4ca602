#include "platform/MetafileDevice.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "core/MathUtils.h"
#include "platform/Bitmap.h"
#include "platform/MetafileBytes.h"
#include "platform/QtConvert.h"

namespace vellumix {

namespace {

constexpr size_t kMaxSavedStates = 4096;
constexpr uint32_t kTextAlignMask = TA_CENTER | TA_BASELINE;
constexpr double kMaxCoordinate = 1e9;
// A path of more points than this is given up, as the screen gives up paths it cannot hold.
constexpr size_t kMaxPathPoints = 1 << 22;
// Glyphs larger than this many pixels are drawn at this size.
constexpr double kMaxTextHeight = 4096;

int32_t ClampRound(double v) {
    if (!std::isfinite(v)) return 0;
    return Round(std::clamp(v, -kMaxCoordinate, kMaxCoordinate));
}

double NormalisedSweep(double from, double to, bool clockwise) {
    constexpr double kTwoPi = 2 * std::numbers::pi;
    double sweep = std::fmod(to - from, kTwoPi);
    if (clockwise) {
        if (sweep >= 0) sweep -= kTwoPi;
    } else if (sweep <= 0) {
        sweep += kTwoPi;
    }
    return sweep;
}

}  // namespace

namespace {

constexpr std::pair<TCopyMode, uint32_t> kRasterOperations[] = {
    {TCopyMode::cmSrcCopy, gdi::SRCCOPY},      {TCopyMode::cmSrcPaint, 0x00EE0086},
    {TCopyMode::cmSrcAnd, 0x008800C6},         {TCopyMode::cmSrcInvert, 0x00660046},
    {TCopyMode::cmSrcErase, 0x00440328},       {TCopyMode::cmNotSrcCopy, 0x00330008},
    {TCopyMode::cmNotSrcErase, 0x001100A6},    {TCopyMode::cmMergePaint, 0x00BB0226},
    {TCopyMode::cmDstInvert, gdi::DSTINVERT},
};

}  // namespace

uint32_t RasterOperation(TCopyMode mode) {
    for (const auto& [m, rop] : kRasterOperations)
        if (m == mode) return rop;
    return gdi::SRCCOPY;
}

std::optional<TCopyMode> CopyModeOf(uint32_t rasterOperation) {
    for (const auto& [m, rop] : kRasterOperations)
        if (rop == rasterOperation) return m;
    return std::nullopt;
}

std::optional<TGdiObject> StockObject(uint32_t number) {
    TGdiObject object;
    auto brush = [&](uint32_t style, TColor color) {
        object.Type = TGdiObject::Brush;
        object.LogBrush.Style = style;
        object.LogBrush.Color = color;
    };
    auto pen = [&](uint32_t style, TColor color) {
        object.Type = TGdiObject::Pen;
        object.LogPen.Style = style;
        object.LogPen.Color = color;
    };
    switch (number) {
    case 0: brush(gdi::BS_SOLID, clWhite); break;
    case 1: brush(gdi::BS_SOLID, clSilver); break;
    case 2: brush(gdi::BS_SOLID, clGray); break;
    case 3: brush(gdi::BS_SOLID, 0x404040); break;
    case 4: brush(gdi::BS_SOLID, clBlack); break;
    case 5: brush(gdi::BS_NULL, clBlack); break;
    case 6: pen(gdi::PS_SOLID, clWhite); break;
    case 7: pen(gdi::PS_SOLID, clBlack); break;
    case 8: pen(gdi::PS_NULL, clBlack); break;
    case 10: case 11: case 12: case 13: case 14: case 16: case 17: object.Type = TGdiObject::Font; break;
    case 18: brush(gdi::BS_SOLID, clWhite); break;
    case 19: pen(gdi::PS_SOLID, clBlack); break;
    default: return std::nullopt;
    }
    return object;
}

TPlaybackDevice::TPlaybackDevice(TCanvas& canvas, const TXForm& pictureTransform, uint32_t objectSlots,
                                 std::optional<TRect> fixedViewport)
    : canvas_(canvas),
      savedPen_(canvas.Pen),
      savedBrush_(canvas.Brush),
      savedFont_(canvas.Font),
      savedTransform_(canvas.GetWorldTransform()),
      savedTextAlign_(canvas.GetTextAlign()),
      savedFillMode_(canvas.FillMode),
      savedCopyMode_(canvas.CopyMode),
      picture_(pictureTransform),
      fixedViewport_(fixedViewport),
      objects_(objectSlots) {}

TPlaybackDevice::~TPlaybackDevice() {
    canvas_.Pen = savedPen_;
    canvas_.Brush = savedBrush_;
    canvas_.Font = savedFont_;
    canvas_.SetWorldTransform(savedTransform_);
    canvas_.SetTextAlign(savedTextAlign_);
    canvas_.FillMode = savedFillMode_;
    canvas_.CopyMode = savedCopyMode_;
    if (clipApplied_) canvas_.ResetClip();
}

// ---- objects and state ----

void TPlaybackDevice::CreateObject(uint32_t index, TGdiObject object) {
    if (index < objects_.size()) objects_[index] = std::move(object);
}

std::optional<uint32_t> TPlaybackDevice::FreeSlot() const {
    for (uint32_t i = 0; i < objects_.size(); ++i)
        if (!objects_[i]) return i;
    return std::nullopt;
}

namespace {

template <typename State>
void Select(State& state, const TGdiObject& object) {
    switch (object.Type) {
    case TGdiObject::Pen: state.Pen = object.LogPen; break;
    case TGdiObject::Brush: state.Brush = object.LogBrush; break;
    case TGdiObject::Font: state.Font = object.LogFont; break;
    case TGdiObject::Other: break;
    }
}

}  // namespace

void TPlaybackDevice::SelectObject(uint32_t index) {
    if (index < objects_.size() && objects_[index]) Select(state_, *objects_[index]);
}

void TPlaybackDevice::SelectStockObject(uint32_t number) {
    if (std::optional<TGdiObject> object = StockObject(number)) Select(state_, *object);
}

void TPlaybackDevice::DeleteObject(uint32_t index) {
    if (index < objects_.size()) objects_[index].reset();
}

void TPlaybackDevice::SaveDC() {
    if (saved_.size() < kMaxSavedStates) saved_.push_back(state_);
}

void TPlaybackDevice::RestoreDC(int32_t relative) {
    size_t target;
    if (relative < 0) {
        if (size_t(-int64_t(relative)) > saved_.size()) return;
        target = saved_.size() - size_t(-int64_t(relative));
    } else {
        if (relative == 0 || size_t(relative) > saved_.size()) return;
        target = size_t(relative) - 1;
    }
    bool clipChanged = saved_[target].Region != state_.Region;
    state_ = saved_[target];
    saved_.resize(target);
    if (clipChanged) ApplyClip();
}

void TPlaybackDevice::SetWindowExt(double cx, double cy) {
    if (cx != 0 && cy != 0) state_.WindowExt = {cx, cy};
}

void TPlaybackDevice::SetViewportOrg(double x, double y) { state_.ViewportOrg = {x, y}; }

void TPlaybackDevice::SetViewportExt(double cx, double cy) {
    if (cx != 0 && cy != 0) state_.ViewportExt = {cx, cy};
}

void TPlaybackDevice::OffsetWindowOrg(double dx, double dy) {
    state_.WindowOrg.X += dx;
    state_.WindowOrg.Y += dy;
}

void TPlaybackDevice::OffsetViewportOrg(double dx, double dy) {
    state_.ViewportOrg.X += dx;
    state_.ViewportOrg.Y += dy;
}

void TPlaybackDevice::ScaleWindowExt(double xNum, double xDenom, double yNum, double yDenom) {
    if (xDenom != 0 && yDenom != 0) SetWindowExt(state_.WindowExt.X * xNum / xDenom, state_.WindowExt.Y * yNum / yDenom);
}

void TPlaybackDevice::ScaleViewportExt(double xNum, double xDenom, double yNum, double yDenom) {
    if (xDenom != 0 && yDenom != 0)
        SetViewportExt(state_.ViewportExt.X * xNum / xDenom, state_.ViewportExt.Y * yNum / yDenom);
}

void TPlaybackDevice::ModifyWorldTransform(const TXForm& transform, uint32_t mode) {
    switch (mode) {
    case 1: state_.World = TXForm{}; break;
    case 2: state_.World = Compose(transform, state_.World); break;
    case 3: state_.World = Compose(state_.World, transform); break;
    case 4: state_.World = transform; break;
    default: break;
    }
}

// ---- mapping ----

TXForm TPlaybackDevice::PageTransform() const {
    const TState& s = state_;
    TPointF viewportOrg = s.ViewportOrg, viewportExt = s.ViewportExt, windowExt = s.WindowExt;
    // Units of the fixed modes in millimetres; the y axis points up in all of them.
    double mm = 0;
    switch (s.MapMode) {
    case gdi::MM_LOMETRIC: mm = 0.1; break;
    case gdi::MM_HIMETRIC: mm = 0.01; break;
    case gdi::MM_LOENGLISH: mm = 0.254; break;
    case gdi::MM_HIENGLISH: mm = 0.0254; break;
    case gdi::MM_TWIPS: mm = 25.4 / 1440; break;
    default: break;
    }
    if (fixedViewport_) {
        viewportOrg = {double(fixedViewport_->Left), double(fixedViewport_->Top)};
        viewportExt = {double(fixedViewport_->Width()), double(fixedViewport_->Height())};
        // The picture's box is in the file's own units, whatever their size: a fixed mode
        // keeps the box's extent (window extents do not apply) and turns the y axis up.
        if (mm > 0) windowExt = {pictureWindowExt_.X, -pictureWindowExt_.Y};
    } else if (s.MapMode == gdi::MM_TEXT) {
        windowExt = viewportExt = {1, 1};
    } else if (mm > 0) {
        windowExt = {1, 1};
        viewportExt = {mm * pixelsPerMm_.X, -mm * pixelsPerMm_.Y};
    }
    if (s.MapMode == gdi::MM_ISOTROPIC) {
        // The viewport shrinks along one axis so that units are as long both ways.
        double sx = std::abs(viewportExt.X / windowExt.X), sy = std::abs(viewportExt.Y / windowExt.Y);
        double scale = std::min(sx, sy);
        viewportExt = {std::copysign(scale * std::abs(windowExt.X), viewportExt.X),
                       std::copysign(scale * std::abs(windowExt.Y), viewportExt.Y)};
    }
    double sx = viewportExt.X / windowExt.X, sy = viewportExt.Y / windowExt.Y;
    return {sx, 0, 0, sy, viewportOrg.X - s.WindowOrg.X * sx, viewportOrg.Y - s.WindowOrg.Y * sy};
}

TXForm TPlaybackDevice::LogicalToTarget() const {
    return Compose(Compose(state_.World, PageTransform()), picture_);
}

TPlaybackDevice::TSpace TPlaybackDevice::Space() {
    TXForm m = LogicalToTarget();
    // Extents and transforms of a file can multiply to infinity or NaN, which no figure
    // can be placed with.
    for (double v : {m.eM11, m.eM12, m.eM21, m.eM22, m.eDx, m.eDy})
        if (!std::isfinite(v)) throw EMetafileError("Metafile is damaged: a record sets a mapping that cannot be drawn");
    TSpace space;
    if (m.eM12 == 0 && m.eM21 == 0) {
        space.ToDrawing = m;
        space.CanvasTransform = savedTransform_;
    } else {
        space.CanvasTransform = Compose(m, savedTransform_);
    }
    space.Scale = LinearScale(space.ToDrawing);
    space.PointsToDrawing = space.ToDrawing;
    // Only the picture's own mirroring: within the picture, mappings that point up keep
    // the screen's rules.
    bool axes = m.eM12 == 0 && m.eM21 == 0;
    space.MirrorX = axes && picture_.eM11 < 0;
    space.MirrorY = axes && picture_.eM22 < 0;
    if (space.MirrorX) space.PointsToDrawing.eDx -= 1;
    if (space.MirrorY) space.PointsToDrawing.eDy -= 1;
    // Figures reaching far beyond the drawable area are cut to a margin around it, so
    // that no coordinate of a file makes the canvas walk or fill far outside.
    canvas_.SetWorldTransform(space.CanvasTransform);
    TRect clip = canvas_.ClipRect();
    // Under an extreme mapping the clip spans the whole int32 range: its sides are measured in doubles.
    double margin = std::max(double(clip.Right) - clip.Left, double(clip.Bottom) - clip.Top) / 2.0 + 64 +
                    std::min(state_.Pen.Width * space.Scale, 1e6);
    space.Safe = {clip.Left - margin, clip.Top - margin, clip.Right + margin, clip.Bottom + margin};
    space.FillSafe = space.Safe;
    space.Visible = {double(clip.Left), double(clip.Top), double(clip.Right), double(clip.Bottom)};
    return space;
}

namespace {

bool CosmeticDashes(const TPen& pen) {
    return pen.Width <= 1 && pen.Style != TPenStyle::psSolid && pen.Style != TPenStyle::psClear;
}

// Target pixels held by a region stay well inside what its integer rectangles can span.
constexpr double kMaxRegionCoordinate = 1 << 28;

int32_t RegionCoordinate(double v) {
    if (!std::isfinite(v)) return 0;
    return Round(std::clamp(v, -kMaxRegionCoordinate, kMaxRegionCoordinate));
}

QRect RegionRect(TPointF a, TPointF b) {
    int32_t left = RegionCoordinate(std::min(a.X, b.X)), top = RegionCoordinate(std::min(a.Y, b.Y));
    int32_t right = RegionCoordinate(std::max(a.X, b.X)), bottom = RegionCoordinate(std::max(a.Y, b.Y));
    return {left, top, right - left, bottom - top};
}

QPolygon RegionPolygon(const std::vector<TPointF>& points) {
    QPolygon polygon;
    polygon.reserve(qsizetype(points.size()));
    for (TPointF p : points) polygon << QPoint(RegionCoordinate(p.X), RegionCoordinate(p.Y));
    return polygon;
}

}  // namespace

QRegion TPlaybackDevice::RectRegion(TPointF a, TPointF b) {
    TXForm m = LogicalToTarget();
    if (m.eM12 == 0 && m.eM21 == 0) return RegionRect(Apply(m, a), Apply(m, b));
    return PolygonRegion({Apply(m, a), Apply(m, {b.X, a.Y}), Apply(m, b), Apply(m, {a.X, b.Y})}, Qt::WindingFill);
}

// Regions of polygons are built row by row: cut to the surface first, no file can make
// one span rows far beyond it.
QRegion TPlaybackDevice::PolygonRegion(const std::vector<TPointF>& points, Qt::FillRule rule) {
    QRect s = WholeSurface().boundingRect();
    std::vector<TPointF> cut = ClipPolygon(
        points, {double(s.left()), double(s.top()), double(s.left()) + s.width(), double(s.top()) + s.height()});
    if (cut.size() < 3) return {};
    return QRegion(RegionPolygon(cut), rule);
}

void TPlaybackDevice::CombineClip(const QRegion& area, uint32_t mode) {
    std::optional<QRegion>& region = state_.Region;
    switch (mode) {
    case gdi::RGN_AND: region = region ? region->intersected(area) : area; break;
    case gdi::RGN_OR:
        if (region) region = region->united(area);
        break;
    // Without a region the whole surface is inside, and the area is taken out of it.
    case gdi::RGN_XOR: region = region ? region->xored(area) : WholeSurface().subtracted(area); break;
    case gdi::RGN_DIFF: region = (region ? *region : WholeSurface()).subtracted(area); break;
    case gdi::RGN_COPY: region = area; break;
    default: return;
    }
    ApplyClip();
}

QRegion TPlaybackDevice::WholeSurface() {
    canvas_.SetWorldTransform(savedTransform_);
    TRect c = canvas_.ClipRect();
    return RegionRect({c.Left - 1.0, c.Top - 1.0}, {c.Right + 1.0, c.Bottom + 1.0});
}

void TPlaybackDevice::ApplyClip() {
    if (!state_.Region) {
        if (clipApplied_) canvas_.ResetClip();
        clipApplied_ = false;
        return;
    }
    std::vector<TRect> rects;
    for (const QRect& r : *state_.Region) rects.push_back({r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
    canvas_.SetWorldTransform(savedTransform_);
    canvas_.SetClipRects(rects);
    clipApplied_ = true;
}

void TPlaybackDevice::IntersectClipRect(TPointF a, TPointF b) { CombineClip(RectRegion(a, b), gdi::RGN_AND); }

void TPlaybackDevice::ExcludeClipRect(TPointF a, TPointF b) { CombineClip(RectRegion(a, b), gdi::RGN_DIFF); }

void TPlaybackDevice::SelectDeviceClipRegion(const std::optional<std::vector<TRect>>& rects, uint32_t mode) {
    if (!rects) {
        if (mode == gdi::RGN_COPY) {
            state_.Region.reset();
            ApplyClip();
        }
        return;
    }
    std::vector<QRegion> parts;
    parts.reserve(rects->size());
    for (const TRect& r : *rects)
        parts.emplace_back(RegionRect(Apply(picture_, {double(r.Left), double(r.Top)}),
                                      Apply(picture_, {double(r.Right), double(r.Bottom)})));
    CombineClip(UnitedRegions(parts), mode);
}

void TPlaybackDevice::SelectClipPath(uint32_t mode) {
    inPath_ = false;
    std::vector<TFigure> figures = std::move(path_);
    AbortPath();
    // One polygon returning to its start after each figure, as filling joins them.
    TXForm m = LogicalToTarget();
    std::vector<TPointF> joined;
    for (const TFigure& figure : figures) {
        if (figure.Points.empty()) continue;
        if (!joined.empty()) joined.push_back(joined.front());
        for (TPointF p : figure.Points) joined.push_back(Apply(m, p));
        joined.push_back(Apply(m, figure.Points.front()));
    }
    Qt::FillRule rule = state_.PolyFillMode == gdi::WINDING ? Qt::WindingFill : Qt::OddEvenFill;
    CombineClip(PolygonRegion(joined, rule), mode);
}

void TPlaybackDevice::OffsetClipRegion(TPointF logicalOffset) {
    if (!state_.Region) return;
    TXForm m = LogicalToTarget();
    TPointF d{logicalOffset.X * m.eM11 + logicalOffset.Y * m.eM21, logicalOffset.X * m.eM12 + logicalOffset.Y * m.eM22};
    QRect bounds = state_.Region->boundingRect();
    // A region pushed past the coordinates regions hold is outside everything drawn.
    int32_t dx = RegionCoordinate(d.X), dy = RegionCoordinate(d.Y);
    if (std::abs(int64_t(bounds.left()) + dx) > kMaxRegionCoordinate ||
        std::abs(int64_t(bounds.top()) + dy) > kMaxRegionCoordinate ||
        std::abs(int64_t(bounds.right()) + dx) > kMaxRegionCoordinate ||
        std::abs(int64_t(bounds.bottom()) + dy) > kMaxRegionCoordinate)
        state_.Region = QRegion();
    else state_.Region->translate(dx, dy);
    ApplyClip();
}

bool TPlaybackDevice::Fits(const TSpace& space, std::initializer_list<TPointF> logical) const {
    for (TPointF p : logical)
        if (!space.Safe.Contains(Apply(space.ToDrawing, p))) return false;
    return true;
}

TPoint TPlaybackDevice::ToCanvas(const TSpace& space, TPointF p) const {
    TPointF d = Apply(space.PointsToDrawing, p);
    return {ClampRound(d.X), ClampRound(d.Y)};
}

TPoint TPlaybackDevice::EdgeToCanvas(const TSpace& space, TPointF p) const {
    TPointF d = Apply(space.ToDrawing, p);
    return {ClampRound(d.X), ClampRound(d.Y)};
}

std::vector<TPoint> TPlaybackDevice::ToCanvas(const TSpace& space, const std::vector<TPointF>& points) const {
    std::vector<TPoint> out;
    out.reserve(points.size());
    for (TPointF p : points) out.push_back(ToCanvas(space, p));
    return out;
}

// ---- pens and brushes ----

bool TPlaybackDevice::PenDashedByDevice(const TSpace& space) const {
    uint32_t style = state_.Pen.Style & gdi::PS_STYLE_MASK;
    bool dashed = style != gdi::PS_SOLID && style != gdi::PS_NULL && style != gdi::PS_INSIDEFRAME;
    return dashed && state_.Pen.Width * space.Scale > 1.5;
}

// Dashes of wide pens scale with the pen, as the screen draws geometric pens.
std::vector<double> TPlaybackDevice::GeometricDashes() const {
    double w = state_.Pen.Width;
    switch (state_.Pen.Style & gdi::PS_STYLE_MASK) {
    case gdi::PS_DASH: return {3 * w, w};
    case gdi::PS_DOT:
    case gdi::PS_ALTERNATE: return {w, w};
    case gdi::PS_DASHDOT: return {3 * w, w, w, w};
    case gdi::PS_DASHDOTDOT: return {3 * w, w, w, w, w, w};
    case gdi::PS_USERSTYLE: return state_.Pen.UserDashes;
    default: return {};
    }
}

void TPlaybackDevice::PrepareCanvas(const TSpace& space, bool withPen, bool withBrush) {
    canvas_.SetWorldTransform(space.CanvasTransform);
    TPen pen;
    pen.Color = state_.Pen.Color;
    uint32_t style = state_.Pen.Style & gdi::PS_STYLE_MASK;
    double width = state_.Pen.Width * space.Scale;
    pen.Width = width > 1.5 ? ClampRound(std::min(width, 1e6)) : 1;
    if (!withPen || style == gdi::PS_NULL) pen.Style = TPenStyle::psClear;
    else if (pen.Width > 1) pen.Style = TPenStyle::psSolid;
    else if (style == gdi::PS_DASH) pen.Style = TPenStyle::psDash;
    else if (style == gdi::PS_DOT || style == gdi::PS_ALTERNATE || style == gdi::PS_USERSTYLE)
        pen.Style = TPenStyle::psDot;
    else if (style == gdi::PS_DASHDOT) pen.Style = TPenStyle::psDashDot;
    else if (style == gdi::PS_DASHDOTDOT) pen.Style = TPenStyle::psDashDotDot;
    else pen.Style = TPenStyle::psSolid;
    canvas_.Pen = pen;
    TBrush brush;
    const TLogBrush& b = state_.Brush;
    if (!withBrush || b.Style == gdi::BS_NULL) brush.SetClear();
    else if (b.Style == gdi::BS_HATCHED)
        brush.SetHatch(b.Hatch, b.Color, state_.BkMode == gdi::OPAQUE ? std::optional(state_.BkColor) : std::nullopt);
    else if ((b.Style == gdi::BS_PATTERN || b.Style == gdi::BS_DIBPATTERN || b.Style == gdi::BS_DIBPATTERNPT) && b.Pattern)
        brush.SetPattern(b.Pattern);
    else brush.SetSolid(b.Color);
    // Gaps of cosmetic dashes take the background colour only in opaque mode.
    if (!withBrush && state_.BkMode == gdi::OPAQUE && CosmeticDashes(pen)) brush.SetSolid(state_.BkColor);
    canvas_.Brush = brush;
    canvas_.FillMode = state_.PolyFillMode == gdi::WINDING ? TFillMode::fmWinding : TFillMode::fmAlternate;
}

// The canvas gives the gaps of a dashed outline the figure's solid fill, if any; in
// opaque mode they take the background colour: a solid outline of that colour goes
// under the dashes.
void TPlaybackDevice::DrawFigure(const TSpace& space, const std::function<void()>& draw) {
    PrepareCanvas(space, true, true);
    if (!CosmeticDashes(canvas_.Pen) || state_.BkMode != gdi::OPAQUE) {
        draw();
        return;
    }
    TPen dashes = canvas_.Pen;
    canvas_.Pen.Style = TPenStyle::psSolid;
    canvas_.Pen.Color = state_.BkColor;
    draw();
    canvas_.Pen = dashes;
    canvas_.Brush.SetClear();
    draw();
}

void TPlaybackDevice::StrokeFigure(const TSpace& space, std::vector<TPointF> points, bool closed) {
    if ((state_.Pen.Style & gdi::PS_STYLE_MASK) == gdi::PS_NULL || points.size() < 2) return;
    if (closed) points.push_back(points.front());
    PrepareCanvas(space, true, false);
    std::vector<TPointF> drawing;
    drawing.reserve(points.size());
    bool inside = true;
    for (TPointF p : points) {
        drawing.push_back(Apply(space.PointsToDrawing, p));
        inside = inside && space.Safe.Contains(drawing.back());
    }
    std::vector<std::vector<TPointF>> pieces;
    if (inside) pieces.push_back(std::move(drawing));
    else pieces = ClipPolyline(drawing, space.Safe);
    std::vector<std::vector<TPointF>> runs;
    bool dashed = PenDashedByDevice(space);
    for (auto& piece : pieces) {
        if (dashed) {
            std::vector<double> pattern = GeometricDashes();
            for (double& length : pattern) length *= space.Scale;
            for (auto& run : DashPolyline(piece, pattern)) runs.push_back(std::move(run));
        } else {
            runs.push_back(std::move(piece));
        }
    }
    uint32_t cap = state_.Pen.Style & gdi::PS_ENDCAP_MASK;
    double width = state_.Pen.Width * space.Scale;
    for (const auto& run : runs) {
        if (cap != gdi::PS_ENDCAP_ROUND && width > 1.5 && (dashed || !closed)) {
            StrokeSquareEnds(run, width, cap == gdi::PS_ENDCAP_SQUARE);
            continue;
        }
        std::vector<TPoint> ints;
        for (TPointF p : run) ints.push_back({ClampRound(p.X), ClampRound(p.Y)});
        canvas_.Polyline(ints);
    }
}

// The canvas ends wide lines round; flat and square ends are built from one quadrilateral
// per segment, with round joins between them.
void TPlaybackDevice::StrokeSquareEnds(const std::vector<TPointF>& run, double width, bool extend) {
    TPen pen = canvas_.Pen;
    TBrush brush = canvas_.Brush;
    canvas_.Pen.Style = TPenStyle::psClear;
    canvas_.Brush.SetSolid(pen.Color);
    double half = width / 2;
    for (size_t i = 0; i + 1 < run.size(); ++i) {
        TPointF a = run[i], b = run[i + 1];
        double length = std::hypot(b.X - a.X, b.Y - a.Y);
        if (!(length > 0)) continue;
        double ux = (b.X - a.X) / length, uy = (b.Y - a.Y) / length;
        if (extend && i == 0) a = {a.X - ux * half, a.Y - uy * half};
        if (extend && i + 2 == run.size()) b = {b.X + ux * half, b.Y + uy * half};
        double nx = -uy * half, ny = ux * half;
        std::array<TPoint, 4> quad = {TPoint{ClampRound(a.X + nx), ClampRound(a.Y + ny)},
                                      TPoint{ClampRound(b.X + nx), ClampRound(b.Y + ny)},
                                      TPoint{ClampRound(b.X - nx), ClampRound(b.Y - ny)},
                                      TPoint{ClampRound(a.X - nx), ClampRound(a.Y - ny)}};
        canvas_.Polygon(quad);
        if (i + 2 < run.size())
            canvas_.Ellipse(ClampRound(b.X - half), ClampRound(b.Y - half), ClampRound(b.X + half) + 1,
                            ClampRound(b.Y + half) + 1);
    }
    canvas_.Pen = pen;
    canvas_.Brush = brush;
}

void TPlaybackDevice::FillPolygons(const TSpace& space, const std::vector<std::vector<TPointF>>& polygons) {
    if (state_.Brush.Style == gdi::BS_NULL) return;
    // One polygon that returns to its start after each part: the connecting edges are
    // drawn twice in opposite directions and cancel under the alternate rule.
    std::vector<TPoint> joined;
    TPoint anchor;
    bool first = true;
    for (const auto& polygon : polygons) {
        std::vector<TPointF> drawing;
        bool inside = true;
        for (TPointF p : polygon) {
            drawing.push_back(Apply(space.PointsToDrawing, p));
            inside = inside && space.Safe.Contains(drawing.back());
        }
        if (!inside) drawing = ClipPolygon(drawing, space.FillSafe);
        if (drawing.size() < 2) continue;
        std::vector<TPoint> ints;
        for (TPointF p : drawing) ints.push_back({ClampRound(p.X), ClampRound(p.Y)});
        if (first) anchor = ints.front();
        else joined.push_back(anchor);
        joined.insert(joined.end(), ints.begin(), ints.end());
        joined.push_back(ints.front());
        first = false;
    }
    if (joined.size() < 3) return;
    PrepareCanvas(space, false, true);
    canvas_.Polygon(joined);
}

void TPlaybackDevice::DrawPolygons(const std::vector<std::vector<TPointF>>& polygons, bool fill, bool stroke) {
    TSpace space = Space();
    bool inside = polygons.size() == 1;
    for (size_t i = 0; inside && i < polygons[0].size(); ++i) inside = Fits(space, {polygons[0][i]});
    if (inside && fill && stroke && !PenDashedByDevice(space)) {
        if (polygons[0].size() < 2) return;
        std::vector<TPoint> points = ToCanvas(space, polygons[0]);
        DrawFigure(space, [&] { canvas_.Polygon(points); });
        return;
    }
    if (fill) FillPolygons(space, polygons);
    if (stroke)
        for (const auto& polygon : polygons) StrokeFigure(space, polygon, true);
}

// ---- drawing ----

void TPlaybackDevice::AppendToPath(const std::vector<TPointF>& points, bool startNewFigure, bool closed) {
    if (startNewFigure || path_.empty()) NewFigure({});
    TFigure& figure = path_.back();
    figure.Points.insert(figure.Points.end(), points.begin(), points.end());
    if (closed) figure.Closed = true;
}

void TPlaybackDevice::MoveTo(TPointF p) {
    state_.Position = p;
    if (inPath_) NewFigure({{p}, false});
}

void TPlaybackDevice::LineTo(TPointF p) {
    TPointF from = state_.Position;
    state_.Position = p;
    if (inPath_) {
        if (path_.empty() || path_.back().Closed) NewFigure({{from}, false});
        path_.back().Points.push_back(p);
        return;
    }
    TSpace space = Space();
    bool roundEnds = (state_.Pen.Style & gdi::PS_ENDCAP_MASK) == gdi::PS_ENDCAP_ROUND;
    if (PenDashedByDevice(space) || (!roundEnds && state_.Pen.Width * space.Scale > 1.5) || !Fits(space, {from, p})) {
        StrokeFigure(space, {from, p}, false);
        return;
    }
    PrepareCanvas(space, true, false);
    TPoint a = ToCanvas(space, from), b = ToCanvas(space, p);
    // Moving only when needed keeps a dashed pen's pattern running along a chain of lines.
    if (canvas_.PenPos() != a) canvas_.MoveTo(a.X, a.Y);
    canvas_.LineTo(b.X, b.Y);
}

void TPlaybackDevice::Rectangle(TPointF a, TPointF b) {
    if (inPath_) {
        AppendToPath({a, {b.X, a.Y}, b, {a.X, b.Y}}, true, true);
        return;
    }
    TSpace space = Space();
    if (!Fits(space, {a, b})) {
        DrawPolygons({{a, {b.X, a.Y}, b, {a.X, b.Y}}}, true, true);
        return;
    }
    TPoint p = EdgeToCanvas(space, a), q = EdgeToCanvas(space, b);
    // Without outline the fill ends a pixel before the right and bottom edge; mirrored,
    // that pixel belongs on the other side.
    if ((state_.Pen.Style & gdi::PS_STYLE_MASK) == gdi::PS_NULL) {
        if (space.MirrorX) ++p.X, ++q.X;
        if (space.MirrorY) ++p.Y, ++q.Y;
    }
    if (PenDashedByDevice(space)) {
        PrepareCanvas(space, false, true);
        canvas_.Rectangle(p.X, p.Y, q.X, q.Y);
        StrokeFigure(space, {a, {b.X, a.Y}, b, {a.X, b.Y}}, true);
        return;
    }
    DrawFigure(space, [&] { canvas_.Rectangle(p.X, p.Y, q.X, q.Y); });
}

std::vector<TPointF> TPlaybackDevice::EllipsePoints(TPointF a, TPointF b) const {
    TPointF centre{(a.X + b.X) / 2, (a.Y + b.Y) / 2};
    double rx = std::abs(b.X - a.X) / 2, ry = std::abs(b.Y - a.Y) / 2;
    double deviceRadius = std::max(rx, ry) * LinearScale(LogicalToTarget());
    std::vector<TPointF> points;
    AppendArc(points, centre, rx, ry, 0, 2 * std::numbers::pi, CurveSegments(2 * std::numbers::pi * deviceRadius));
    points.pop_back();
    return points;
}

void TPlaybackDevice::Ellipse(TPointF a, TPointF b) {
    TSpace space = Space();
    if (inPath_) {
        AppendToPath(EllipsePoints(a, b), true, true);
        return;
    }
    if (!Fits(space, {a, b})) {
        DrawPolygons({EllipsePoints(a, b)}, true, true);
        return;
    }
    TPoint p = EdgeToCanvas(space, a), q = EdgeToCanvas(space, b);
    if (PenDashedByDevice(space)) {
        PrepareCanvas(space, false, true);
        canvas_.Ellipse(p.X, p.Y, q.X, q.Y);
        StrokeFigure(space, EllipsePoints(a, b), true);
        return;
    }
    DrawFigure(space, [&] { canvas_.Ellipse(p.X, p.Y, q.X, q.Y); });
}

void TPlaybackDevice::RoundRect(TPointF a, TPointF b, double cornerWidth, double cornerHeight) {
    TSpace space = Space();
    if (inPath_ || PenDashedByDevice(space) || !Fits(space, {a, b})) {
        // Four quarter ellipses joined by the straight sides.
        double l = std::min(a.X, b.X), r = std::max(a.X, b.X), t = std::min(a.Y, b.Y), btm = std::max(a.Y, b.Y);
        double rx = std::min(std::abs(cornerWidth) / 2, (r - l) / 2), ry = std::min(std::abs(cornerHeight) / 2, (btm - t) / 2);
        int32_t segments = CurveSegments(std::max(rx, ry) * LinearScale(LogicalToTarget()) * 2);
        std::vector<TPointF> points;
        constexpr double kQuarter = std::numbers::pi / 2;
        AppendArc(points, {r - rx, t + ry}, rx, ry, 0, kQuarter, segments);
        AppendArc(points, {l + rx, t + ry}, rx, ry, kQuarter, kQuarter, segments);
        AppendArc(points, {l + rx, btm - ry}, rx, ry, 2 * kQuarter, kQuarter, segments);
        AppendArc(points, {r - rx, btm - ry}, rx, ry, 3 * kQuarter, kQuarter, segments);
        if (inPath_) {
            AppendToPath(points, true, true);
        } else {
            DrawPolygons({points}, true, true);
        }
        return;
    }
    TPoint p = EdgeToCanvas(space, a), q = EdgeToCanvas(space, b);
    int32_t w = ClampRound(cornerWidth * std::abs(space.ToDrawing.eM11));
    int32_t h = ClampRound(cornerHeight * std::abs(space.ToDrawing.eM22));
    DrawFigure(space, [&] { canvas_.RoundRect(p.X, p.Y, q.X, q.Y, w, h); });
}

std::vector<TPointF> TPlaybackDevice::ArcPoints(TPointF a, TPointF b, TPointF start, TPointF end,
                                                TPointF& centre) const {
    centre = {(a.X + b.X) / 2, (a.Y + b.Y) / 2};
    double rx = std::abs(b.X - a.X) / 2, ry = std::abs(b.Y - a.Y) / 2;
    // Counter-clockwise in logical space, which a mirroring mapping turns round on screen.
    bool clockwise = state_.ArcDirection == gdi::AD_CLOCKWISE;
    double from = EllipseAngle(centre, rx, ry, start), to = EllipseAngle(centre, rx, ry, end);
    double sweep = NormalisedSweep(from, to, clockwise);
    std::vector<TPointF> points;
    AppendArc(points, centre, rx, ry, from, sweep,
              CurveSegments(std::abs(sweep) * std::max(rx, ry) * LinearScale(LogicalToTarget())));
    return points;
}

void TPlaybackDevice::Arc(TArcKind kind, TPointF a, TPointF b, TPointF start, TPointF end) {
    TSpace space = Space();
    TPointF centre;
    std::vector<TPointF> points = ArcPoints(a, b, start, end, centre);
    if (kind == TArcKind::ArcTo) {
        points.insert(points.begin(), state_.Position);
        state_.Position = points.back();
    }
    if (kind == TArcKind::Pie) points.push_back(centre);
    bool closed = kind == TArcKind::Chord || kind == TArcKind::Pie;
    if (inPath_) {
        AppendToPath(points, kind != TArcKind::ArcTo, closed);
        return;
    }
    if (closed) DrawPolygons({points}, true, true);
    else StrokeFigure(space, points, false);
}

void TPlaybackDevice::AngleArc(TPointF centre, double radius, double startDegrees, double sweepDegrees) {
    if (!std::isfinite(startDegrees) || !std::isfinite(sweepDegrees)) return;
    sweepDegrees = std::clamp(sweepDegrees, -3600.0, 3600.0);
    constexpr double kRadians = std::numbers::pi / 180;
    std::vector<TPointF> points{state_.Position};
    AppendArc(points, centre, radius, radius, startDegrees * kRadians, sweepDegrees * kRadians,
              CurveSegments(std::abs(sweepDegrees) * kRadians * radius * LinearScale(LogicalToTarget())));
    state_.Position = points.back();
    if (inPath_) AppendToPath(points, false, false);
    else StrokeFigure(Space(), points, false);
}

void TPlaybackDevice::Polygon(const std::vector<TPointF>& points) {
    if (inPath_) AppendToPath(points, true, true);
    else DrawPolygons({points}, true, true);
}

void TPlaybackDevice::PolyPolygon(const std::vector<std::vector<TPointF>>& polygons) {
    if (inPath_) {
        for (const auto& polygon : polygons) AppendToPath(polygon, true, true);
        return;
    }
    DrawPolygons(polygons, true, true);
}

void TPlaybackDevice::Polyline(const std::vector<TPointF>& points) {
    if (inPath_) AppendToPath(points, true, false);
    else StrokeFigure(Space(), points, false);
}

void TPlaybackDevice::PolylineTo(const std::vector<TPointF>& points) {
    if (points.empty()) return;
    std::vector<TPointF> all{state_.Position};
    all.insert(all.end(), points.begin(), points.end());
    state_.Position = points.back();
    if (inPath_) {
        if (path_.empty() || path_.back().Closed) NewFigure({{all.front()}, false});
        path_.back().Points.insert(path_.back().Points.end(), points.begin(), points.end());
        return;
    }
    StrokeFigure(Space(), all, false);
}

std::vector<TPointF> TPlaybackDevice::FlattenBeziers(TPointF start, const std::vector<TPointF>& controls) const {
    std::vector<TPointF> flat;
    double scale = LinearScale(LogicalToTarget());
    TPointF p0 = start;
    for (size_t i = 0; i + 3 <= controls.size(); i += 3) {
        // The control polygon is at least as long as the curve.
        double length = std::hypot(controls[i].X - p0.X, controls[i].Y - p0.Y) +
                        std::hypot(controls[i + 1].X - controls[i].X, controls[i + 1].Y - controls[i].Y) +
                        std::hypot(controls[i + 2].X - controls[i + 1].X, controls[i + 2].Y - controls[i + 1].Y);
        AppendBezier(flat, p0, controls[i], controls[i + 1], controls[i + 2], CurveSegments(length * scale));
        p0 = controls[i + 2];
    }
    return flat;
}

void TPlaybackDevice::PolyBezier(const std::vector<TPointF>& points) {
    if (points.empty()) return;
    std::vector<TPointF> flat{points.front()};
    std::vector<TPointF> curves = FlattenBeziers(points.front(), {points.begin() + 1, points.end()});
    flat.insert(flat.end(), curves.begin(), curves.end());
    if (inPath_) NewFigure({std::move(flat), false});
    else StrokeFigure(Space(), flat, false);
}

void TPlaybackDevice::PolyBezierTo(const std::vector<TPointF>& points) {
    size_t used = points.size() / 3 * 3;
    if (used == 0) return;
    std::vector<TPointF> curves = FlattenBeziers(state_.Position, points);
    if (inPath_) {
        // Continues the current figure.
        if (path_.empty() || path_.back().Closed) NewFigure({{state_.Position}, false});
        path_.back().Points.insert(path_.back().Points.end(), curves.begin(), curves.end());
    } else {
        curves.insert(curves.begin(), state_.Position);
        StrokeFigure(Space(), curves, false);
    }
    state_.Position = points[used - 1];
}

void TPlaybackDevice::SetPixel(TPointF p, TColor color) {
    TSpace space = Space();
    canvas_.SetWorldTransform(space.CanvasTransform);
    TPoint q = ToCanvas(space, p);
    if (space.Safe.Contains({double(q.X), double(q.Y)})) canvas_.SetPixel(q.X, q.Y, color & 0xFFFFFF);
}

bool TPlaybackDevice::SymbolFontSelected() const {
    std::string face = state_.Font.Face;
    std::transform(face.begin(), face.end(), face.begin(), [](unsigned char c) { return std::tolower(c); });
    return face == "symbol";
}

void TPlaybackDevice::TextOut(TPointF p, const std::string& text, uint32_t options,
                              const std::optional<TRect>& opaqueRect, const std::vector<double>& advances) {
    TSpace space = Space();
    if (opaqueRect && (options & gdi::ETO_OPAQUE)) {
        canvas_.SetWorldTransform(space.CanvasTransform);
        canvas_.Brush.SetSolid(state_.BkColor);
        TPoint a = EdgeToCanvas(space, {double(opaqueRect->Left), double(opaqueRect->Top)});
        TPoint b = EdgeToCanvas(space, {double(opaqueRect->Right), double(opaqueRect->Bottom)});
        canvas_.FillRect({std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)});
    }
    if (text.empty()) return;
    const TLogFont& lf = state_.Font;
    TFont font;
    font.Name = lf.Face;
    double heightScale = std::hypot(space.ToDrawing.eM21, space.ToDrawing.eM22);
    font.Height = ClampRound(std::clamp(lf.Height * heightScale, -kMaxTextHeight, kMaxTextHeight));
    if (font.Height == 0 && lf.Height != 0) font.Height = lf.Height < 0 ? -1 : 1;
    font.Style = uint8_t((lf.Weight >= 600 ? fsBold : 0) | (lf.Italic ? fsItalic : 0) |
                         (lf.Underline ? fsUnderline : 0) | (lf.StrikeOut ? fsStrikeOut : 0));
    font.Color = state_.TextColor;
    canvas_.Font = font;
    canvas_.Pen.Style = TPenStyle::psClear;
    if (state_.BkMode == gdi::OPAQUE) canvas_.Brush.SetSolid(state_.BkColor);
    else canvas_.Brush.SetClear();
    canvas_.SetTextAlign(state_.TextAlign & kTextAlignMask);
    TPointF at = (state_.TextAlign & gdi::TA_UPDATECP) ? state_.Position : p;
    TPointF drawing = Apply(space.PointsToDrawing, at);
    double reach = std::abs(double(font.Height)) * (double(text.size()) + 2);
    if (!TRectF{space.Safe.Left - reach, space.Safe.Top - reach, space.Safe.Right + reach, space.Safe.Bottom + reach}
             .Contains(drawing))
        return;
    // With the writer's advances each character goes where the writer put it, whatever
    // the widths of the font that draws it here.
    std::vector<std::pair<double, std::string>> pieces;
    double scaleX = std::hypot(space.ToDrawing.eM11, space.ToDrawing.eM12);
    if (advances.size() == text.size() && text.size() > 1) {
        double total = 0;
        for (double a : advances) total += a * scaleX;
        uint32_t horizontal = state_.TextAlign & TA_CENTER;
        double start = horizontal == TA_CENTER ? -total / 2 : horizontal == TA_RIGHT ? -total : 0;
        for (size_t i = 0; i < text.size(); ++i) {
            pieces.push_back({start, text.substr(i, 1)});
            start += advances[i] * scaleX;
        }
        canvas_.SetTextAlign(state_.TextAlign & TA_BASELINE);
    } else {
        pieces.push_back({0, text});
    }
    double angle = lf.Escapement / 10.0 * std::numbers::pi / 180;
    bool mirrored = Determinant(space.CanvasTransform) * Determinant(space.ToDrawing) < 0;
    if (angle == 0 && space.CanvasTransform == savedTransform_ && !mirrored) {
        canvas_.SetWorldTransform(space.CanvasTransform);
        for (const auto& [offset, piece] : pieces)
            canvas_.TextOut(ClampRound(drawing.X + offset), ClampRound(drawing.Y), piece);
    } else {
        // Turned about the reference point; glyphs stay upright even where the mapping mirrors.
        TXForm turn{std::cos(angle), -std::sin(angle), std::sin(angle), std::cos(angle), 0, 0};
        if (mirrored) turn = Compose(Scaling(1, -1), turn);
        canvas_.SetWorldTransform(Compose(Compose(turn, Translation(drawing.X, drawing.Y)), space.CanvasTransform));
        for (const auto& [offset, piece] : pieces) canvas_.TextOut(ClampRound(offset), 0, piece);
    }
    if (state_.TextAlign & gdi::TA_UPDATECP) {
        double advance = canvas_.TextWidth(text) / std::max(std::abs(space.ToDrawing.eM11), 1e-9);
        state_.Position.X += advance;
    }
}

namespace {

// Narrows one axis of a stretched bitmap to what lies between lo and hi: the source
// span shrinks to whole pixels and the destination follows it. False when nothing shows.
bool ClipStretchAxis(double& d0, double& d1, int32_t& s0, int32_t& s1, double lo, double hi) {
    double low = std::min(d0, d1), high = std::max(d0, d1);
    if (high <= lo || low >= hi || d0 == d1) return false;
    if (low >= lo && high <= hi) return true;
    double f0 = (std::max(low, lo) - d0) / (d1 - d0), f1 = (std::min(high, hi) - d0) / (d1 - d0);
    if (f0 > f1) std::swap(f0, f1);
    int32_t span = s1 - s0;
    int32_t n0 = s0 + int32_t(std::floor(std::clamp(f0, 0.0, 1.0) * span));
    int32_t n1 = s0 + int32_t(std::ceil(std::clamp(f1, 0.0, 1.0) * span));
    double e0 = d0 + (d1 - d0) * (n0 - s0) / span, e1 = d0 + (d1 - d0) * (n1 - s0) / span;
    d0 = e0, d1 = e1, s0 = n0, s1 = n1;
    return n1 > n0;
}

}  // namespace

void TPlaybackDevice::StretchBitmap(TPointF destA, TPointF destB, const TBitmap32* bitmap, const TRect& src,
                                    uint32_t rasterOperation) {
    TSpace space = Space();
    TPointF a = Apply(space.ToDrawing, destA), b = Apply(space.ToDrawing, destB);
    canvas_.SetWorldTransform(space.CanvasTransform);
    const TRectF& safe = space.FillSafe;
    // Operations without a source: the bitmap, if any, is not needed.
    if (bitmap == nullptr || rasterOperation == gdi::BLACKNESS || rasterOperation == gdi::WHITENESS ||
        rasterOperation == gdi::PATCOPY || rasterOperation == gdi::DSTINVERT) {
        TRect area{ClampRound(std::max(std::min(a.X, b.X), safe.Left)), ClampRound(std::max(std::min(a.Y, b.Y), safe.Top)),
                   ClampRound(std::min(std::max(a.X, b.X), safe.Right)),
                   ClampRound(std::min(std::max(a.Y, b.Y), safe.Bottom))};
        if (rasterOperation == gdi::DSTINVERT) {
            TBitmap32 white(1, 1);
            white.SetPixel(0, 0, clWhite);
            canvas_.CopyMode = TCopyMode::cmDstInvert;
            canvas_.StretchDraw(area, white, false);
            canvas_.CopyMode = TCopyMode::cmSrcCopy;
            return;
        }
        if (rasterOperation == gdi::BLACKNESS) canvas_.Brush.SetSolid(clBlack);
        else if (rasterOperation == gdi::WHITENESS) canvas_.Brush.SetSolid(clWhite);
        else if (rasterOperation == gdi::PATCOPY) PrepareCanvas(space, false, true);
        else return;
        canvas_.FillRect(area);
        return;
    }
    // Operations that also take the brush are passed over.
    std::optional<TCopyMode> copyMode = CopyModeOf(rasterOperation);
    if (!copyMode) return;
    canvas_.CopyMode = *copyMode;
    DrawBitmap(space, a, b, *bitmap, src);
    canvas_.CopyMode = TCopyMode::cmSrcCopy;
}

void TPlaybackDevice::DrawBitmap(const TSpace& space, TPointF a, TPointF b, const TBitmap32& bitmap, TRect src) {
    const TRectF& safe = space.FillSafe;
    TRect whole{0, 0, bitmap.Width(), bitmap.Height()};
    TRect part{std::max(src.Left, 0), std::max(src.Top, 0), std::min(src.Right, whole.Right),
               std::min(src.Bottom, whole.Bottom)};
    if (part.IsEmpty() || safe.Left > safe.Right || safe.Top > safe.Bottom) return;
    if (!ClipStretchAxis(a.X, b.X, part.Left, part.Right, safe.Left, safe.Right) ||
        !ClipStretchAxis(a.Y, b.Y, part.Top, part.Bottom, safe.Top, safe.Bottom))
        return;
    bool halftone = state_.StretchMode == gdi::HALFTONE;
    // A few source pixels spread over far more than the drawable area: the visible part
    // is sampled here, so that the canvas never scales to a size beyond it.
    if (std::abs(b.X - a.X) > 2 * (safe.Right - safe.Left) || std::abs(b.Y - a.Y) > 2 * (safe.Bottom - safe.Top)) {
        const TRectF& v = space.Visible;
        TRect shown{ClampRound(std::max(std::min(a.X, b.X), v.Left)), ClampRound(std::max(std::min(a.Y, b.Y), v.Top)),
                    ClampRound(std::min(std::max(a.X, b.X), v.Right)),
                    ClampRound(std::min(std::max(a.Y, b.Y), v.Bottom))};
        if (shown.IsEmpty()) return;
        TBitmap32 sampled(shown.Width(), shown.Height());
        auto source = [](int32_t d, double d0, double d1, int32_t s0, int32_t s1) {
            return std::clamp(s0 + int32_t(std::floor((d + 0.5 - d0) / (d1 - d0) * (s1 - s0))), s0, s1 - 1);
        };
        for (int32_t y = 0; y < shown.Height(); ++y) {
            const uint8_t* row = bitmap.ScanLine(source(shown.Top + y, a.Y, b.Y, part.Top, part.Bottom));
            uint8_t* out = sampled.ScanLine(y);
            for (int32_t x = 0; x < shown.Width(); ++x)
                std::copy_n(row + size_t(source(shown.Left + x, a.X, b.X, part.Left, part.Right)) * 4, 4, out + size_t(x) * 4);
        }
        canvas_.StretchDraw(shown, sampled, false);
        return;
    }
    TRect dest{ClampRound(a.X), ClampRound(a.Y), ClampRound(b.X), ClampRound(b.Y)};
    if (part == whole) {
        canvas_.StretchDraw(dest, bitmap, halftone);
        return;
    }
    TBitmap32 cropped(part.Width(), part.Height());
    for (int32_t y = 0; y < part.Height(); ++y)
        std::copy_n(bitmap.ScanLine(part.Top + y) + part.Left * 4, part.Width() * 4, cropped.ScanLine(y));
    canvas_.StretchDraw(dest, cropped, halftone);
}

// ---- paths ----

void TPlaybackDevice::BeginPath() {
    path_.clear();
    closedPathPoints_ = 0;
    inPath_ = true;
}

void TPlaybackDevice::AbortPath() {
    path_.clear();
    closedPathPoints_ = 0;
    inPath_ = false;
}

void TPlaybackDevice::NewFigure(TFigure figure) {
    if (!path_.empty()) closedPathPoints_ += path_.back().Points.size();
    path_.push_back(std::move(figure));
}

void TPlaybackDevice::LimitPath() {
    size_t points = closedPathPoints_ + (path_.empty() ? 0 : path_.back().Points.size());
    if (points > kMaxPathPoints) AbortPath();
}

void TPlaybackDevice::CloseFigure() {
    if (inPath_ && !path_.empty()) path_.back().Closed = true;
}

void TPlaybackDevice::DrawPath(bool fill, bool stroke) {
    inPath_ = false;
    std::vector<TFigure> figures = std::move(path_);
    AbortPath();
    TSpace space = Space();
    if (fill) {
        std::vector<std::vector<TPointF>> polygons;
        for (const TFigure& figure : figures) polygons.push_back(figure.Points);
        FillPolygons(space, polygons);
    }
    if (stroke)
        for (const TFigure& figure : figures) StrokeFigure(space, figure.Points, figure.Closed);
}

}  // namespace vellumix
