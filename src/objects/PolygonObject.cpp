// Polygons: corners kept as link points, bounds fitted to them, turning, and the polygon
// made from a group of lines joined end to end.
#include <algorithm>
#include <cmath>

#include "core/StreamUtils.h"
#include "objects/GroupObject.h"
#include "objects/LineObject.h"
#include "objects/LinkPointRecord.h"
#include "objects/PolygonObject.h"

namespace vellumix {

namespace {
// Moves the low and high edge of one axis so that the corner fractions on it run from 0
// to 1 exactly.
void FitAxis(TFloatPointArray& Points, double TFloatPoint::*Coordinate, int32_t& Low, int32_t& High) {
    // With no corners there is no smallest or largest to fit to, so the edges stay as they are.
    if (Points.empty()) return;
    const auto [lowest, highest] = std::minmax_element(
        Points.begin(), Points.end(), [&](const TFloatPoint& a, const TFloatPoint& b) { return a.*Coordinate < b.*Coordinate; });
    // Both extremes are copied before the loop below rewrites the corners; the iterators would
    // then point at changed values.
    const double minimum = (*lowest).*Coordinate;
    const double maximum = (*highest).*Coordinate;
    if (minimum == 0 && maximum == 1) return;
    const double extent = static_cast<double>(High) - Low;
    // With edges 100 and 200 and fractions from 0.25 to 0.75, the edges become 125 and 175. A
    // corner at 0.375 then becomes 0.25, which is still position 137.5.
    Low += Round(minimum * extent);
    High -= Round(extent * (1 - maximum));
    // When the fractions are all equal, the differences below are 0, so any finite factor gives 0.
    // The choice only avoids a division by zero, and both edges close up at the corners' common
    // position.
    const double scale = maximum == minimum ? maximum : 1 / (maximum - minimum);
    for (TFloatPoint& p : Points) p.*Coordinate = (p.*Coordinate - minimum) * scale;
}

// On an axis without extent the fraction is 0, as FitAxis also leaves it.
double FractionOf(double Position, int32_t Low, int32_t Extent) {
    return Extent != 0 ? (Position - Low) / Extent : 0.0;
}

// A line's bounds are read as its two end points, not as a box in sorted order.
TPoint StartOf(const TBaseObject& Line) { return TPoint{Line.Bounds.Left, Line.Bounds.Top}; }
TPoint EndOf(const TBaseObject& Line) { return TPoint{Line.Bounds.Right, Line.Bounds.Bottom}; }
}  // namespace

void TPolygonObject::SaveToStream(TBaseStream& Stream) const {
    TShapeObject::SaveToStream(Stream);
    WriteLinkPoints(Stream, LinkPoints);
}

void TPolygonObject::LoadFromStream(TBaseStream& Stream, int32_t Version) {
    TShapeObject::LoadFromStream(Stream, Version);
    ReadLinkPoints(Stream, LinkPoints);
}

TPropertyValue TPolygonObject::GetProperty(uint8_t Number) const {
    if (Number == piLinkPoints) return &LinkPoints;
    return TShapeObject::GetProperty(Number);
}

void TPolygonObject::SetProperty(uint8_t Number, const TPropertyValue& Value) {
    if (Number != piLinkPoints) {
        TShapeObject::SetProperty(Number, Value);
        return;
    }
    const TFloatPointArray& points = Value.As<TFloatPointArray>();
    // Checked before anything is assigned, so a refused value leaves the polygon unchanged.
    if (points.size() < 2) throw EGroupError(STooFewPolygonPoints);
    const auto oldCount = static_cast<int32_t>(LinkPoints.size());
    LinkPoints = points;
    // Dropped corners are reported from the highest index down: going from 6 to 4 reports 5, then
    // 4. No index still to be reported is shifted by an earlier removal.
    for (int32_t index = oldCount - 1; index >= static_cast<int32_t>(LinkPoints.size()); --index)
        NotifyLinkPointRemoved(index);
    // The fit comes before NotifyLinks so that links are told only once bounds and fractions agree
    // again.
    FitPolygonBounds();
    NotifyLinks();
}

uint32_t TPolygonObject::GetPropertyMask() const {
    return (TShapeObject::GetPropertyMask() & ~(PropertyBit(piTextYAlign) | PropertyBit(piTextMargin))) |
           PropertyBit(piCenteredTextOnly) | PropertyBit(piLinkPoints);
}

void TPolygonObject::FitPolygonBounds() {
    FitAxis(LinkPoints, &TFloatPoint::X, Bounds.Left, Bounds.Right);
    FitAxis(LinkPoints, &TFloatPoint::Y, Bounds.Top, Bounds.Bottom);
}

void TPolygonObject::Draw(TCanvas& Canvas, const TDrawContext& Context, int32_t HitColor) {
    const TRect r = Context.ModelToDevice(Bounds);
    // The base Draw calls PaintFigure and PaintHitFigure, and both use these points instead of the
    // rectangle they are given, so the points must be ready before it runs.
    DevicePoints.clear();
    for (const TFloatPoint& p : LinkPoints)
        DevicePoints.push_back(PointAtFraction(r, p, DeviceCoordinateLimit));
    TShapeObject::Draw(Canvas, Context, HitColor);
}

void TPolygonObject::PaintFigure(TCanvas& Canvas, const TRect& /*Device*/) const {
    if (!DevicePoints.empty()) Canvas.Polygon(DevicePoints);
}

// Without this override the hit map would receive the whole bounding rectangle, and clicks beside
// the polygon would pick it.
void TPolygonObject::PaintHitFigure(TCanvas& HitCanvas, const TRect& /*Device*/) const {
    if (!DevicePoints.empty()) HitCanvas.Polygon(DevicePoints);
}

void TPolygonObject::Rotate(bool FlipH, bool FlipV, const TPoint& Center, double Angle) {
    if (Angle != 0) {
        const double w = Width();
        const double h = Height();
        if (w == 0 || h == 0) {
            // Zero width or height would make the divisions by w and h below impossible.
            RotatePositions(Center, Angle);
        } else {
            const TRotation rotation = RotationBy(Angle);
            for (TFloatPoint& p : LinkPoints) {
                // Fractions are scaled to real lengths around the centre before turning, because a
                // turn in fractions would distort a box that is not square. With w 200 and h 100,
                // a quarter turn takes the corner (1, 0.5) to a Y fraction of 1.5 or -0.5, outside
                // the box until the fit below.
                const TFloatPoint v = Turn(TFloatPoint{w * (p.X - 0.5), h * (p.Y - 0.5)}, rotation);
                p = TFloatPoint{v.X / w + 0.5, v.Y / h + 0.5};
            }
            const double cx = (static_cast<double>(Bounds.Left) + Bounds.Right) / 2;
            const double cy = (static_cast<double>(Bounds.Top) + Bounds.Bottom) / 2;
            const TFloatPoint turned = TurnAbout(TFloatPoint{cx, cy}, Center, rotation);
            const int32_t dx = Round(turned.X - cx);
            const int32_t dy = Round(turned.Y - cy);
            // The box is shifted whole, keeping its size, because the new fractions were divided
            // by the old width and height. Only then may FitPolygonBounds resize it.
            Bounds = TRect{Bounds.Left + dx, Bounds.Top + dy, Bounds.Right + dx, Bounds.Bottom + dy};
            FitPolygonBounds();
        }
    }
    // The turn is already done, so the base gets angle 0 and handles just the flips.
    TShapeObject::Rotate(FlipH, FlipV, Center, 0);
}

void TPolygonObject::RotatePositions(const TPoint& Center, double Angle) {
    const TRotation rotation = RotationBy(Angle);
    // All positions are worked out from the old bounds before these are replaced below.
    std::vector<TFloatPoint> positions;
    for (const TFloatPoint& p : LinkPoints)
        positions.push_back(TurnAbout(TFloatPoint{Bounds.Left + static_cast<double>(Width()) * p.X,
                                                  Bounds.Top + static_cast<double>(Height()) * p.Y},
                                      Center, rotation));
    if (positions.empty()) return;
    const TRectF box = BoundsOf(positions);
    Bounds = TRect{Round(box.Left), Round(box.Top), Round(box.Right), Round(box.Bottom)};
    // Width() and Height() now come from the new, rounded bounds. A level polygon 100 wide, turned
    // by a quarter, ends with width 0, X fractions of 0 and Y fractions running from 0 to 1.
    for (size_t i = 0; i < positions.size(); ++i)
        LinkPoints[i] = TFloatPoint{FractionOf(positions[i].X, Bounds.Left, Width()),
                                    FractionOf(positions[i].Y, Bounds.Top, Height())};
}

// Walks from line to line through shared end points, one corner per member, and returns a new
// polygon owned by the caller; the group itself is not changed.
std::unique_ptr<TPolygonObject> TGroupObject::ConvertToPolygon() const {
    const int32_t count = Children.Count();
    if (count < 3) throw EGroupError(STooFewLines);
    // The polygon takes the first member's look before the chain is walked; a first member
    // with link points hands them over as corners, and with fewer than two it fails there.
    std::unique_ptr<TPolygonObject> polygon(static_cast<TPolygonObject*>(TPolygonObject::CreateDefault(nullptr).release()));
    // The first child is both the source of the look and the start of the walk.
    const TBaseObject& first = *Children.Items(0);
    polygon->Assign(&first);

    TFloatPointArray corners;
    const TBaseObject* current = &first;
    TPoint s = StartOf(*current);
    TRect span{s.X, s.Y, s.X, s.Y};
    for (int32_t i = 0; i < count; ++i) {
        // Checked as each member becomes current, before its corner is added.
        if (dynamic_cast<const TStraightLineObject*>(current) == nullptr) throw EGroupError(SNotSimpleLines);
        corners.push_back(TFloatPoint{static_cast<double>(s.X), static_cast<double>(s.Y)});
        span = United(span, TRect{s.X, s.Y, s.X, s.Y});
        const TBaseObject* next = nullptr;
        TPoint other{};
        for (const TBaseObject* child : Children) {
            if (child == current) continue;
            // End points must match exactly, whichever way the line was drawn. For lines
            // (0,0)-(4,0), (4,0)-(0,3) and (0,3)-(0,0), the corners come out as (0,0), (0,3),
            // (4,0).
            if (StartOf(*child) == s) other = EndOf(*child);
            else if (EndOf(*child) == s) other = StartOf(*child);
            else continue;
            next = child;
            break;
        }
        // An open chain fails here, since nothing else touches its free end.
        if (next == nullptr) throw EGroupError(SNotConnectedLines);
        s = other;
        current = next;
    }
    const int32_t width = span.Right - span.Left;
    const int32_t height = span.Bottom - span.Top;
    // Also protects the divisions below, which turn positions into fractions: in a span from 100
    // to 300, a corner at 150 becomes 0.25.
    if (width == 0 || height == 0) throw EGroupError(SPolygonNoArea);
    for (TFloatPoint& p : corners) p = TFloatPoint{(p.X - span.Left) / width, (p.Y - span.Top) / height};
    // The walk has shown the first member to be a line.
    if (polygon->Name == static_cast<const TTextObject&>(first).ClassDefaultName())
        polygon->Name = polygon->ClassDefaultName();
    // The corners already run from 0 to 1 across the span, so no fit is needed.
    polygon->LinkPoints = std::move(corners);
    polygon->Bounds = span;
    return polygon;
}

}  // namespace vellumix
