#include "platform/MetafileGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace vellumix {

TXForm Compose(const TXForm& a, const TXForm& b) {
    TXForm r;
    r.eM11 = a.eM11 * b.eM11 + a.eM12 * b.eM21;
    r.eM12 = a.eM11 * b.eM12 + a.eM12 * b.eM22;
    r.eM21 = a.eM21 * b.eM11 + a.eM22 * b.eM21;
    r.eM22 = a.eM21 * b.eM12 + a.eM22 * b.eM22;
    r.eDx = a.eDx * b.eM11 + a.eDy * b.eM21 + b.eDx;
    r.eDy = a.eDx * b.eM12 + a.eDy * b.eM22 + b.eDy;
    return r;
}

TPointF Apply(const TXForm& t, TPointF p) {
    return {p.X * t.eM11 + p.Y * t.eM21 + t.eDx, p.X * t.eM12 + p.Y * t.eM22 + t.eDy};
}

double LinearScale(const TXForm& t) { return std::sqrt(std::abs(Determinant(t))); }

TXForm Translation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }

TXForm Scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }

int32_t CurveSegments(double lengthInPixels) {
    if (!std::isfinite(lengthInPixels)) return 4;
    return int32_t(std::clamp(lengthInPixels / 3, 4.0, 720.0));
}

void AppendArc(std::vector<TPointF>& out, TPointF centre, double rx, double ry, double start, double sweep,
               int32_t segments) {
    for (int32_t i = 0; i <= segments; ++i) {
        double a = start + sweep * i / segments;
        out.push_back({centre.X + rx * std::cos(a), centre.Y - ry * std::sin(a)});
    }
}

double EllipseAngle(TPointF centre, double rx, double ry, TPointF p) {
    double dx = p.X - centre.X, dy = centre.Y - p.Y;
    if (rx > 0) dx /= rx;
    if (ry > 0) dy /= ry;
    return std::atan2(dy, dx);
}

void AppendBezier(std::vector<TPointF>& out, TPointF p0, TPointF p1, TPointF p2, TPointF p3,
                  int32_t segments) {
    for (int32_t i = 1; i <= segments; ++i) {
        double t = double(i) / segments, u = 1 - t;
        double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        out.push_back({a * p0.X + b * p1.X + c * p2.X + d * p3.X, a * p0.Y + b * p1.Y + c * p2.Y + d * p3.Y});
    }
}

std::vector<TPointF> ClipPolygon(const std::vector<TPointF>& polygon, const TRectF& box) {
    std::vector<TPointF> points = polygon;
    // One pass per edge of the box: keep what lies inside, cut where the polygon crosses.
    for (int edge = 0; edge < 4 && !points.empty(); ++edge) {
        auto inside = [&](TPointF p) {
            switch (edge) {
            case 0: return p.X >= box.Left;
            case 1: return p.X <= box.Right;
            case 2: return p.Y >= box.Top;
            default: return p.Y <= box.Bottom;
            }
        };
        auto cut = [&](TPointF a, TPointF b) {
            double t;
            switch (edge) {
            case 0: t = (box.Left - a.X) / (b.X - a.X); break;
            case 1: t = (box.Right - a.X) / (b.X - a.X); break;
            case 2: t = (box.Top - a.Y) / (b.Y - a.Y); break;
            default: t = (box.Bottom - a.Y) / (b.Y - a.Y); break;
            }
            return TPointF{a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t};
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

std::vector<std::vector<TPointF>> ClipPolyline(const std::vector<TPointF>& points, const TRectF& box) {
    std::vector<std::vector<TPointF>> pieces;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        // Liang-Barsky: the part of the segment between t0 and t1 lies in the box.
        TPointF a = points[i], b = points[i + 1];
        double dx = b.X - a.X, dy = b.Y - a.Y, t0 = 0, t1 = 1;
        bool visible = true;
        for (auto [p, q] : {std::pair{-dx, a.X - box.Left}, std::pair{dx, box.Right - a.X},
                            std::pair{-dy, a.Y - box.Top}, std::pair{dy, box.Bottom - a.Y}}) {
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

std::vector<std::vector<TPointF>> DashPolyline(const std::vector<TPointF>& points,
                                               const std::vector<double>& pattern) {
    std::vector<std::vector<TPointF>> dashes;
    double total = 0;
    for (double length : pattern) total += length;
    if (points.size() < 2 || pattern.empty() || !(total > 0)) {
        if (!points.empty()) dashes.push_back(points);
        return dashes;
    }
    size_t index = 0;
    double left = pattern[0];
    bool on = true;
    std::vector<TPointF> current{points[0]};
    // A pattern far finer than the line would make a dash per step: no more than this many.
    constexpr size_t kMaxDashes = 100000;
    for (size_t i = 1; i < points.size() && dashes.size() < kMaxDashes; ++i) {
        TPointF a = points[i - 1], b = points[i];
        double length = std::hypot(b.X - a.X, b.Y - a.Y);
        double done = 0;
        while (length - done > left && dashes.size() < kMaxDashes) {
            done += left;
            TPointF cut{a.X + (b.X - a.X) * done / length, a.Y + (b.Y - a.Y) * done / length};
            if (on) {
                current.push_back(cut);
                dashes.push_back(std::move(current));
            }
            current = {cut};
            on = !on;
            index = (index + 1) % pattern.size();
            left = pattern[index];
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
