#pragma once
// Curves of metafile playback flattened into the polygons the canvas draws, and those
// polygons clipped and dashed.
#include <vector>

#include "core/Geometry.h"
#include "platform/Graphics.h"

namespace vellumix {

// Segments enough for a curve of the given length in pixels to look smooth, bounded so
// that no file makes the flattening take unbounded memory.
int32_t CurveSegments(double LengthInPixels);

// Points of an elliptical arc: angles in radians, counter-clockwise as seen on a screen
// whose y axis points down; the sweep may be negative (clockwise). Includes both ends.
void AppendArc(std::vector<TFloatPoint>& Out, TFloatPoint Centre, double Rx, double Ry, double Start, double Sweep,
               int32_t Segments);
// The angle of the point where the ray from the centre through p meets the ellipse.
double EllipseAngle(TFloatPoint Centre, double Rx, double Ry, TFloatPoint P);

// A cubic Bézier from p0 (not appended) to p3.
void AppendBezier(std::vector<TFloatPoint>& Out, TFloatPoint P0, TFloatPoint P1, TFloatPoint P2, TFloatPoint P3,
                  int32_t Segments);

// The parts of a polygon inside the box (Sutherland-Hodgman): exact for filling.
std::vector<TFloatPoint> ClipPolygon(const std::vector<TFloatPoint>& Polygon, const TRectF& Box);
// The pieces of a polyline inside the box, each a polyline of its own.
std::vector<std::vector<TFloatPoint>> ClipPolyline(const std::vector<TFloatPoint>& Points, const TRectF& Box);

// Splits a polyline into the dashes of a pattern of on and off lengths (starting on).
std::vector<std::vector<TFloatPoint>> DashPolyline(const std::vector<TFloatPoint>& Points,
                                               const std::vector<double>& Pattern);

}  // namespace vellumix
