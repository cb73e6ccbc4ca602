#pragma once
// Groups, which bundle objects into one that moves, turns, draws and is picked as a whole.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/Exceptions.h"
#include "model/ObjectList.h"
#include "objects/PolygonObject.h"

namespace vellumix {

class TDiagramLayer;

// Groups nested deeper than this are refused when read: each level costs stack on every
// recursive walk, and no drawing needs more.
constexpr int32_t MaxGroupNesting = 256;

// Raised when a group cannot be made, or a polygon made or given its corners.
class EGroupError : public Exception {
public:
    using Exception::Exception;
};

extern const char* const STooFewLines;
extern const char* const SNotSimpleLines;
extern const char* const SNotConnectedLines;
extern const char* const SPolygonNoArea;
extern const char* const STooFewPolygonPoints;
extern const char* const SGroupsTooDeep;

class TGroupObject : public TBaseObject {
public:
    static constexpr uint8_t ClassTypeCode = 8;

    // No members and no link points: the blank object files are read into.
    TGroupObject() = default;

    const char* ClassName() const override { return "TGroupObject"; }

    // The members in drawing order; every one of them is marked selected.
    TBaseObjectList Children;
    // Bounds unite the members' plain bounds (true) or their extents with line widths.
    bool InnerBounds = false;

    // An empty group named after its class with Defaults assigned. The editor never
    // creates groups this way; they come from CreateGroup.
    static std::unique_ptr<TBaseObject> CreateDefault(const TBaseObject* Defaults);
    // A group of copies of Layer's selected objects, sized to their extents; glue among
    // them is kept. The originals stay in Layer for the caller to remove. Refused when
    // the groups would nest deeper than files may.
    static std::unique_ptr<TGroupObject> CreateGroup(const TDiagramLayer& Layer);
    // Appends copies of the members to Layer, selected and glued among themselves as the
    // members are. The group itself is left for the caller to delete.
    void Ungroup(TDiagramLayer& Layer);
    // A polygon through the corners of a closed chain of straight lines, with the outline
    // and text of the first member. The group stays as it is, also when this fails.
    std::unique_ptr<TPolygonObject> ConvertToPolygon() const;

    void SaveToStream(TBaseStream& Stream) const override;
    using TBaseObject::LoadFromStream;
    void LoadFromStream(TBaseStream& Stream, int32_t Version) override;

    TPropertyValue GetProperty(uint8_t Number) const override;
    void SetProperty(uint8_t Number, const TPropertyValue& Value) override;
    uint32_t GetPropertyMask() const override;

    // Members are copied glued among themselves as they are here.
    std::unique_ptr<TBaseObject> Clone() const override;
    uint8_t TypeCode() const override { return ClassTypeCode; }

    // Every member in the group's own hit colour, so that the group is picked as one
    // object; then the group's link-point marks.
    void Draw(TCanvas& Canvas, const TDrawContext& Context, int32_t HitColor) override;
    // A frame round the bounds; a group has no handles.
    void DrawSelection(TCanvas& Canvas, const TDrawContext& Context, int32_t Index) override;
    // Only the whole group moves; resize handles do nothing.
    void MoveHandle(int32_t DX, int32_t DY, TPoint& Delta, uint8_t Shift, const TPoint& Grid,
                    int32_t Handle) override;
    // Turns the members and keeps the group's link points where they were on it.
    void Rotate(bool FlipH, bool FlipV, const TPoint& Center, double Angle) override;

    TBaseObjectList* SelectionMembers() override { return &Children; }

    // The member whose text stands for the group's: the last plain text object, else the
    // last member carrying text; none without either.
    TTextObject* TextCarrier() const;
    void UpdateGroupBounds();
    // 1 for a group of plain objects, one more for each level of groups inside it.
    int32_t NestingDepth() const;

private:
    // The members of another group, glued among themselves as they are there.
    void CopyChildrenFrom(const TBaseObjectList& Source);
};

// Makes the group and the polygon known to the diagram reader. Also done when the
// program starts; calling it again does no harm.
void RegisterGroupObjectClasses();

}  // namespace vellumix
