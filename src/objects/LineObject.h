#pragma once
// Straight lines, arrows and right-angled connectors: lines with decorated ends and dash
// styles whose ends can be glued to link points of other objects and follow them.
#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "objects/BaseLineObject.h"

namespace vellumix {

// A decoration "Arrow 3" of size 2: what arrows and connectors end with.
constexpr int32_t DefaultArrowEnd = 563;

// Ends are numbered 1 (start: Left/Top) and 2 (end: Right/Bottom); as link points of the
// line they are 0 and 1.
enum : int32_t { StartEnd = 1, FinishEnd = 2 };

// Where one end of a connector is glued.
struct TConnectorEnd {
    // Not owned; none when the end is free.
    TBaseObject* Object = nullptr;
    // The target's position in the owning list; only meaningful around saving and
    // loading. -1: not glued.
    int32_t ObjectIndex = -1;
    int32_t LinkPoint = 0;
};

class TBaseConnectorObject : public TBaseLineObject {
public:
    TBaseConnectorObject() = default;
    // Leaves its targets' lists of glued connectors.
    ~TBaseConnectorObject() override;

    const char* ClassName() const override { return "TBaseConnectorObject"; }

    // Decorations: low byte the line-end code, next byte the size.
    int32_t LineStart = 0;
    int32_t LineEnd = 0;
    // Dash style code; codes without a pattern draw solid.
    int32_t LineStyle = 0;
    // Set while the connector follows a moved object, so that connectors glued to each
    // other do not chase each other for ever.
    bool Updating = false;
    TConnectorEnd Start;
    TConnectorEnd End;

    // End 1 is Start, anything else End.
    TConnectorEnd& GlueOf(int32_t EndNumber) { return EndNumber == StartEnd ? Start : End; }
    const TConnectorEnd& GlueOf(int32_t EndNumber) const { return EndNumber == StartEnd ? Start : End; }
    TPoint EndPoint(int32_t EndNumber) const;

    void SaveToStream(TBaseStream& Stream) const override;
    using TBaseLineObject::LoadFromStream;
    void LoadFromStream(TBaseStream& Stream, int32_t Version) override;

    TPropertyValue GetProperty(uint8_t Number) const override;
    void SetProperty(uint8_t Number, const TPropertyValue& Value) override;
    // No bounds, vertical alignment or margin: a line's label is always centred on it.
    uint32_t GetPropertyMask() const override;

    void LinkedObjectMoved(TBaseObject* Sender) override;
    void LinkedObjectDeleted(TBaseObject* Sender) override;
    void LinkPointDeleted(TBaseObject* Sender, int32_t Index) override;
    void StoreLinkIndices() override;
    // Targets counted among the selected objects only; -1 for a target left out.
    void StoreSelectionLinkIndices() override;
    void ShiftLinkIndices(int32_t Offset) override;
    void ResolveLinks() override;

    // The normalised rectangle of the two ends, widened by half the line.
    void GetExtent(TRect& Rect) const override;
    // Glued ends framed in green, then the two end handles.
    void DrawSelection(TCanvas& Canvas, const TDrawContext& Context, int32_t Index) override;
    // Handles 1 and 2 move the start and the end; Ctrl makes the line horizontal or
    // vertical. A moved end comes unglued, and so does a line dragged by its body.
    void MoveHandle(int32_t DX, int32_t DY, TPoint& Delta, uint8_t Shift, const TPoint& Grid,
                    int32_t Handle) override;
    // Turns and mirrors the two ends; the rectangle stays unnormalised.
    void Rotate(bool FlipH, bool FlipV, const TPoint& Center, double Angle) override;

    // Glues end EndNumber to link point LinkPoint of Target; a connector target whose
    // matching end is free is glued back to this end.
    virtual void LinkTo(int32_t EndNumber, TBaseObject* Target, int32_t LinkPoint);
    // Frees the end, and the end of a connector target that was glued back to it.
    void Unlink(int32_t EndNumber);

protected:
    // The drawing steps every connector shares around its route: text, the route in the
    // line's pen and dash style, the two figures, the label box, and the route in the hit
    // map. Routes are given in diagram units (for dashes) and in device pixels.
    struct TRouteDrawing {
        std::span<const TPoint> Model;
        std::span<const TPoint> Device;
        TPoint StartFrom;
        TPoint EndFrom;
        bool EndFigureFirst = false;
    };
    void DrawRoute(TCanvas& Canvas, const TDrawContext& Context, int32_t HitColor, const TRouteDrawing& Route);

private:
    // Whether the end's target is a connector whose matching end is glued back to it.
    bool GluedBack(int32_t EndNumber) const;
    void SetEndPoint(int32_t EndNumber, const TPoint& P);
};

class TStraightLineObject : public TBaseConnectorObject {
public:
    static constexpr uint8_t ClassTypeCode = 4;

    const char* ClassName() const override { return "TStraightLineObject"; }

    static std::unique_ptr<TBaseObject> CreateDefault(const TBaseObject* Defaults);
    std::unique_ptr<TBaseObject> Clone() const override;
    void Draw(TCanvas& Canvas, const TDrawContext& Context, int32_t HitColor) override;
    uint8_t TypeCode() const override { return ClassTypeCode; }
};

// A straight line created with an arrow head; files keep it as a straight line.
class TArrowObject : public TStraightLineObject {
public:
    const char* ClassName() const override { return "TArrowObject"; }

    static std::unique_ptr<TBaseObject> CreateDefault(const TBaseObject* Defaults);

protected:
    void ApplyClassDefaults() override;
};

class TAxisLineObject : public TBaseConnectorObject {
public:
    static constexpr uint8_t ClassTypeCode = 5;

    const char* ClassName() const override { return "TAxisLineObject"; }

    // Whether the first leg leaves the start, and the last leg enters the end,
    // horizontally. Follow the glued link points; a free end keeps its last direction.
    bool StartHorizontal = false;
    bool EndHorizontal = false;

    static std::unique_ptr<TBaseObject> CreateDefault(const TBaseObject* Defaults);
    void ResolveLinks() override;
    std::unique_ptr<TBaseObject> Clone() const override;
    void Draw(TCanvas& Canvas, const TDrawContext& Context, int32_t HitColor) override;
    uint8_t TypeCode() const override { return ClassTypeCode; }
    void LinkTo(int32_t EndNumber, TBaseObject* Target, int32_t LinkPoint) override;

private:
    // Takes the direction of a glued end from the link point it is glued to.
    void UpdateDirection(int32_t EndNumber);
};

// An axis line created with an arrow head; files keep it as an axis line.
class TConnectorObject : public TAxisLineObject {
public:
    const char* ClassName() const override { return "TConnectorObject"; }

    static std::unique_ptr<TBaseObject> CreateDefault(const TBaseObject* Defaults);

protected:
    void ApplyClassDefaults() override;
};

// Makes the line classes known to the diagram reader. Also done when the program starts;
// calling it again does no harm.
void RegisterLineObjectClasses();

}  // namespace vellumix
