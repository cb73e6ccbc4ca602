#include "platform/MetafileDevice.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "core/MathUtils.h"
#include "platform/Bitmap.h"
#include "platform/EmfRecords.h"
#include "platform/MetafileBytes.h"
#include "platform/QtConvert.h"

namespace vellumix {

namespace {

constexpr size_t MaxSavedStates = 4096;
constexpr uint32_t TextAlignMask = TA_CENTER | TA_BASELINE;
constexpr double MaxCoordinate = 1e9;
// A path of more points than this is given up, as the screen gives up paths it cannot hold.
constexpr size_t MaxPathPoints = 1 << 22;
// Glyphs larger than this many pixels are drawn at this size.
constexpr double MaxTextHeight = 4096;

int32_t ClampRound(double V) {
    if (!std::isfinite(V)) return 0;
    return Round(std::clamp(V, -MaxCoordinate, MaxCoordinate));
}

double NormalisedSweep(double From, double To, bool Clockwise) {
    constexpr double TwoPi = 2 * std::numbers::pi;
    double sweep = std::fmod(To - From, TwoPi);
    if (Clockwise) {
        if (sweep >= 0) sweep -= TwoPi;
    } else if (sweep <= 0) {
        sweep += TwoPi;
    }
    return sweep;
}

}  // namespace

namespace {

constexpr std::pair<TCopyMode, uint32_t> RasterOperations[] = {
    {TCopyMode::cmSrcCopy, gdi::SRCCOPY},      {TCopyMode::cmSrcPaint, 0x00EE0086},
    {TCopyMode::cmSrcAnd, 0x008800C6},         {TCopyMode::cmSrcInvert, 0x00660046},
    {TCopyMode::cmSrcErase, 0x00440328},       {TCopyMode::cmNotSrcCopy, 0x00330008},
    {TCopyMode::cmNotSrcErase, 0x001100A6},    {TCopyMode::cmMergePaint, 0x00BB0226},
    {TCopyMode::cmDstInvert, gdi::DSTINVERT},
};

}  // namespace

uint32_t RasterOperation(TCopyMode Mode) {
    for (const auto& [m, rop] : RasterOperations)
        if (m == Mode) return rop;
    return gdi::SRCCOPY;
}

std::optional<TCopyMode> CopyModeOf(uint32_t RasterOperation) {
    for (const auto& [m, rop] : RasterOperations)
        if (rop == RasterOperation) return m;
    return std::nullopt;
}

std::optional<TGdiObject> StockObject(uint32_t Number) {
    TGdiObject object;
    auto brush = [&](uint32_t Style, TColor Color) {
        object.Type = TGdiObject::Brush;
        object.LogBrush.Style = Style;
        object.LogBrush.Color = Color;
    };
    auto pen = [&](uint32_t Style, TColor Color) {
        object.Type = TGdiObject::Pen;
        object.LogPen.Style = Style;
        object.LogPen.Color = Color;
    };
    switch (Number) {
    case emf::WHITE_BRUSH: brush(gdi::BS_SOLID, clWhite); break;
    case emf::LTGRAY_BRUSH: brush(gdi::BS_SOLID, clSilver); break;
    case emf::GRAY_BRUSH: brush(gdi::BS_SOLID, clGray); break;
    case emf::DKGRAY_BRUSH: brush(gdi::BS_SOLID, 0x404040); break;
    case emf::BLACK_BRUSH: brush(gdi::BS_SOLID, clBlack); break;
    case emf::NULL_BRUSH: brush(gdi::BS_NULL, clBlack); break;
    case emf::WHITE_PEN: pen(gdi::PS_SOLID, clWhite); break;
    case emf::BLACK_PEN: pen(gdi::PS_SOLID, clBlack); break;
    case emf::NULL_PEN: pen(gdi::PS_NULL, clBlack); break;
    case emf::OEM_FIXED_FONT: case emf::ANSI_FIXED_FONT: case emf::ANSI_VAR_FONT: case emf::SYSTEM_FONT:
    case emf::DEVICE_DEFAULT_FONT: case emf::SYSTEM_FIXED_FONT: case emf::DEFAULT_GUI_FONT:
        object.Type = TGdiObject::Font;
        break;
    case emf::DC_BRUSH: brush(gdi::BS_SOLID, clWhite); break;
    case emf::DC_PEN: pen(gdi::PS_SOLID, clBlack); break;
    default: return std::nullopt;
    }
    return object;
}

TPlaybackDevice::TPlaybackDevice(TCanvas& Canvas, const TXForm& PictureTransform, uint32_t ObjectSlots,
                                 std::optional<TRect> FixedViewport)
    : FCanvas(Canvas),
      FSavedPen(Canvas.Pen),
      FSavedBrush(Canvas.Brush),
      FSavedFont(Canvas.Font),
      FSavedTransform(Canvas.GetWorldTransform()),
      FSavedTextAlign(Canvas.GetTextAlign()),
      FSavedFillMode(Canvas.FillMode),
      FSavedCopyMode(Canvas.CopyMode),
      FPicture(PictureTransform),
      FFixedViewport(FixedViewport),
      FObjects(ObjectSlots) {}

TPlaybackDevice::~TPlaybackDevice() {
    FCanvas.Pen = FSavedPen;
    FCanvas.Brush = FSavedBrush;
    FCanvas.Font = FSavedFont;
    FCanvas.SetWorldTransform(FSavedTransform);
    FCanvas.SetTextAlign(FSavedTextAlign);
    FCanvas.FillMode = FSavedFillMode;
    FCanvas.CopyMode = FSavedCopyMode;
    if (FClipApplied) FCanvas.ResetClip();
}

// ---- objects and state ----

void TPlaybackDevice::CreateObject(uint32_t Index, TGdiObject Object) {
    if (Index < FObjects.size()) FObjects[Index] = std::move(Object);
}

std::optional<uint32_t> TPlaybackDevice::FreeSlot() const {
    for (uint32_t i = 0; i < FObjects.size(); ++i)
        if (!FObjects[i]) return i;
    return std::nullopt;
}

namespace {

template <typename TDeviceState>
void Select(TDeviceState& State, const TGdiObject& Object) {
    switch (Object.Type) {
    case TGdiObject::Pen: State.Pen = Object.LogPen; break;
    case TGdiObject::Brush: State.Brush = Object.LogBrush; break;
    case TGdiObject::Font: State.Font = Object.LogFont; break;
    case TGdiObject::Other: break;
    }
}

}  // namespace

void TPlaybackDevice::SelectObject(uint32_t Index) {
    if (Index < FObjects.size() && FObjects[Index]) Select(FState, *FObjects[Index]);
}

void TPlaybackDevice::SelectStockObject(uint32_t Number) {
    if (std::optional<TGdiObject> object = StockObject(Number)) Select(FState, *object);
}

void TPlaybackDevice::DeleteObject(uint32_t Index) {
    if (Index < FObjects.size()) FObjects[Index].reset();
}

void TPlaybackDevice::SaveDC() {
    if (FSaved.size() < MaxSavedStates) FSaved.push_back(FState);
}

void TPlaybackDevice::RestoreDC(int32_t Relative) {
    size_t target;
    if (Relative < 0) {
        if (size_t(-int64_t(Relative)) > FSaved.size()) return;
        target = FSaved.size() - size_t(-int64_t(Relative));
    } else {
        if (Relative == 0 || size_t(Relative) > FSaved.size()) return;
        target = size_t(Relative) - 1;
    }
    bool clipChanged = FSaved[target].Region != FState.Region;
    FState = FSaved[target];
    FSaved.resize(target);
    if (clipChanged) ApplyClip();
}

void TPlaybackDevice::SetWindowExt(double Cx, double Cy) {
    if (Cx != 0 && Cy != 0) FState.WindowExt = {Cx, Cy};
}

void TPlaybackDevice::SetViewportOrg(double X, double Y) { FState.ViewportOrg = {X, Y}; }

void TPlaybackDevice::SetViewportExt(double Cx, double Cy) {
    if (Cx != 0 && Cy != 0) FState.ViewportExt = {Cx, Cy};
}

void TPlaybackDevice::OffsetWindowOrg(double Dx, double Dy) {
    FState.WindowOrg.X += Dx;
    FState.WindowOrg.Y += Dy;
}

void TPlaybackDevice::OffsetViewportOrg(double Dx, double Dy) {
    FState.ViewportOrg.X += Dx;
    FState.ViewportOrg.Y += Dy;
}

void TPlaybackDevice::ScaleWindowExt(double XNum, double XDenom, double YNum, double YDenom) {
    if (XDenom != 0 && YDenom != 0) SetWindowExt(FState.WindowExt.X * XNum / XDenom, FState.WindowExt.Y * YNum / YDenom);
}

void TPlaybackDevice::ScaleViewportExt(double XNum, double XDenom, double YNum, double YDenom) {
    if (XDenom != 0 && YDenom != 0)
        SetViewportExt(FState.ViewportExt.X * XNum / XDenom, FState.ViewportExt.Y * YNum / YDenom);
}

void TPlaybackDevice::ModifyWorldTransform(const TXForm& Transform, uint32_t Mode) {
    switch (Mode) {
    case emf::MWT_IDENTITY: FState.World = TXForm{}; break;
    case emf::MWT_LEFTMULTIPLY: FState.World = Compose(Transform, FState.World); break;
    case emf::MWT_RIGHTMULTIPLY: FState.World = Compose(FState.World, Transform); break;
    case emf::MWT_SET: FState.World = Transform; break;
    default: break;
    }
}

// ---- mapping ----

TXForm TPlaybackDevice::PageTransform() const {
    const TState& s = FState;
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
    if (FFixedViewport) {
        viewportOrg = {double(FFixedViewport->Left), double(FFixedViewport->Top)};
        viewportExt = {double(FFixedViewport->Width()), double(FFixedViewport->Height())};
        // The picture's box is in the file's own units, whatever their size: a fixed mode
        // keeps the box's extent (window extents do not apply) and turns the y axis up.
        if (mm > 0) windowExt = {FPictureWindowExt.X, -FPictureWindowExt.Y};
    } else if (s.MapMode == gdi::MM_TEXT) {
        windowExt = viewportExt = {1, 1};
    } else if (mm > 0) {
        windowExt = {1, 1};
        viewportExt = {mm * FPixelsPerMm.X, -mm * FPixelsPerMm.Y};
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
    return Compose(Compose(FState.World, PageTransform()), FPicture);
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
        space.CanvasTransform = FSavedTransform;
    } else {
        space.CanvasTransform = Compose(m, FSavedTransform);
    }
    space.Scale = LinearScale(space.ToDrawing);
    space.PointsToDrawing = space.ToDrawing;
    // Only the picture's own mirroring: within the picture, mappings that point up keep
    // the screen's rules.
    bool axes = m.eM12 == 0 && m.eM21 == 0;
    space.MirrorX = axes && FPicture.eM11 < 0;
    space.MirrorY = axes && FPicture.eM22 < 0;
    if (space.MirrorX) space.PointsToDrawing.eDx -= 1;
    if (space.MirrorY) space.PointsToDrawing.eDy -= 1;
    // Figures reaching far beyond the drawable area are cut to a margin around it, so
    // that no coordinate of a file makes the canvas walk or fill far outside.
    FCanvas.SetWorldTransform(space.CanvasTransform);
    TRect clip = FCanvas.ClipRect();
    // Under an extreme mapping the clip spans the whole int32 range: its sides are measured in doubles.
    double margin = std::max(double(clip.Right) - clip.Left, double(clip.Bottom) - clip.Top) / 2.0 + 64 +
                    std::min(FState.Pen.Width * space.Scale, 1e6);
    space.Safe = {clip.Left - margin, clip.Top - margin, clip.Right + margin, clip.Bottom + margin};
    space.FillSafe = space.Safe;
    space.Visible = {double(clip.Left), double(clip.Top), double(clip.Right), double(clip.Bottom)};
    return space;
}

namespace {

bool CosmeticDashes(const TPen& Pen) {
    return Pen.Width <= 1 && Pen.Style != TPenStyle::psSolid && Pen.Style != TPenStyle::psClear;
}

// Target pixels held by a region stay well inside what its integer rectangles can span.
constexpr double MaxRegionCoordinate = 1 << 28;

int32_t RegionCoordinate(double V) {
    if (!std::isfinite(V)) return 0;
    return Round(std::clamp(V, -MaxRegionCoordinate, MaxRegionCoordinate));
}

QRect RegionRect(TPointF A, TPointF B) {
    int32_t left = RegionCoordinate(std::min(A.X, B.X)), top = RegionCoordinate(std::min(A.Y, B.Y));
    int32_t right = RegionCoordinate(std::max(A.X, B.X)), bottom = RegionCoordinate(std::max(A.Y, B.Y));
    return {left, top, right - left, bottom - top};
}

QPolygon RegionPolygon(const std::vector<TPointF>& Points) {
    QPolygon polygon;
    polygon.reserve(qsizetype(Points.size()));
    for (TPointF p : Points) polygon << QPoint(RegionCoordinate(p.X), RegionCoordinate(p.Y));
    return polygon;
}

}  // namespace

QRegion TPlaybackDevice::RectRegion(TPointF A, TPointF B) {
    TXForm m = LogicalToTarget();
    if (m.eM12 == 0 && m.eM21 == 0) return RegionRect(Apply(m, A), Apply(m, B));
    return PolygonRegion({Apply(m, A), Apply(m, {B.X, A.Y}), Apply(m, B), Apply(m, {A.X, B.Y})}, Qt::WindingFill);
}

// Regions of polygons are built row by row: cut to the surface first, no file can make
// one span rows far beyond it.
QRegion TPlaybackDevice::PolygonRegion(const std::vector<TPointF>& Points, Qt::FillRule Rule) {
    QRect s = WholeSurface().boundingRect();
    std::vector<TPointF> cut = ClipPolygon(
        Points, {double(s.left()), double(s.top()), double(s.left()) + s.width(), double(s.top()) + s.height()});
    if (cut.size() < 3) return {};
    return QRegion(RegionPolygon(cut), Rule);
}

void TPlaybackDevice::CombineClip(const QRegion& Area, uint32_t Mode) {
    std::optional<QRegion>& region = FState.Region;
    switch (Mode) {
    case gdi::RGN_AND: region = region ? region->intersected(Area) : Area; break;
    case gdi::RGN_OR:
        if (region) region = region->united(Area);
        break;
    // Without a region the whole surface is inside, and the area is taken out of it.
    case gdi::RGN_XOR: region = region ? region->xored(Area) : WholeSurface().subtracted(Area); break;
    case gdi::RGN_DIFF: region = (region ? *region : WholeSurface()).subtracted(Area); break;
    case gdi::RGN_COPY: region = Area; break;
    default: return;
    }
    ApplyClip();
}

QRegion TPlaybackDevice::WholeSurface() {
    FCanvas.SetWorldTransform(FSavedTransform);
    TRect c = FCanvas.ClipRect();
    return RegionRect({c.Left - 1.0, c.Top - 1.0}, {c.Right + 1.0, c.Bottom + 1.0});
}

void TPlaybackDevice::ApplyClip() {
    if (!FState.Region) {
        if (FClipApplied) FCanvas.ResetClip();
        FClipApplied = false;
        return;
    }
    std::vector<TRect> rects;
    for (const QRect& r : *FState.Region) rects.push_back({r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
    FCanvas.SetWorldTransform(FSavedTransform);
    FCanvas.SetClipRects(rects);
    FClipApplied = true;
}

void TPlaybackDevice::IntersectClipRect(TPointF A, TPointF B) { CombineClip(RectRegion(A, B), gdi::RGN_AND); }

void TPlaybackDevice::ExcludeClipRect(TPointF A, TPointF B) { CombineClip(RectRegion(A, B), gdi::RGN_DIFF); }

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
    std::vector<TPointF> joined;
    for (const TFigure& figure : figures) {
        if (figure.Points.empty()) continue;
        if (!joined.empty()) joined.push_back(joined.front());
        for (TPointF p : figure.Points) joined.push_back(Apply(m, p));
        joined.push_back(Apply(m, figure.Points.front()));
    }
    Qt::FillRule rule = FState.PolyFillMode == gdi::WINDING ? Qt::WindingFill : Qt::OddEvenFill;
    CombineClip(PolygonRegion(joined, rule), Mode);
}

void TPlaybackDevice::OffsetClipRegion(TPointF LogicalOffset) {
    if (!FState.Region) return;
    TXForm m = LogicalToTarget();
    TPointF d{LogicalOffset.X * m.eM11 + LogicalOffset.Y * m.eM21, LogicalOffset.X * m.eM12 + LogicalOffset.Y * m.eM22};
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

bool TPlaybackDevice::Fits(const TSpace& Space, std::initializer_list<TPointF> Logical) const {
    for (TPointF p : Logical)
        if (!Space.Safe.Contains(Apply(Space.ToDrawing, p))) return false;
    return true;
}

TPoint TPlaybackDevice::ToCanvas(const TSpace& Space, TPointF P) const {
    TPointF d = Apply(Space.PointsToDrawing, P);
    return {ClampRound(d.X), ClampRound(d.Y)};
}

TPoint TPlaybackDevice::EdgeToCanvas(const TSpace& Space, TPointF P) const {
    TPointF d = Apply(Space.ToDrawing, P);
    return {ClampRound(d.X), ClampRound(d.Y)};
}

std::vector<TPoint> TPlaybackDevice::ToCanvas(const TSpace& Space, const std::vector<TPointF>& Points) const {
    std::vector<TPoint> out;
    out.reserve(Points.size());
    for (TPointF p : Points) out.push_back(ToCanvas(Space, p));
    return out;
}

// ---- pens and brushes ----

bool TPlaybackDevice::PenDashedByDevice(const TSpace& Space) const {
    uint32_t style = FState.Pen.Style & gdi::PS_STYLE_MASK;
    bool dashed = style != gdi::PS_SOLID && style != gdi::PS_NULL && style != gdi::PS_INSIDEFRAME;
    return dashed && FState.Pen.Width * Space.Scale > 1.5;
}

// Dashes of wide pens scale with the pen, as the screen draws geometric pens.
std::vector<double> TPlaybackDevice::GeometricDashes() const {
    double w = FState.Pen.Width;
    switch (FState.Pen.Style & gdi::PS_STYLE_MASK) {
    case gdi::PS_DASH: return {3 * w, w};
    case gdi::PS_DOT:
    case gdi::PS_ALTERNATE: return {w, w};
    case gdi::PS_DASHDOT: return {3 * w, w, w, w};
    case gdi::PS_DASHDOTDOT: return {3 * w, w, w, w, w, w};
    case gdi::PS_USERSTYLE: return FState.Pen.UserDashes;
    default: return {};
    }
}

void TPlaybackDevice::PrepareCanvas(const TSpace& Space, bool WithPen, bool WithBrush) {
    FCanvas.SetWorldTransform(Space.CanvasTransform);
    TPen pen;
    pen.Color = FState.Pen.Color;
    uint32_t style = FState.Pen.Style & gdi::PS_STYLE_MASK;
    double width = FState.Pen.Width * Space.Scale;
    pen.Width = width > 1.5 ? ClampRound(std::min(width, 1e6)) : 1;
    if (!WithPen || style == gdi::PS_NULL) pen.Style = TPenStyle::psClear;
    else if (pen.Width > 1) pen.Style = TPenStyle::psSolid;
    else if (style == gdi::PS_DASH) pen.Style = TPenStyle::psDash;
    else if (style == gdi::PS_DOT || style == gdi::PS_ALTERNATE || style == gdi::PS_USERSTYLE)
        pen.Style = TPenStyle::psDot;
    else if (style == gdi::PS_DASHDOT) pen.Style = TPenStyle::psDashDot;
    else if (style == gdi::PS_DASHDOTDOT) pen.Style = TPenStyle::psDashDotDot;
    else pen.Style = TPenStyle::psSolid;
    FCanvas.Pen = pen;
    TBrush brush;
    const TLogBrush& b = FState.Brush;
    if (!WithBrush || b.Style == gdi::BS_NULL) brush.SetClear();
    else if (b.Style == gdi::BS_HATCHED)
        brush.SetHatch(b.Hatch, b.Color, FState.BkMode == gdi::OPAQUE ? std::optional(FState.BkColor) : std::nullopt);
    else if ((b.Style == gdi::BS_PATTERN || b.Style == gdi::BS_DIBPATTERN || b.Style == gdi::BS_DIBPATTERNPT) && b.Pattern)
        brush.SetPattern(b.Pattern);
    else brush.SetSolid(b.Color);
    // Gaps of cosmetic dashes take the background colour only in opaque mode.
    if (!WithBrush && FState.BkMode == gdi::OPAQUE && CosmeticDashes(pen)) brush.SetSolid(FState.BkColor);
    FCanvas.Brush = brush;
    FCanvas.FillMode = FState.PolyFillMode == gdi::WINDING ? TFillMode::fmWinding : TFillMode::fmAlternate;
}

// The canvas gives the gaps of a dashed outline the figure's solid fill, if any; in
// opaque mode they take the background colour: a solid outline of that colour goes
// under the dashes.
void TPlaybackDevice::DrawFigure(const TSpace& Space, const std::function<void()>& Draw) {
    PrepareCanvas(Space, true, true);
    if (!CosmeticDashes(FCanvas.Pen) || FState.BkMode != gdi::OPAQUE) {
        Draw();
        return;
    }
    TPen dashes = FCanvas.Pen;
    FCanvas.Pen.Style = TPenStyle::psSolid;
    FCanvas.Pen.Color = FState.BkColor;
    Draw();
    FCanvas.Pen = dashes;
    FCanvas.Brush.SetClear();
    Draw();
}

void TPlaybackDevice::StrokeFigure(const TSpace& Space, std::vector<TPointF> Points, bool Closed) {
    if ((FState.Pen.Style & gdi::PS_STYLE_MASK) == gdi::PS_NULL || Points.size() < 2) return;
    if (Closed) Points.push_back(Points.front());
    PrepareCanvas(Space, true, false);
    std::vector<TPointF> drawing;
    drawing.reserve(Points.size());
    bool inside = true;
    for (TPointF p : Points) {
        drawing.push_back(Apply(Space.PointsToDrawing, p));
        inside = inside && Space.Safe.Contains(drawing.back());
    }
    std::vector<std::vector<TPointF>> pieces;
    if (inside) pieces.push_back(std::move(drawing));
    else pieces = ClipPolyline(drawing, Space.Safe);
    std::vector<std::vector<TPointF>> runs;
    bool dashed = PenDashedByDevice(Space);
    for (auto& piece : pieces) {
        if (dashed) {
            std::vector<double> pattern = GeometricDashes();
            for (double& length : pattern) length *= Space.Scale;
            for (auto& run : DashPolyline(piece, pattern)) runs.push_back(std::move(run));
        } else {
            runs.push_back(std::move(piece));
        }
    }
    uint32_t cap = FState.Pen.Style & gdi::PS_ENDCAP_MASK;
    double width = FState.Pen.Width * Space.Scale;
    for (const auto& run : runs) {
        if (cap != gdi::PS_ENDCAP_ROUND && width > 1.5 && (dashed || !Closed)) {
            StrokeSquareEnds(run, width, cap == gdi::PS_ENDCAP_SQUARE);
            continue;
        }
        std::vector<TPoint> ints;
        for (TPointF p : run) ints.push_back({ClampRound(p.X), ClampRound(p.Y)});
        FCanvas.Polyline(ints);
    }
}

// The canvas ends wide lines round; flat and square ends are built from one quadrilateral
// per segment, with round joins between them.
void TPlaybackDevice::StrokeSquareEnds(const std::vector<TPointF>& Run, double Width, bool Extend) {
    TPen pen = FCanvas.Pen;
    TBrush brush = FCanvas.Brush;
    FCanvas.Pen.Style = TPenStyle::psClear;
    FCanvas.Brush.SetSolid(pen.Color);
    double half = Width / 2;
    for (size_t i = 0; i + 1 < Run.size(); ++i) {
        TPointF a = Run[i], b = Run[i + 1];
        double length = std::hypot(b.X - a.X, b.Y - a.Y);
        if (!(length > 0)) continue;
        double ux = (b.X - a.X) / length, uy = (b.Y - a.Y) / length;
        if (Extend && i == 0) a = {a.X - ux * half, a.Y - uy * half};
        if (Extend && i + 2 == Run.size()) b = {b.X + ux * half, b.Y + uy * half};
        double nx = -uy * half, ny = ux * half;
        std::array<TPoint, 4> quad = {TPoint{ClampRound(a.X + nx), ClampRound(a.Y + ny)},
                                      TPoint{ClampRound(b.X + nx), ClampRound(b.Y + ny)},
                                      TPoint{ClampRound(b.X - nx), ClampRound(b.Y - ny)},
                                      TPoint{ClampRound(a.X - nx), ClampRound(a.Y - ny)}};
        FCanvas.Polygon(quad);
        if (i + 2 < Run.size())
            FCanvas.Ellipse(ClampRound(b.X - half), ClampRound(b.Y - half), ClampRound(b.X + half) + 1,
                            ClampRound(b.Y + half) + 1);
    }
    FCanvas.Pen = pen;
    FCanvas.Brush = brush;
}

void TPlaybackDevice::FillPolygons(const TSpace& Space, const std::vector<std::vector<TPointF>>& Polygons) {
    if (FState.Brush.Style == gdi::BS_NULL) return;
    // One polygon that returns to its start after each part: the connecting edges are
    // drawn twice in opposite directions and cancel under the alternate rule.
    std::vector<TPoint> joined;
    TPoint anchor;
    bool first = true;
    for (const auto& polygon : Polygons) {
        std::vector<TPointF> drawing;
        bool inside = true;
        for (TPointF p : polygon) {
            drawing.push_back(Apply(Space.PointsToDrawing, p));
            inside = inside && Space.Safe.Contains(drawing.back());
        }
        if (!inside) drawing = ClipPolygon(drawing, Space.FillSafe);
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
    PrepareCanvas(Space, false, true);
    FCanvas.Polygon(joined);
}

void TPlaybackDevice::DrawPolygons(const std::vector<std::vector<TPointF>>& Polygons, bool Fill, bool Stroke) {
    TSpace space = Space();
    bool inside = Polygons.size() == 1;
    for (size_t i = 0; inside && i < Polygons[0].size(); ++i) inside = Fits(space, {Polygons[0][i]});
    if (inside && Fill && Stroke && !PenDashedByDevice(space)) {
        if (Polygons[0].size() < 2) return;
        std::vector<TPoint> points = ToCanvas(space, Polygons[0]);
        DrawFigure(space, [&] { FCanvas.Polygon(points); });
        return;
    }
    if (Fill) FillPolygons(space, Polygons);
    if (Stroke)
        for (const auto& polygon : Polygons) StrokeFigure(space, polygon, true);
}

// ---- drawing ----

void TPlaybackDevice::AppendToPath(const std::vector<TPointF>& Points, bool StartNewFigure, bool Closed) {
    if (StartNewFigure || FPath.empty()) NewFigure({});
    TFigure& figure = FPath.back();
    figure.Points.insert(figure.Points.end(), Points.begin(), Points.end());
    if (Closed) figure.Closed = true;
}

void TPlaybackDevice::MoveTo(TPointF P) {
    FState.Position = P;
    if (FInPath) NewFigure({{P}, false});
}

void TPlaybackDevice::LineTo(TPointF P) {
    TPointF from = FState.Position;
    FState.Position = P;
    if (FInPath) {
        if (FPath.empty() || FPath.back().Closed) NewFigure({{from}, false});
        FPath.back().Points.push_back(P);
        return;
    }
    TSpace space = Space();
    bool roundEnds = (FState.Pen.Style & gdi::PS_ENDCAP_MASK) == gdi::PS_ENDCAP_ROUND;
    if (PenDashedByDevice(space) || (!roundEnds && FState.Pen.Width * space.Scale > 1.5) || !Fits(space, {from, P})) {
        StrokeFigure(space, {from, P}, false);
        return;
    }
    PrepareCanvas(space, true, false);
    TPoint a = ToCanvas(space, from), b = ToCanvas(space, P);
    // Moving only when needed keeps a dashed pen's pattern running along a chain of lines.
    if (FCanvas.PenPos() != a) FCanvas.MoveTo(a.X, a.Y);
    FCanvas.LineTo(b.X, b.Y);
}

void TPlaybackDevice::Rectangle(TPointF A, TPointF B) {
    if (FInPath) {
        AppendToPath({A, {B.X, A.Y}, B, {A.X, B.Y}}, true, true);
        return;
    }
    TSpace space = Space();
    if (!Fits(space, {A, B})) {
        DrawPolygons({{A, {B.X, A.Y}, B, {A.X, B.Y}}}, true, true);
        return;
    }
    TPoint p = EdgeToCanvas(space, A), q = EdgeToCanvas(space, B);
    // Without outline the fill ends a pixel before the right and bottom edge; mirrored,
    // that pixel belongs on the other side.
    if ((FState.Pen.Style & gdi::PS_STYLE_MASK) == gdi::PS_NULL) {
        if (space.MirrorX) ++p.X, ++q.X;
        if (space.MirrorY) ++p.Y, ++q.Y;
    }
    if (PenDashedByDevice(space)) {
        PrepareCanvas(space, false, true);
        FCanvas.Rectangle(p.X, p.Y, q.X, q.Y);
        StrokeFigure(space, {A, {B.X, A.Y}, B, {A.X, B.Y}}, true);
        return;
    }
    DrawFigure(space, [&] { FCanvas.Rectangle(p.X, p.Y, q.X, q.Y); });
}

std::vector<TPointF> TPlaybackDevice::EllipsePoints(TPointF A, TPointF B) const {
    TPointF centre{(A.X + B.X) / 2, (A.Y + B.Y) / 2};
    double rx = std::abs(B.X - A.X) / 2, ry = std::abs(B.Y - A.Y) / 2;
    double deviceRadius = std::max(rx, ry) * LinearScale(LogicalToTarget());
    std::vector<TPointF> points;
    AppendArc(points, centre, rx, ry, 0, 2 * std::numbers::pi, CurveSegments(2 * std::numbers::pi * deviceRadius));
    points.pop_back();
    return points;
}

void TPlaybackDevice::Ellipse(TPointF A, TPointF B) {
    TSpace space = Space();
    if (FInPath) {
        AppendToPath(EllipsePoints(A, B), true, true);
        return;
    }
    if (!Fits(space, {A, B})) {
        DrawPolygons({EllipsePoints(A, B)}, true, true);
        return;
    }
    TPoint p = EdgeToCanvas(space, A), q = EdgeToCanvas(space, B);
    if (PenDashedByDevice(space)) {
        PrepareCanvas(space, false, true);
        FCanvas.Ellipse(p.X, p.Y, q.X, q.Y);
        StrokeFigure(space, EllipsePoints(A, B), true);
        return;
    }
    DrawFigure(space, [&] { FCanvas.Ellipse(p.X, p.Y, q.X, q.Y); });
}

void TPlaybackDevice::RoundRect(TPointF A, TPointF B, double CornerWidth, double CornerHeight) {
    TSpace space = Space();
    if (FInPath || PenDashedByDevice(space) || !Fits(space, {A, B})) {
        // Four quarter ellipses joined by the straight sides.
        double l = std::min(A.X, B.X), r = std::max(A.X, B.X), t = std::min(A.Y, B.Y), btm = std::max(A.Y, B.Y);
        double rx = std::min(std::abs(CornerWidth) / 2, (r - l) / 2), ry = std::min(std::abs(CornerHeight) / 2, (btm - t) / 2);
        int32_t segments = CurveSegments(std::max(rx, ry) * LinearScale(LogicalToTarget()) * 2);
        std::vector<TPointF> points;
        constexpr double Quarter = std::numbers::pi / 2;
        AppendArc(points, {r - rx, t + ry}, rx, ry, 0, Quarter, segments);
        AppendArc(points, {l + rx, t + ry}, rx, ry, Quarter, Quarter, segments);
        AppendArc(points, {l + rx, btm - ry}, rx, ry, 2 * Quarter, Quarter, segments);
        AppendArc(points, {r - rx, btm - ry}, rx, ry, 3 * Quarter, Quarter, segments);
        if (FInPath) {
            AppendToPath(points, true, true);
        } else {
            DrawPolygons({points}, true, true);
        }
        return;
    }
    TPoint p = EdgeToCanvas(space, A), q = EdgeToCanvas(space, B);
    int32_t w = ClampRound(CornerWidth * std::abs(space.ToDrawing.eM11));
    int32_t h = ClampRound(CornerHeight * std::abs(space.ToDrawing.eM22));
    DrawFigure(space, [&] { FCanvas.RoundRect(p.X, p.Y, q.X, q.Y, w, h); });
}

std::vector<TPointF> TPlaybackDevice::ArcPoints(TPointF A, TPointF B, TPointF Start, TPointF End,
                                                TPointF& Centre) const {
    Centre = {(A.X + B.X) / 2, (A.Y + B.Y) / 2};
    double rx = std::abs(B.X - A.X) / 2, ry = std::abs(B.Y - A.Y) / 2;
    // Counter-clockwise in logical space, which a mirroring mapping turns round on screen.
    bool clockwise = FState.ArcDirection == gdi::AD_CLOCKWISE;
    double from = EllipseAngle(Centre, rx, ry, Start), to = EllipseAngle(Centre, rx, ry, End);
    double sweep = NormalisedSweep(from, to, clockwise);
    std::vector<TPointF> points;
    AppendArc(points, Centre, rx, ry, from, sweep,
              CurveSegments(std::abs(sweep) * std::max(rx, ry) * LinearScale(LogicalToTarget())));
    return points;
}

void TPlaybackDevice::Arc(TArcKind Kind, TPointF A, TPointF B, TPointF Start, TPointF End) {
    TSpace space = Space();
    TPointF centre;
    std::vector<TPointF> points = ArcPoints(A, B, Start, End, centre);
    if (Kind == TArcKind::ArcTo) {
        points.insert(points.begin(), FState.Position);
        FState.Position = points.back();
    }
    if (Kind == TArcKind::Pie) points.push_back(centre);
    bool closed = Kind == TArcKind::Chord || Kind == TArcKind::Pie;
    if (FInPath) {
        AppendToPath(points, Kind != TArcKind::ArcTo, closed);
        return;
    }
    if (closed) DrawPolygons({points}, true, true);
    else StrokeFigure(space, points, false);
}

void TPlaybackDevice::AngleArc(TPointF Centre, double Radius, double StartDegrees, double SweepDegrees) {
    if (!std::isfinite(StartDegrees) || !std::isfinite(SweepDegrees)) return;
    SweepDegrees = std::clamp(SweepDegrees, -3600.0, 3600.0);
    constexpr double Radians = std::numbers::pi / 180;
    std::vector<TPointF> points{FState.Position};
    AppendArc(points, Centre, Radius, Radius, StartDegrees * Radians, SweepDegrees * Radians,
              CurveSegments(std::abs(SweepDegrees) * Radians * Radius * LinearScale(LogicalToTarget())));
    FState.Position = points.back();
    if (FInPath) AppendToPath(points, false, false);
    else StrokeFigure(Space(), points, false);
}

void TPlaybackDevice::Polygon(const std::vector<TPointF>& Points) {
    if (FInPath) AppendToPath(Points, true, true);
    else DrawPolygons({Points}, true, true);
}

void TPlaybackDevice::PolyPolygon(const std::vector<std::vector<TPointF>>& Polygons) {
    if (FInPath) {
        for (const auto& polygon : Polygons) AppendToPath(polygon, true, true);
        return;
    }
    DrawPolygons(Polygons, true, true);
}

void TPlaybackDevice::Polyline(const std::vector<TPointF>& Points) {
    if (FInPath) AppendToPath(Points, true, false);
    else StrokeFigure(Space(), Points, false);
}

void TPlaybackDevice::PolylineTo(const std::vector<TPointF>& Points) {
    if (Points.empty()) return;
    std::vector<TPointF> all{FState.Position};
    all.insert(all.end(), Points.begin(), Points.end());
    FState.Position = Points.back();
    if (FInPath) {
        if (FPath.empty() || FPath.back().Closed) NewFigure({{all.front()}, false});
        FPath.back().Points.insert(FPath.back().Points.end(), Points.begin(), Points.end());
        return;
    }
    StrokeFigure(Space(), all, false);
}

std::vector<TPointF> TPlaybackDevice::FlattenBeziers(TPointF Start, const std::vector<TPointF>& Controls) const {
    std::vector<TPointF> flat;
    double scale = LinearScale(LogicalToTarget());
    TPointF p0 = Start;
    for (size_t i = 0; i + 3 <= Controls.size(); i += 3) {
        // The control polygon is at least as long as the curve.
        double length = std::hypot(Controls[i].X - p0.X, Controls[i].Y - p0.Y) +
                        std::hypot(Controls[i + 1].X - Controls[i].X, Controls[i + 1].Y - Controls[i].Y) +
                        std::hypot(Controls[i + 2].X - Controls[i + 1].X, Controls[i + 2].Y - Controls[i + 1].Y);
        AppendBezier(flat, p0, Controls[i], Controls[i + 1], Controls[i + 2], CurveSegments(length * scale));
        p0 = Controls[i + 2];
    }
    return flat;
}

void TPlaybackDevice::PolyBezier(const std::vector<TPointF>& Points) {
    if (Points.empty()) return;
    std::vector<TPointF> flat{Points.front()};
    std::vector<TPointF> curves = FlattenBeziers(Points.front(), {Points.begin() + 1, Points.end()});
    flat.insert(flat.end(), curves.begin(), curves.end());
    if (FInPath) NewFigure({std::move(flat), false});
    else StrokeFigure(Space(), flat, false);
}

void TPlaybackDevice::PolyBezierTo(const std::vector<TPointF>& Points) {
    size_t used = Points.size() / 3 * 3;
    if (used == 0) return;
    std::vector<TPointF> curves = FlattenBeziers(FState.Position, Points);
    if (FInPath) {
        // Continues the current figure.
        if (FPath.empty() || FPath.back().Closed) NewFigure({{FState.Position}, false});
        FPath.back().Points.insert(FPath.back().Points.end(), curves.begin(), curves.end());
    } else {
        curves.insert(curves.begin(), FState.Position);
        StrokeFigure(Space(), curves, false);
    }
    FState.Position = Points[used - 1];
}

void TPlaybackDevice::SetPixel(TPointF P, TColor Color) {
    TSpace space = Space();
    FCanvas.SetWorldTransform(space.CanvasTransform);
    TPoint q = ToCanvas(space, P);
    if (space.Safe.Contains({double(q.X), double(q.Y)})) FCanvas.SetPixel(q.X, q.Y, Color & 0xFFFFFF);
}

bool TPlaybackDevice::SymbolFontSelected() const {
    std::string face = FState.Font.Face;
    std::transform(face.begin(), face.end(), face.begin(), [](unsigned char C) { return std::tolower(C); });
    return face == "symbol";
}

void TPlaybackDevice::TextOut(TPointF P, const std::string& Text, uint32_t Options,
                              const std::optional<TRect>& OpaqueRect, const std::vector<double>& Advances) {
    TSpace space = Space();
    if (OpaqueRect && (Options & gdi::ETO_OPAQUE)) {
        FCanvas.SetWorldTransform(space.CanvasTransform);
        FCanvas.Brush.SetSolid(FState.BkColor);
        TPoint a = EdgeToCanvas(space, {double(OpaqueRect->Left), double(OpaqueRect->Top)});
        TPoint b = EdgeToCanvas(space, {double(OpaqueRect->Right), double(OpaqueRect->Bottom)});
        FCanvas.FillRect({std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)});
    }
    if (Text.empty()) return;
    const TLogFont& lf = FState.Font;
    TFont font;
    font.Name = lf.Face;
    double heightScale = std::hypot(space.ToDrawing.eM21, space.ToDrawing.eM22);
    font.Height = ClampRound(std::clamp(lf.Height * heightScale, -MaxTextHeight, MaxTextHeight));
    if (font.Height == 0 && lf.Height != 0) font.Height = lf.Height < 0 ? -1 : 1;
    font.Style = uint8_t((lf.Weight >= 600 ? fsBold : 0) | (lf.Italic ? fsItalic : 0) |
                         (lf.Underline ? fsUnderline : 0) | (lf.StrikeOut ? fsStrikeOut : 0));
    font.Color = FState.TextColor;
    FCanvas.Font = font;
    FCanvas.Pen.Style = TPenStyle::psClear;
    if (FState.BkMode == gdi::OPAQUE) FCanvas.Brush.SetSolid(FState.BkColor);
    else FCanvas.Brush.SetClear();
    FCanvas.SetTextAlign(FState.TextAlign & TextAlignMask);
    TPointF at = (FState.TextAlign & gdi::TA_UPDATECP) ? FState.Position : P;
    TPointF drawing = Apply(space.PointsToDrawing, at);
    double reach = std::abs(double(font.Height)) * (double(Text.size()) + 2);
    if (!TRectF{space.Safe.Left - reach, space.Safe.Top - reach, space.Safe.Right + reach, space.Safe.Bottom + reach}
             .Contains(drawing))
        return;
    // With the writer's advances each character goes where the writer put it, whatever
    // the widths of the font that draws it here.
    std::vector<std::pair<double, std::string>> pieces;
    double scaleX = std::hypot(space.ToDrawing.eM11, space.ToDrawing.eM12);
    if (Advances.size() == Text.size() && Text.size() > 1) {
        double total = 0;
        for (double a : Advances) total += a * scaleX;
        uint32_t horizontal = FState.TextAlign & TA_CENTER;
        double start = horizontal == TA_CENTER ? -total / 2 : horizontal == TA_RIGHT ? -total : 0;
        for (size_t i = 0; i < Text.size(); ++i) {
            pieces.push_back({start, Text.substr(i, 1)});
            start += Advances[i] * scaleX;
        }
        FCanvas.SetTextAlign(FState.TextAlign & TA_BASELINE);
    } else {
        pieces.push_back({0, Text});
    }
    double angle = lf.Escapement / 10.0 * std::numbers::pi / 180;
    bool mirrored = Determinant(space.CanvasTransform) * Determinant(space.ToDrawing) < 0;
    if (angle == 0 && space.CanvasTransform == FSavedTransform && !mirrored) {
        FCanvas.SetWorldTransform(space.CanvasTransform);
        for (const auto& [offset, piece] : pieces)
            FCanvas.TextOut(ClampRound(drawing.X + offset), ClampRound(drawing.Y), piece);
    } else {
        // Turned about the reference point; glyphs stay upright even where the mapping mirrors.
        TXForm turn{std::cos(angle), -std::sin(angle), std::sin(angle), std::cos(angle), 0, 0};
        if (mirrored) turn = Compose(Scaling(1, -1), turn);
        FCanvas.SetWorldTransform(Compose(Compose(turn, Translation(drawing.X, drawing.Y)), space.CanvasTransform));
        for (const auto& [offset, piece] : pieces) FCanvas.TextOut(ClampRound(offset), 0, piece);
    }
    if (FState.TextAlign & gdi::TA_UPDATECP) {
        double advance = FCanvas.TextWidth(Text) / std::max(std::abs(space.ToDrawing.eM11), 1e-9);
        FState.Position.X += advance;
    }
}

namespace {

// Narrows one axis of a stretched bitmap to what lies between lo and hi: the source
// span shrinks to whole pixels and the destination follows it. False when nothing shows.
bool ClipStretchAxis(double& D0, double& D1, int32_t& S0, int32_t& S1, double Lo, double Hi) {
    double low = std::min(D0, D1), high = std::max(D0, D1);
    if (high <= Lo || low >= Hi || D0 == D1) return false;
    if (low >= Lo && high <= Hi) return true;
    double f0 = (std::max(low, Lo) - D0) / (D1 - D0), f1 = (std::min(high, Hi) - D0) / (D1 - D0);
    if (f0 > f1) std::swap(f0, f1);
    int32_t span = S1 - S0;
    int32_t n0 = S0 + int32_t(std::floor(std::clamp(f0, 0.0, 1.0) * span));
    int32_t n1 = S0 + int32_t(std::ceil(std::clamp(f1, 0.0, 1.0) * span));
    double e0 = D0 + (D1 - D0) * (n0 - S0) / span, e1 = D0 + (D1 - D0) * (n1 - S0) / span;
    D0 = e0, D1 = e1, S0 = n0, S1 = n1;
    return n1 > n0;
}

}  // namespace

void TPlaybackDevice::StretchBitmap(TPointF DestA, TPointF DestB, const TBitmap32* Bitmap, const TRect& Src,
                                    uint32_t RasterOperation) {
    TSpace space = Space();
    TPointF a = Apply(space.ToDrawing, DestA), b = Apply(space.ToDrawing, DestB);
    FCanvas.SetWorldTransform(space.CanvasTransform);
    const TRectF& safe = space.FillSafe;
    // Operations without a source: the bitmap, if any, is not needed.
    if (Bitmap == nullptr || RasterOperation == gdi::BLACKNESS || RasterOperation == gdi::WHITENESS ||
        RasterOperation == gdi::PATCOPY || RasterOperation == gdi::DSTINVERT) {
        TRect area{ClampRound(std::max(std::min(a.X, b.X), safe.Left)), ClampRound(std::max(std::min(a.Y, b.Y), safe.Top)),
                   ClampRound(std::min(std::max(a.X, b.X), safe.Right)),
                   ClampRound(std::min(std::max(a.Y, b.Y), safe.Bottom))};
        if (RasterOperation == gdi::DSTINVERT) {
            TBitmap32 white(1, 1);
            white.SetPixel(0, 0, clWhite);
            FCanvas.CopyMode = TCopyMode::cmDstInvert;
            FCanvas.StretchDraw(area, white, false);
            FCanvas.CopyMode = TCopyMode::cmSrcCopy;
            return;
        }
        if (RasterOperation == gdi::BLACKNESS) FCanvas.Brush.SetSolid(clBlack);
        else if (RasterOperation == gdi::WHITENESS) FCanvas.Brush.SetSolid(clWhite);
        else if (RasterOperation == gdi::PATCOPY) PrepareCanvas(space, false, true);
        else return;
        FCanvas.FillRect(area);
        return;
    }
    // Operations that also take the brush are passed over.
    std::optional<TCopyMode> copyMode = CopyModeOf(RasterOperation);
    if (!copyMode) return;
    FCanvas.CopyMode = *copyMode;
    DrawBitmap(space, a, b, *Bitmap, Src);
    FCanvas.CopyMode = TCopyMode::cmSrcCopy;
}

void TPlaybackDevice::DrawBitmap(const TSpace& Space, TPointF A, TPointF B, const TBitmap32& Bitmap, TRect Src) {
    const TRectF& safe = Space.FillSafe;
    TRect whole{0, 0, Bitmap.Width(), Bitmap.Height()};
    TRect part{std::max(Src.Left, 0), std::max(Src.Top, 0), std::min(Src.Right, whole.Right),
               std::min(Src.Bottom, whole.Bottom)};
    if (part.IsEmpty() || safe.Left > safe.Right || safe.Top > safe.Bottom) return;
    if (!ClipStretchAxis(A.X, B.X, part.Left, part.Right, safe.Left, safe.Right) ||
        !ClipStretchAxis(A.Y, B.Y, part.Top, part.Bottom, safe.Top, safe.Bottom))
        return;
    bool halftone = FState.StretchMode == gdi::HALFTONE;
    // A few source pixels spread over far more than the drawable area: the visible part
    // is sampled here, so that the canvas never scales to a size beyond it.
    if (std::abs(B.X - A.X) > 2 * (safe.Right - safe.Left) || std::abs(B.Y - A.Y) > 2 * (safe.Bottom - safe.Top)) {
        const TRectF& v = Space.Visible;
        TRect shown{ClampRound(std::max(std::min(A.X, B.X), v.Left)), ClampRound(std::max(std::min(A.Y, B.Y), v.Top)),
                    ClampRound(std::min(std::max(A.X, B.X), v.Right)),
                    ClampRound(std::min(std::max(A.Y, B.Y), v.Bottom))};
        if (shown.IsEmpty()) return;
        TBitmap32 sampled(shown.Width(), shown.Height());
        auto source = [](int32_t D, double D0, double D1, int32_t S0, int32_t S1) {
            return std::clamp(S0 + int32_t(std::floor((D + 0.5 - D0) / (D1 - D0) * (S1 - S0))), S0, S1 - 1);
        };
        for (int32_t y = 0; y < shown.Height(); ++y) {
            const uint8_t* row = Bitmap.ScanLine(source(shown.Top + y, A.Y, B.Y, part.Top, part.Bottom));
            uint8_t* out = sampled.ScanLine(y);
            for (int32_t x = 0; x < shown.Width(); ++x)
                std::copy_n(row + size_t(source(shown.Left + x, A.X, B.X, part.Left, part.Right)) * 4, 4, out + size_t(x) * 4);
        }
        FCanvas.StretchDraw(shown, sampled, false);
        return;
    }
    TRect dest{ClampRound(A.X), ClampRound(A.Y), ClampRound(B.X), ClampRound(B.Y)};
    if (part == whole) {
        FCanvas.StretchDraw(dest, Bitmap, halftone);
        return;
    }
    TBitmap32 cropped(part.Width(), part.Height());
    for (int32_t y = 0; y < part.Height(); ++y)
        std::copy_n(Bitmap.ScanLine(part.Top + y) + part.Left * 4, part.Width() * 4, cropped.ScanLine(y));
    FCanvas.StretchDraw(dest, cropped, halftone);
}

// ---- paths ----

void TPlaybackDevice::BeginPath() {
    FPath.clear();
    FClosedPathPoints = 0;
    FInPath = true;
}

void TPlaybackDevice::AbortPath() {
    FPath.clear();
    FClosedPathPoints = 0;
    FInPath = false;
}

void TPlaybackDevice::NewFigure(TFigure Figure) {
    if (!FPath.empty()) FClosedPathPoints += FPath.back().Points.size();
    FPath.push_back(std::move(Figure));
}

void TPlaybackDevice::LimitPath() {
    size_t points = FClosedPathPoints + (FPath.empty() ? 0 : FPath.back().Points.size());
    if (points > MaxPathPoints) AbortPath();
}

void TPlaybackDevice::CloseFigure() {
    if (FInPath && !FPath.empty()) FPath.back().Closed = true;
}

void TPlaybackDevice::DrawPath(bool Fill, bool Stroke) {
    FInPath = false;
    std::vector<TFigure> figures = std::move(FPath);
    AbortPath();
    TSpace space = Space();
    if (Fill) {
        std::vector<std::vector<TPointF>> polygons;
        for (const TFigure& figure : figures) polygons.push_back(figure.Points);
        FillPolygons(space, polygons);
    }
    if (Stroke)
        for (const TFigure& figure : figures) StrokeFigure(space, figure.Points, figure.Closed);
}

}  // namespace vellumix
