#pragma once
// Free curves through points the user places: piecewise cubic interpolation, each span
// a cubic through the four nearest nodes.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "objects/BaseLineObject.h"

namespace vellumix {

// Raised when a point is added to a full curve.
class ECurveLine : public Exception {
public:
    using Exception::Exception;
};

// A curve holds at most this many points.
constexpr int32_t MaxCurvePoints = 253;
// Line steps per span between two nodes.
constexpr int32_t CurveSteps = 32;

// Cubic Lagrange weights for nodes at parameters 0, 1, 2 and 3, evaluated at
// t = Span + i / 32 for i = 1 ... 32 (index i - 1): span 0 is the first of a window of
// four nodes, 1 the middle and 2 the last.
struct TCurveWeights {
    enum { FirstSpan = 0, MiddleSpan = 1, LastSpan = 2 };
    std::array<std::array<std::array<double, CurveSteps>, 4>, 3> Weight;
};

// Computed on first use and shared by every curve.
const TCurveWeights& CurveWeights();

// The nodes the curve is interpolated through: two points joined straight; three with
// the midpoints of both legs inserted; four with the midpoint of the middle leg inserted;
// five or more as they are. Fewer than two give none.
std::vector<TFloatPoint> CurveNodes(const std::vector<TPoint>& Points);

// The rounded polyline through five or more nodes: the first node, then 32 steps per
// span, so node k is reached at index 32 k.
std::vector<TPoint> CurvePolyline(const std::vector<TFloatPoint>& Nodes);

class TCurveLineObject : public TBaseLineObject {
public:
    static constexpr uint8_t ClassTypeCode = 11;

    // No points and no link points: a curve's ends cannot be glued.
    TCurveLineObject();

    const char* ClassName() const override { return "TCurveLineObject"; }

    // Diagram units, in curve order. Bounds is the smallest rectangle holding them.
    std::vector<TPoint> Points;

    static std::unique_ptr<TBaseObject> CreateDefault(const TBaseObject* Defaults) {
        return NewWithDefaults<TCurveLineObject>(Defaults);
    }

    // The properties by mask and the bounds, then the points of a curve.
    void Assign(const TAssignObject* Source) override;

    void SaveToStream(TBaseStream& Stream) const override;
    using TBaseLineObject::LoadFromStream;
    void LoadFromStream(TBaseStream& Stream, int32_t Version) override;

    std::unique_ptr<TBaseObject> Clone() const override { return CloneAs<TCurveLineObject>(); }
    uint8_t TypeCode() const override { return ClassTypeCode; }
    // A centred label and the outline, without bounds, vertical alignment or margin.
    uint32_t GetPropertyMask() const override;

    void Draw(TCanvas& Canvas, const TDrawContext& Context, int32_t HitColor) override;
    // One handle per point, with handle code k for point k (counted from 1).
    void DrawSelection(TCanvas& Canvas, const TDrawContext& Context, int32_t Index) override;
    // Handle 0 moves the curve on the grid, a negative handle moves it exactly, handle
    // k moves point k to the grid.
    void MoveHandle(int32_t DX, int32_t DY, TPoint& Delta, uint8_t Shift, const TPoint& Grid,
                    int32_t Handle) override;
    void Rotate(bool FlipH, bool FlipV, const TPoint& Center, double Angle) override;

    // Adds a copy of a neighbour: before the first point for Index 1 (or less), otherwise
    // after point Index. Answers the new point's position, counted from 1.
    int32_t InsertPoint(int32_t Index);
    void UpdateBounds();

private:
    // A curve drawn as a box has its two corners as points before they can be moved.
    void EnsurePoints();
};

// Makes the curve known to the diagram reader. Also done when the program starts;
// calling it again does no harm.
void RegisterCurveLineClass();

}  // namespace vellumix
