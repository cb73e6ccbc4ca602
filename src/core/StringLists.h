#pragma once
// Lists of byte strings, each with one attached reference: the symbol table, the undo
// history and the translation tables are built on them.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Streams.h"

namespace vellumix {

class TOpenStringList;

// Negative, 0 or positive as the item at Index1 sorts before, with or after Index2.
using TStringListSortCompare = std::function<int(TOpenStringList& List, int32_t Index1, int32_t Index2)>;

enum TDuplicates : uint8_t { dupIgnore = 0, dupAccept = 1, dupError = 2 };

// An indexed list of strings with one reference attached to each. A sorted list keeps
// byte order and finds by binary search; an unsorted one searches linearly without regard
// to case. Index errors and refused operations raise EListError.
class TOpenStringList : public TStreamClass {
public:
    TOpenStringList() = default;
    ~TOpenStringList() override = default;
    TOpenStringList(const TOpenStringList&) = delete;
    TOpenStringList& operator=(const TOpenStringList&) = delete;

    const char* ClassName() const override { return "TOpenStringList"; }

    // From another string list: clears, then adds each string with its reference (through
    // Add, so a sorted target keeps its order and duplicate rule).
    void Assign(const TAssignObject* Source) override;
    // The whole text, every line followed by a line break.
    void SaveToStream(TBaseStream& Stream) const override;
    // Reads the stream to its end and takes the bytes as lines.
    void LoadFromStream(TBaseStream& Stream) override;

    virtual const std::string& Get(int32_t Index) const;
    virtual void Put(int32_t Index, const std::string& S);
    virtual void* GetObject(int32_t Index) const;
    virtual void PutObject(int32_t Index, void* Object);
    virtual int32_t Add(const std::string& S);
    virtual void Clear();
    virtual void Delete(int32_t Index);
    virtual void Exchange(int32_t Index1, int32_t Index2);
    virtual int32_t IndexOf(const std::string& S) const;
    virtual void Insert(int32_t Index, const std::string& S);
    // Growing appends empty items, shrinking deletes from the end.
    virtual void SetCount(int32_t N);
    // Binary search over a sorted list: the position of S, or where it would go.
    virtual bool Find(const std::string& S, int32_t& Index) const;
    virtual void Sort();
    virtual void CustomSort(const TStringListSortCompare& Compare);

    const std::string& Strings(int32_t Index) const { return Get(Index); }
    const std::string& operator[](int32_t Index) const { return Get(Index); }
    void* Objects(int32_t Index) const { return GetObject(Index); }
    int32_t AddObject(const std::string& S, void* Object);
    void InsertObject(int32_t Index, const std::string& S, void* Object);
    int32_t IndexOfObject(const void* Object) const;
    void AddStrings(const TOpenStringList& Strings);

    int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
    int32_t Capacity() const { return FCapacity; }
    // Never below Count: items are only removed by Delete, SetCount and Clear.
    void SetCapacity(int32_t N);

    bool Sorted() const { return FSorted; }
    // Turning sorting on sorts the list; turning it off keeps the order.
    void SetSorted(bool Value);
    uint8_t Duplicates = dupIgnore;

    // Every string followed by carriage return and line feed.
    std::string Text() const;
    // Lines end at a carriage return, a line feed, or the pair of both.
    void SetText(const std::string& Text);

    // "name=value" items. Names are compared without regard to case; an item without "="
    // has the empty name.
    std::string Names(int32_t Index) const;
    std::string ValueFromIndex(int32_t Index) const;
    int32_t IndexOfName(const std::string& Name) const;
    // The value of the first item named Name, or empty.
    std::string Values(const std::string& Name) const;
    // Replaces or appends "Name=Value"; an empty Value deletes the item.
    void SetValues(const std::string& Name, const std::string& Value);

protected:
    [[noreturn]] static void Error(const char* Message);
    [[noreturn]] static void Error(const char* Message, int32_t Data);
    void CheckIndex(int32_t Index) const;

private:
    struct TStringItem {
        std::string String;
        void* Object = nullptr;
    };

    void Grow();
    void InsertItem(int32_t Index, const std::string& S, void* Object);
    void QuickSort(int32_t L, int32_t R, const TStringListSortCompare& Compare);

    std::vector<TStringItem> FItems;
    int32_t FCapacity = 0;
    bool FSorted = false;
};

// A string list that owns the objects attached to its strings (of class T, or derived
// from T through a virtual destructor): Clear, Delete, replacing an object and destruction
// free them.
template <class T>
class TStringObjectList : public TOpenStringList {
public:
    ~TStringObjectList() override { Clear(); }

    const char* ClassName() const override { return "TStringObjectList"; }

    // An object has one owner: the references of another list are never taken over.
    void Assign(const TAssignObject* Source) override { TStreamClass::Assign(Source); }

    void Clear() override {
        for (int32_t i = 0; i < Count(); ++i) delete Objects(i);
        TOpenStringList::Clear();
    }

    void Delete(int32_t Index) override {
        T* object = Objects(Index);
        TOpenStringList::Delete(Index);
        delete object;
    }

    void PutObject(int32_t Index, void* Object) override {
        T* old = Objects(Index);
        TOpenStringList::PutObject(Index, Object);
        if (old != Object) delete old;
    }

    T* Objects(int32_t Index) const { return static_cast<T*>(GetObject(Index)); }
    int32_t AddObject(const std::string& S, T* Object) { return TOpenStringList::AddObject(S, Object); }
    void InsertObject(int32_t Index, const std::string& S, T* Object) {
        TOpenStringList::InsertObject(Index, S, Object);
    }
};

// A string list whose attached reference holds an int32.
class TStringIntegerList : public TOpenStringList {
public:
    const char* ClassName() const override { return "TStringIntegerList"; }

    int32_t GetValue(int32_t Index) const;
    void SetValue(int32_t Index, int32_t Value);
    // Add(S), then the value at the returned index.
    int32_t AddValue(const std::string& S, int32_t Value);
};

}  // namespace vellumix
