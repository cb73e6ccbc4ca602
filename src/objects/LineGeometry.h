#pragma once
// The drawing geometry of lines and connectors that does not depend on the object
// classes: line-end figures, dash patterns measured in diagram units, right-angle routes
// and the direction in which such a route leaves a glued object.
#include <array>
#include <cstdint>
#include <span>

#include "model/DiagramBase.h"

namespace vellumix {

// Line-end codes: the low byte of a decoration value. The byte above it is the size.
enum : uint8_t {
    leNone = 0,
    leStop = 17,
    leCircle = 33,
    leBall = 34,
    leArrow1 = 49,
    leArrow2 = 50,
    leArrow3 = 51,
    leDoubleArrow = 65,
};

// A decoration value from a line-end code and its size (1..255).
constexpr int32_t MakeLineEnd(uint8_t Code, uint8_t Size) { return Code | (int32_t{Size} << 8); }
constexpr uint8_t LineEndCode(int32_t Value) { return static_cast<uint8_t>(Value & 0xFF); }
constexpr uint8_t LineEndSize(int32_t Value) { return static_cast<uint8_t>((Value >> 8) & 0xFF); }

// The size box of the property editor starts at this size and goes no lower than 1.
constexpr uint8_t DefaultLineEndSize = 2;

struct TCodeLabel {
    int32_t Code;
    const char* Label;
};

// In the order the property editor lists them.
extern const std::array<TCodeLabel, 8> LineEndLabels;
extern const std::array<TCodeLabel, 10> LineStyleLabels;

// One cycle of a dashed line style: dash 1, gap, dash 2, gap; diagram units, so dashes
// scale with the zoom and not with the line width.
struct TDashPattern {
    int32_t Dash1;
    int32_t Gap;
    int32_t Dash2;
};

// The pattern of a line style code, or none for solid lines (code 0 and every code
// without a pattern).
const TDashPattern* FindDashPattern(int32_t LineStyle);

// A point of diagram units in device pixels, rounded per coordinate.
TPoint RealToDevice(const TDrawContext& Context, double X, double Y);

// Strokes A to B (diagram units) with the current pen as dashes of Pattern; the pattern
// starts afresh at A, and the last dash ends exactly at B.
void DrawDashedSegment(TCanvas& Canvas, const TDrawContext& Context, const TFloatPoint& A, const TFloatPoint& B,
                       const TDashPattern& Pattern);

// The figure of decoration Value at Tip, pointing away from From (device pixels), drawn
// with the current pen. Filled figures take LineColor as brush, none when it is clNone.
// Circles grow with LineWidth (diagram units), every other figure with the size alone.
void DrawLineEnd(TCanvas& Canvas, const TDrawContext& Context, const TPoint& Tip, const TPoint& From, int32_t Value,
                 int32_t LineWidth, TColor LineColor);

// A route of horizontal and vertical legs from S to E, and the points the two line-end
// figures point away from, so that each lies along its own leg.
struct TAxisRoute {
    std::array<TPoint, 4> Points{};
    int32_t Count = 0;
    TPoint StartFrom;
    TPoint EndFrom;

    std::span<const TPoint> Legs() const { return std::span(Points).first(static_cast<size_t>(Count)); }
};

// With both ends horizontal the route bends at the middle x, with both vertical at the
// middle y (halves truncated toward zero); otherwise it bends once at a corner.
TAxisRoute MakeAxisRoute(const TPoint& S, const TPoint& E, bool StartHorizontal, bool EndHorizontal);

// Whether a route glued to link point LinkPoint of Target leaves it horizontally: at the
// left and right edges it does, at the top and bottom edges it does not, and from an inner
// point it leaves along the axis on which the point lies farther from the centre.
bool LeavesHorizontally(const TBaseObject& Target, int32_t LinkPoint);

}  // namespace vellumix
