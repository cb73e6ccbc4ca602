/*
 * Draws a shape whose outline depends on an integer layout code, which is stored, loaded and
 * edited like the other properties. PaintFigure picks the outline in device units, while GetExtent
 * works out in diagram units how far that outline reaches past the bounds. The two must stay in
 * agreement: a layout that paints outside its rectangle needs a matching case in GetExtent. Codes
 * without a case of their own fall back to a rectangle in both.
 */
#include "objects/FlowchartObject.h"

#include <cmath>
#include <numbers>

#include "core/MathUtils.h"
#include "core/StreamUtils.h"
#include "model/ObjectClasses.h"

namespace vellumix {

namespace {

// Half the rounded end of the odd symbols is drawn through this many points.
constexpr int32_t QuarterEndPoints = 8;
// Four runs of eight points: left side down in two, right side up in two. The indices 15, 16 and
// 31 in PaintOddRounded rest on this total of 32.
constexpr int32_t OddOutlinePoints = 4 * QuarterEndPoints;

// The shift of a slanted edge: an eighth of the height, rounded.
int64_t SlantOf(int64_t Height) { return (Height + 4) / 8; }

void PaintSlant(TCanvas& Canvas, const TRect& d, int32_t b) {
    // The top edge moves by b and the bottom edge by -b, so the outline passes both sides by the
    // size of b. A height of 80 gives 10, and a negative b leans the other way.
    const TPoint points[] = {{d.Left + b, d.Top}, {d.Right + b, d.Top}, {d.Right - b, d.Bottom}, {d.Left - b, d.Bottom}};
    Canvas.Polygon(points);
}

// A half circle on the left; on the right a flatter end inside the rectangle (Odd
// rounded 1) or a hollow whose tips reach half the height beyond it (Odd rounded 2).
void PaintOddRounded(TCanvas& Canvas, const TRect& d, bool Hollow) {
    const double h = (d.Bottom - d.Top) / 2.0;
    std::array<TPoint, OddOutlinePoints> points;
    for (int32_t i = 0; i < QuarterEndPoints; ++i) {
        // Steps of 12 degrees, from 0 to 84. With the mirrored lower points this makes 16 evenly
        // spaced points over the half circle, as the gap across the middle is also 12 degrees.
        const double a = i * std::numbers::pi / 15;
        const int32_t px = Round((1 - std::sin(a)) * h);
        const int32_t py = Round((1 - std::cos(a)) * h);
        points[static_cast<size_t>(i)] = TPoint{d.Left + px, d.Top + py};
        points[static_cast<size_t>(15 - i)] = TPoint{d.Left + px, d.Bottom - py};
        // At the tips px is h, so a hollow end reaches Right + h and a flat one draws back to
        // Right - h / 2. Near the middle px is close to 0 and both come near Right.
        const int32_t rx = Hollow ? d.Right + px : d.Right - Div(px, 2);
        points[static_cast<size_t>(16 + i)] = TPoint{rx, d.Bottom - py};
        points[static_cast<size_t>(31 - i)] = TPoint{rx, d.Top + py};
    }
    Canvas.Polygon(points);
}

}  // namespace

const char* FlowchartLayoutLabel(int32_t Code) {
    for (const TFlowchartLayout& layout : FlowchartLayouts)
        if (layout.Code == Code) return layout.Label;
    // Callers must expect null, for instance for the default layout 0.
    return nullptr;
}

TFlowchartObject::TFlowchartObject(int32_t LayoutCode) {
    FillColor = clWhite;
    LineWidth = DefaultLineWidth;
    TextMargin = DefaultTextMargin;
    // A code without a label leaves the name alone, yet is still stored as the layout.
    if (const char* label = FlowchartLayoutLabel(LayoutCode)) Name = label;
    Layout = LayoutCode;
}

void TFlowchartObject::SaveToStream(TBaseStream& Stream) const {
    TShapeObject::SaveToStream(Stream);
    // Follows the inherited data; LoadFromStream must read in the same order.
    WriteInt32(Stream, Layout);
}

void TFlowchartObject::LoadFromStream(TBaseStream& Stream, int32_t Version) {
    TShapeObject::LoadFromStream(Stream, Version);
    Layout = ReadInt32(Stream);
}

TPropertyValue TFlowchartObject::GetProperty(uint8_t Number) const {
    if (Number == piLayout) return Layout;
    return TShapeObject::GetProperty(Number);
}

void TFlowchartObject::SetProperty(uint8_t Number, const TPropertyValue& Value) {
    if (Number == piLayout) Layout = Value.AsInteger();
    else TShapeObject::SetProperty(Number, Value);
}

uint32_t TFlowchartObject::GetPropertyMask() const {
    return TShapeObject::GetPropertyMask() | PropertyBit(piCenteredTextOnly) | PropertyBit(piLayout);
}

void TFlowchartObject::GetExtent(TRect& Rect) const {
    // Taken in 64 bits because the difference of two 32-bit coordinates can overflow. The widened
    // edges are clamped back for the same reason.
    const int64_t height = int64_t(Bounds.Bottom) - Bounds.Top;
    Rect = Bounds;
    if (Layout == flSlantRight || Layout == flSlantLeft) {
        // The same shift PaintSlant applies, on both sides: a height of 37800 adds 4725 left and
        // right.
        const int64_t c = SlantOf(height);
        Rect.Left = ClampToInt32(Rect.Left - c);
        Rect.Right = ClampToInt32(Rect.Right + c);
    } else if (Layout == flOddRounded2) {
        // The hollow's tips reach half the height past the right edge, rounded up so that an odd
        // height is covered: 5 adds 3.
        Rect.Right = ClampToInt32(Rect.Right + (height + 1) / 2);
    }
    GrowByOutline(Rect);
}

void TFlowchartObject::PaintFigure(TCanvas& Canvas, const TRect& d) const {
    const int32_t height = d.Bottom - d.Top;
    switch (Layout) {
        case flSideBars: {
            Canvas.Rectangle(d);
            // The bars stand an eighth of the width in from each side, with 4 added to round: a
            // width of 100 gives 13.
            const int32_t c = Div(d.Right - d.Left + 4, 8);
            Canvas.MoveTo(d.Left + c, d.Top);
            Canvas.LineTo(d.Left + c, d.Bottom);
            Canvas.MoveTo(d.Right - c, d.Top);
            Canvas.LineTo(d.Right - c, d.Bottom);
            break;
        }
        // A corner size equal to the full height makes the ends half circles. The next two layouts
        // use a half and a quarter of it: a height of 40 gives 40, 20 and 10.
        case flRounded1: Canvas.RoundRect(d.Left, d.Top, d.Right, d.Bottom, height, height); break;
        case flRounded2: {
            const int32_t corner = Div(height + 1, 2);
            Canvas.RoundRect(d.Left, d.Top, d.Right, d.Bottom, corner, corner);
            break;
        }
        case flRounded3: {
            const int32_t corner = Div(height + 2, 4);
            Canvas.RoundRect(d.Left, d.Top, d.Right, d.Bottom, corner, corner);
            break;
        }
        case flSlantRight: PaintSlant(Canvas, d, int32_t(SlantOf(height))); break;
        // The negated shift mirrors the slant of the case above.
        case flSlantLeft: PaintSlant(Canvas, d, -int32_t(SlantOf(height))); break;
        case flOddRounded1: PaintOddRounded(Canvas, d, false); break;
        case flOddRounded2: PaintOddRounded(Canvas, d, true); break;
        default: Canvas.Rectangle(d);
    }
}

void RegisterFlowchartClass() { TObjectRegistry::Register(ObjectClassOf<TFlowchartObject>()); }

namespace {
[[maybe_unused]] const bool Registered = (RegisterFlowchartClass(), true);
}  // namespace

}  // namespace vellumix
