#include "platform/MetafileGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace vellumix {

TXForm Compose(const TXForm& A, const TXForm& B) {
    TXForm r;
    r.eM11 = A.eM11 * B.eM11 + A.eM12 * B.eM21;
    r.eM12 = A.eM11 * B.eM12 + A.eM12 * B.eM22;
    r.eM21 = A.eM21 * B.eM11 + A.eM22 * B.eM21;
    r.eM22 = A.eM21 * B.eM12 + A.eM22 * B.eM22;
    r.eDx = A.eDx * B.eM11 + A.eDy * B.eM21 + B.eDx;
    r.eDy = A.eDx * B.eM12 + A.eDy * B.eM22 + B.eDy;
    return r;
}

TPointF Apply(const TXForm& T, TPointF P) {
    return {P.X * T.eM11 + P.Y * T.eM21 + T.eDx, P.X * T.eM12 + P.Y * T.eM22 + T.eDy};
}

double LinearScale(const TXForm& T) { return std::sqrt(std::abs(Determinant(T))); }

TXForm Translation(double Dx, double Dy) { return {1, 0, 0, 1, Dx, Dy}; }

TXForm Scaling(double Sx, double Sy) { return {Sx, 0, 0, Sy, 0, 0}; }

int32_t CurveSegments(double LengthInPixels) {
    if (!std::isfinite(LengthInPixels)) return 4;
    return int32_t(std::clamp(LengthInPixels / 3, 4.0, 720.0));
}

void AppendArc(std::vector<TPointF>& Out, TPointF Centre, double Rx, double Ry, double Start, double Sweep,
               int32_t Segments) {
    for (int32_t i = 0; i <= Segments; ++i) {
        double a = Start + Sweep * i / Segments;
        Out.push_back({Centre.X + Rx * std::cos(a), Centre.Y - Ry * std::sin(a)});
    }
}

double EllipseAngle(TPointF Centre, double Rx, double Ry, TPointF P) {
    double dx = P.X - Centre.X, dy = Centre.Y - P.Y;
    if (Rx > 0) dx /= Rx;
    if (Ry > 0) dy /= Ry;
    return std::atan2(dy, dx);
}

void AppendBezier(std::vector<TPointF>& Out, TPointF P0, TPointF P1, TPointF P2, TPointF P3,
                  int32_t Segments) {
    for (int32_t i = 1; i <= Segments; ++i) {
        double t = double(i) / Segments, u = 1 - t;
        double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        Out.push_back({a * P0.X + b * P1.X + c * P2.X + d * P3.X, a * P0.Y + b * P1.Y + c * P2.Y + d * P3.Y});
    }
}

std::vector<TPointF> ClipPolygon(const std::vector<TPointF>& Polygon, const TRectF& Box) {
    std::vector<TPointF> points = Polygon;
    // One pass per edge of the box: keep what lies inside, cut where the polygon crosses.
    enum class TBoxEdge { Left, Right, Top, Bottom };
    for (TBoxEdge edge : {TBoxEdge::Left, TBoxEdge::Right, TBoxEdge::Top, TBoxEdge::Bottom}) {
        if (points.empty()) break;
        auto inside = [&](TPointF P) {
            switch (edge) {
            case TBoxEdge::Left: return P.X >= Box.Left;
            case TBoxEdge::Right: return P.X <= Box.Right;
            case TBoxEdge::Top: return P.Y >= Box.Top;
            case TBoxEdge::Bottom: break;
            }
            return P.Y <= Box.Bottom;
        };
        auto cut = [&](TPointF A, TPointF B) {
            double t = 0;
            switch (edge) {
            case TBoxEdge::Left: t = (Box.Left - A.X) / (B.X - A.X); break;
            case TBoxEdge::Right: t = (Box.Right - A.X) / (B.X - A.X); break;
            case TBoxEdge::Top: t = (Box.Top - A.Y) / (B.Y - A.Y); break;
            case TBoxEdge::Bottom: t = (Box.Bottom - A.Y) / (B.Y - A.Y); break;
            }
            return TPointF{A.X + (B.X - A.X) * t, A.Y + (B.Y - A.Y) * t};
        };
        std::vector<TPointF> kept;
        for (size_t i = 0; i < points.size(); ++i) {
            TPointF a = points[i], b = points[(i + 1) % points.size()];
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

std::vector<std::vector<TPointF>> ClipPolyline(const std::vector<TPointF>& Points, const TRectF& Box) {
    std::vector<std::vector<TPointF>> pieces;
    for (size_t i = 0; i + 1 < Points.size(); ++i) {
        // Liang-Barsky: the part of the segment between t0 and t1 lies in the box.
        TPointF a = Points[i], b = Points[i + 1];
        double dx = b.X - a.X, dy = b.Y - a.Y, t0 = 0, t1 = 1;
        bool visible = true;
        for (auto [p, q] : {std::pair{-dx, a.X - Box.Left}, std::pair{dx, Box.Right - a.X},
                            std::pair{-dy, a.Y - Box.Top}, std::pair{dy, Box.Bottom - a.Y}}) {
            if (p == 0) {
                if (q < 0) visible = false;
                continue;
            }
            double t = q / p;
            if (p < 0) t0 = std::max(t0, t);
            else t1 = std::min(t1, t);
        }
        if (!visible || t0 > t1) continue;
        TPointF from{a.X + dx * t0, a.Y + dy * t0}, to{a.X + dx * t1, a.Y + dy * t1};
        // A piece that goes on from where the last one ended continues it.
        if (t0 == 0 && !pieces.empty() && pieces.back().back().X == a.X && pieces.back().back().Y == a.Y)
            pieces.back().push_back(to);
        else
            pieces.push_back({from, to});
    }
    return pieces;
}

std::vector<std::vector<TPointF>> DashPolyline(const std::vector<TPointF>& Points,
                                               const std::vector<double>& Pattern) {
    std::vector<std::vector<TPointF>> dashes;
    double total = 0;
    for (double length : Pattern) total += length;
    if (Points.size() < 2 || Pattern.empty() || !(total > 0)) {
        if (!Points.empty()) dashes.push_back(Points);
        return dashes;
    }
    size_t index = 0;
    double left = Pattern[0];
    bool on = true;
    std::vector<TPointF> current{Points[0]};
    // A pattern far finer than the line would make a dash per step: no more than this many.
    constexpr size_t MaxDashes = 100000;
    for (size_t i = 1; i < Points.size() && dashes.size() < MaxDashes; ++i) {
        TPointF a = Points[i - 1], b = Points[i];
        double length = std::hypot(b.X - a.X, b.Y - a.Y);
        double done = 0;
        while (length - done > left && dashes.size() < MaxDashes) {
            done += left;
            TPointF cut{a.X + (b.X - a.X) * done / length, a.Y + (b.Y - a.Y) * done / length};
            if (on) {
                current.push_back(cut);
                dashes.push_back(std::move(current));
            }
            current = {cut};
            on = !on;
            index = (index + 1) % Pattern.size();
            left = Pattern[index];
            if (!(left > 0)) left = 1e-9;
        }
        left -= length - done;
        if (on) current.push_back(b);
        else current = {b};
    }
    if (on && current.size() > 1) dashes.push_back(std::move(current));
    return dashes;
}

}  // namespace vellumix
