/*
 * Tests the string lists: TOpenStringList, which pairs each string with an optional object
 * reference, TStringObjectList, which owns those objects, and TStringIntegerList, which attaches
 * numbers. Much depends on two settings made before items are added: whether the list is sorted,
 * and what Duplicates says about equal strings. Sorting changes how Add, IndexOf and Find work and
 * rules out calls that could break the order. The tests compare whole contents through Strings,
 * and the owning lists are judged by the order in which TNote objects report their destruction.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#include "CoreTestSupport.h"
#include "core/MemStream.h"
#include "core/StringLists.h"

namespace vellumix {
namespace {

std::vector<std::string> Strings(const TOpenStringList& list) {
    std::vector<std::string> result;
    for (int32_t i = 0; i < list.Count(); ++i) result.push_back(list[i]);
    return result;
}

// Goes through Add, so a sorted list puts the strings in order and applies its duplicate rule.
void Fill(TOpenStringList& list, std::initializer_list<const char*> strings) {
    for (const char* s : strings) list.Add(s);
}

TEST(StringList, SortedListIgnoresASecondEqualString) {
    TOpenStringList list;
    list.SetSorted(true);
    Fill(list, {"a", "c"});
    const int32_t first = list.Add("b");
    // Ignoring is the default for duplicates. Nothing is inserted, and the result is the index of
    // the item already there.
    const int32_t second = list.Add("b");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(Strings(list), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(StringList, AcceptedDuplicateGoesBeforeTheEqualItems) {
    int older = 0, newer = 0;
    TOpenStringList list;
    list.SetSorted(true);
    list.Duplicates = dupAccept;
    Fill(list, {"a", "c"});
    list.AddObject("b", &older);
    list.AddObject("b", &older);
    // The new item goes to index 1, in front of the two older ones, which move to 2 and 3. The
    // references tell the equal strings apart.
    EXPECT_EQ(list.AddObject("b", &newer), 1);
    EXPECT_EQ(Strings(list), (std::vector<std::string>{"a", "b", "b", "b", "c"}));
    EXPECT_EQ(list.Objects(1), &newer);
    EXPECT_EQ(list.Objects(3), &older);
}

TEST(StringList, DuplicateErrorLeavesTheListUnchanged) {
    TOpenStringList list;
    list.SetSorted(true);
    list.Duplicates = dupError;
    Fill(list, {"x", "y"});
    EXPECT_EQ(MessageOf<EListError>([&] { list.Add("x"); }), "String list does not allow duplicates");
    // The check has to come before any change, or a refused string would leave a trace.
    EXPECT_EQ(Strings(list), (std::vector<std::string>{"x", "y"}));
}

TEST(StringList, SortedListUsesByteOrder) {
    TOpenStringList list;
    Fill(list, {"a", "B", "\xE9", "c", "A", "b"});
    // Sorts the items already present. Bytes compare as unsigned values, so capitals precede small
    // letters and 0xE9 comes last; as a signed char it would be negative and come first.
    list.SetSorted(true);
    EXPECT_EQ(Strings(list), (std::vector<std::string>{"A", "B", "a", "b", "c", "\xE9"}));
    list.Add("C");
    EXPECT_EQ(list.IndexOf("C"), 2);
    // Switching sorting off keeps the order.
    list.SetSorted(false);
    list.Add("0");
    // Once unsorted, Add appends, although "0" is a smaller byte than "A".
    EXPECT_EQ(list[list.Count() - 1], "0");
    EXPECT_EQ(list[0], "A");
}

TEST(StringList, OnlyUnsortedIndexOfIgnoresCase) {
    TOpenStringList list;
    Fill(list, {"xyz", "abc", "\xE9t\xE9"});
    EXPECT_EQ(list.IndexOf("ABC"), 1);
    // In Latin-1, 0xE9 and 0xC9 are the small and capital form of one letter, so the case rule
    // reaches beyond ASCII.
    EXPECT_EQ(list.IndexOf("\xC9T\xC9"), 2);
    EXPECT_EQ(list.IndexOf("ab"), -1);
    list.SetSorted(true);
    // A sorted list is searched in its byte order, where "ABC" and "abc" are different strings.
    // Turning on sorting can therefore make a lookup fail that worked before.
    EXPECT_EQ(list.IndexOf("ABC"), -1);
    EXPECT_EQ(list.IndexOf("abc"), 0);
}

TEST(StringList, FindGivesTheMatchOrTheInsertionPlace) {
    struct Case {
        std::string S;
        bool Found;
        int32_t Index;
    };
    // The sorted list is a, c, x. A string that is not found gets the index where it would be
    // inserted, so "m" gives 2 and "z" gives 3, which equals the count.
    const Case cases[] = {{"m", false, 2}, {"a", true, 0}, {"c", true, 1}, {"x", true, 2}, {"z", false, 3}, {"0", false, 0}, {"", false, 0}};
    TOpenStringList list;
    list.SetSorted(true);
    Fill(list, {"x", "a", "c"});
    for (const Case& c : cases) {
        int32_t index = -1;
        EXPECT_EQ(list.Find(c.S, index), c.Found) << c.S;
        EXPECT_EQ(index, c.Index) << c.S;
    }
    TOpenStringList empty;
    int32_t index = -1;
    EXPECT_FALSE(empty.Find("a", index));
    EXPECT_EQ(index, 0);
}

TEST(StringList, FindAmongDuplicatesStopsAtTheFirstMatchUnlessAccepting) {
    TOpenStringList list;
    list.SetSorted(true);
    list.Duplicates = dupAccept;
    Fill(list, {"a", "b", "b", "b", "c"});
    int32_t index = -1;
    EXPECT_TRUE(list.Find("b", index));
    EXPECT_EQ(index, 1);
    // Ignoring duplicates, the search ends where it first hit an equal item.
    list.Duplicates = dupIgnore;
    EXPECT_TRUE(list.Find("b", index));
    // Of the indexes 0 to 4 the middle one is 2, and it already holds "b", so the search stops
    // there. When duplicates are accepted it goes on to the leftmost match at 1.
    EXPECT_EQ(index, 2);
}

// Compares the second item with the first, which turns the order round: for "a" and "c" the result
// is positive, so "a" belongs after "c".
int Reverse(TOpenStringList& List, int32_t Index1, int32_t Index2) { return List[Index2].compare(List[Index1]); }

TEST(StringList, CustomSortOnASortedListChangesNothing) {
    TOpenStringList list;
    Fill(list, {"b", "a", "c"});
    list.SetSorted(true);
    // Any other order would break the searches that rely on byte order, so the call is passed over
    // without an error.
    list.CustomSort(Reverse);
    EXPECT_EQ(Strings(list), (std::vector<std::string>{"a", "b", "c"}));
    list.SetSorted(false);
    list.CustomSort(Reverse);
    EXPECT_EQ(Strings(list), (std::vector<std::string>{"c", "b", "a"}));
}

TEST(StringList, SortKeepsEachReferenceWithItsString) {
    std::mt19937 random(7);
    // The sizes start at the smallest list that can be out of order and go up to one where the few
    // distinct strings must repeat many times. The fixed seed gives the same lists on every run.
    for (int size : {2, 3, 5, 16, 17, 100, 1000}) {
        TOpenStringList list;
        std::vector<std::string> expected;
        for (int i = 0; i < size; ++i) {
            // Few distinct values, so that many items equal the pivot.
            std::string s(1 + random() % 3, static_cast<char>('a' + random() % 4));
            expected.push_back(s);
            // The reference is a number in disguise and is never dereferenced. It is made from the
            // length and the first letter, which together determine the string: "bb" gives 2 * 100
            // + 98 = 298. After sorting, the number can be worked out again from the string beside
            // it.
            list.AddObject(s, reinterpret_cast<void*>(static_cast<intptr_t>(s.size() * 100 + s[0])));
        }
        list.Sort();
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Strings(list), expected) << size << " items";
        for (int32_t i = 0; i < list.Count(); ++i)
            EXPECT_EQ(reinterpret_cast<intptr_t>(list.Objects(i)), static_cast<intptr_t>(list[i].size() * 100 + list[i][0]));
    }
}

TEST(StringList, IndexErrorsNameTheIndex) {
    TOpenStringList list;
    Fill(list, {"a", "b", "c", "d", "e"});
    int object = 0;
    // With five items, index 5 is already out of range for these calls except Insert, which
    // accepts it as the place behind the last item and so first fails at 6. Exchange must name
    // whichever of its two indexes is wrong.
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[&] { list.Delete(5); }, "List index out of bounds (5)"},
        {[&] { list.Delete(-1); }, "List index out of bounds (-1)"},
        {[&] { list.Get(5); }, "List index out of bounds (5)"},
        {[&] { list.GetObject(7); }, "List index out of bounds (7)"},
        {[&] { list.Put(5, "x"); }, "List index out of bounds (5)"},
        {[&] { list.PutObject(-2, &object); }, "List index out of bounds (-2)"},
        {[&] { list.Exchange(0, 5); }, "List index out of bounds (5)"},
        {[&] { list.Exchange(6, 0); }, "List index out of bounds (6)"},
        {[&] { list.Insert(6, "x"); }, "List index out of bounds (6)"},
        {[&] { list.Insert(-1, "x"); }, "List index out of bounds (-1)"},
        {[&] { list.Names(5); }, "List index out of bounds (5)"},
    };
    for (const auto& [action, message] : cases) EXPECT_EQ(MessageOf<EListError>(action), message);
    // None of the refused calls may have changed anything on the way.
    EXPECT_EQ(Strings(list), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    list.Insert(5, "f");
    EXPECT_EQ(list[5], "f");
}

TEST(StringList, SortedListRefusesInsertAndPut) {
    TOpenStringList list;
    list.SetSorted(true);
    Fill(list, {"a", "b"});
    EXPECT_EQ(MessageOf<EListError>([&] { list.Insert(0, "x"); }), "Operation not allowed on sorted string list");
    EXPECT_EQ(MessageOf<EListError>([&] { list.Put(0, "x"); }), "Operation not allowed on sorted string list");
    // The sorting rule is checked before the index.
    EXPECT_EQ(MessageOf<EListError>([&] { list.Put(9, "x"); }), "Operation not allowed on sorted string list");
    // "a" has no equals sign and so no name; the call would have to add a new item "a=1". It is
    // refused like Insert and Put.
    EXPECT_EQ(MessageOf<EListError>([&] { list.SetValues("a", "1"); }), "Operation not allowed on sorted string list");
    EXPECT_EQ(Strings(list), (std::vector<std::string>{"a", "b"}));
}

TEST(StringList, GrowthRule) {
    TOpenStringList list;
    std::vector<int32_t> capacities;
    for (int i = 0; i < 120; ++i) {
        list.Add("x");
        // Records a capacity only when it changes, so the list shows the steps and not the 120
        // additions.
        if (capacities.empty() || capacities.back() != list.Capacity()) capacities.push_back(list.Capacity());
    }
    // Small lists grow by 4 up to 12, then by 16 up to 76, and from there by a quarter, rounded
    // down: 76 + 19 = 95, 95 + 23 = 118, 118 + 29 = 147.
    EXPECT_EQ(capacities, (std::vector<int32_t>{4, 8, 12, 28, 44, 60, 76, 95, 118, 147}));
}

TEST(StringList, SetCountAppendsEmptyItemsAndDeletesFromTheEnd) {
    TOpenStringList list;
    list.Add("a");
    list.SetCount(10);
    EXPECT_EQ(list.Count(), 10);
    // Setting the count reserves exactly what is asked for, without the extra room that Add would
    // leave.
    EXPECT_EQ(list.Capacity(), 10);
    EXPECT_EQ(list[9], "");
    EXPECT_EQ(list.Objects(9), nullptr);
    list.SetCount(2);
    EXPECT_EQ(Strings(list), (std::vector<std::string>{"a", ""}));
    // Dropping items keeps the memory; Clear, further down, gives it up.
    EXPECT_EQ(list.Capacity(), 10);
    list.SetCapacity(1);  // never below the count
    EXPECT_EQ(list.Capacity(), 2);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Capacity(), 0);
}

TEST(StringList, ExchangeSwapsStringsAndReferences) {
    int one = 1, two = 2;
    TOpenStringList list;
    list.AddObject("one", &one);
    list.AddObject("two", &two);
    list.Exchange(0, 1);
    EXPECT_EQ(list[0], "two");
    EXPECT_EQ(list.Objects(0), &two);
    EXPECT_EQ(list.Objects(1), &one);
    EXPECT_EQ(list.IndexOfObject(&one), 1);
    // Both items carry a reference, so there is no null to find.
    EXPECT_EQ(list.IndexOfObject(nullptr), -1);
}

TEST(StringList, TextEndsEveryLineWithCarriageReturnAndLineFeed) {
    TOpenStringList list;
    EXPECT_EQ(list.Text(), "");
    Fill(list, {"a", "", "b c"});
    // The last line gets its ending too, and an empty string still shows as a line of its own.
    // This is what lets SetText restore the same items.
    EXPECT_EQ(list.Text(), "a\r\n\r\nb c\r\n");
}

TEST(StringList, SetTextSplitsAtEveryKindOfLineBreak) {
    struct Case {
        std::string Text;
        std::vector<std::string> Lines;
    };
    // CR followed by LF is one break, but LF followed by CR is two, so "a\n\rb" has an empty line
    // in the middle. A break at the very end closes the last line and does not start another.
    const Case cases[] = {
        {"one\r\ntwo\nthree\rfour", {"one", "two", "three", "four"}},
        {"a\n\rb", {"a", "", "b"}},
        {"a\r\n", {"a"}},
        {"\r\n", {""}},
        {"a\n\n", {"a", ""}},
        {"", {}},
    };
    for (const Case& c : cases) {
        TOpenStringList list;
        // The old item must be gone in every case, even when the new text is empty.
        list.Add("old");
        list.SetText(c.Text);
        EXPECT_EQ(Strings(list), c.Lines);
    }
}

TEST(StringList, LinesRoundTripThroughAStream) {
    TOpenStringList list;
    Fill(list, {"first", "second \xE9", ""});
    TMemStream stream;
    list.SaveToStream(stream);
    EXPECT_EQ(stream.Size(), static_cast<int32_t>(list.Text().size()));
    stream.Seek(0);
    TOpenStringList copy;
    copy.LoadFromStream(stream);
    // The empty last string survives because it is written as a bare line ending.
    EXPECT_EQ(Strings(copy), Strings(list));
    EXPECT_TRUE(stream.Strict);
}

class StringListFile : public TempFolderTest {};

TEST_F(StringListFile, SavesAndLoadsLines) {
    TOpenStringList list;
    Fill(list, {"alpha", "", "\xE9t\xE9"});
    const std::string path = PathOf("lines.txt");
    list.SaveToFile(path);
    EXPECT_EQ(FileContents(path), "alpha\r\n\r\n\xE9t\xE9\r\n");

    MakeFile(path, "one\ntwo\r\nthree");
    // Loading replaces the three strings saved above and accepts mixed line endings.
    list.LoadFromFile(path);
    EXPECT_EQ(Strings(list), (std::vector<std::string>{"one", "two", "three"}));
}

TEST(StringList, NameValueLookups) {
    TOpenStringList list;
    Fill(list, {"Width=10", "color=red", "plain", "empty=", "a=b=c"});
    EXPECT_EQ(list.Names(0), "Width");
    EXPECT_EQ(list.Names(2), "");
    // The name ends at the first equals sign; later ones belong to the value.
    EXPECT_EQ(list.ValueFromIndex(4), "b=c");
    EXPECT_EQ(list.IndexOfName("WIDTH"), 0);
    EXPECT_EQ(list.IndexOfName("plain"), -1);
    EXPECT_EQ(list.Values("COLOR"), "red");
    EXPECT_EQ(list.Values("missing"), "");
    EXPECT_EQ(list.Values("a"), "b=c");

    list.SetValues("Color", "blue");
    // The name is matched without regard to case, but the item is rewritten with the spelling
    // given in the call.
    EXPECT_EQ(list[1], "Color=blue");
    list.SetValues("new", "1");
    EXPECT_EQ(list[5], "new=1");
    // An empty value removes the item, taking the count from six back to five. For an unknown
    // name, as below, it adds nothing.
    list.SetValues("width", "");
    EXPECT_EQ(list.IndexOfName("width"), -1);
    EXPECT_EQ(list.Count(), 5);
    list.SetValues("never", "");
    EXPECT_EQ(list.Count(), 5);
}

TEST(StringList, AssignAddsTheSourceItemsThroughTheTargetsRules) {
    int marker = 0;
    TOpenStringList source;
    Fill(source, {"b", "a", "b"});
    source.PutObject(1, &marker);
    TOpenStringList target;
    target.SetSorted(true);
    target.Add("old");
    // Clears the target first, so "old" goes, and then adds item by item: the second "b" is
    // dropped as a duplicate, and the marker moves with "a" from index 1 to 0.
    target.Assign(&source);
    EXPECT_EQ(Strings(target), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(target.Objects(0), &marker);

    TOpenStringList plain;
    plain.Assign(&source);
    EXPECT_EQ(Strings(plain), (std::vector<std::string>{"b", "a", "b"}));
    // Assigning a list to itself must not clear it before its items have been read.
    plain.Assign(&plain);
    EXPECT_EQ(Strings(plain), (std::vector<std::string>{"b", "a", "b"}));
}

// An attached object that records its destruction.
struct TNote {
    TNote(int Id, std::vector<int>* Freed) : Id(Id), Freed(Freed) {}
    ~TNote() { Freed->push_back(Id); }
    int Id;
    std::vector<int>* Freed;
};

struct StringObjectListTest : testing::Test {
    // Belongs to the fixture and so outlives the lists in the test bodies, whose last objects
    // write to it while being destroyed.
    std::vector<int> freed;
    // The caller gets a bare pointer and must hand it to an owning list, which then deletes it.
    TNote* Make(int id) { return new TNote(id, &freed); }
};

TEST_F(StringObjectListTest, OwnedObjectsAreFreedExactlyOnce) {
    {
        // The inner block ends the list's life before the last check, so that objects freed by the
        // destructor are counted as well.
        TStringObjectList<TNote> list;
        for (int i = 0; i < 5; ++i) list.AddObject(std::string(1, static_cast<char>('a' + i)), Make(i));
        list.Delete(1);
        EXPECT_EQ(freed, (std::vector<int>{1}));
        list.PutObject(0, Make(10));  // replacing frees the old object
        EXPECT_EQ(freed, (std::vector<int>{1, 0}));
        list.PutObject(0, list.Objects(0));  // the same object stays
        EXPECT_EQ(freed, (std::vector<int>{1, 0}));
        list.SetCount(2);  // drops d and e from the end
        EXPECT_EQ(freed, (std::vector<int>{1, 0, 4, 3}));
        list.Clear();
        // Clear frees from the front, object 10 at index 0 and then 2, whereas SetCount dropped
        // its items from the back.
        EXPECT_EQ(freed, (std::vector<int>{1, 0, 4, 3, 10, 2}));
        list.AddObject("z", Make(20));
        // An item without an object must pass through destruction unharmed and leave no entry.
        list.Add("no object");
    }
    EXPECT_EQ(freed, (std::vector<int>{1, 0, 4, 3, 10, 2, 20}));
}

TEST_F(StringObjectListTest, IgnoredDuplicateTakesTheNewObject) {
    TStringObjectList<TNote> list;
    list.SetSorted(true);
    list.AddObject("pi", Make(1));
    // The string is already there and is not added again, but the list has taken charge of the new
    // object. It therefore replaces the old one, which is freed; otherwise one of the two would
    // have no owner.
    EXPECT_EQ(list.AddObject("pi", Make(2)), 0);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Objects(0)->Id, 2);
    EXPECT_EQ(freed, (std::vector<int>{1}));
}

TEST_F(StringObjectListTest, FailedDeleteFreesNothing) {
    TStringObjectList<TNote> list;
    list.AddObject("a", Make(1));
    EXPECT_EQ(MessageOf<EListError>([&] { list.Delete(1); }), "List index out of bounds (1)");
    // The index must be checked before any object is released.
    EXPECT_TRUE(freed.empty());
}

TEST_F(StringObjectListTest, NeverSharesAnotherListsObjects) {
    TStringObjectList<TNote> owner;
    owner.AddObject("a", Make(1));
    TStringObjectList<TNote> second;
    // Copying the references would give the object two owners, and both would delete it. The whole
    // assignment is refused, and the target stays empty.
    EXPECT_EQ(MessageOf([&] { second.Assign(&owner); }), "Cannot assign TStringObjectList to TStringObjectList");
    EXPECT_EQ(second.Count(), 0);
}

TEST(StringIntegerList, ValuesTravelWithTheirStrings) {
    TStringIntegerList list;
    list.SetSorted(true);
    EXPECT_EQ(list.AddValue("m", -7), 0);
    // "c" sorts before "m" and pushes it to index 1, and its value must move along.
    EXPECT_EQ(list.AddValue("c", 2147483647), 0);
    // The lowest 32-bit number is written as a difference because 2147483648 does not fit an int.
    // Both ends of the range must come back unchanged.
    EXPECT_EQ(list.AddValue("x", -2147483647 - 1), 2);
    EXPECT_EQ(list.GetValue(0), 2147483647);
    EXPECT_EQ(list.GetValue(1), -7);
    EXPECT_EQ(list.GetValue(2), -2147483647 - 1);
    list.SetValue(1, 42);
    EXPECT_EQ(list.GetValue(list.IndexOf("m")), 42);
    EXPECT_EQ(MessageOf<EListError>([&] { list.GetValue(3); }), "List index out of bounds (3)");
    EXPECT_EQ(MessageOf<EListError>([&] { list.SetValue(-1, 0); }), "List index out of bounds (-1)");
}

}  // namespace
}  // namespace vellumix
