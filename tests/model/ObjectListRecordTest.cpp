/*
 * Checks the byte records that object lists, layers and selections are saved to and read from.
 * Expected bytes are built by hand with TBytes and compared with what saving produces, or are put
 * into a memory stream and read. A layer's record is a 32-bit tag, a 16-bit count and the entries
 * in list order, while the body read through TBaseObjectList starts at the count. Glue is stored
 * as an index into the connector's own list, so the tests follow these indices through appending,
 * nesting, selecting and reads that fail halfway.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <vector>

#include "DiagramFileTestSupport.h"
#include "core/CoreTestSupport.h"
#include "model/DiagramFile.h"
#include "model/Document.h"

namespace vellumix {
namespace {

using test::Contents;
using test::Fill;
using test::TBytes;
using test::TRecordConnector;
using test::TRecordGroup;
using test::TTestBox;

// Boxes with link points at their top-left and bottom-right corners.
TTestBox* AddBox(TBaseObjectList& List, const TRect& Bounds, const std::string& Name = "", bool Selected = false) {
    auto* box = new TTestBox(Bounds);
    box->Name = Name;
    box->LinkPoints = {{0, 0}, {1, 1}};
    box->Selected = Selected;
    List.Add(box);
    return box;
}

// The connector comes back unglued. It is put into the list first because glue is expressed as an
// index within that list; callers link it afterwards.
TRecordConnector* AddConnector(TBaseObjectList& List, bool Selected = false) {
    auto* connector = new TRecordConnector;
    connector->Selected = Selected;
    List.Add(connector);
    return connector;
}

class ListRecordTest : public ::testing::Test {
protected:
    void SetUp() override { test::RegisterRecordTestClasses(); }
};

TEST_F(ListRecordTest, LayerRecordHoldsTagCountAndEntriesInListOrderAndReadsBack) {
    TDiagramLayer layer;
    layer.LayerTag = 7;
    TTestBox* box = AddBox(layer, {10, 20, 30, 40}, "A");
    TRecordConnector* connector = AddConnector(layer);
    // The start is never glued and stays at (0, 0), which is why the expected record holds the
    // bounds {0, 0, 30, 40} and the target index -1 for it.
    connector->LinkTo(1, box, 1);  // the end to the bottom-right corner (30, 40)

    TMemStream stream;
    layer.SaveToStream(stream);
    EXPECT_EQ(Contents(stream),
              TBytes().I32(7).U16(2).Box("A", 10, 20, 30, 40).Connector({0, 0, 30, 40}, -1, 0, 0, 1).Str());

    TDiagramLayer copy;
    // This box must be gone after reading: a layer's LoadFromStream replaces the contents, so the
    // count below is 2 and not 3.
    AddBox(copy, {1, 1, 2, 2}, "replaced");
    copy.LoadFromStream(stream);
    EXPECT_EQ(copy.LayerTag, 7);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy[0]->Name, "A");
    EXPECT_EQ(copy[0]->Bounds, (TRect{10, 20, 30, 40}));
    EXPECT_EQ(copy[0]->Owner, &copy);
    auto* glued = dynamic_cast<TRecordConnector*>(copy[1]);
    ASSERT_NE(glued, nullptr);
    EXPECT_EQ(glued->Target[0], nullptr);
    EXPECT_EQ(glued->Target[1], copy[0]);
    EXPECT_EQ(glued->TargetPoint[1], 1);
    // Reading restores both directions of the glue: the connector knows its target, and the box
    // lists the connector among its links.
    EXPECT_EQ(copy[0]->Links, std::vector<TBaseObject*>{glued});
}

// One connector read behind some boxes into a list that may already hold objects. A stored index
// is raised by ObjectsBefore and stays glued if the result is below the new count; otherwise that
// end becomes -1.
struct TShiftCase {
    const char* Name;
    int32_t ObjectsBefore;
    int32_t BoxesInRecord;
    int32_t StartTarget;  // as stored in the record
    int32_t EndTarget;
    int32_t StartExpected;  // index in the list after reading, -1 unglued
    int32_t EndExpected;
};

// GoogleTest finds this function through the argument's namespace and prints the case name in
// failure messages instead of the raw bytes of the struct.
void PrintTo(const TShiftCase& c, std::ostream* os) { *os << c.Name; }

class ListBodyShift : public ListRecordTest, public ::testing::WithParamInterface<TShiftCase> {};

TEST_P(ListBodyShift, StoredTargetsCountFromTheObjectsAlreadyInTheList) {
    const TShiftCase& c = GetParam();
    TDiagramLayer layer;
    for (int32_t i = 0; i < c.ObjectsBefore; ++i) AddBox(layer, {i, i, i + 10, i + 10});
    TBytes record;
    // The count covers the boxes and the connector that follows them.
    record.U16(static_cast<uint16_t>(c.BoxesInRecord + 1));
    for (int32_t i = 0; i < c.BoxesInRecord; ++i) record.Box("", 0, 0, 100, 100);
    record.Connector({}, c.StartTarget, 0, c.EndTarget, 1);
    TMemStream stream;
    Fill(stream, record);

    // The qualified call bypasses the layer's own override. The base version expects no layer tag
    // in front of the count, and it appends to the list instead of replacing it.
    layer.TBaseObjectList::LoadFromStream(stream, DiagramFileVersion);

    ASSERT_EQ(layer.Count(), c.ObjectsBefore + c.BoxesInRecord + 1);
    auto* connector = dynamic_cast<TRecordConnector*>(layer[layer.Count() - 1]);
    ASSERT_NE(connector, nullptr);
    const int32_t expected[2] = {c.StartExpected, c.EndExpected};
    // Index and pointer are checked together, since an end that is unglued must lose both.
    for (int end = 0; end < 2; ++end) {
        EXPECT_EQ(connector->TargetIndex[end], expected[end]) << "end " << end;
        EXPECT_EQ(connector->Target[end], expected[end] < 0 ? nullptr : layer[expected[end]]) << "end " << end;
    }
}

// In BothEndsShifted, five objects are present, so the stored targets 1 and 0 become 6 and 5. In
// TargetAtCountUnglues, the list ends with 5 + 1 + 1 = 7 objects and the stored 2 becomes 7, one
// past the last index, so the start is unglued while the end still lands on 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListBodyShift,
    ::testing::Values(TShiftCase{"IntoEmptyList", 0, 1, 0, -1, 0, -1},
                      TShiftCase{"AfterFiveObjects", 5, 1, 0, -1, 5, -1},
                      TShiftCase{"BothEndsShifted", 5, 2, 1, 0, 6, 5},
                      TShiftCase{"TargetAtCountUnglues", 5, 1, 2, 0, -1, 5},
                      TShiftCase{"TargetSevenOfFiveUnglues", 0, 4, 7, -1, -1, -1}),
    [](const auto& info) { return std::string(info.param.Name); });

class UnknownTypeCode : public ListRecordTest, public ::testing::WithParamInterface<uint8_t> {};

TEST_P(UnknownTypeCode, IsInvalidDiagramAndKeepsTheObjectsReadWithTheirGlue) {
    TMemStream stream;
    // Four entries are announced, but the third starts with the bad type code. By then a box and a
    // connector have been read; the connector's start refers to that box and its end to index 5,
    // which lies past both.
    Fill(stream, TBytes().U16(4).Box("kept", 0, 0, 10, 10).Connector({}, 0, 0, 5, 1).Byte(GetParam()).Str("x"));
    TDiagramLayer layer;

    EXPECT_EQ(MessageOf<EDiagramFile>([&] { layer.TBaseObjectList::LoadFromStream(stream, 12); }),
              "Invalid diagram");

    ASSERT_EQ(layer.Count(), 2);
    EXPECT_EQ(layer[0]->Name, "kept");
    auto* connector = dynamic_cast<TRecordConnector*>(layer[1]);
    ASSERT_NE(connector, nullptr);
    EXPECT_EQ(connector->Target[0], layer[0]);
    // The end's target never arrived.
    EXPECT_EQ(connector->TargetIndex[1], -1);
    EXPECT_EQ(connector->Target[1], nullptr);
}

// 13 follows the last code this program writes; 255 is the property bag's, never stored.
INSTANTIATE_TEST_SUITE_P(Codes, UnknownTypeCode, ::testing::Values(0, 13, 255));

// The announced count is not checked against the stream's length up front. The one box that is
// there is read and stays in the layer, and the error comes when the second entry is due.
TEST_F(ListRecordTest, ACountBeyondTheRecordReadsWhatArrivesThenFailsShort) {
    TMemStream stream;
    Fill(stream, TBytes().U16(65535).Box("only", 0, 0, 1, 1));
    TDiagramLayer layer;
    // The stream's own short-read error.
    EXPECT_EQ(MessageOf([&] { layer.TBaseObjectList::LoadFromStream(stream, 12); }),
              "Error reading from stream - TMemStream");
    ASSERT_EQ(layer.Count(), 1);
    EXPECT_EQ(layer[0]->Name, "only");
}

TEST_F(ListRecordTest, ACountRecordsCannotCarryIsRefusedBeforeWriting) {
    TDiagramLayer layer;
    // The loop includes its upper bound, so the layer gets one object more than a 16-bit count can
    // express: 65536 instead of 65535.
    for (int32_t i = 0; i <= MaxRecordCount; ++i) layer.Add(new TTestBox);
    TMemStream stream;
    EXPECT_EQ(MessageOf<EDiagramFile>([&] { layer.SaveToStream(stream); }),
              "Too many items for a diagram record: 65536");
    layer.Delete(0);
    layer.SaveToStream(stream);
    // Skips the 32-bit layer tag to reach the count.
    stream.Seek(4);
    EXPECT_EQ(ReadUInt16(stream), 65535);
}

TEST_F(ListRecordTest, GroupMemberListsAreBodiesOfTheirOwnNestedInTheLayer) {
    TDiagramLayer layer;
    auto* outer = new TRecordGroup;
    layer.Add(outer);
    auto* inner = new TRecordGroup;
    outer->Members.Add(inner);
    TTestBox* member = AddBox(inner->Members, {0, 0, 8, 8}, "member");
    TRecordConnector* connector = AddConnector(inner->Members);
    // The stored index is 0, the member's place in the inner group's list, regardless of where the
    // groups themselves stand.
    connector->LinkTo(0, member, 1);
    // An entry behind the group shows that reading carries on in the layer at the right byte once
    // the nested bodies are done.
    AddBox(layer, {0, 0, 1, 1});

    TMemStream stream;
    layer.SaveToStream(stream);
    stream.Seek(0);
    TDiagramLayer copy;
    copy.LoadFromStream(stream);

    EXPECT_EQ(TBaseObjectList::ReadingDepth(), 0);
    ASSERT_EQ(copy.Count(), 2);
    auto* outerCopy = dynamic_cast<TRecordGroup*>(copy[0]);
    ASSERT_NE(outerCopy, nullptr);
    // The depth counts the lists being read around an object: the outer group sits in the layer's
    // list, the inner one a level further down.
    EXPECT_EQ(outerCopy->SeenDepth, 1);
    ASSERT_EQ(outerCopy->Members.Count(), 1);
    auto* innerCopy = dynamic_cast<TRecordGroup*>(outerCopy->Members[0]);
    ASSERT_NE(innerCopy, nullptr);
    EXPECT_EQ(innerCopy->SeenDepth, 2);
    // Glue indices count within the member list the connector is in.
    ASSERT_EQ(innerCopy->Members.Count(), 2);
    auto* connectorCopy = dynamic_cast<TRecordConnector*>(innerCopy->Members[1]);
    ASSERT_NE(connectorCopy, nullptr);
    EXPECT_EQ(connectorCopy->Target[0], innerCopy->Members[0]);
}

TEST_F(ListRecordTest, ReadingDepthReturnsToZeroWhenANestedReadFails) {
    TMemStream stream;
    // A group whose member list holds an unknown type code.
    Fill(stream, TBytes().U16(1).Byte(TRecordGroup::ClassTypeCode).Str("").Rect(0, 0, 0, 0).U16(1).Byte(99));
    TDiagramLayer layer;
    EXPECT_EQ(MessageOf<EDiagramFile>([&] { layer.TBaseObjectList::LoadFromStream(stream, 12); }),
              "Invalid diagram");
    // The depth is asked of the class and not of a list, so a level left behind by the exception
    // would still count in later reads.
    EXPECT_EQ(TBaseObjectList::ReadingDepth(), 0);
    // The group was still being read when its member failed, so it never became an object of the
    // layer.
    EXPECT_EQ(layer.Count(), 0);
}

// Objects 0..3: A (selected), B, C (selected), and a selected connector from C to B.
class SelectionRecordTest : public ListRecordTest {
protected:
    void SetUp() override {
        ListRecordTest::SetUp();
        layer.LayerTag = -1;
        a = AddBox(layer, {0, 0, 10, 10}, "A", true);
        b = AddBox(layer, {20, 20, 30, 30}, "B");
        c = AddBox(layer, {40, 40, 50, 50}, "C", true);
        connector = AddConnector(layer, true);
        // C ends at (50, 50) and its link point 1 is the bottom-right corner. The connector is
        // already in the layer here, so its indices count in layer order: C is 2 and B is 1.
        connector->LinkTo(0, c, 1);  // start at (50, 50)
        connector->LinkTo(1, b, 0);  // end at (20, 20)
    }

    TDiagramLayer layer;
    TTestBox* a = nullptr;
    TTestBox* b = nullptr;
    TTestBox* c = nullptr;
    TRecordConnector* connector = nullptr;
};

// Indices in a selection record count the selected objects alone. C is 2 in the layer but 1 in the
// record, because B between A and C is left out. The end that was glued to B keeps its coordinates
// (20, 20) and gets -1.
TEST_F(SelectionRecordTest, HoldsTheSelectedObjectsWithGlueRenumberedAmongThem) {
    TMemStream stream;
    layer.SaveSelection(stream);

    // C is the second selected object; B is not selected, so the end is written unglued.
    EXPECT_EQ(Contents(stream), TBytes()
                                    .I32(-1)
                                    .U16(3)
                                    .Box("A", 0, 0, 10, 10)
                                    .Box("C", 40, 40, 50, 50)
                                    .Connector({50, 50, 20, 20}, 1, 1, -1, 0)
                                    .Str());
    // The layer is as it was.
    EXPECT_EQ(connector->TargetIndex[0], 2);
    EXPECT_EQ(connector->TargetIndex[1], 1);
    EXPECT_EQ(connector->Target[1], b);
    EXPECT_EQ(b->Links, std::vector<TBaseObject*>{connector});
}

TEST_F(SelectionRecordTest, ReadIntoALayerOfFiveGluesAmongTheAppendedObjectsAndSelectsThem) {
    // Without A, C becomes entry 0 of the record. Read behind five objects, the connector's glue
    // therefore points at 0 + 5 = 5.
    a->Selected = false;
    TMemStream stream;
    layer.SaveSelection(stream);  // C and the connector glued to it
    stream.Seek(0);
    TDiagramLayer target;
    target.LayerTag = 3;
    for (int32_t i = 0; i < 5; ++i) AddBox(target, {i, i, i + 1, i + 1}, "old", i == 1);

    target.LoadAndSelect(stream);

    // The record carries the tag -1, but pasting leaves the receiving layer's own tag alone.
    EXPECT_EQ(target.LayerTag, 3);
    ASSERT_EQ(target.Count(), 7);
    EXPECT_EQ(target[5]->Name, "C");
    auto* pasted = dynamic_cast<TRecordConnector*>(target[6]);
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->Target[0], target[5]);
    EXPECT_EQ(pasted->TargetIndex[0], 5);
    EXPECT_EQ(pasted->Target[1], nullptr);
    std::vector<bool> selected;
    for (const TBaseObject* object : target) selected.push_back(object->Selected);
    // Object 1 was selected before and remains so; pasting adds to the selection and does not
    // clear it.
    EXPECT_EQ(selected, (std::vector<bool>{false, true, false, false, false, true, true}));
}

TEST_F(SelectionRecordTest, ObjectsAppendedBeforeAFailureAreSelectedToo) {
    TMemStream stream;
    // The second entry has an unknown type code, so the read fails after one object has been
    // appended.
    Fill(stream, TBytes().I32(0).U16(2).Box("first", 0, 0, 1, 1).Byte(13));
    TDiagramLayer target;
    AddBox(target, {0, 0, 1, 1});
    EXPECT_EQ(MessageOf<EDiagramFile>([&] { target.LoadAndSelect(stream); }), "Invalid diagram");
    ASSERT_EQ(target.Count(), 2);
    EXPECT_FALSE(target[0]->Selected);
    EXPECT_TRUE(target[1]->Selected);
}

TEST_F(SelectionRecordTest, NothingSelectedGivesAnEmptyRecord) {
    layer.DeselectAll();
    TMemStream stream;
    layer.SaveSelection(stream);
    // An empty selection is still a complete record: the tag followed by a count of zero.
    EXPECT_EQ(Contents(stream), TBytes().I32(-1).U16(0).Str());
}

}  // namespace
}  // namespace vellumix
