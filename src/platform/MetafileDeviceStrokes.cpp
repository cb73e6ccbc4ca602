// Outlines and fills: the canvas's pen and brush for the selected objects, dashes, line ends
// and polygons cut to the drawable area.
#include "platform/MetafileDevice.h"

#include <array>
#include <cmath>

#include "platform/MetafileDeviceRounding.h"

namespace vellumix {

namespace {

// Looks at the canvas pen, not the file's: PrepareCanvas gives a dash style only to pens one pixel
// wide.
bool CosmeticDashes(const TPen& Pen) {
    return Pen.Width <= 1 && Pen.Style != TPenStyle::psSolid && Pen.Style != TPenStyle::psClear;
}

}  // namespace

// Tells whether StrokeFigure must cut the dashes itself. The limit of 1.5 has to match the one in
// PrepareCanvas, which turns wider pens solid: a dashed pen of width 2 at scale 0.5 is left to the
// canvas's own dash style, while at scale 1 it is cut here.
bool TPlaybackDevice::PenDashedByDevice(const TSpace& Space) const {
    uint32_t style = FState.Pen.Style & gdi::PS_STYLE_MASK;
    bool dashed = style != gdi::PS_SOLID && style != gdi::PS_NULL && style != gdi::PS_INSIDEFRAME;
    return dashed && FState.Pen.Width * Space.Scale > 1.5;
}

// Dashes of wide pens scale with the pen, as the screen draws geometric pens.
std::vector<double> TPlaybackDevice::GeometricDashes() const {
    double w = FState.Pen.Width;
    // The lengths alternate between dash and gap and are in logical units; StrokeFigure multiplies
    // them by the scale. An empty list stands for a pen without dashes.
    switch (FState.Pen.Style & gdi::PS_STYLE_MASK) {
    case gdi::PS_DASH: return {3 * w, w};
    case gdi::PS_DOT:
    case gdi::PS_ALTERNATE: return {w, w};
    case gdi::PS_DASHDOT: return {3 * w, w, w, w};
    case gdi::PS_DASHDOTDOT: return {3 * w, w, w, w, w, w};
    // User lengths are returned as stored, without the pen width as a factor.
    case gdi::PS_USERSTYLE: return FState.Pen.UserDashes;
    default: return {};
    }
}

// Loads the transform, pen, brush and fill mode from the current state. It is called before each
// figure, because the drawing methods change the canvas's pen and brush as they go. Leaving out
// the pen or the brush makes it clear, so that a fill gets no outline and an outline gets no fill.
void TPlaybackDevice::PrepareCanvas(const TSpace& Space, bool WithPen, bool WithBrush) {
    FCanvas.SetWorldTransform(Space.CanvasTransform);
    TPen pen;
    pen.Color = FState.Pen.Color;
    uint32_t style = FState.Pen.Style & gdi::PS_STYLE_MASK;
    double width = FState.Pen.Width * Space.Scale;
    // Thin pens, those of width 0 among them, are drawn one pixel wide. The upper limit is the one
    // SetUpDrawingSpace uses for its margin, so the margin covers the widest pen.
    pen.Width = width > 1.5 ? ClampRound(std::min(width, 1e6)) : 1;
    // The order of these tests matters: a wide pen becomes solid before its dash style is looked
    // at, since its dashes are already cut into separate runs and must not be dashed again.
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
    // A pattern style without a pattern falls through to a solid brush of the logged colour. The
    // gaps of a hatch get a colour only in opaque mode; otherwise nothing is passed for them and
    // what lies below stays visible.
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
    // Draw may run twice, so it should only issue the figure and leave the pen and brush alone.
    PrepareCanvas(Space, true, true);
    if (!CosmeticDashes(FCanvas.Pen) || FState.BkMode != gdi::OPAQUE) {
        Draw();
        return;
    }
    // Keeps the dashed pen while the first pass draws the fill and a solid outline in the
    // background colour.
    TPen dashes = FCanvas.Pen;
    FCanvas.Pen.Style = TPenStyle::psSolid;
    FCanvas.Pen.Color = FState.BkColor;
    Draw();
    FCanvas.Pen = dashes;
    // Without a fill the second pass adds just the dashes; a brush left in place would colour the
    // gaps again.
    FCanvas.Brush.SetClear();
    Draw();
}

// Maps the points, cuts them to the safe area, splits them into dashes and then strokes each run.
// Cutting comes before dashing, so a line that reaches far outside does not produce dashes along
// its whole length. Points is a copy because closing the figure appends to it.
void TPlaybackDevice::StrokeFigure(const TSpace& Space, std::vector<TFloatPoint> Points, bool Closed) {
    if ((FState.Pen.Style & gdi::PS_STYLE_MASK) == gdi::PS_NULL || Points.size() < 2) return;
    if (Closed) Points.push_back(Points.front());
    PrepareCanvas(Space, true, false);
    std::vector<TFloatPoint> drawing;
    drawing.reserve(Points.size());
    // Cutting is needed only if some point falls outside; one line may then come back as several
    // pieces.
    bool inside = true;
    for (TFloatPoint p : Points) {
        drawing.push_back(Apply(Space.PointsToDrawing, p));
        inside = inside && Space.Safe.Contains(drawing.back());
    }
    std::vector<std::vector<TFloatPoint>> pieces;
    if (inside) pieces.push_back(std::move(drawing));
    else pieces = ClipPolyline(drawing, Space.Safe);
    std::vector<std::vector<TFloatPoint>> runs;
    bool dashed = PenDashedByDevice(Space);
    for (auto& piece : pieces) {
        if (dashed) {
            std::vector<double> pattern = GeometricDashes();
            // A pen of width 4 with PS_DASH has the pattern 12, 4; at scale 0.5 it becomes 6, 2
            // for a line two pixels wide.
            for (double& length : pattern) length *= Space.Scale;
            for (auto& run : DashPolyline(piece, pattern)) runs.push_back(std::move(run));
        } else {
            runs.push_back(std::move(piece));
        }
    }
    uint32_t cap = FState.Pen.Style & gdi::PS_ENDCAP_MASK;
    double width = FState.Pen.Width * Space.Scale;
    for (const auto& run : runs) {
        // Flat and square ends matter only where a run has visible ends: on open lines and on each
        // dash. A closed outline without dashes has none, so it goes to the canvas as a polyline,
        // as do round ends and thin pens.
        if (cap != gdi::PS_ENDCAP_ROUND && width > 1.5 && (dashed || !Closed)) {
            StrokeSquareEnds(run, width, cap == gdi::PS_ENDCAP_SQUARE);
            continue;
        }
        std::vector<TPoint> ints;
        for (TFloatPoint p : run) ints.push_back({ClampRound(p.X), ClampRound(p.Y)});
        FCanvas.Polyline(ints);
    }
}

// The canvas ends wide lines round; flat and square ends are built from one quadrilateral
// per segment, with round joins between them.
void TPlaybackDevice::StrokeSquareEnds(const std::vector<TFloatPoint>& Run, double Width, bool Extend) {
    // The segments are filled shapes in the pen's colour, so both objects are changed here and put
    // back at the end for the caller's next run.
    TPen pen = FCanvas.Pen;
    TBrush brush = FCanvas.Brush;
    FCanvas.Pen.Style = TPenStyle::psClear;
    FCanvas.Brush.SetSolid(pen.Color);
    double half = Width / 2;
    for (size_t i = 0; i + 1 < Run.size(); ++i) {
        TFloatPoint a = Run[i], b = Run[i + 1];
        double length = std::hypot(b.X - a.X, b.Y - a.Y);
        // A segment without length has no direction and would divide by zero; written this way the
        // test also skips NaN.
        if (!(length > 0)) continue;
        double ux = (b.X - a.X) / length, uy = (b.Y - a.Y) / length;
        // Square ends reach half the width past the first and last points: with width 10, a run
        // from (0, 0) to (100, 0) is drawn from -5 to 105.
        if (Extend && i == 0) a = {a.X - ux * half, a.Y - uy * half};
        if (Extend && i + 2 == Run.size()) b = {b.X + ux * half, b.Y + uy * half};
        // The normal of half the pen's width. For that same run it is (0, 5), which puts the
        // corners at y = 5 and y = -5.
        double nx = -uy * half, ny = ux * half;
        std::array<TPoint, 4> quad = {TPoint{ClampRound(a.X + nx), ClampRound(a.Y + ny)},
                                      TPoint{ClampRound(b.X + nx), ClampRound(b.Y + ny)},
                                      TPoint{ClampRound(b.X - nx), ClampRound(b.Y - ny)},
                                      TPoint{ClampRound(a.X - nx), ClampRound(a.Y - ny)}};
        FCanvas.Polygon(quad);
        // A disc covers the notch between two segments. The last segment gets none, as it would
        // round off the end.
        if (i + 2 < Run.size())
            FCanvas.Ellipse(ClampRound(b.X - half), ClampRound(b.Y - half), ClampRound(b.X + half) + 1,
                            ClampRound(b.Y + half) + 1);
    }
    FCanvas.Pen = pen;
    FCanvas.Brush = brush;
}

void TPlaybackDevice::FillPolygons(const TSpace& Space, const std::vector<std::vector<TFloatPoint>>& Polygons) {
    if (FState.Brush.Style == gdi::BS_NULL) return;
    // One polygon that returns to its start after each part: the connecting edges are
    // drawn twice in opposite directions and cancel under the alternate rule.
    std::vector<TPoint> joined;
    // The first point of the first polygon that survives cutting. Polygons A and B are joined as
    // A0 A1 A2 A0, A0, B0 B1 B2 B0, and closing the whole leads back from B0 to A0.
    TPoint anchor;
    bool first = true;
    for (const auto& polygon : Polygons) {
        std::vector<TFloatPoint> drawing;
        bool inside = true;
        for (TFloatPoint p : polygon) {
            drawing.push_back(Apply(Space.PointsToDrawing, p));
            inside = inside && Space.Safe.Contains(drawing.back());
        }
        if (!inside) drawing = ClipPolygon(drawing, Space.FillSafe);
        // Polygons cut away entirely are passed over, since the code below needs a front point;
        // the anchor then comes from a later one.
        if (drawing.size() < 2) continue;
        std::vector<TPoint> ints;
        for (TFloatPoint p : drawing) ints.push_back({ClampRound(p.X), ClampRound(p.Y)});
        if (first) anchor = ints.front();
        else joined.push_back(anchor);
        joined.insert(joined.end(), ints.begin(), ints.end());
        joined.push_back(ints.front());
        first = false;
    }
    // Each surviving polygon adds at least three points, so fewer means that none was left.
    if (joined.size() < 3) return;
    // The pen stays clear, or the connecting edges would show as lines.
    PrepareCanvas(Space, false, true);
    FCanvas.Polygon(joined);
}

void TPlaybackDevice::DrawPolygons(const std::vector<std::vector<TFloatPoint>>& Polygons, bool Fill, bool Stroke) {
    TSpace space = SetUpDrawingSpace();
    // A single polygon wholly inside the safe area can go to the canvas in one call for fill and
    // outline. Several polygons, points outside, or dashes cut by the device take the separate
    // route below.
    bool inside = Polygons.size() == 1;
    for (size_t i = 0; inside && i < Polygons[0].size(); ++i) inside = Fits(space, {Polygons[0][i]});
    if (inside && Fill && Stroke && !PenDashedByDevice(space)) {
        if (Polygons[0].size() < 2) return;
        std::vector<TPoint> points = ToCanvas(space, Polygons[0]);
        DrawFigure(space, [&] { FCanvas.Polygon(points); });
        return;
    }
    // The fill goes first so that the outline lies on top of it.
    if (Fill) FillPolygons(space, Polygons);
    if (Stroke)
        for (const auto& polygon : Polygons) StrokeFigure(space, polygon, true);
}

}  // namespace vellumix
