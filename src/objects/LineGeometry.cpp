/*
 * Holds the tables and the geometry behind lines: dash patterns, end figures, right-angled routes
 * and the direction in which a line leaves its target. Dashes are measured in diagram units and
 * converted point by point, while end figures are built directly in device pixels around a given
 * tip. A route supplies both its corners and the points from which its end figures take their
 * direction.
 */
#include "objects/LineGeometry.h"

#include <cmath>

namespace vellumix {

const std::array<TCodeLabel, 8> LineEndLabels = {{
    {leNone, "None"},
    {leArrow1, "Arrow 1"},
    {leArrow2, "Arrow 2"},
    {leArrow3, "Arrow 3"},
    {leDoubleArrow, "Double arrow"},
    {leStop, "Stop"},
    {leCircle, "Circle"},
    {leBall, "Ball"},
}};

// Each code here except 0x00 has an entry in DashPatterns, so a code added to one table needs its
// partner in the other.
const std::array<TCodeLabel, 10> LineStyleLabels = {{
    {0x00, "Solid"},
    {0x11, "\xB7\xB7\xB7\xB7\xB7\xB7\xB7\xB7\xB7\xB7\xB7\xB7\xB7\xB7\xB7\xB7\xB7"},
    {0x12, "\xB7 \xB7 \xB7 \xB7 \xB7 \xB7 \xB7 \xB7 \xB7"},
    {0x21, "-----------------"},
    {0x22, "- - - - - - - - -"},
    {0x31, "-- -- -- -- -- --"},
    {0x32, "--  --  --  --  -"},
    {0x41, "-\xB7-\xB7-\xB7-\xB7-\xB7-\xB7-\xB7-\xB7-"},
    {0x42, "--\xB7--\xB7--\xB7--\xB7--\xB7--"},
    {0x51, "-- - -- - -- - --"},
}};

namespace {

struct TStylePattern {
    int32_t Code;
    TDashPattern Pattern;
};

constexpr int32_t Pt = UnitsPerPoint;

// Lengths are in diagram units, so dashes grow and shrink with the zoom.
constexpr TStylePattern DashPatterns[] = {
    {0x11, {Pt, Pt, Pt}},
    {0x12, {Pt, 2 * Pt, Pt}},
    {0x21, {4 * Pt, 2 * Pt, 4 * Pt}},
    {0x22, {4 * Pt, 8 * Pt, 4 * Pt}},
    {0x31, {8 * Pt, 4 * Pt, 8 * Pt}},
    {0x32, {8 * Pt, 8 * Pt, 8 * Pt}},
    {0x41, {Pt, 2 * Pt, 4 * Pt}},
    {0x42, {Pt, 2 * Pt, 8 * Pt}},
    {0x51, {4 * Pt, 2 * Pt, 8 * Pt}},
};

// Link points this close to an edge of their object (as a fraction) count as on it.
constexpr double EdgeZone = 0.05;

struct TVector {
    double X;
    double Y;
};

}  // namespace

// Answers null for the solid style and for unknown codes alike, and the route is then painted
// unbroken. The pointer leads into the static table and must not be freed.
const TDashPattern* FindDashPattern(int32_t LineStyle) {
    for (const TStylePattern& entry : DashPatterns)
        if (entry.Code == LineStyle) return &entry.Pattern;
    return nullptr;
}

// Takes real coordinates because dash ends fall between whole diagram units. The offset is added
// after rounding, so scrolling shifts points by whole pixels without changing the dashes.
TPoint RealToDevice(const TDrawContext& Context, double X, double Y) {
    return TPoint{Round(X * Context.ScaleX) + Context.OffsetX, Round(Y * Context.ScaleY) + Context.OffsetY};
}

// Alternates Dash1 and Dash2 with the same gap after each, starting with Dash1 at A on every call.
// With dashes of 4 and gaps of 2, a length of 9 gives strokes 0 to 4 and 6 to 9.
void DrawDashedSegment(TCanvas& Canvas, const TDrawContext& Context, const TFloatPoint& A, const TFloatPoint& B,
                       const TDashPattern& Pattern) {
    const double length = std::hypot(B.X - A.X, B.Y - A.Y);
    // Without this the direction below would divide by zero.
    if (length == 0) return;
    const TVector u{(B.X - A.X) / length, (B.Y - A.Y) / length};
    // Positions are taken from the distance travelled rather than summed step by step,
    // so that long lines do not drift.
    auto strokeFrom = [&](double travelled, int32_t dash) {
        const TPoint start = RealToDevice(Context, A.X + travelled * u.X, A.Y + travelled * u.Y);
        Canvas.MoveTo(start.X, start.Y);
        // The dash that reaches B is cut off there, and false tells the loop to stop.
        if (travelled + dash >= length) {
            const TPoint end = RealToDevice(Context, B.X, B.Y);
            Canvas.LineTo(end.X, end.Y);
            return false;
        }
        const double to = travelled + dash;
        const TPoint end = RealToDevice(Context, A.X + to * u.X, A.Y + to * u.Y);
        Canvas.LineTo(end.X, end.Y);
        return true;
    };
    double travelled = 0;
    // Ends only because each dash plus gap is positive; a pattern adding up to zero would loop
    // forever.
    while (true) {
        if (!strokeFrom(travelled, Pattern.Dash1)) return;
        travelled += Pattern.Dash1 + Pattern.Gap;
        if (travelled >= length) return;
        if (!strokeFrom(travelled, Pattern.Dash2)) return;
        travelled += Pattern.Dash2 + Pattern.Gap;
        if (travelled >= length) return;
    }
}

// From gives the direction only; its distance from Tip does not matter. Value packs the figure's
// code and its size, and ScaleX serves both axes so that figures keep their shape.
void DrawLineEnd(TCanvas& Canvas, const TDrawContext& Context, const TPoint& Tip, const TPoint& From, int32_t Value,
                 int32_t LineWidth, TColor LineColor) {
    const uint8_t code = LineEndCode(Value);
    const int32_t size = LineEndSize(Value);
    const double reach = size * double{UnitsPerPoint} * Context.ScaleX;
    const double dx = Tip.X - From.X;
    const double dy = Tip.Y - From.Y;
    const double distance = std::hypot(dx, dy);
    // A line without length points to the right.
    const TVector d = distance == 0 ? TVector{reach, 0} : TVector{dx / distance * reach, dy / distance * reach};
    // P is D turned by a quarter, with the same length. For Tip (100, 50), From (0, 50) and a
    // reach of 10, D is (10, 0) and P is (0, 10), so at(-2, 1) is (80, 60).
    const TVector p{-d.Y, d.X};
    // Tip + a·D + b·P, rounded per coordinate.
    auto at = [&](double a, double b) {
        return TPoint{Round(Tip.X + a * d.X + b * p.X), Round(Tip.Y + a * d.Y + b * p.Y)};
    };
    auto stroke = [&](const TPoint& from, const TPoint& to) {
        Canvas.MoveTo(from.X, from.Y);
        Canvas.LineTo(to.X, to.Y);
    };
    auto fillWithLineColor = [&] {
        if (LineColor == clNone) Canvas.Brush.SetClear();
        else Canvas.Brush.SetSolid(LineColor);
    };
    switch (code) {
        case leStop: stroke(at(0, -1), at(0, 1)); break;
        case leCircle:
        case leBall: {
            // The radius grows with the line width, unlike the other figures, which use the reach.
            // Size 3, width 20 and scale 0.1 give 6 pixels.
            const int32_t m = Round(size * double(LineWidth) * Context.ScaleX);
            if (code == leCircle) Canvas.Brush.SetClear();
            else fillWithLineColor();
            Canvas.Ellipse(Tip.X - m, Tip.Y - m, Tip.X + m, Tip.Y + m);
            break;
        }
        case leArrow1:
            stroke(at(-2, 1), Tip);
            stroke(at(-2, -1), Tip);
            break;
        case leArrow2:
        case leDoubleArrow: {
            fillWithLineColor();
            const TPoint head[] = {Tip, at(-2, 1), at(-2, -1)};
            Canvas.Polygon(head);
            if (code == leDoubleArrow) {
                // The second head has its tip where the first one's base lies.
                const TPoint second[] = {at(-2, 0), at(-4, 1), at(-4, -1)};
                Canvas.Polygon(second);
            }
            break;
        }
        case leArrow3: {
            fillWithLineColor();
            // The point at -1 cuts a notch into the back of the head.
            const TPoint head[] = {Tip, at(-2, 1), at(-1, 0), at(-2, -1)};
            Canvas.Polygon(head);
            break;
        }
        default: break;
    }
}

// Two ends of the same orientation need a middle leg halfway between them; differing ones meet in
// a single corner. From (0, 0) to (100, 40), both horizontal, the route passes (50, 0) and (50,
// 40); with only the start horizontal it turns at (100, 0).
TAxisRoute MakeAxisRoute(const TPoint& S, const TPoint& E, bool StartHorizontal, bool EndHorizontal) {
    TAxisRoute route;
    if (StartHorizontal && EndHorizontal) {
        const int32_t xm = S.X + Div(E.X - S.X, 2);
        route.Points = {S, TPoint{xm, S.Y}, TPoint{xm, E.Y}, E};
        route.Count = 4;
        // Taken from the far end's column rather than the middle leg, which can coincide with S
        // when the ends are one unit apart and would leave the figure without a direction.
        route.StartFrom = TPoint{E.X, S.Y};
        route.EndFrom = TPoint{S.X, E.Y};
    } else if (!StartHorizontal && !EndHorizontal) {
        const int32_t ym = S.Y + Div(E.Y - S.Y, 2);
        route.Points = {S, TPoint{S.X, ym}, TPoint{E.X, ym}, E};
        route.Count = 4;
        route.StartFrom = TPoint{S.X, E.Y};
        route.EndFrom = TPoint{E.X, S.Y};
    } else {
        const TPoint corner = StartHorizontal ? TPoint{E.X, S.Y} : TPoint{S.X, E.Y};
        // The fourth point is only filler, so readers must go by Count.
        route.Points = {S, corner, E, TPoint{}};
        route.Count = 3;
        route.StartFrom = corner;
        route.EndFrom = corner;
    }
    return route;
}

bool LeavesHorizontally(const TBaseObject& Target, int32_t LinkPoint) {
    const TFloatPoint& f = Target.LinkPoints.at(static_cast<size_t>(LinkPoint));
    // The left and right edges are tested first, so a link point in a corner counts as horizontal.
    if (f.X < EdgeZone || f.X > 1 - EdgeZone) return true;
    if (f.Y < EdgeZone || f.Y > 1 - EdgeZone) return false;
    const TPoint p = Target.LinkPointPosition(LinkPoint);
    const TRect& b = Target.Bounds;
    const double cx = (double(b.Left) + b.Right) / 2;
    const double cy = (double(b.Top) + b.Bottom) / 2;
    // Compares distances in diagram units, not fractions. In a 200 by 100 box, a point 40 across
    // and 30 down from the centre leaves horizontally; equal distances, the centre included, leave
    // vertically.
    return std::abs(p.Y - cy) < std::abs(p.X - cx);
}

}  // namespace vellumix
