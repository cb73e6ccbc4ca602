/*
 * Keeps fixed-size items in one contiguous malloc block and moves them as raw bytes, so no item
 * constructor or destructor runs. Changes to the block's size go through SetCapacity, while the
 * count moves separately within that capacity. The object list stores pointers in the same block
 * and, when OwnsObjects is set, deletes the objects behind them. Adding an item takes two steps:
 * Grow opens a slot at the end, then the caller fills it.
 */
#include "core/DynamicLists.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/StreamUtils.h"

namespace vellumix {

namespace {
constexpr int32_t FirstCapacity = 16;
// Items read from a stream arrive in pieces of about this many bytes, so a damaged count
// takes no more memory than the data that really follows it.
constexpr int32_t LoadPieceBytes = 65536;
}  // namespace

// A size of at least 1 keeps the divisions by FItemSize in LoadFromStream valid.
TDynamicList::TDynamicList(int32_t ItemSize) : FItemSize(std::max(ItemSize, 1)) {}

TDynamicList::~TDynamicList() { std::free(FData); }

void TDynamicList::Assign(const TAssignObject* Source) {
    const auto* list = dynamic_cast<const TDynamicList*>(Source);
    // Items of another size would be cut or overrun: such a pair is not copyable.
    if (list == nullptr || list->FItemSize != FItemSize) {
        TStreamClass::Assign(Source);
        return;
    }
    // Must come before Clear, which would wipe the very items to be copied.
    if (list == this) return;
    Clear();
    SetCapacity(list->FCount);
    if (list->FCount > 0) std::memcpy(FData, list->FData, static_cast<size_t>(list->FCount) * FItemSize);
    FCount = list->FCount;
}

void TDynamicList::SaveToStream(TBaseStream& Stream) const {
    WriteInt32(Stream, FCount);
    if (FCount > 0) Stream.Write(FData, FCount * FItemSize);
}

void TDynamicList::LoadFromStream(TBaseStream& Stream) {
    Clear();
    // A stream too short for the count leaves the list empty.
    const int32_t wanted = ReadInt32(Stream);
    if (wanted <= 0) return;
    const int32_t piece = std::max(1, LoadPieceBytes / FItemSize);
    while (FCount < wanted) {
        const int32_t start = FCount;
        const int32_t items = std::min(piece, wanted - start);
        // Capacity doubles but stops at the count: 40000 items of 4 bytes load in pieces of 16384,
        // with capacities 16384, 32768 and 40000.
        if (start + items > FCapacity) SetCapacity(std::min(wanted, std::max(start + items, 2 * FCapacity)));
        const int32_t bytes = items * FItemSize;
        const int32_t got = Stream.Read(ItemAddress(start), bytes);
        // Only whole items count: 10 bytes read for 4-byte items add 2. A negative result adds
        // none.
        FCount = start + std::max(got, 0) / FItemSize;
        if (got < bytes) break;
    }
}

void TDynamicList::Clear() { SetCapacity(0); }

void TDynamicList::Pack() { SetCapacity(FCount); }

void TDynamicList::Delete(int32_t Index) {
    std::memmove(ItemAddress(Index), ItemAddress(Index + 1), static_cast<size_t>(FCount - Index - 1) * FItemSize);
    --FCount;
}

// Shrinking below the count drops the items at the end. Growing may move the block, so item
// addresses taken earlier become invalid.
void TDynamicList::SetCapacity(int32_t N) {
    N = std::max(N, 0);
    if (N == FCapacity) return;
    if (N == 0) {
        std::free(FData);
        FData = nullptr;
    } else {
        void* block = std::realloc(FData, static_cast<size_t>(N) * static_cast<size_t>(FItemSize));
        // Thrown before any field changes, so the list keeps its old block and items.
        if (block == nullptr) throw std::bad_alloc();
        FData = static_cast<char*>(block);
    }
    FCapacity = N;
    FCount = std::min(FCount, N);
}

// Slots exposed by raising the count are not initialised; lowering it keeps the capacity.
void TDynamicList::SetCount(int32_t N) {
    N = std::max(N, 0);
    if (N > FCapacity) SetCapacity(N);
    FCount = N;
}

void TDynamicList::Grow() {
    if (FCount == FCapacity) {
        if (GrowBy > 0)
            SetCapacity(FCapacity + GrowBy);
        else
            SetCapacity(FCapacity == 0 ? FirstCapacity : 2 * FCapacity);
    }
    ++FCount;
}

// The items between shift by one and keep their order: in A B C D, moving 1 to 3 gives A C D B,
// and 3 to 1 gives A D B C.
void TDynamicList::MoveItem(int32_t From, int32_t To) {
    if (From < To)
        std::rotate(ItemAddress(From), ItemAddress(From + 1), ItemAddress(To + 1));
    else if (From > To)
        std::rotate(ItemAddress(To), ItemAddress(From), ItemAddress(From + 1));
}

TDynamicObjectList::TDynamicObjectList() : TDynamicList(static_cast<int32_t>(sizeof(TAssignObject*))) {}

TDynamicObjectList::~TDynamicObjectList() { Clear(); }

void TDynamicObjectList::Assign(const TAssignObject* Source) {
    const auto* list = dynamic_cast<const TDynamicObjectList*>(Source);
    // Copied pointers in an owning list would make it delete objects that Source still holds.
    if (list == nullptr || OwnsObjects) {
        TStreamClass::Assign(Source);
        return;
    }
    TDynamicList::Assign(Source);
}

// Bypasses the base list's raw item bytes, which here would be memory addresses.
void TDynamicObjectList::SaveToStream(TBaseStream& Stream) const { TStreamClass::SaveToStream(Stream); }

void TDynamicObjectList::LoadFromStream(TBaseStream& Stream) { TStreamClass::LoadFromStream(Stream); }

void TDynamicObjectList::Clear() {
    if (OwnsObjects) {
        for (int32_t i = 0; i < Count(); ++i) delete Objects()[i];
    }
    TDynamicList::Clear();
}

void TDynamicObjectList::Delete(int32_t Index) {
    // Taken out first, so the list no longer holds the pointer while the object's destructor runs.
    TAssignObject* object = Extract(Index);
    if (OwnsObjects) delete object;
}

int32_t TDynamicObjectList::IndexOf(const TAssignObject* Object) const {
    for (int32_t i = 0; i < Count(); ++i)
        if (Objects()[i] == Object) return i;
    return -1;
}

int32_t TDynamicObjectList::Add(TAssignObject* Object) {
    Grow();
    Objects()[Count() - 1] = Object;
    return Count() - 1;
}

void TDynamicObjectList::Insert(int32_t Index, TAssignObject* Object) {
    Grow();
    // Rotates the unfilled last slot down to Index; an Index equal to the old count moves nothing
    // and appends.
    MoveItem(Count() - 1, Index);
    Objects()[Index] = Object;
}

TAssignObject* TDynamicObjectList::Extract(int32_t Index) {
    TAssignObject* object = Objects()[Index];
    TDynamicList::Delete(Index);
    return object;
}

}  // namespace vellumix
