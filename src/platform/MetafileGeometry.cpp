/*
 * Turns curves into point lists and cuts those lists to a box or into dashes. Points are
 * floating-point pixels with y pointing down, so the arc code negates its sines. AppendArc and
 * AppendBezier add to a caller's list, which lets one outline be built from several curves. The
 * clipping and dashing functions leave their input alone and return new lists. No state is kept
 * between calls.
 */
#include "platform/MetafileGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace vellumix {

// One segment for about every three pixels, held between 4 and 720: a length of 300 gives 100
// segments, and 2160 or more gives 720. An infinite or NaN length is caught first, because
// converting NaN to an integer is undefined.
int32_t CurveSegments(double LengthInPixels) {
    if (!std::isfinite(LengthInPixels)) return 4;
    return int32_t(std::clamp(LengthInPixels / 3, 4.0, 720.0));
}

void AppendArc(std::vector<TFloatPoint>& Out, TFloatPoint Centre, double Rx, double Ry, double Start, double Sweep,
               int32_t Segments) {
    // Writes Segments + 1 points, so Segments must be at least 1; with 0 the division would yield
    // NaN.
    for (int32_t i = 0; i <= Segments; ++i) {
        double a = Start + Sweep * i / Segments;
        Out.push_back({Centre.X + Rx * std::cos(a), Centre.Y - Ry * std::sin(a)});
    }
}

double EllipseAngle(TFloatPoint Centre, double Rx, double Ry, TFloatPoint P) {
    double dx = P.X - Centre.X, dy = Centre.Y - P.Y;
    // Dividing by the radii turns the ellipse into a unit circle, so the result is the parameter
    // AppendArc expects, not the plain angle. With radii 20 and 10, a point 20 right and 10 up
    // gives (1, 1), hence pi/4. A zero radius skips its division.
    if (Rx > 0) dx /= Rx;
    if (Ry > 0) dy /= Ry;
    return std::atan2(dy, dx);
}

void AppendBezier(std::vector<TFloatPoint>& Out, TFloatPoint P0, TFloatPoint P1, TFloatPoint P2, TFloatPoint P3,
                  int32_t Segments) {
    for (int32_t i = 1; i <= Segments; ++i) {
        double t = double(i) / Segments, u = 1 - t;
        // The four weights add up to 1. At the last step t is 1 and the first three vanish, so the
        // curve ends on P3.
        double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        Out.push_back({a * P0.X + b * P1.X + c * P2.X + d * P3.X, a * P0.Y + b * P1.Y + c * P2.Y + d * P3.Y});
    }
}

std::vector<TFloatPoint> ClipPolygon(const std::vector<TFloatPoint>& Polygon, const TRectF& Box) {
    std::vector<TFloatPoint> points = Polygon;
    // One pass per edge of the box: keep what lies inside, cut where the polygon crosses.
    enum class TBoxEdge { Left, Right, Top, Bottom };
    for (TBoxEdge edge : {TBoxEdge::Left, TBoxEdge::Right, TBoxEdge::Top, TBoxEdge::Bottom}) {
        if (points.empty()) break;
        auto inside = [&](TFloatPoint P) {
            switch (edge) {
            case TBoxEdge::Left: return P.X >= Box.Left;
            case TBoxEdge::Right: return P.X <= Box.Right;
            case TBoxEdge::Top: return P.Y >= Box.Top;
            case TBoxEdge::Bottom: break;
            }
            return P.Y <= Box.Bottom;
        };
        // Called only when one end is inside and the other outside, so the divisor cannot be zero.
        // With Box.Left 0, A.X -10 and B.X 30, t is 0.25 and the cut lies at X = 0.
        auto cut = [&](TFloatPoint A, TFloatPoint B) {
            double t = 0;
            switch (edge) {
            case TBoxEdge::Left: t = (Box.Left - A.X) / (B.X - A.X); break;
            case TBoxEdge::Right: t = (Box.Right - A.X) / (B.X - A.X); break;
            case TBoxEdge::Top: t = (Box.Top - A.Y) / (B.Y - A.Y); break;
            case TBoxEdge::Bottom: t = (Box.Bottom - A.Y) / (B.Y - A.Y); break;
            }
            return TFloatPoint{A.X + (B.X - A.X) * t, A.Y + (B.Y - A.Y) * t};
        };
        std::vector<TFloatPoint> kept;
        for (size_t i = 0; i < points.size(); ++i) {
            // The modulo joins the last point to the first, so the closing edge is clipped too.
            TFloatPoint a = points[i], b = points[(i + 1) % points.size()];
            if (inside(a)) {
                kept.push_back(a);
                if (!inside(b)) kept.push_back(cut(a, b));
            } else if (inside(b)) {
                kept.push_back(cut(a, b));
            }
        }
        points = std::move(kept);
    }
    return points;
}

std::vector<std::vector<TFloatPoint>> ClipPolyline(const std::vector<TFloatPoint>& Points, const TRectF& Box) {
    std::vector<std::vector<TFloatPoint>> pieces;
    for (size_t i = 0; i + 1 < Points.size(); ++i) {
        // Liang-Barsky: the part of the segment between t0 and t1 lies in the box.
        TFloatPoint a = Points[i], b = Points[i + 1];
        double dx = b.X - a.X, dy = b.Y - a.Y, t0 = 0, t1 = 1;
        bool visible = true;
        for (auto [p, q] : {std::pair{-dx, a.X - Box.Left}, std::pair{dx, Box.Right - a.X},
                            std::pair{-dy, a.Y - Box.Top}, std::pair{dy, Box.Bottom - a.Y}}) {
            // The segment runs parallel to this edge: it is either wholly outside or not limited
            // by it, and dividing by p must be avoided.
            if (p == 0) {
                if (q < 0) visible = false;
                continue;
            }
            double t = q / p;
            // A negative p means the segment enters across this edge, a positive one that it
            // leaves. From X = -50 to 150 in a box from 0 to 100, t0 becomes 0.25 and t1 0.75.
            if (p < 0) t0 = std::max(t0, t);
            else t1 = std::min(t1, t);
        }
        if (!visible || t0 > t1) continue;
        TFloatPoint from{a.X + dx * t0, a.Y + dy * t0}, to{a.X + dx * t1, a.Y + dy * t1};
        // A piece that goes on from where the last one ended continues it.
        if (t0 == 0 && !pieces.empty() && pieces.back().back().X == a.X && pieces.back().back().Y == a.Y)
            pieces.back().push_back(to);
        else
            pieces.push_back({from, to});
    }
    return pieces;
}

std::vector<std::vector<TFloatPoint>> DashPolyline(const std::vector<TFloatPoint>& Points,
                                               const std::vector<double>& Pattern) {
    std::vector<std::vector<TFloatPoint>> dashes;
    double total = 0;
    for (double length : Pattern) total += length;
    // Without a usable pattern the line comes back whole, as one solid dash.
    if (Points.size() < 2 || Pattern.empty() || !(total > 0)) {
        if (!Points.empty()) dashes.push_back(Points);
        return dashes;
    }
    size_t index = 0;
    double left = Pattern[0];
    // Kept apart from the index, so a pattern with an odd number of lengths swaps its dashes and
    // gaps on each pass.
    bool on = true;
    std::vector<TFloatPoint> current{Points[0]};
    // A pattern far finer than the line would make a dash per step: no more than this many.
    constexpr size_t MaxDashes = 100000;
    for (size_t i = 1; i < Points.size() && dashes.size() < MaxDashes; ++i) {
        TFloatPoint a = Points[i - 1], b = Points[i];
        double length = std::hypot(b.X - a.X, b.Y - a.Y);
        double done = 0;
        while (length - done > left && dashes.size() < MaxDashes) {
            done += left;
            TFloatPoint cut{a.X + (b.X - a.X) * done / length, a.Y + (b.Y - a.Y) * done / length};
            if (on) {
                current.push_back(cut);
                dashes.push_back(std::move(current));
            }
            // During a gap this holds just the latest point, from which the next dash will start.
            current = {cut};
            on = !on;
            index = (index + 1) % Pattern.size();
            left = Pattern[index];
            if (!(left > 0)) left = 1e-9;
        }
        // What is left of the dash or gap carries over the corner. A dash also keeps the corner
        // point and so bends with the line.
        left -= length - done;
        if (on) current.push_back(b);
        else current = {b};
    }
    if (on && current.size() > 1) dashes.push_back(std::move(current));
    return dashes;
}

}  // namespace vellumix
