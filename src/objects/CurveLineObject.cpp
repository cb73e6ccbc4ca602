/*
 * Turns the points a user places into a smooth curve and keeps the bounding rectangle in step as
 * points move. To draw, the points become interpolation nodes, the nodes are scaled to device
 * coordinates, and a shared weight table turns each window of four nodes into short straight
 * steps. The same polyline goes to the canvas and, if there is one, to the hit map. Moving and
 * rotating change the points first, then adjust the bounds, then notify the links.
 */
#include "objects/CurveLineObject.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/StreamUtils.h"
#include "model/ObjectClasses.h"
#include "platform/Bitmap.h"

namespace vellumix {

namespace {

// Each weight is the cubic that equals 1 at its own node and 0 at the other three, so the four
// weights of any step add up to 1. Halfway through the first span (i = 16) they are 0.3125,
// 0.9375, -0.3125 and 0.0625.
TCurveWeights ComputeWeights() {
    TCurveWeights w{};
    auto& first = w.Weight[TCurveWeights::FirstSpan];
    auto& middle = w.Weight[TCurveWeights::MiddleSpan];
    auto& last = w.Weight[TCurveWeights::LastSpan];
    for (int32_t i = 1; i <= CurveSteps; ++i) {
        const auto s = static_cast<size_t>(i - 1);
        // b is the fraction of the span covered. The node parameter t is b, b + 1 or b + 2
        // depending on the span, and c and e shorten the differences from t to the nodes. At i =
        // 32, c is 0 and a single weight of 1 remains, so each span ends exactly on its node.
        const double b = static_cast<double>(i) / CurveSteps;
        const double c = b - 1;
        const double e = b + 1;
        first[0][s] = -c * (c - 1) * (c - 2) / 6;
        first[1][s] = b * (c - 1) * (c - 2) / 2;
        first[2][s] = -b * c * (c - 2) / 2;
        first[3][s] = b * c * (c - 1) / 6;
        middle[0][s] = -b * c * (b - 2) / 6;
        middle[1][s] = e * c * (b - 2) / 2;
        middle[2][s] = -b * e * (b - 2) / 2;
        middle[3][s] = b * c * e / 6;
        last[0][s] = -b * e * (e - 2) / 6;
        last[1][s] = b * (e + 1) * (e - 2) / 2;
        last[2][s] = -e * (e + 1) * (e - 2) / 2;
        last[3][s] = b * e * (e + 1) / 6;
    }
    return w;
}

TFloatPoint NodeOf(const TPoint& P) { return TFloatPoint{static_cast<double>(P.X), static_cast<double>(P.Y)}; }

TFloatPoint Midpoint(const TPoint& A, const TPoint& B) {
    // Converting to double before adding avoids integer overflow and keeps halves: 0 and 3 give
    // 1.5.
    return TFloatPoint{(static_cast<double>(A.X) + B.X) / 2, (static_cast<double>(A.Y) + B.Y) / 2};
}

// Appends the 32 steps of one span drawn with the given weights over the window of four
// nodes starting at First.
void AppendSpan(std::vector<TPoint>& Line, const std::vector<TFloatPoint>& Nodes, size_t First, int Table) {
    // The caller must leave four nodes from First on; no range is checked here.
    const auto& weights = CurveWeights().Weight[static_cast<size_t>(Table)];
    for (size_t s = 0; s < CurveSteps; ++s) {
        double x = 0;
        double y = 0;
        for (size_t k = 0; k < 4; ++k) {
            x += weights[k][s] * Nodes[First + k].X;
            y += weights[k][s] * Nodes[First + k].Y;
        }
        // The start of the span is not appended, because the previous span or the initial point
        // already put it there. Rounding comes after the sum, so errors do not build up from step
        // to step.
        Line.push_back(TPoint{Round(x), Round(y)});
    }
}

}  // namespace

const TCurveWeights& CurveWeights() {
    // A function-local static is built once, on the first call, even when several threads arrive
    // together.
    static const TCurveWeights weights = ComputeWeights();
    return weights;
}

std::vector<TFloatPoint> CurveNodes(const std::vector<TPoint>& P) {
    // Three and four points are both padded to five nodes, the fewest CurvePolyline accepts. Two
    // points stay two nodes, which Draw joins itself.
    switch (P.size()) {
        case 0:
        case 1: return {};
        case 2: return {NodeOf(P[0]), NodeOf(P[1])};
        case 3: return {NodeOf(P[0]), Midpoint(P[0], P[1]), NodeOf(P[1]), Midpoint(P[1], P[2]), NodeOf(P[2])};
        case 4: return {NodeOf(P[0]), NodeOf(P[1]), Midpoint(P[1], P[2]), NodeOf(P[2]), NodeOf(P[3])};
        default: {
            std::vector<TFloatPoint> nodes;
            nodes.reserve(P.size());
            for (const TPoint& p : P) nodes.push_back(NodeOf(p));
            return nodes;
        }
    }
}

std::vector<TPoint> CurvePolyline(const std::vector<TFloatPoint>& Nodes) {
    const size_t m = Nodes.size();
    // Fewer than five nodes give an empty line, which Draw takes as nothing to paint.
    if (m < 5) return {};
    std::vector<TPoint> line;
    line.reserve(1 + (m - 1) * CurveSteps);
    line.push_back(TPoint{Round(Nodes[0].X), Round(Nodes[0].Y)});
    // The first two spans from the first window, each inner span from the window that
    // centres it, the last two from the last window.
    AppendSpan(line, Nodes, 0, TCurveWeights::FirstSpan);
    // With m = 5 this runs for spans 1 and 2, using the windows at nodes 0 and 1. The last span
    // then uses the window at node 1 too, giving 1 + 4 * 32 = 129 points.
    for (size_t span = 1; span + 1 < m - 1; ++span) AppendSpan(line, Nodes, span - 1, TCurveWeights::MiddleSpan);
    AppendSpan(line, Nodes, m - 4, TCurveWeights::LastSpan);
    return line;
}

TCurveLineObject::TCurveLineObject() {
    LinkPoints.clear();
    // Builds the weight table now, so that the first drawing does not have to.
    CurveWeights();
}

void TCurveLineObject::Assign(const TAssignObject* Source) {
    TBaseLineObject::Assign(Source);
    // A source of another class leaves the points as they are; the cast gives null for it.
    if (const auto* curve = dynamic_cast<const TCurveLineObject*>(Source)) Points = curve->Points;
}

void TCurveLineObject::SaveToStream(TBaseStream& Stream) const {
    TBaseLineObject::SaveToStream(Stream);
    // The count is stored in 16 bits, so it is capped at 65535 and just that many points are
    // written. Count and data must agree, or the reader would lose its place in the stream.
    const size_t count = std::min<size_t>(Points.size(), std::numeric_limits<uint16_t>::max());
    WriteUInt16(Stream, static_cast<uint16_t>(count));
    for (size_t i = 0; i < count; ++i) {
        WriteInt32(Stream, Points[i].X);
        WriteInt32(Stream, Points[i].Y);
    }
}

void TCurveLineObject::LoadFromStream(TBaseStream& Stream, int32_t Version) {
    // Must read in the order SaveToStream writes: inherited data, count, then X and Y of each
    // point.
    TBaseLineObject::LoadFromStream(Stream, Version);
    const uint16_t count = ReadUInt16(Stream);
    Points.clear();
    for (uint16_t i = 0; i < count; ++i) {
        const int32_t x = ReadInt32(Stream);
        const int32_t y = ReadInt32(Stream);
        Points.push_back(TPoint{x, y});
    }
}

uint32_t TCurveLineObject::GetPropertyMask() const {
    return (TBaseLineObject::GetPropertyMask() &
            ~(PropertyBit(piBounds) | PropertyBit(piTextYAlign) | PropertyBit(piTextMargin))) |
           PropertyBit(piCenteredTextOnly);
}

void TCurveLineObject::Draw(TCanvas& Canvas, const TDrawContext& Context, int32_t HitColor) {
    DrawTextStep(Canvas, Context, HitColor);
    const int32_t penWidth = SetLinePen(Canvas, Context);
    TCanvas* hits = Context.HitMap != nullptr ? &Context.HitMap->Canvas() : nullptr;
    if (hits != nullptr) SetHitPen(*hits, HitColor, penWidth);

    // Nodes are made in diagram units and stay fractional through scaling, so inserted midpoints
    // are rounded just once, as device points.
    std::vector<TFloatPoint> nodes = CurveNodes(Points);
    for (TFloatPoint& node : nodes)
        node = TFloatPoint{node.X * Context.ScaleX + Context.OffsetX, node.Y * Context.ScaleY + Context.OffsetY};
    std::vector<TPoint> line;
    if (nodes.size() == 2) {
        for (const TFloatPoint& node : nodes) line.push_back(TPoint{Round(node.X), Round(node.Y)});
    } else {
        line = CurvePolyline(nodes);
    }
    if (!line.empty()) {
        Canvas.Polyline(line);
        if (hits != nullptr) hits->Polyline(line);
    }
    DrawLabelBox(Canvas, Context, HitColor);
}

void TCurveLineObject::DrawSelection(TCanvas& Canvas, const TDrawContext& Context, int32_t Index) {
    if (!Selected) return;
    for (size_t k = 0; k < Points.size(); ++k) {
        const TPoint p = Context.ModelToDevice(Points[k]);
        // Handle codes start at 1 because MoveHandle takes 0 as the whole curve.
        DrawHandle(Canvas, Context, p.X, p.Y, static_cast<int32_t>(k + 1), Index);
    }
}

void TCurveLineObject::EnsurePoints() {
    // A lone point is discarded too: both corners of Bounds replace it.
    if (Points.size() < 2) Points = {TPoint{Bounds.Left, Bounds.Top}, TPoint{Bounds.Right, Bounds.Bottom}};
}

void TCurveLineObject::MoveHandle(int32_t DX, int32_t DY, TPoint& Delta, uint8_t /*Shift*/, const TPoint& Grid,
                                  int32_t Handle) {
    EnsurePoints();
    if (Handle <= 0) {
        // Here the offset is snapped, not the position, so all points shift equally and the curve
        // keeps its shape.
        Delta = Handle == 0 ? TPoint{SnapToGrid(DX, Grid.X), SnapToGrid(DY, Grid.Y)} : TPoint{DX, DY};
        Bounds = TRect{Bounds.Left + Delta.X, Bounds.Top + Delta.Y, Bounds.Right + Delta.X, Bounds.Bottom + Delta.Y};
        for (TPoint& p : Points) p = TPoint{p.X + Delta.X, p.Y + Delta.Y};
    } else if (static_cast<size_t>(Handle) <= Points.size()) {
        TPoint& p = Points[static_cast<size_t>(Handle - 1)];
        // Here the resulting position is snapped, so Delta reports the real movement. A point at
        // 13 moved by 4 that snaps to 20 gives a Delta of 7.
        const TPoint moved{SnapToGrid(p.X + DX, Grid.X), SnapToGrid(p.Y + DY, Grid.Y)};
        Delta = TPoint{moved.X - p.X, moved.Y - p.Y};
        p = moved;
        UpdateBounds();
    } else {
        // A handle past the last point moves nothing and reports a zero Delta.
        Delta = TPoint{0, 0};
    }
    NotifyLinks();
}

void TCurveLineObject::Rotate(bool FlipH, bool FlipV, const TPoint& Center, double Angle) {
    // Only the points there are turn: a curve of fewer than two draws nothing and stays so.
    const TRotation rotation = RotationBy(Angle);
    for (TPoint& p : Points) {
        // The turn comes before the flips; swapping them would give another result for most
        // angles. A flip mirrors about Center: with Center.X at 100, an X of 30 becomes 170.
        if (Angle != 0) p = TurnAbout(p, Center, rotation);
        if (FlipH) p.X = 2 * Center.X - p.X;
        if (FlipV) p.Y = 2 * Center.Y - p.Y;
    }
    UpdateBounds();
    NotifyLinks();
}

int32_t TCurveLineObject::InsertPoint(int32_t Index) {
    // Checked before anything changes, so a full curve is left intact when this throws.
    if (Points.size() >= static_cast<size_t>(MaxCurvePoints)) throw ECurveLine("No more points allowed");
    const auto count = static_cast<int32_t>(Points.size());
    // Positions count from 1; an index past the end appends.
    const int32_t position = std::clamp(Index <= 1 ? 1 : Index + 1, 1, count + 1);
    // The corner serves just an empty curve; otherwise a neighbour's position replaces it.
    TPoint copy{Bounds.Left, Bounds.Top};
    // Position counts from 1, so position - 2 is the array index of the point before the new one.
    // With three points, Index 2 gives position 3 and copies the second point; Index 9 gives
    // position 4 and copies the third.
    if (position > 1) copy = Points[static_cast<size_t>(position - 2)];
    else if (count > 0) copy = Points[0];
    Points.insert(Points.begin() + (position - 1), copy);
    return position;
}

void TCurveLineObject::UpdateBounds() {
    // Without points the old rectangle stays, and EnsurePoints can still take its corners from it.
    if (!Points.empty()) Bounds = BoundsOf(Points);
}

void RegisterCurveLineClass() { TObjectRegistry::Register(ObjectClassOf<TCurveLineObject>()); }

namespace {
// The comma expression runs the registration while statics are initialised and yields true for the
// constant.
[[maybe_unused]] const bool Registered = (RegisterCurveLineClass(), true);
}  // namespace

}  // namespace vellumix
