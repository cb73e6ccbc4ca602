#pragma once
// A list of diagram objects in z-order (index 0 drawn first, the last on top) with hit
// testing, selection, z-order moves and drawing. Owns its objects.
#include <cstdint>
#include <memory>

#include "core/DynamicLists.h"
#include "model/DiagramBase.h"

namespace vellumix {

class TBaseObjectList : public TTypedObjectList<TBaseObject> {
public:
    const char* ClassName() const override { return "TBaseObjectList"; }

    // Appends Object (the list owns it from now on) and makes the list its owner.
    int32_t Add(TBaseObject* Object);
    int32_t Add(std::unique_ptr<TBaseObject> Object) { return Add(Object.release()); }
    void Insert(int32_t Index, TBaseObject* Object);
    // Frees this list's objects and moves Source's here in their order, leaving Source
    // empty; the objects themselves (and the glue between them) stay where they are.
    void TakeOver(TBaseObjectList& Source);

    // The topmost object whose bounds hold the device point (left and top edges inside,
    // right and bottom edges outside), or none.
    TBaseObject* ObjectAt(int32_t X, int32_t Y, const TDrawContext& Context) const;

    // Each object gets its list index as hit colour.
    virtual void DrawObjects(TCanvas& Canvas, const TDrawContext& Context);
    void DrawSelections(TCanvas& Canvas, const TDrawContext& Context);

    // Selects every object with a painted pixel inside Rect (device pixels, right and
    // bottom inclusive) of the hit map; returns the last one it selected, or none.
    TBaseObject* SelectByHitMap(const TRect& Rect, const TBitmap32& HitMap);

    void SelectAll();
    void DeselectAll();
    int32_t SelectedCount() const;
    // The selected object with the highest index, or none.
    TBaseObject* LastSelected() const;
    // The number of selected objects before Object, or -1 when it is not selected.
    int32_t SelectionIndex(const TBaseObject* Object) const;
    void DeleteSelected();
    // Both keep the relative order of the selected and of the other objects.
    void BringToFront();
    void SendToBack();

    // Connectors refresh the list indices of their targets (after reordering) or turn
    // them back into objects (after reading).
    void StoreAllLinkIndices();
    void ResolveAllLinks();

    // Unions of the extents of all objects or of the selected ones, and of the normalised
    // bounds of all objects; all zero when there is nothing to unite.
    void GetListExtent(TRect& Rect) const;
    void GetSelectionExtent(TRect& Rect) const;
    void GetBoundsUnion(TRect& Rect) const;

    // One selected object gets the move unchanged; several move together by the
    // grid-snapped distance.
    void MoveSelection(int32_t DX, int32_t DY, TPoint& Delta, uint8_t Shift, const TPoint& Grid,
                       int32_t Handle);
    void RotateSelection(bool FlipH, bool FlipV, const TPoint& Center, double Angle);
    // Sets the property on every selected object that advertises it, or on all of them
    // with Force; groups pass it on to their members.
    void SetSelectionProperty(uint8_t Number, const TPropertyValue& Value, bool Force);

    // The list body of layer, selection and group-member records: the count (16 bits),
    // then for each object its type code (one byte) and its record.
    void SaveToStream(TBaseStream& Stream) const override;
    // Replaces the objects with a list body of the current version.
    void LoadFromStream(TBaseStream& Stream) override;
    // Appends the objects of a list body written in file version Version. Stored glue
    // indices count within the record, so each object read is shifted by the objects the
    // list held before; all links are resolved after the last entry, also when reading
    // fails part way (the objects read until then stay). An unknown type code is
    // "Invalid diagram".
    virtual void LoadFromStream(TBaseStream& Stream, int32_t Version);

    // How many list bodies are being read inside each other on this thread: 1 while a
    // layer's objects are read, 2 inside a group's member list read as one of them, and
    // so on; 0 outside reading. Readers of nested member lists test it to refuse hostile
    // nesting before it exhausts the stack.
    static int32_t ReadingDepth();

private:
    template <class Measure>
    void UniteOver(TRect& Rect, bool SelectedOnly, Measure RectOf) const;
};

}  // namespace vellumix
