#pragma once
// Real-valued geometry of metafile playback: transforms, and curves flattened into the
// polygons the canvas draws.
#include <vector>

#include "core/Geometry.h"
#include "platform/Graphics.h"

namespace vellumix {

struct TPointF {
    double X = 0;
    double Y = 0;
};

// The transform that applies first, then then.
TXForm Compose(const TXForm& first, const TXForm& then);
TPointF Apply(const TXForm& t, TPointF p);
inline double Determinant(const TXForm& t) { return t.eM11 * t.eM22 - t.eM12 * t.eM21; }
// How much the transform stretches lengths on average.
double LinearScale(const TXForm& t);
TXForm Translation(double dx, double dy);
TXForm Scaling(double sx, double sy);

// Segments enough for a curve of the given length in pixels to look smooth, bounded so
// that no file makes the flattening take unbounded memory.
int32_t CurveSegments(double lengthInPixels);

// Points of an elliptical arc: angles in radians, counter-clockwise as seen on a screen
// whose y axis points down; the sweep may be negative (clockwise). Includes both ends.
void AppendArc(std::vector<TPointF>& out, TPointF centre, double rx, double ry, double start, double sweep,
               int32_t segments);
// The angle of the point where the ray from the centre through p meets the ellipse.
double EllipseAngle(TPointF centre, double rx, double ry, TPointF p);

// A cubic Bézier from p0 (not appended) to p3.
void AppendBezier(std::vector<TPointF>& out, TPointF p0, TPointF p1, TPointF p2, TPointF p3,
                  int32_t segments);

struct TRectF {
    double Left = 0;
    double Top = 0;
    double Right = 0;
    double Bottom = 0;

    bool Contains(TPointF p) const { return p.X >= Left && p.X <= Right && p.Y >= Top && p.Y <= Bottom; }
};

// The parts of a polygon inside the box (Sutherland-Hodgman): exact for filling.
std::vector<TPointF> ClipPolygon(const std::vector<TPointF>& polygon, const TRectF& box);
// The pieces of a polyline inside the box, each a polyline of its own.
std::vector<std::vector<TPointF>> ClipPolyline(const std::vector<TPointF>& points, const TRectF& box);

// Splits a polyline into the dashes of a pattern of on and off lengths (starting on).
std::vector<std::vector<TPointF>> DashPolyline(const std::vector<TPointF>& points,
                                               const std::vector<double>& pattern);

}  // namespace vellumix
