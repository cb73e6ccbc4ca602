#include "platform/MetafileGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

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
