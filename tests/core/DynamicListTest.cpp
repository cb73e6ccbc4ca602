/*
 * Checks growable lists of plain values and of object pointers: how capacity follows the count,
 * how items shift, how contents pass between lists and through streams, and who frees stored
 * objects. Object tests store tracked items that append their id to a log in the fixture when
 * destroyed, so the log shows both the order and the number of deletions. Where a list's own
 * destructor matters, the list lives in an inner scope and the log is read after that scope ends.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "CoreTestSupport.h"
#include "core/DynamicLists.h"
#include "core/MemStream.h"
#include "core/StreamUtils.h"

namespace vellumix {
namespace {

// An item that records its own destruction, to see who frees what and in which order.
struct TTracked : TAssignObject {
    TTracked(int Id, std::vector<int>* Freed) : Id(Id), Freed(Freed) {}
    // Writes through Freed, so the vector has to outlive the object.
    ~TTracked() override { Freed->push_back(Id); }
    const char* ClassName() const override { return "TTracked"; }
    int Id;
    std::vector<int>* Freed;
};

class TTrackedList : public TTypedObjectList<TTracked> {
public:
    // This name appears in the error text that a refused Assign produces.
    const char* ClassName() const override { return "TTrackedList"; }
};

struct ObjectListTest : testing::Test {
    // A fixture member outlives the lists local to a test body, so their destructors can still log
    // here.
    std::vector<int> freed;
    // The object comes from the heap: an owning list, or the test itself, has to delete it.
    TTracked* Make(int id) { return new TTracked(id, &freed); }
    void Fill(TTrackedList& list, int n) {
        for (int i = 0; i < n; ++i) list.Add(Make(i));
    }
};

std::vector<int32_t> Values(const TTypedList<int32_t>& list) { return {list.begin(), list.end()}; }

TEST_F(ObjectListTest, SeventeenObjectsGrowTheCapacityFrom16To32) {
    TTrackedList list;
    EXPECT_EQ(list.Capacity(), 0);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(list.Add(Make(i)), i);
    EXPECT_EQ(list.Capacity(), 16);
    // The block of 16 is full, so this item forces the doubling to 32.
    list.Add(Make(16));
    EXPECT_EQ(list.Capacity(), 32);
    EXPECT_EQ(list.Count(), 17);
    for (int i = 0; i < 17; ++i) EXPECT_EQ(list[i]->Id, i);
}

TEST_F(ObjectListTest, TypedViewFollowsTheBlockWhenTheCapacityShrinks) {
    TTrackedList list;
    list.OwnsObjects = false;  // the cut items stay with the fixture
    std::vector<TTracked> items;
    // Without the reservation, emplace_back could relocate the items, and destroying the old
    // copies would log ids that nobody deleted.
    items.reserve(5);
    for (int i = 0; i < 5; ++i) items.emplace_back(i, &freed);
    // These pointers lead into the vector's own storage, so the list must never delete them. The
    // vector is also destroyed before the list, being declared later.
    for (auto& item : items) list.Add(&item);
    list.SetCapacity(2);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Capacity(), 2);
    // Shrinking may move the block, so the typed pointer must be the new address and not a stale
    // one.
    EXPECT_EQ(static_cast<void*>(list.Objects()), list.Data());
    EXPECT_EQ(list[0], &items[0]);
    EXPECT_EQ(list.Items(1), &items[1]);
    std::vector<int> seen;
    for (TTracked* item : list) seen.push_back(item->Id);
    EXPECT_EQ(seen, (std::vector<int>{0, 1}));
}

TEST(DynamicList, GrowthRule) {
    struct Case {
        int32_t GrowBy;
        int Adds;
        int32_t Capacity;
    };
    // With GrowBy 0 the capacity starts at 16 and doubles when full, so 33 items need 64. A
    // positive GrowBy adds fixed steps: with 5, the 11th item takes 10 to 15.
    const Case cases[] = {
        {0, 1, 16}, {0, 16, 16}, {0, 17, 32}, {0, 33, 64}, {0, 65, 128},
        {5, 1, 5},  {5, 5, 5},   {5, 6, 10},  {5, 11, 15}, {1, 3, 3},
    };
    for (const Case& c : cases) {
        TTypedList<int32_t> list;
        list.GrowBy = c.GrowBy;
        for (int i = 0; i < c.Adds; ++i) list.Add(i);
        EXPECT_EQ(list.Capacity(), c.Capacity) << "GrowBy " << c.GrowBy << ", " << c.Adds << " items";
        // Stops the test on a wrong count, since the loop below indexes up to Adds.
        ASSERT_EQ(list.Count(), c.Adds);
        for (int i = 0; i < c.Adds; ++i) EXPECT_EQ(list[i], i);
    }
}

TEST(DynamicList, ClearStartsGrowingAgainAt16) {
    TTypedList<int32_t> list;
    for (int i = 0; i < 40; ++i) list.Add(i);
    // Forty items had brought the capacity to 64; Clear drops the block as well as the items, so
    // growth restarts from nothing.
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Capacity(), 0);
    EXPECT_EQ(list.Data(), nullptr);
    list.Add(7);
    EXPECT_EQ(list.Capacity(), 16);
}

TEST(DynamicList, SetCountRaisesTheCapacityExactlyAndPackTrims) {
    TTypedList<int32_t> list;
    // An explicit count allocates exactly 5, not the 16 that a first Add would.
    list.SetCount(5);
    EXPECT_EQ(list.Count(), 5);
    EXPECT_EQ(list.Capacity(), 5);
    for (int i = 0; i < 5; ++i) list[i] = i * 10;
    // Lowering the count keeps the block, which leaves room for the Add below.
    list.SetCount(3);
    EXPECT_EQ(list.Capacity(), 5);
    list.Add(99);  // 3 of 5 in use: no reallocation
    EXPECT_EQ(list.Capacity(), 5);
    EXPECT_EQ(Values(list), (std::vector<int32_t>{0, 10, 20, 99}));
    list.Pack();
    EXPECT_EQ(list.Capacity(), 4);
    EXPECT_EQ(Values(list), (std::vector<int32_t>{0, 10, 20, 99}));
}

TEST(DynamicList, SetCapacityKeepsWhatFitsAndCutsTheCount) {
    TTypedList<int32_t> list;
    for (int i = 0; i < 5; ++i) list.Add(i + 1);
    list.SetCapacity(100);
    EXPECT_EQ(Values(list), (std::vector<int32_t>{1, 2, 3, 4, 5}));
    list.SetCapacity(3);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(Values(list), (std::vector<int32_t>{1, 2, 3}));
}

TEST(DynamicList, MoveItemShiftsTheItemsBetween) {
    struct Case {
        int32_t From, To;
        std::vector<int32_t> Expected;
    };
    // To is the item's index in the finished list. For 1 -> 3, taking 1 out leaves 0 2 3 4, and
    // putting it at index 3 gives 0 2 3 1 4.
    const Case cases[] = {
        {0, 4, {1, 2, 3, 4, 0}},
        {4, 0, {4, 0, 1, 2, 3}},
        {1, 3, {0, 2, 3, 1, 4}},
        {3, 1, {0, 3, 1, 2, 4}},
        {2, 2, {0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        TTypedList<int32_t> list;
        for (int i = 0; i < 5; ++i) list.Add(i);
        list.MoveItem(c.From, c.To);
        EXPECT_EQ(Values(list), c.Expected) << c.From << " -> " << c.To;
    }
}

TEST(DynamicList, DeleteShiftsDownAndKeepsTheCapacity) {
    TTypedList<int32_t> list;
    for (int i = 0; i < 4; ++i) list.Add(i);
    list.Delete(1);
    EXPECT_EQ(Values(list), (std::vector<int32_t>{0, 2, 3}));
    // Index 2 is now the last item, so nothing is left to shift.
    list.Delete(2);
    EXPECT_EQ(Values(list), (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(list.Capacity(), 16);
}

TEST(DynamicList, AssignCopiesTheItemsWithCapacityEqualToCount) {
    TTypedList<int32_t> source, target;
    for (int i = 0; i < 3; ++i) source.Add(i + 7);
    // Twenty items make the target larger than the source, so Assign must shrink it too.
    for (int i = 0; i < 20; ++i) target.Add(-1);
    target.Assign(&source);
    EXPECT_EQ(Values(target), (std::vector<int32_t>{7, 8, 9}));
    EXPECT_EQ(target.Capacity(), 3);
    EXPECT_NE(target.Data(), source.Data());
    // Self-assignment must not release the block before copying from it.
    target.Assign(&target);
    EXPECT_EQ(Values(target), (std::vector<int32_t>{7, 8, 9}));
}

TEST(DynamicList, AssignRefusesListsOfAnotherItemSize) {
    TTypedList<int32_t> ints;
    TTypedList<int64_t> longs;
    longs.Add(1);
    // Items of 4 and 8 bytes cannot share a raw copy. Both lists report the same class name, so
    // the text alone does not tell them apart.
    EXPECT_EQ(MessageOf([&] { ints.Assign(&longs); }), "Cannot assign TDynamicList to TDynamicList");
    EXPECT_EQ(ints.Count(), 0);
}

TEST(DynamicList, StreamHoldsTheCountThenTheRawItems) {
    TTypedList<int16_t> list;
    list.Add(0x0102);
    list.Add(-2);
    TMemStream stream;
    list.SaveToStream(stream);
    EXPECT_EQ(stream.Size(), 8);
    stream.Seek(0);
    uint8_t bytes[8];
    stream.Read(bytes, 8);
    // A 4-byte little-endian count of 2, then two bytes per item: 0x0102 is stored as 02 01, and
    // -2, which is 0xFFFE, as FE FF.
    const uint8_t expected[8] = {2, 0, 0, 0, 0x02, 0x01, 0xFE, 0xFF};
    EXPECT_EQ(std::memcmp(bytes, expected, 8), 0);

    TTypedList<int16_t> copy;
    // An item already present shows that loading replaces the contents instead of appending.
    copy.Add(5);
    stream.Seek(0);
    copy.LoadFromStream(stream);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy[0], 0x0102);
    EXPECT_EQ(copy[1], -2);
}

TEST(DynamicList, LoadKeepsOnlyTheItemsThatArrive) {
    TMemStream stream;
    WriteInt32(stream, 1000000000);  // a damaged count far beyond the data
    for (int32_t i = 0; i < 3; ++i) WriteInt32(stream, i + 1);
    WriteInt16(stream, 9);  // half an item
    stream.Seek(0);
    // A non-strict stream returns short reads instead of throwing, so the loader itself has to
    // notice where the data ends.
    stream.SetStrict(false);
    TTypedList<int32_t> list;
    list.LoadFromStream(stream);
    EXPECT_EQ(Values(list), (std::vector<int32_t>{1, 2, 3}));
    // At most 64 KiB of 4-byte items: memory must follow the data that arrives, as trusting the
    // count would ask for 4 GB.
    EXPECT_LE(list.Capacity(), 65536 / 4);
}

TEST(DynamicList, LoadWithoutACountLeavesTheListEmpty) {
    TMemStream stream;
    // Two bytes cannot fill the 4-byte count, and the item added below must not survive the failed
    // load.
    WriteInt16(stream, 1);
    stream.Seek(0);
    stream.SetStrict(false);
    TTypedList<int32_t> list;
    list.Add(4);
    list.LoadFromStream(stream);
    EXPECT_EQ(list.Count(), 0);
}

TEST(DynamicList, StrictStreamReportsMissingItems) {
    TMemStream stream;
    WriteInt32(stream, 4);
    WriteInt32(stream, 1);
    stream.Seek(0);
    // The stream is left strict: four items are announced but one is there, so the short read
    // throws.
    TTypedList<int32_t> list;
    EXPECT_THROW(list.LoadFromStream(stream), EInOutError);
}

TEST_F(ObjectListTest, InsertPlacesTheObjectAndShiftsTheRest) {
    TTrackedList list;
    Fill(list, 3);
    list.Insert(0, Make(10));
    list.Insert(2, Make(11));
    // An index equal to Count is valid and appends.
    list.Insert(list.Count(), Make(12));
    std::vector<int> ids;
    for (TTracked* item : list) ids.push_back(item->Id);
    EXPECT_EQ(ids, (std::vector<int>{10, 0, 11, 1, 2, 12}));
    EXPECT_EQ(list.IndexOf(list[3]), 3);
    // Never added to the list, so the search must run to the end and return -1.
    TTracked stranger(99, &freed);
    EXPECT_EQ(list.IndexOf(&stranger), -1);
}

TEST_F(ObjectListTest, OwningListFreesEachObjectOnceFirstToLast) {
    {
        TTrackedList list;
        Fill(list, 4);
        list.Delete(1);
        EXPECT_EQ(freed, (std::vector<int>{1}));
        EXPECT_EQ(list.Count(), 3);
        EXPECT_EQ(list[1]->Id, 2);
        list.Clear();
        // Id 1 went with Delete; Clear then frees the remaining 0, 2 and 3 in list order without
        // repeating it.
        EXPECT_EQ(freed, (std::vector<int>{1, 0, 2, 3}));
        EXPECT_EQ(list.Count(), 0);
        list.Add(Make(5));
        list.Add(Make(6));
    }
    EXPECT_EQ(freed, (std::vector<int>{1, 0, 2, 3, 5, 6}));
}

TEST_F(ObjectListTest, NonOwningListOnlyForgetsItsObjects) {
    TTrackedList owner;
    Fill(owner, 3);
    {
        TTrackedList view;
        view.OwnsObjects = false;
        for (TTracked* item : owner) view.Add(item);
        view.Delete(0);
        view.Clear();
        // Leaves one item in the view, so that its destructor is tested as well as Delete and
        // Clear.
        view.Add(owner[2]);
    }
    EXPECT_TRUE(freed.empty());
    EXPECT_EQ(owner[0]->Id, 0);
}

TEST_F(ObjectListTest, ExtractHandsTheObjectOver) {
    TTrackedList list;
    Fill(list, 3);
    // Extract removes the item without freeing it, so ownership passes to the caller, who deletes
    // it at the end.
    TTracked* taken = list.Extract(1);
    EXPECT_EQ(taken->Id, 1);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list[1]->Id, 2);
    list.Clear();
    EXPECT_EQ(freed, (std::vector<int>{0, 2}));
    delete taken;
}

TEST_F(ObjectListTest, OnlyANonOwningListTakesAnotherListsReferences) {
    TTrackedList owner;
    Fill(owner, 2);
    TTrackedList view;
    view.OwnsObjects = false;
    view.Assign(&owner);
    ASSERT_EQ(view.Count(), 2);
    EXPECT_EQ(view[1], owner[1]);

    TTrackedList second;
    // A list owns its objects by default, and two owners would delete the same objects twice.
    EXPECT_EQ(MessageOf([&] { second.Assign(&owner); }), "Cannot assign TTrackedList to TTrackedList");
    EXPECT_EQ(second.Count(), 0);

    // The items are pointers too, but nothing says that they point to objects, so matching item
    // size is not enough. The refused call must leave the view's two items in place.
    TTypedList<void*> pointers;
    pointers.Add(nullptr);
    EXPECT_THROW(view.Assign(&pointers), Exception);
    EXPECT_EQ(view.Count(), 2);
}

TEST_F(ObjectListTest, ReferencesAreNotStreamed) {
    TTrackedList list;
    Fill(list, 2);
    TMemStream stream;
    list.SaveToStream(stream);
    EXPECT_EQ(stream.Size(), 0);
    // Bytes that look like a count and a reference must never become an owned object.
    WriteInt32(stream, 1);
    // Two 4-byte values after the count supply enough bytes for one 8-byte pointer.
    WriteInt32(stream, 0x12345678);
    WriteInt32(stream, 0x12345678);
    stream.Seek(0);
    list.LoadFromStream(stream);
    // Loading leaves the list as it was, with its two own objects still in place.
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list[1]->Id, 1);
}

}  // namespace
}  // namespace vellumix
