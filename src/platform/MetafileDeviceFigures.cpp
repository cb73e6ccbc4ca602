// Figures in logical coordinates: lines, rectangles, ellipses, arcs, polygons, curves and
// pixels, drawn or added to the path being built.
#include "platform/MetafileDevice.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/MetafileDeviceRounding.h"

namespace vellumix {

namespace {

// Counter-clockwise sweeps are positive, clockwise ones negative. The remainder lies within one
// turn either way, so a single correction is enough: from 0 to a quarter turn, clockwise, gives
// minus three quarters. Equal angles give a full turn, not an empty arc.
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

// In a path each move opens a new figure holding just this point, which later lines and curves
// extend.
void TPlaybackDevice::MoveTo(TFloatPoint P) {
    FState.Position = P;
    if (FInPath) NewFigure({{P}, false});
}

void TPlaybackDevice::LineTo(TFloatPoint P) {
    TFloatPoint from = FState.Position;
    FState.Position = P;
    if (FInPath) {
        // A closed figure is not extended. The line then opens a new one at the old position,
        // which is why that was kept in from before the move.
        if (FPath.empty() || FPath.back().Closed) NewFigure({{from}, false});
        FPath.back().Points.push_back(P);
        return;
    }
    TSpace space = SetUpDrawingSpace();
    bool roundEnds = (FState.Pen.Style & gdi::PS_ENDCAP_MASK) == gdi::PS_ENDCAP_ROUND;
    // The canvas draws the line itself only when it can do so faithfully. Square or flat ends
    // matter once the pen is wider than 1.5 in the drawing space: width 2 at scale 0.5 gives 1 and
    // stays with the canvas, at scale 1 it goes to StrokeFigure.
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

void TPlaybackDevice::Rectangle(TFloatPoint A, TFloatPoint B) {
    if (FInPath) {
        AppendToPath({A, {B.X, A.Y}, B, {A.X, B.Y}}, true, true);
        return;
    }
    TSpace space = SetUpDrawingSpace();
    // Corners beyond the range that may be drawn go the polygon way, with the four corners in
    // order round the outline.
    if (!Fits(space, {A, B})) {
        DrawPolygons({{A, {B.X, A.Y}, B, {A.X, B.Y}}}, true, true);
        return;
    }
    TPoint p = EdgeToCanvas(space, A), q = EdgeToCanvas(space, B);
    // Without outline the fill ends a pixel before the right and bottom edge; mirrored,
    // that pixel belongs on the other side.
    if ((FState.Pen.Style & gdi::PS_STYLE_MASK) == gdi::PS_NULL) {
        // A mirrored box with edges 10 and 20 would fill pixels 10 to 18. Moved by one it fills 11
        // to 19 and leaves out pixel 10 instead.
        if (space.MirrorX) ++p.X, ++q.X;
        if (space.MirrorY) ++p.Y, ++q.Y;
    }
    if (PenDashedByDevice(space)) {
        // The canvas fills without a pen first and the dashes are stroked afterwards, so the fill
        // cannot cover them.
        PrepareCanvas(space, false, true);
        FCanvas.Rectangle(p.X, p.Y, q.X, q.Y);
        StrokeFigure(space, {A, {B.X, A.Y}, B, {A.X, B.Y}}, true);
        return;
    }
    DrawFigure(space, [&] { FCanvas.Rectangle(p.X, p.Y, q.X, q.Y); });
}

// The number of segments follows the outline's length on the target, taken as a circle of the
// larger radius: radius 100 at scale 0.5 counts as about 314 pixels.
std::vector<TFloatPoint> TPlaybackDevice::EllipsePoints(TFloatPoint A, TFloatPoint B) const {
    TFloatPoint centre{(A.X + B.X) / 2, (A.Y + B.Y) / 2};
    double rx = std::abs(B.X - A.X) / 2, ry = std::abs(B.Y - A.Y) / 2;
    double deviceRadius = std::max(rx, ry) * LinearScale(LogicalToTarget());
    std::vector<TFloatPoint> points;
    AppendArc(points, centre, rx, ry, 0, 2 * std::numbers::pi, CurveSegments(2 * std::numbers::pi * deviceRadius));
    // A full turn ends where it began. The repeated point is dropped because the callers close the
    // figure.
    points.pop_back();
    return points;
}

void TPlaybackDevice::Ellipse(TFloatPoint A, TFloatPoint B) {
    TSpace space = SetUpDrawingSpace();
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

// The canvas draws the figure itself only outside a path, with a pen it can handle and corners in
// range. Otherwise the outline is built from points in logical units.
void TPlaybackDevice::RoundRect(TFloatPoint A, TFloatPoint B, double CornerWidth, double CornerHeight) {
    TSpace space = SetUpDrawingSpace();
    if (FInPath || PenDashedByDevice(space) || !Fits(space, {A, B})) {
        // Four quarter ellipses joined by the straight sides.
        double l = std::min(A.X, B.X), r = std::max(A.X, B.X), t = std::min(A.Y, B.Y), btm = std::max(A.Y, B.Y);
        // A corner radius is held to half the side, so opposite corners never overlap: corner
        // width 300 on a box 100 wide gives 50, and the straight top and bottom vanish.
        double rx = std::min(std::abs(CornerWidth) / 2, (r - l) / 2), ry = std::min(std::abs(CornerHeight) / 2, (btm - t) / 2);
        // A quarter of a circle is about 1.57 radii long, so two radii are a slightly generous
        // estimate of its length.
        int32_t segments = CurveSegments(std::max(rx, ry) * LinearScale(LogicalToTarget()) * 2);
        std::vector<TFloatPoint> points;
        constexpr double Quarter = std::numbers::pi / 2;
        // The angle grows towards smaller y, so the corners follow as top right, top left, bottom
        // left and bottom right. Each arc ends where the next straight side begins; another order
        // would make the outline cross itself.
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
    // A mirroring mapping has negative factors, but corner sizes must stay positive: width 10 at
    // eM11 = -2 gives 20.
    int32_t w = ClampRound(CornerWidth * std::abs(space.ToDrawing.eM11));
    int32_t h = ClampRound(CornerHeight * std::abs(space.ToDrawing.eM22));
    DrawFigure(space, [&] { FCanvas.RoundRect(p.X, p.Y, q.X, q.Y, w, h); });
}

// Start and End serve only to find the two angles; the points themselves are computed on the
// ellipse. When both give the same angle the result is the whole ellipse.
std::vector<TFloatPoint> TPlaybackDevice::ArcPoints(TFloatPoint A, TFloatPoint B, TFloatPoint Start, TFloatPoint End,
                                                TFloatPoint& Centre) const {
    Centre = {(A.X + B.X) / 2, (A.Y + B.Y) / 2};
    double rx = std::abs(B.X - A.X) / 2, ry = std::abs(B.Y - A.Y) / 2;
    // Counter-clockwise in logical space, which a mirroring mapping turns round on screen.
    bool clockwise = FState.ArcDirection == gdi::AD_CLOCKWISE;
    double from = EllipseAngle(Centre, rx, ry, Start), to = EllipseAngle(Centre, rx, ry, End);
    double sweep = NormalisedSweep(from, to, clockwise);
    std::vector<TFloatPoint> points;
    AppendArc(points, Centre, rx, ry, from, sweep,
              CurveSegments(std::abs(sweep) * std::max(rx, ry) * LinearScale(LogicalToTarget())));
    return points;
}

void TPlaybackDevice::Arc(TArcKind Kind, TFloatPoint A, TFloatPoint B, TFloatPoint Start, TFloatPoint End) {
    TSpace space = SetUpDrawingSpace();
    TFloatPoint centre;
    std::vector<TFloatPoint> points = ArcPoints(A, B, Start, End, centre);
    if (Kind == TArcKind::ArcTo) {
        // ArcTo first draws a line from the current position to the arc. That position has to be
        // taken before it moves to the arc's end; the other kinds neither use nor move it.
        points.insert(points.begin(), FState.Position);
        FState.Position = points.back();
    }
    // With the centre as last point, closing the figure draws both radii.
    if (Kind == TArcKind::Pie) points.push_back(centre);
    bool closed = Kind == TArcKind::Chord || Kind == TArcKind::Pie;
    if (FInPath) {
        AppendToPath(points, Kind != TArcKind::ArcTo, closed);
        return;
    }
    if (closed) DrawPolygons({points}, true, true);
    else StrokeFigure(space, points, false);
}

void TPlaybackDevice::AngleArc(TFloatPoint Centre, double Radius, double StartDegrees, double SweepDegrees) {
    if (!std::isfinite(StartDegrees) || !std::isfinite(SweepDegrees)) return;
    // Ten turns either way are the limit, which also bounds the length that the number of segments
    // is worked out from.
    SweepDegrees = std::clamp(SweepDegrees, -3600.0, 3600.0);
    constexpr double Radians = std::numbers::pi / 180;
    // The old position comes first, so a straight line joins it to the start of the arc.
    std::vector<TFloatPoint> points{FState.Position};
    AppendArc(points, Centre, Radius, Radius, StartDegrees * Radians, SweepDegrees * Radians,
              CurveSegments(std::abs(SweepDegrees) * Radians * Radius * LinearScale(LogicalToTarget())));
    FState.Position = points.back();
    if (FInPath) AppendToPath(points, false, false);
    else StrokeFigure(SetUpDrawingSpace(), points, false);
}

void TPlaybackDevice::Polygon(const std::vector<TFloatPoint>& Points) {
    if (FInPath) AppendToPath(Points, true, true);
    else DrawPolygons({Points}, true, true);
}

void TPlaybackDevice::PolyPolygon(const std::vector<std::vector<TFloatPoint>>& Polygons) {
    if (FInPath) {
        for (const auto& polygon : Polygons) AppendToPath(polygon, true, true);
        return;
    }
    // The polygons go over in one call, so that the fill mode can count where they overlap.
    DrawPolygons(Polygons, true, true);
}

void TPlaybackDevice::Polyline(const std::vector<TFloatPoint>& Points) {
    if (FInPath) AppendToPath(Points, true, false);
    else StrokeFigure(SetUpDrawingSpace(), Points, false);
}

void TPlaybackDevice::PolylineTo(const std::vector<TFloatPoint>& Points) {
    if (Points.empty()) return;
    std::vector<TFloatPoint> all{FState.Position};
    all.insert(all.end(), Points.begin(), Points.end());
    FState.Position = Points.back();
    if (FInPath) {
        // FState.Position has already moved to the last point, so a new figure starts from the old
        // position kept at the front of all.
        if (FPath.empty() || FPath.back().Closed) NewFigure({{all.front()}, false});
        FPath.back().Points.insert(FPath.back().Points.end(), Points.begin(), Points.end());
        return;
    }
    StrokeFigure(SetUpDrawingSpace(), all, false);
}

std::vector<TFloatPoint> TPlaybackDevice::FlattenBeziers(TFloatPoint Start, const std::vector<TFloatPoint>& Controls) const {
    std::vector<TFloatPoint> flat;
    double scale = LinearScale(LogicalToTarget());
    TFloatPoint p0 = Start;
    // Each curve starts at the end of the one before. Controls left over after the last full three
    // are ignored: 7 points make two curves.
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

void TPlaybackDevice::PolyBezier(const std::vector<TFloatPoint>& Points) {
    if (Points.empty()) return;
    std::vector<TFloatPoint> flat{Points.front()};
    std::vector<TFloatPoint> curves = FlattenBeziers(Points.front(), {Points.begin() + 1, Points.end()});
    flat.insert(flat.end(), curves.begin(), curves.end());
    if (FInPath) NewFigure({std::move(flat), false});
    else StrokeFigure(SetUpDrawingSpace(), flat, false);
}

// Only whole curves count: with 8 points, 6 are used and the position ends at Points[5]. It moves
// last, because flattening and the figure's start still need the old one.
void TPlaybackDevice::PolyBezierTo(const std::vector<TFloatPoint>& Points) {
    size_t used = Points.size() / 3 * 3;
    if (used == 0) return;
    std::vector<TFloatPoint> curves = FlattenBeziers(FState.Position, Points);
    if (FInPath) {
        // Continues the current figure.
        if (FPath.empty() || FPath.back().Closed) NewFigure({{FState.Position}, false});
        FPath.back().Points.insert(FPath.back().Points.end(), curves.begin(), curves.end());
    } else {
        curves.insert(curves.begin(), FState.Position);
        StrokeFigure(SetUpDrawingSpace(), curves, false);
    }
    FState.Position = Points[used - 1];
}

void TPlaybackDevice::SetPixel(TFloatPoint P, TColor Color) {
    TSpace space = SetUpDrawingSpace();
    FCanvas.SetWorldTransform(space.CanvasTransform);
    TPoint q = ToCanvas(space, P);
    // A pixel out of range is dropped, not clamped, which would leave a stray dot at the edge.
    if (space.Safe.Contains({double(q.X), double(q.Y)})) FCanvas.SetPixel(q.X, q.Y, Color & 0xFFFFFF);
}

}  // namespace vellumix
