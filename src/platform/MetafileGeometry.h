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
TXForm Compose(const TXForm& First, const TXForm& Then);
TPointF Apply(const TXForm& T, TPointF P);
inline double Determinant(const TXForm& T) { return T.eM11 * T.eM22 - T.eM12 * T.eM21; }
// How much the transform stretches lengths on average.
double LinearScale(const TXForm& T);
TXForm Translation(double Dx, double Dy);
TXForm Scaling(double Sx, double Sy);

// Segments enough for a curve of the given length in pixels to look smooth, bounded so
// that no file makes the flattening take unbounded memory.
int32_t CurveSegments(double LengthInPixels);

// Points of an elliptical arc: angles in radians, counter-clockwise as seen on a screen
// whose y axis points down; the sweep may be negative (clockwise). Includes both ends.
void AppendArc(std::vector<TPointF>& Out, TPointF Centre, double Rx, double Ry, double Start, double Sweep,
               int32_t Segments);
// The angle of the point where the ray from the centre through p meets the ellipse.
double EllipseAngle(TPointF Centre, double Rx, double Ry, TPointF P);

// A cubic Bézier from p0 (not appended) to p3.
void AppendBezier(std::vector<TPointF>& Out, TPointF P0, TPointF P1, TPointF P2, TPointF P3,
                  int32_t Segments);

struct TRectF {
    double Left = 0;
    double Top = 0;
    double Right = 0;
    double Bottom = 0;

    bool Contains(TPointF P) const { return P.X >= Left && P.X <= Right && P.Y >= Top && P.Y <= Bottom; }
};

// The parts of a polygon inside the box (Sutherland-Hodgman): exact for filling.
std::vector<TPointF> ClipPolygon(const std::vector<TPointF>& Polygon, const TRectF& Box);
// The pieces of a polyline inside the box, each a polyline of its own.
std::vector<std::vector<TPointF>> ClipPolyline(const std::vector<TPointF>& Points, const TRectF& Box);

// Splits a polyline into the dashes of a pattern of on and off lengths (starting on).
std::vector<std::vector<TPointF>> DashPolyline(const std::vector<TPointF>& Points,
                                               const std::vector<double>& Pattern);

}  // namespace vellumix
