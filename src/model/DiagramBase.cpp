/*
 * Implements what diagram objects share: copying and streaming the base fields, the list of glued
 * connectors, and moving, resizing and turning the bounds. MoveHandle, Rotate and
 * ReplaceLinkPoints end in NotifyLinks, which lets unselected connectors follow, while Assign and
 * LoadFromStream change Bounds without telling them. Handle codes tie drawing to editing:
 * DrawSelection paints them into the hit map, and MoveHandle uses the same codes to choose the
 * edges it moves.
 */
#include "model/DiagramBase.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "core/MathUtils.h"
#include "core/StreamUtils.h"
#include "platform/Bitmap.h"

namespace vellumix {

TBaseObject::~TBaseObject() {
    // Taken out first so that a connector unglueing itself in its reaction finds
    // nothing left to remove.
    const std::vector<TBaseObject*> connectors = std::move(Links);
    Links.clear();
    // The derived part of this object is already destroyed here. A reaction can still read base
    // fields such as Bounds, but virtual calls on the sender no longer reach the derived class.
    for (TBaseObject* connector : connectors) connector->LinkedObjectDeleted(this);
}

void TBaseObject::Assign(const TAssignObject* Source) {
    const auto* source = dynamic_cast<const TBaseObject*>(Source);
    if (source == nullptr) {
        TStreamClass::Assign(Source);
        return;
    }
    const uint32_t mask = source->GetPropertyMask();
    // The mask tested is the source's, because the base GetProperty throws for an unknown number
    // while the base SetProperty ignores it.
    for (uint8_t number = 0; number <= piLastCopied; ++number)
        if ((mask & PropertyBit(number)) != 0) SetProperty(number, source->GetProperty(number));
    Bounds = source->Bounds;
}

// The order of the fields is the record format: LoadFromStream reads the name and the four edges
// in the same sequence, so the two methods must change together.
void TBaseObject::SaveToStream(TBaseStream& Stream) const {
    WriteShortStr(Name, Stream);
    WriteInt32(Stream, Bounds.Left);
    WriteInt32(Stream, Bounds.Top);
    WriteInt32(Stream, Bounds.Right);
    WriteInt32(Stream, Bounds.Bottom);
}

void TBaseObject::LoadFromStream(TBaseStream& Stream, int32_t /*Version*/) {
    ReadShortStr(Name, Stream);
    Bounds.Left = ReadInt32(Stream);
    Bounds.Top = ReadInt32(Stream);
    Bounds.Right = ReadInt32(Stream);
    Bounds.Bottom = ReadInt32(Stream);
}

void TBaseObject::InvalidProperty(uint8_t Number) const {
    throw EInvalidProperty(std::string("Invalid property for ") + ClassName() + ": " +
                           std::to_string(Number));
}

TPropertyValue TBaseObject::GetProperty(uint8_t Number) const {
    if (Number == piName) return TPropertyValue(&Name);
    InvalidProperty(Number);
}

void TBaseObject::SetProperty(uint8_t Number, const TPropertyValue& Value) {
    if (Number == piName) Name = Value.As<std::string>();
}

void TBaseObject::LinkedObjectMoved(TBaseObject* /*Sender*/) {}
void TBaseObject::LinkedObjectDeleted(TBaseObject* /*Sender*/) {}
void TBaseObject::LinkPointDeleted(TBaseObject* /*Sender*/, int32_t /*Index*/) {}

void TBaseObject::NotifyLinks() {
    // Selected connectors move with the selection themselves.
    for (size_t i = Links.size(); i-- > 0;) {
        // A reaction may remove several entries, so the index is checked again. If the call for
        // index 2 of three links removes two of them, index 1 is skipped and the loop goes on at
        // 0.
        if (i >= Links.size()) continue;
        TBaseObject* connector = Links[i];
        if (!connector->Selected) connector->LinkedObjectMoved(this);
    }
}

void TBaseObject::NotifyLinkPointRemoved(int32_t Index) {
    for (size_t i = Links.size(); i-- > 0;) {
        if (i >= Links.size()) continue;
        Links[i]->LinkPointDeleted(this, Index);
    }
}

void TBaseObject::AddLink(TBaseObject* Connector) { Links.push_back(Connector); }

// Erases the first match and accepts a connector that is not there. AddLink does not look for
// duplicates, so a connector added twice must also be removed twice.
void TBaseObject::RemoveLink(TBaseObject* Connector) {
    auto found = std::find(Links.begin(), Links.end(), Connector);
    if (found != Links.end()) Links.erase(found);
}

TPoint TBaseObject::LinkPointPosition(int32_t Index) const {
    // at() throws std::out_of_range for a bad index, including a negative one, which the cast
    // turns into a huge value.
    return PointAtFraction(Bounds, LinkPoints.at(static_cast<size_t>(Index)));
}

void TBaseObject::ReplaceLinkPoints(const TFloatPointArray& Value) {
    const auto oldCount = static_cast<int32_t>(LinkPoints.size());
    LinkPoints = Value;
    // The new array is already in place when the lost indices are reported, lowest first: going
    // from 5 points to 3 reports 3, then 4.
    for (auto index = static_cast<int32_t>(LinkPoints.size()); index < oldCount; ++index)
        NotifyLinkPointRemoved(index);
    NotifyLinks();
}

void TBaseObject::Draw(TCanvas& Canvas, const TDrawContext& Context, int32_t /*HitColor*/) {
    if (Context.Mode != dmEdit || LinkPoints.empty()) return;
    const TRect r = Context.ModelToDevice(Bounds);
    Canvas.Pen = TPen{TPenStyle::psSolid, clRed, 1};
    for (const TFloatPoint& p : LinkPoints) {
        const auto [x, y] = PointAtFraction(r, p, DeviceCoordinateLimit);
        Canvas.MoveTo(x - 2, y - 2);
        Canvas.LineTo(x + 3, y + 3);
        Canvas.MoveTo(x + 2, y - 2);
        Canvas.LineTo(x - 3, y + 3);
    }
}

void DrawHandle(TCanvas& Canvas, const TDrawContext& Context, int32_t X, int32_t Y, int32_t Code,
                int32_t Index) {
    const TRect square{X - 4, Y - 4, X + 5, Y + 5};
    Canvas.Brush.SetPattern(HatchBrush());
    Canvas.FrameRect(square);
    if (Context.HitMap == nullptr) return;
    TCanvas& hits = Context.HitMap->Canvas();
    // Solid rather than hatched, so that the whole square carries the code and not just the
    // pattern's pixels.
    hits.Brush.SetSolid(MakeHitColor(Code, Index));
    hits.FillRect(square);
}

void TBaseObject::DrawSelection(TCanvas& Canvas, const TDrawContext& Context, int32_t Index) {
    if (!Selected) return;
    const TRect r = Context.ModelToDevice(Bounds);
    const int32_t cx = Div(r.Left + r.Right, 2);
    const int32_t cy = Div(r.Top + r.Bottom, 2);
    // Corners last, so that they win where handles of a small object overlap.
    const struct {
        int32_t Code, X, Y;
    } handles[] = {
        {hcTopCentre, cx, r.Top},      {hcBottomCentre, cx, r.Bottom}, {hcLeftMiddle, r.Left, cy},
        {hcRightMiddle, r.Right, cy},  {hcTopLeft, r.Left, r.Top},     {hcTopRight, r.Right, r.Top},
        {hcBottomLeft, r.Left, r.Bottom}, {hcBottomRight, r.Right, r.Bottom},
    };
    for (const auto& handle : handles) DrawHandle(Canvas, Context, handle.X, handle.Y, handle.Code, Index);
}

namespace {
// The edges each resize handle moves, per axis: -1 the low edge (left or top), 1 the high
// edge (right or bottom), 0 none.
struct THandleEdges {
    int8_t X;
    int8_t Y;
};
// Indexed by the handle codes, so the rows must keep the order of that enum. For example,
// hcTopRight is 2 and finds {1, -1}: the right and top edges move.
constexpr THandleEdges HandleEdges[] = {
    {0, 0}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}, {0, -1}, {0, 1}, {-1, 0}, {1, 0},
};

// Moves one edge to the grid without letting it pass the opposite edge; returns the change.
int32_t MoveEdge(int32_t& Low, int32_t& High, int8_t Which, int32_t D, int32_t Step) {
    if (Which < 0) {
        const int32_t old = Low;
        // The limit applies after snapping, so the edge can end off the grid. With Low 10, High
        // 50, D 47 and Step 20, the sum 57 snaps to 60, is held at 50, and the change returned is
        // 40.
        Low = std::min(SnapToGrid(Low + D, Step), High);
        return Low - old;
    }
    if (Which > 0) {
        const int32_t old = High;
        High = std::max(SnapToGrid(High + D, Step), Low);
        return High - old;
    }
    return 0;
}
}  // namespace

TPoint TBaseObject::SnappedMove(int32_t DX, int32_t DY, const TPoint& Grid) const {
    // Without link points the distance is snapped, not the position: with a grid of 10, an object
    // at 7 moved by 12 shifts by 10 to 17 and stays off the grid.
    if (LinkPoints.empty()) return TPoint{SnapToGrid(DX, Grid.X), SnapToGrid(DY, Grid.Y)};
    // The link point that lands nearest to a grid crossing decides the move.
    TPoint delta{0, 0};
    int64_t best = std::numeric_limits<int64_t>::max();
    for (size_t i = 0; i < LinkPoints.size(); ++i) {
        const TPoint p = LinkPointPosition(static_cast<int32_t>(i));
        const int32_t u = SnapToGrid(p.X + DX, Grid.X);
        const int32_t v = SnapToGrid(p.Y + DY, Grid.Y);
        const int64_t ex = int64_t{p.X} + DX - u;
        const int64_t ey = int64_t{p.Y} + DY - v;
        const int64_t error = ex * ex + ey * ey;
        // On a tie the earlier link point wins. With a grid of 10, DX 5, no vertical error and
        // points at X 3 and 9, the targets 8 and 14 miss 10 by 2 and 4, so the first point decides
        // and the move is 7.
        if (error < best) {
            best = error;
            delta = TPoint{u - p.X, v - p.Y};
        }
    }
    return delta;
}

void TBaseObject::MoveHandle(int32_t DX, int32_t DY, TPoint& Delta, uint8_t /*Shift*/,
                             const TPoint& Grid, int32_t Handle) {
    // For a resize, Delta returns the change left after snapping and limiting. For a move it
    // returns the chosen offset, before the edges are saturated to the int32 range.
    if (Handle >= hcTopLeft && Handle <= hcRightMiddle) {
        const THandleEdges edges = HandleEdges[Handle];
        Delta.X = MoveEdge(Bounds.Left, Bounds.Right, edges.X, DX, Grid.X);
        Delta.Y = MoveEdge(Bounds.Top, Bounds.Bottom, edges.Y, DY, Grid.Y);
    } else {
        // The body snaps; any other handle (the editor's -1) is a plain offset.
        Delta = Handle == hcBody ? SnappedMove(DX, DY, Grid) : TPoint{DX, DY};
        Bounds.Left = ClampToInt32(int64_t(Bounds.Left) + Delta.X);
        Bounds.Right = ClampToInt32(int64_t(Bounds.Right) + Delta.X);
        Bounds.Top = ClampToInt32(int64_t(Bounds.Top) + Delta.Y);
        Bounds.Bottom = ClampToInt32(int64_t(Bounds.Bottom) + Delta.Y);
    }
    NotifyLinks();
}

void TBaseObject::Rotate(bool FlipH, bool FlipV, const TPoint& Center, double Angle) {
    if (Angle != 0) {
        const TRotation rotation = RotationBy(Angle);
        // Only two opposite corners are turned, and the swaps at the end put the edges back in
        // order. A quarter turn of (0, 0, 30, 10) about the origin gives (0, 0, -10, 30), which
        // becomes (-10, 0, 0, 30).
        const TPoint topLeft = TurnAbout(TPoint{Bounds.Left, Bounds.Top}, Center, rotation);
        const TPoint bottomRight = TurnAbout(TPoint{Bounds.Right, Bounds.Bottom}, Center, rotation);
        Bounds = TRect{topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y};
    }
    // Fractions count from the left and top edges, so a flip has to mirror them too. With the
    // centre at 100, edges 20 and 60 become 140 and 180; a point at 30 lands on 170, so its
    // fraction goes from 0.25 to 0.75.
    const bool mirrorLinkPoints = HasProperty(piLinkPoints);
    if (FlipH) {
        Bounds.Left = 2 * Center.X - Bounds.Left;
        Bounds.Right = 2 * Center.X - Bounds.Right;
        if (mirrorLinkPoints)
            for (TFloatPoint& p : LinkPoints) p.X = 1 - p.X;
    }
    if (FlipV) {
        Bounds.Top = 2 * Center.Y - Bounds.Top;
        Bounds.Bottom = 2 * Center.Y - Bounds.Bottom;
        if (mirrorLinkPoints)
            for (TFloatPoint& p : LinkPoints) p.Y = 1 - p.Y;
    }
    // For an object that keeps its start in Left/Top and its end in Right/Bottom, these swaps
    // would mix up the two ends; this version suits box-like bounds.
    if (Bounds.Right < Bounds.Left) std::swap(Bounds.Left, Bounds.Right);
    if (Bounds.Bottom < Bounds.Top) std::swap(Bounds.Top, Bounds.Bottom);
    NotifyLinks();
}

}  // namespace vellumix
