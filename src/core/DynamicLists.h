#pragma once
// Growable arrays of fixed-size items and of object references. The model (object lists,
// layers, pages, the document) is built from these, and its loops index the item block
// directly.
#include <cstdint>
#include <iterator>
#include <type_traits>

#include "core/Streams.h"

namespace vellumix {

// A growable block of fixed-size items. Indices are not checked: callers keep them within
// 0..Count() - 1. Owners read the block through Data() (or a typed view below) every time,
// so a reallocation never leaves them with a stale address.
class TDynamicList : public TStreamClass {
public:
    explicit TDynamicList(int32_t ItemSize);
    ~TDynamicList() override;
    TDynamicList(const TDynamicList&) = delete;
    TDynamicList& operator=(const TDynamicList&) = delete;

    const char* ClassName() const override { return "TDynamicList"; }

    // Copies another list's items byte for byte; the capacity becomes the source's count.
    void Assign(const TAssignObject* Source) override;
    // Count (int32), then Count * ItemSize raw bytes.
    void SaveToStream(TBaseStream& Stream) const override;
    void LoadFromStream(TBaseStream& Stream) override;
    virtual void Clear();
    virtual void Pack();
    // Removes one item, shifting the rest down; the capacity stays.
    virtual void Delete(int32_t Index);

    int32_t Count() const { return FCount; }
    int32_t Capacity() const { return FCapacity; }
    int32_t ItemSize() const { return FItemSize; }
    void* Data() const { return FData; }

    // Capacity step when full; 0 doubles the capacity (16 items at first).
    int32_t GrowBy = 0;

    // Reallocates to N items keeping what fits; Count is cut to N when larger.
    void SetCapacity(int32_t N);
    // New items are not cleared.
    void SetCount(int32_t N);
    // Makes room for one more item when full, then appends it uninitialised for the caller.
    void Grow();
    // Takes the item at From out, shifts the items between one place toward From, and puts
    // it at To.
    void MoveItem(int32_t From, int32_t To);

protected:
    char* ItemAddress(int32_t Index) const { return FData + static_cast<int64_t>(Index) * FItemSize; }

private:
    int32_t FCapacity = 0;
    int32_t FItemSize;
    char* FData = nullptr;
    int32_t FCount = 0;
};

// A dynamic list of plain values (points, handles, table entries) indexed as T directly.
template <class T>
class TTypedList : public TDynamicList {
    static_assert(std::is_trivially_copyable_v<T>, "items are moved as raw bytes");

public:
    TTypedList() : TDynamicList(static_cast<int32_t>(sizeof(T))) {}

    T* Items() const { return static_cast<T*>(Data()); }
    T& operator[](int32_t Index) const { return Items()[Index]; }
    T* begin() const { return Items(); }
    T* end() const { return Items() + Count(); }

    int32_t Add(const T& Value) {
        Grow();
        Items()[Count() - 1] = Value;
        return Count() - 1;
    }
};

// A dynamic list of object references. Every object a list may own derives from
// TAssignObject, whose virtual destructor lets the list free pages, layers and diagram
// objects alike without knowing their classes.
class TDynamicObjectList : public TDynamicList {
public:
    TDynamicObjectList();
    ~TDynamicObjectList() override;

    const char* ClassName() const override { return "TDynamicObjectList"; }

    // A list that owns its objects cannot share them with another list, so only a
    // non-owning list copies references; an owning one refuses like any unknown pair.
    void Assign(const TAssignObject* Source) override;
    // References mean nothing outside this process: persistable descendants write their
    // items' own records instead.
    void SaveToStream(TBaseStream& Stream) const override;
    void LoadFromStream(TBaseStream& Stream) override;

    // Frees the owned objects, first to last, before dropping the block.
    void Clear() override;
    // Frees the object when owned, then shifts the rest down.
    void Delete(int32_t Index) override;
    // Linear search; -1 when absent.
    virtual int32_t IndexOf(const TAssignObject* Object) const;

    bool OwnsObjects = true;

    TAssignObject** Objects() const { return static_cast<TAssignObject**>(Data()); }
    TAssignObject* operator[](int32_t Index) const { return Objects()[Index]; }
    TAssignObject* Items(int32_t Index) const { return Objects()[Index]; }

    int32_t Add(TAssignObject* Object);
    void Insert(int32_t Index, TAssignObject* Object);
    // Takes an item out without freeing it; the caller owns it afterwards.
    TAssignObject* Extract(int32_t Index);
};

// The typed view of an object list: descendants holding pages, layers or diagram objects
// index their own class directly, always through the list's current block.
template <class T>
class TTypedObjectList : public TDynamicObjectList {
    static_assert(std::is_base_of_v<TAssignObject, T>, "owned items derive from TAssignObject");

public:
    class iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        using pointer = T* const*;
        using reference = T*;

        iterator() = default;
        explicit iterator(TAssignObject* const* Position) : FPosition(Position) {}
        T* operator*() const { return static_cast<T*>(*FPosition); }
        T* operator[](difference_type N) const { return static_cast<T*>(FPosition[N]); }
        iterator& operator++() { ++FPosition; return *this; }
        iterator operator++(int) { iterator old = *this; ++FPosition; return old; }
        iterator& operator--() { --FPosition; return *this; }
        iterator operator--(int) { iterator old = *this; --FPosition; return old; }
        iterator& operator+=(difference_type N) { FPosition += N; return *this; }
        iterator& operator-=(difference_type N) { FPosition -= N; return *this; }
        friend iterator operator+(iterator It, difference_type N) { return It += N; }
        friend iterator operator+(difference_type N, iterator It) { return It += N; }
        friend iterator operator-(iterator It, difference_type N) { return It -= N; }
        friend difference_type operator-(iterator A, iterator B) { return A.FPosition - B.FPosition; }
        friend auto operator<=>(iterator A, iterator B) = default;

    private:
        TAssignObject* const* FPosition = nullptr;
    };

    T* operator[](int32_t Index) const { return static_cast<T*>(Objects()[Index]); }
    T* Items(int32_t Index) const { return static_cast<T*>(Objects()[Index]); }
    iterator begin() const { return iterator(Objects()); }
    iterator end() const { return iterator(Objects() + Count()); }

    int32_t Add(T* Object) { return TDynamicObjectList::Add(Object); }
    void Insert(int32_t Index, T* Object) { TDynamicObjectList::Insert(Index, Object); }
    T* Extract(int32_t Index) { return static_cast<T*>(TDynamicObjectList::Extract(Index)); }
};

}  // namespace vellumix
