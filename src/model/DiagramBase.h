#pragma once
// The abstract diagram object: geometry, selection, link points, glue to connectors and
// the property-by-number interface every object class answers.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/MathUtils.h"
#include "core/Streams.h"
#include "model/DrawContext.h"
#include "model/DiagramGeometry.h"
#include "model/PropertyValue.h"

namespace vellumix {

class TBaseObjectList;

// Raised by GetProperty for a number the class does not store: callers ask only for the
// numbers of an object's mask, so this is a bug, not a damaged document.
class EInvalidProperty : public EInternalError {
public:
    using EInternalError::EInternalError;
};

// Handle codes of the hit colour: 0 is the body, 1..8 the resize handles.
enum : int32_t {
    hcBody = 0,
    hcTopLeft = 1,
    hcTopRight = 2,
    hcBottomLeft = 3,
    hcBottomRight = 4,
    hcTopCentre = 5,
    hcBottomCentre = 6,
    hcLeftMiddle = 7,
    hcRightMiddle = 8,
};

// Bits of the keyboard state passed to MoveHandle.
enum : uint8_t { ssShift = 1, ssAlt = 2, ssCtrl = 4 };

class TBaseObject : public TStreamClass {
public:
    TBaseObject() = default;
    TBaseObject(const TBaseObject&) = delete;
    TBaseObject& operator=(const TBaseObject&) = delete;
    // Tells every glued connector that this object is gone.
    ~TBaseObject() override;

    const char* ClassName() const override { return "TBaseObject"; }

    // Box-like objects keep it normalised; lines keep start in Left/Top, end in Right/Bottom.
    TRect Bounds{};
    bool Selected = false;
    // Connectors glued to this object; not owned.
    std::vector<TBaseObject*> Links;
    // The list holding the object; set by TBaseObjectList::Add.
    TBaseObjectList* Owner = nullptr;
    // Fractions of Bounds (for polygons: the vertices).
    TFloatPointArray LinkPoints;
    std::string Name;
    // The editor's object-tree node showing this object; never stored.
    void* TreeNode = nullptr;

    // Saturated: a file may hold bounds whose difference leaves the int32 range.
    int32_t Width() const { return ClampToInt32(int64_t(Bounds.Right) - Bounds.Left); }
    int32_t Height() const { return ClampToInt32(int64_t(Bounds.Bottom) - Bounds.Top); }

    // Copies every property in Source's mask through this object's SetProperty, then
    // Source's Bounds directly (glued connectors are not told).
    void Assign(const TAssignObject* Source) override;

    void SaveToStream(TBaseStream& Stream) const override;
    using TStreamClass::LoadFromStream;
    // Objects load with the file version, which gates the newer fields of each class.
    virtual void LoadFromStream(TBaseStream& Stream, int32_t Version);

    virtual TPropertyValue GetProperty(uint8_t Number) const;
    virtual void SetProperty(uint8_t Number, const TPropertyValue& Value);
    virtual uint32_t GetPropertyMask() const { return PropertyBit(piName); }
    bool HasProperty(uint8_t Number) const { return (GetPropertyMask() & PropertyBit(Number)) != 0; }

    // Glue notifications; connectors react, everything else ignores them.
    virtual void LinkedObjectMoved(TBaseObject* Sender);
    virtual void LinkedObjectDeleted(TBaseObject* Sender);
    virtual void LinkPointDeleted(TBaseObject* Sender, int32_t Index);

    // Glue in records. Records store a connector's targets as indices into the list that
    // holds it; a connector keeps one stored index per end (-1 = unglued) beside its target
    // objects. Connector classes override these four; every other class ignores them.
    //
    // StoreLinkIndices: for each glued end, stored index := the target's index in Owner.
    virtual void StoreLinkIndices() {}
    // StoreSelectionLinkIndices: for each glued end, stored index := Owner->SelectionIndex
    // of the target (-1 when the target is not selected, and the end is then written as
    // unglued). The selection writer calls it before writing the connector and
    // StoreLinkIndices afterwards, so the connector stays glued as it was.
    virtual void StoreSelectionLinkIndices() {}
    // ShiftLinkIndices: adds Offset to every stored index that is not negative. The list
    // reader calls it on each object it has read, before appending it, with the number of
    // objects the list held before the record, so that indices counted within the record
    // meet their targets after those objects.
    virtual void ShiftLinkIndices(int32_t /*Offset*/) {}
    // ResolveLinks: for each end with a stored index >= 0, leaves the old target's Links
    // and, when the index is below Owner's count, glues to the object there (joining its
    // Links); otherwise the index becomes -1. Called by the list reader on every object
    // after the record's last entry.
    virtual void ResolveLinks() {}

    // A new object of the same class, Assigned from this one (none for property bags).
    virtual std::unique_ptr<TBaseObject> Clone() const = 0;
    // The type code in stream records.
    virtual uint8_t TypeCode() const = 0;

    virtual void GetExtent(TRect& Rect) const { Rect = Bounds; }
    // Draws the link-point marks; concrete classes draw themselves and then call this.
    virtual void Draw(TCanvas& Canvas, const TDrawContext& Context, int32_t HitColor);
    // The eight resize handles of a selected object, framed on the canvas and filled into
    // the hit map.
    virtual void DrawSelection(TCanvas& Canvas, const TDrawContext& Context, int32_t Index);
    virtual void GetHint(std::string& Text) const { Text.clear(); }
    virtual void MoveHandle(int32_t DX, int32_t DY, TPoint& Delta, uint8_t Shift, const TPoint& Grid,
                            int32_t Handle);
    // Angle in radians; a positive angle turns clockwise on screen.
    virtual void Rotate(bool FlipH, bool FlipV, const TPoint& Center, double Angle);

    // The member list that selection-wide property changes reach instead of the object
    // itself (groups), or none.
    virtual TBaseObjectList* SelectionMembers() { return nullptr; }

    void NotifyLinks();
    void NotifyLinkPointRemoved(int32_t Index);
    void AddLink(TBaseObject* Connector);
    void RemoveLink(TBaseObject* Connector);
    TPoint LinkPointPosition(int32_t Index) const;

protected:
    // The grid-snapped move of the whole object by (DX, DY).
    TPoint SnappedMove(int32_t DX, int32_t DY, const TPoint& Grid) const;
    // Sets LinkPoints to Value and tells glued connectors about every index that no
    // longer exists.
    void ReplaceLinkPoints(const TFloatPointArray& Value);
    [[noreturn]] void InvalidProperty(uint8_t Number) const;
};

// Draws one selection handle centred on (X, Y): framed with the hatch pattern on the
// canvas and filled with its hit colour into the context's hit map.
void DrawHandle(TCanvas& Canvas, const TDrawContext& Context, int32_t X, int32_t Y, int32_t Code,
                int32_t Index);

}  // namespace vellumix
