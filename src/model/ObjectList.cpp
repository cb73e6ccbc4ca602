/*
 * Walks the diagram objects in z-order to draw, hit-test, select, move and restack them. The list
 * index is also the hit colour: DrawObjects passes it to each object and SelectByHitMap reads it
 * back from the pixels, so a hit map matches the list only until objects are removed or reordered.
 * DeleteSelected, BringToFront and SendToBack shift indices and therefore finish with
 * StoreAllLinkIndices, which lets connectors record where their targets now stand.
 */
#include "model/ObjectList.h"

#include <algorithm>
#include <vector>

#include "platform/Bitmap.h"

namespace vellumix {

namespace {
// Smallest Left and Top, largest Right and Bottom; Empty says Into holds nothing yet.
void Unite(TRect& Into, const TRect& Rect, bool& Empty) {
    if (Empty) {
        Into = Rect;
        Empty = false;
        return;
    }
    Into = United(Into, Rect);
}
}  // namespace

int32_t TBaseObjectList::Add(TBaseObject* Object) {
    Object->Owner = this;
    return TTypedObjectList::Add(Object);
}

void TBaseObjectList::Insert(int32_t Index, TBaseObject* Object) {
    Object->Owner = this;
    TTypedObjectList::Insert(Index, Object);
}

void TBaseObjectList::TakeOver(TBaseObjectList& Source) {
    Clear();
    // Capacity and the vector are obtained before the first Extract, because until Add takes them
    // the objects are held only by raw pointers.
    SetCapacity(Source.Count());
    // Taken from the end, where extracting moves nothing.
    std::vector<TBaseObject*> moved(size_t(Source.Count()));
    for (int32_t i = Source.Count(); i-- > 0;) moved[size_t(i)] = Source.Extract(i);
    for (TBaseObject* object : moved) Add(object);
}

TBaseObject* TBaseObjectList::ObjectAt(int32_t X, int32_t Y, const TDrawContext& Context) const {
    const TPoint p = Context.DeviceToModel(X, Y);
    for (int32_t i = Count() - 1; i >= 0; --i) {
        const TRect& b = Items(i)->Bounds;
        if (p.X >= b.Left && p.X < b.Right && p.Y >= b.Top && p.Y < b.Bottom) return Items(i);
    }
    return nullptr;
}

void TBaseObjectList::DrawObjects(TCanvas& Canvas, const TDrawContext& Context) {
    for (int32_t i = 0; i < Count(); ++i) Items(i)->Draw(Canvas, Context, i);
}

void TBaseObjectList::DrawSelections(TCanvas& Canvas, const TDrawContext& Context) {
    for (int32_t i = 0; i < Count(); ++i) Items(i)->DrawSelection(Canvas, Context, i);
}

TBaseObject* TBaseObjectList::SelectByHitMap(const TRect& Rect, const TBitmap32& HitMap) {
    // Clipping to the bitmap also covers a rectangle wholly outside it: the loops then do not run
    // and the result is none.
    const int32_t left = std::max(Rect.Left, 0);
    const int32_t top = std::max(Rect.Top, 0);
    const int32_t right = std::min(Rect.Right, HitMap.Width() - 1);
    const int32_t bottom = std::min(Rect.Bottom, HitMap.Height() - 1);
    TBaseObject* last = nullptr;
    // Objects paint runs of one colour, so most pixels repeat the one before.
    uint32_t previous = HitMapBlank;
    for (int32_t y = top; y <= bottom; ++y) {
        for (int32_t x = left; x <= right; ++x) {
            const uint32_t color = HitMap.Pixel(x, y);
            if (color == previous) continue;
            previous = color;
            if (color == HitMapBlank) continue;
            // The low 16 bits are the index and the handle code above them is dropped: 0x020005 is
            // handle code 2 of object 5, and selects object 5.
            const auto index = static_cast<int32_t>(color & 0xFFFF);
            if (index >= Count()) continue;
            // The result is the last object met scanning row by row, which need not be the
            // topmost.
            last = Items(index);
            last->Selected = true;
        }
    }
    return last;
}

void TBaseObjectList::SelectAll() {
    for (TBaseObject* object : *this) object->Selected = true;
}

void TBaseObjectList::DeselectAll() {
    for (TBaseObject* object : *this) object->Selected = false;
}

int32_t TBaseObjectList::SelectedCount() const {
    return static_cast<int32_t>(std::count_if(begin(), end(), [](const TBaseObject* o) { return o->Selected; }));
}

TBaseObject* TBaseObjectList::LastSelected() const {
    for (int32_t i = Count() - 1; i >= 0; --i)
        if (Items(i)->Selected) return Items(i);
    return nullptr;
}

// For A, B and C with A and C selected, C gives 1, its place among the entries SaveSelection
// writes. A selected object that is not in this list gives -1.
int32_t TBaseObjectList::SelectionIndex(const TBaseObject* Object) const {
    if (!Object->Selected) return -1;
    int32_t before = 0;
    for (const TBaseObject* object : *this) {
        if (object == Object) return before;
        if (object->Selected) ++before;
    }
    return -1;
}

void TBaseObjectList::DeleteSelected() {
    // Backwards, because a deletion shifts only the objects behind it, which have been checked
    // already.
    for (int32_t i = Count() - 1; i >= 0; --i)
        if (Items(i)->Selected) Delete(i);
    StoreAllLinkIndices();
}

void TBaseObjectList::BringToFront() {
    const int32_t count = Count();
    int32_t position = 0;
    // Each step handles one original object: a selected one goes to the end and its successor
    // slides into position, otherwise position advances. With B and D selected, A B C D becomes A
    // C D B, then A C B D. The fixed step count stops the loop before it meets the moved objects
    // again.
    for (int32_t step = 0; step < count; ++step) {
        if (Items(position)->Selected)
            MoveItem(position, count - 1);
        else
            ++position;
    }
    StoreAllLinkIndices();
}

void TBaseObjectList::SendToBack() {
    const int32_t count = Count();
    int32_t position = count - 1;
    // The mirror image of BringToFront, working down from the top: with B and D selected, A B C D
    // becomes D A B C, then B D A C.
    for (int32_t step = 0; step < count; ++step) {
        if (Items(position)->Selected)
            MoveItem(position, 0);
        else
            --position;
    }
    StoreAllLinkIndices();
}

void TBaseObjectList::StoreAllLinkIndices() {
    for (int32_t i = 0; i < Count(); ++i) Items(i)->StoreLinkIndices();
}

void TBaseObjectList::ResolveAllLinks() {
    for (int32_t i = 0; i < Count(); ++i) Items(i)->ResolveLinks();
}

template <class Measure>
void TBaseObjectList::UniteOver(TRect& Rect, bool SelectedOnly, Measure RectOf) const {
    Rect = TRect{0, 0, 0, 0};
    // The flag keeps the zero start value out of the union; otherwise a single object at 100..200
    // would give 0..200.
    bool empty = true;
    for (const TBaseObject* object : *this)
        if (object->Selected || !SelectedOnly) Unite(Rect, RectOf(*object), empty);
}

namespace {
TRect ExtentOf(const TBaseObject& Object) {
    TRect extent;
    Object.GetExtent(extent);
    return extent;
}
}  // namespace

void TBaseObjectList::GetListExtent(TRect& Rect) const { UniteOver(Rect, false, ExtentOf); }

void TBaseObjectList::GetSelectionExtent(TRect& Rect) const { UniteOver(Rect, true, ExtentOf); }

void TBaseObjectList::GetBoundsUnion(TRect& Rect) const {
    // Bounds can have Left beyond Right or Top beyond Bottom, and the union compares edges of the
    // same name, so they are put in order first.
    UniteOver(Rect, false, [](const TBaseObject& object) { return Normalised(object.Bounds); });
}

void TBaseObjectList::MoveSelection(int32_t DX, int32_t DY, TPoint& Delta, uint8_t Shift,
                                    const TPoint& Grid, int32_t Handle) {
    const int32_t selected = SelectedCount();
    // With nothing selected, Delta keeps the caller's value.
    if (selected == 0) return;
    if (selected == 1) {
        LastSelected()->MoveHandle(DX, DY, Delta, Shift, Grid, Handle);
        return;
    }
    // The common distance is snapped once, not each object's position, so the spacing between the
    // objects is preserved.
    Delta = TPoint{SnapToGrid(DX, Grid.X), SnapToGrid(DY, Grid.Y)};
    for (int32_t i = 0; i < Count(); ++i) {
        if (!Items(i)->Selected) continue;
        TPoint ignored{};
        // Handle -1 and Shift 0 replace the caller's values here, and what each object reports
        // goes to ignored so that Delta stays the common distance.
        Items(i)->MoveHandle(Delta.X, Delta.Y, ignored, 0, Grid, -1);
    }
}

void TBaseObjectList::RotateSelection(bool FlipH, bool FlipV, const TPoint& Center, double Angle) {
    for (int32_t i = 0; i < Count(); ++i)
        if (Items(i)->Selected) Items(i)->Rotate(FlipH, FlipV, Center, Angle);
}

void TBaseObjectList::SetSelectionProperty(uint8_t Number, const TPropertyValue& Value, bool Force) {
    for (int32_t i = 0; i < Count(); ++i) {
        TBaseObject* object = Items(i);
        if (!object->Selected) continue;
        // A member list goes through this same method, so Selected and the HasProperty test apply
        // to the members and not to the group itself, at any depth of nesting.
        if (TBaseObjectList* members = object->SelectionMembers())
            members->SetSelectionProperty(Number, Value, Force);
        else if (Force || object->HasProperty(Number))
            object->SetProperty(Number, Value);
    }
}

}  // namespace vellumix
