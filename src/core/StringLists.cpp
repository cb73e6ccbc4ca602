/*
 * Implements a string list whose items each carry an untyped reference, plus a variant that keeps
 * an integer in that reference. New items enter through Add or Insert and end in InsertItem, and
 * only Add consults the sort flag and the duplicate rule. A sorted list relies on its byte order
 * for binary search, so Put, Insert and custom sorting are closed to it. Bulk operations are built
 * on the virtual Add, Delete and PutObject, so that a derived list which owns its objects can free
 * them.
 */
#include "core/StringLists.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "core/StrictOff.h"
#include "core/StringUtils.h"

namespace vellumix {

namespace {
constexpr const char* SListIndexError = "List index out of bounds (%d)";
constexpr const char* SSortedListError = "Operation not allowed on sorted string list";
constexpr const char* SDuplicateString = "String list does not allow duplicates";
constexpr const char* LineBreak = "\r\n";
constexpr int32_t ReadPieceSize = 4096;
}  // namespace

void TOpenStringList::Error(const char* Message) { throw EListError(Message); }

void TOpenStringList::Error(const char* Message, int32_t Data) { throw EListError(FormatMessage(Message, Data)); }

void TOpenStringList::CheckIndex(int32_t Index) const {
    if (Index < 0 || Index >= Count()) Error(SListIndexError, Index);
}

void TOpenStringList::Assign(const TAssignObject* Source) {
    // A null or foreign source goes to the inherited Assign, which raises for null and otherwise
    // asks the source whether it can copy itself here.
    const auto* list = dynamic_cast<const TOpenStringList*>(Source);
    if (list == nullptr) {
        TStreamClass::Assign(Source);
        return;
    }
    // Without this test Clear would empty the source before it was copied.
    if (list == this) return;
    Clear();
    AddStrings(*list);
}

void TOpenStringList::SaveToStream(TBaseStream& Stream) const {
    const std::string text = Text();
    if (!text.empty()) Stream.Write(text.data(), static_cast<int32_t>(text.size()));
}

void TOpenStringList::LoadFromStream(TBaseStream& Stream) {
    // Reading to the end is expected to come up short, so strictness is off meanwhile.
    std::string text;
    {
        TStrictOff relaxed(Stream);
        char piece[ReadPieceSize];
        for (;;) {
            const int32_t got = Stream.Read(piece, ReadPieceSize);
            if (got <= 0) break;
            text.append(piece, static_cast<size_t>(got));
        }
    }
    // The list is replaced only after the whole stream was read, so a read that raises leaves the
    // old items in place.
    SetText(text);
}

const std::string& TOpenStringList::Get(int32_t Index) const {
    CheckIndex(Index);
    return FItems[Index].String;
}

// Refused on a sorted list because a new text could leave the item out of order and make Find miss
// it.
void TOpenStringList::Put(int32_t Index, const std::string& S) {
    if (FSorted) Error(SSortedListError);
    CheckIndex(Index);
    FItems[Index].String = S;
}

void* TOpenStringList::GetObject(int32_t Index) const {
    CheckIndex(Index);
    return FItems[Index].Object;
}

void TOpenStringList::PutObject(int32_t Index, void* Object) {
    CheckIndex(Index);
    FItems[Index].Object = Object;
}

int32_t TOpenStringList::Add(const std::string& S) {
    int32_t index = Count();
    // Find moves index from the end to the place that keeps the order. An unsorted list skips this
    // test, so it appends and ignores Duplicates.
    if (FSorted && Find(S, index)) {
        if (Duplicates == dupIgnore) return index;
        if (Duplicates == dupError) Error(SDuplicateString);
    }
    // Starts with a null reference: AddObject sets it later through PutObject, which in an owning
    // list deletes the reference it replaces.
    InsertItem(index, S, nullptr);
    return index;
}

void TOpenStringList::Clear() {
    FItems.clear();
    FItems.shrink_to_fit();
    FCapacity = 0;
}

void TOpenStringList::Delete(int32_t Index) {
    CheckIndex(Index);
    FItems.erase(FItems.begin() + Index);
}

void TOpenStringList::Exchange(int32_t Index1, int32_t Index2) {
    CheckIndex(Index1);
    CheckIndex(Index2);
    std::swap(FItems[Index1], FItems[Index2]);
}

// The two branches differ in more than speed: a sorted list must match case exactly, an unsorted
// one need not.
int32_t TOpenStringList::IndexOf(const std::string& S) const {
    if (FSorted) {
        int32_t index = 0;
        return Find(S, index) ? index : -1;
    }
    for (int32_t i = 0; i < Count(); ++i)
        if (SameText(FItems[i].String, S)) return i;
    return -1;
}

void TOpenStringList::Insert(int32_t Index, const std::string& S) {
    if (FSorted) Error(SSortedListError);
    // Index may equal Count here, which appends; CheckIndex would refuse that.
    if (Index < 0 || Index > Count()) Error(SListIndexError, Index);
    InsertItem(Index, S, nullptr);
}

void TOpenStringList::SetCount(int32_t N) {
    N = std::max(N, 0);
    if (N > Count()) {
        if (N > FCapacity) SetCapacity(N);
        FItems.resize(static_cast<size_t>(N));
    } else {
        // Through Delete, so that a list owning its objects frees the dropped ones.
        while (Count() > N) Delete(Count() - 1);
    }
}

// Needs the items in CompareStr order. Searching "d" in a, c, e looks at c, then e, and ends with
// Index 2 and false, the place where "d" belongs.
bool TOpenStringList::Find(const std::string& S, int32_t& Index) const {
    bool found = false;
    int32_t lo = 0;
    int32_t hi = Count() - 1;
    while (lo <= hi) {
        const int32_t mid = (lo + hi) / 2;
        const int c = CompareStr(FItems[mid].String, S);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            // hi is already below mid, so setting lo to mid ends the loop on this item. With
            // dupAccept the search for "b" in a, b, b, c goes on and ends at index 1, the first of
            // the equals.
            if (c == 0) {
                found = true;
                // Accepting duplicates goes on leftwards to the first equal item.
                if (Duplicates != dupAccept) lo = mid;
            }
        }
    }
    Index = lo;
    return found;
}

void TOpenStringList::Sort() {
    CustomSort([](TOpenStringList& List, int32_t Index1, int32_t Index2) {
        return CompareStr(List.FItems[Index1].String, List.FItems[Index2].String);
    });
}

// Does nothing on a sorted list, since another order would break the binary search.
void TOpenStringList::CustomSort(const TStringListSortCompare& Compare) {
    if (FSorted || Count() < 2) return;
    QuickSort(0, Count() - 1, Compare);
}

// Compare receives positions rather than strings, so the pivot is tracked as an index and the
// comparison must leave the list unchanged. Equal items may change their relative order.
void TOpenStringList::QuickSort(int32_t L, int32_t R, const TStringListSortCompare& Compare) {
    int32_t i;
    do {
        i = L;
        int32_t j = R;
        int32_t p = (L + R) / 2;
        do {
            // The bounds only matter to a comparison that is not a consistent order: the
            // pivot stops both scans otherwise.
            while (i < R && Compare(*this, i, p) < 0) ++i;
            while (j > L && Compare(*this, j, p) > 0) --j;
            // Also true when both scans meet on one item; the swap then changes nothing, but i and
            // j must still pass each other to end the loop.
            if (i <= j) {
                std::swap(FItems[i], FItems[j]);
                // The pivot index follows the item it denotes.
                if (p == i)
                    p = j;
                else if (p == j)
                    p = i;
                ++i;
                --j;
            }
        } while (i <= j);
        // Only the left part is sorted by recursion; the right part becomes the next turn of the
        // outer loop.
        if (L < j) QuickSort(L, j, Compare);
        L = i;
    } while (i < R);
}

// On a sorted list with dupIgnore, Add may return an item that was already there, and its
// reference is then replaced by Object.
int32_t TOpenStringList::AddObject(const std::string& S, void* Object) {
    const int32_t index = Add(S);
    PutObject(index, Object);
    return index;
}

void TOpenStringList::InsertObject(int32_t Index, const std::string& S, void* Object) {
    Insert(Index, S);
    PutObject(Index, Object);
}

// Compares addresses only and returns the first match; null finds the first item without a
// reference.
int32_t TOpenStringList::IndexOfObject(const void* Object) const {
    for (int32_t i = 0; i < Count(); ++i)
        if (FItems[i].Object == Object) return i;
    return -1;
}

void TOpenStringList::AddStrings(const TOpenStringList& Strings) {
    // Copied first: Strings may be this very list.
    const std::vector<TStringItem> items = Strings.FItems;
    for (const TStringItem& item : items) AddObject(item.String, item.Object);
}

// FCapacity is the list's own figure and may be lowered to Count, but the vector's storage is not
// given back here.
void TOpenStringList::SetCapacity(int32_t N) {
    N = std::max(N, Count());
    if (static_cast<size_t>(N) > FItems.capacity()) FItems.reserve(static_cast<size_t>(N));
    FCapacity = N;
}

void TOpenStringList::SetSorted(bool Value) {
    if (Value == FSorted) return;
    // Must run before the flag is set, because CustomSort returns at once on a list already marked
    // as sorted.
    if (Value) Sort();
    FSorted = Value;
}

std::string TOpenStringList::Text() const {
    std::string text;
    for (const TStringItem& item : FItems) {
        text += item.String;
        text += LineBreak;
    }
    return text;
}

// "a\r\n\nb\r\n" gives the three items "a", "" and "b"; a break at the very end adds no empty
// item. Lines go through Add, so a sorted list reorders them and may drop or refuse duplicates.
void TOpenStringList::SetText(const std::string& Text) {
    Clear();
    size_t start = 0;
    while (start < Text.size()) {
        const size_t end = std::min(Text.find_first_of("\r\n", start), Text.size());
        Add(Text.substr(start, end - start));
        start = end;
        // These two tests in this order take "\r\n" as one break, while "\n\r" counts as two.
        if (start < Text.size() && Text[start] == '\r') ++start;
        if (start < Text.size() && Text[start] == '\n') ++start;
    }
}

std::string TOpenStringList::Names(int32_t Index) const {
    const std::string& s = Get(Index);
    const size_t equals = s.find('=');
    return equals == std::string::npos ? std::string() : s.substr(0, equals);
}

std::string TOpenStringList::ValueFromIndex(int32_t Index) const {
    const std::string& s = Get(Index);
    const size_t equals = s.find('=');
    return equals == std::string::npos ? std::string() : s.substr(equals + 1);
}

// An item without "=" is never found, not even by an empty Name, although Names returns an empty
// string for it; "=x" is found that way.
int32_t TOpenStringList::IndexOfName(const std::string& Name) const {
    for (int32_t i = 0; i < Count(); ++i) {
        const std::string& s = FItems[i].String;
        const size_t equals = s.find('=');
        if (equals != std::string::npos && SameText(std::string_view(s).substr(0, equals), Name)) return i;
    }
    return -1;
}

// An empty result does not tell a missing name from an item like "a=".
std::string TOpenStringList::Values(const std::string& Name) const {
    const int32_t index = IndexOfName(Name);
    return index < 0 ? std::string() : ValueFromIndex(index);
}

void TOpenStringList::SetValues(const std::string& Name, const std::string& Value) {
    int32_t index = IndexOfName(Name);
    // Checked before anything changes: a sorted list would refuse the Put below only after
    // the placeholder item was added.
    if (FSorted && !Value.empty()) Error(SSortedListError);
    // Deleting keeps the order, so this also works on a sorted list. Only the first item of that
    // name goes, and a missing name is no error.
    if (Value.empty()) {
        if (index >= 0) Delete(index);
        return;
    }
    if (index < 0) index = Add(std::string());
    Put(index, Name + "=" + Value);
}

// Growing step by step from empty, the capacity runs 4, 8, 12, 28, 44, 60, 76, 95: steps of 4,
// then 16, then a quarter.
void TOpenStringList::Grow() {
    const int32_t delta = FCapacity > 64 ? FCapacity / 4 : FCapacity > 8 ? 16 : 4;
    SetCapacity(FCapacity + delta);
}

void TOpenStringList::InsertItem(int32_t Index, const std::string& S, void* Object) {
    if (Count() == FCapacity) Grow();
    FItems.insert(FItems.begin() + Index, TStringItem{S, Object});
}

// The reference is a number in pointer form and must not be dereferenced.
int32_t TStringIntegerList::GetValue(int32_t Index) const {
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(GetObject(Index)));
}

void TStringIntegerList::SetValue(int32_t Index, int32_t Value) {
    // Widened through intptr_t, so negative values keep their sign: -1 comes back as -1.
    PutObject(Index, reinterpret_cast<void*>(static_cast<intptr_t>(Value)));
}

int32_t TStringIntegerList::AddValue(const std::string& S, int32_t Value) {
    const int32_t index = Add(S);
    SetValue(index, Value);
    return index;
}

}  // namespace vellumix
