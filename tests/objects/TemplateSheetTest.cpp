// The template palette: the built-in set, placing templates, and the ".vlt" file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/CoreTestSupport.h"
#include "core/MemStream.h"
#include "model/Document.h"
#include "model/ObjectClasses.h"
#include "model/TemplateObjects.h"
#include "objects/FlowchartObject.h"
#include "objects/LineObject.h"
#include "objects/ObjectClassRegistration.h"
#include "objects/ShapeObject.h"
#include "objects/TextObject.h"

namespace vellumix {
namespace {


// Saves the sheet to memory and returns the raw file bytes. Writing leaves the stream at its end,
// hence the Seek before reading.
std::string BytesOf(const TTemplateSheet& Sheet) {
    TMemStream stream;
    Sheet.SaveToStream(stream);
    std::string bytes(size_t(stream.Size()), '\0');
    stream.Seek(0);
    stream.Read(bytes.data(), stream.Size());
    return bytes;
}

// An exception from LoadFromStream passes through to the caller, which the damaged-body test
// relies on.
void LoadBytes(TTemplateSheet& Sheet, const std::string& Bytes) {
    TMemStream stream;
    stream.Write(Bytes.data(), int32_t(Bytes.size()));
    stream.Seek(0);
    Sheet.LoadFromStream(stream);
}

class TemplateSheet : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        RegisterAllObjectClasses();
    }
};

TEST_F(TemplateSheet, DefaultsFillEightRowsInTwoColumns) {
    TTemplateSheet sheet;
    sheet.LoadDefaults();
    // Both totals follow from the last row: its right column ends at 196560 and its bottom at
    // 478800, and a margin of 20160 on each gives 216720 and 498960.
    EXPECT_EQ(sheet.SheetWidth, 216720);
    EXPECT_EQ(sheet.NextY, 498960);
    ASSERT_EQ(sheet.Count(), 16);

    // Each top is the one above it plus that row's height and a gap of 20160. The text row is
    // 12600 high, so 20160 + 12600 + 20160 = 52920; the next is 47880 high, which leads to 120960.
    const int32_t rowTops[] = {20160, 52920, 120960, 189000, 246960, 304920, 362880, 430920};
    std::vector<int32_t> tops;
    for (TBaseObject* object : sheet) {
        // The right column starts one gap after the 78120 wide text: 20160 + 78120 + 20160 =
        // 118440. Only left-column objects add a top, so a row counts once.
        EXPECT_TRUE(object->Bounds.Left == 20160 || object->Bounds.Left == 118440) << object->ClassName();
        if (object->Bounds.Left == 20160) tops.push_back(object->Bounds.Top);
    }
    EXPECT_EQ(tops, std::vector<int32_t>(std::begin(rowTops), std::end(rowTops)));
}

TEST_F(TemplateSheet, DefaultObjectsHaveTheirClassesSizesAndSettings) {
    TTemplateSheet sheet;
    sheet.LoadDefaults();
    const auto at = [&](int32_t Index) { return sheet[Index]; };

    auto* text = dynamic_cast<TTextObject*>(at(0));
    auto* leftText = dynamic_cast<TTextObject*>(at(1));
    ASSERT_NE(text, nullptr);
    ASSERT_NE(leftText, nullptr);
    EXPECT_EQ(text->Text, "abc");
    // The palette names the object after its class, although its sample text "abc" would give the
    // derived name "abc".
    EXPECT_EQ(text->Name, "Text");
    EXPECT_EQ(leftText->Name, "Text");
    EXPECT_EQ(leftText->TextXAlign, -1);
    EXPECT_EQ(text->Bounds, (TRect{20160, 20160, 98280, 32760}));

    EXPECT_STREQ(at(2)->ClassName(), "TRectangleObject");
    EXPECT_STREQ(at(3)->ClassName(), "TPolygonObject");
    EXPECT_EQ(at(3)->Bounds, (TRect{118440, 52920, 166320, 100800}));
    EXPECT_EQ(at(3)->LinkPoints, (TFloatPointArray{{0.5, 0}, {1, 0.5}, {0.5, 1}, {0, 0.5}}));
    EXPECT_STREQ(at(5)->ClassName(), "TEllipseObject");
    EXPECT_EQ(at(5)->Bounds, (TRect{118440, 120960, 166320, 168840}));

    const int32_t layouts[] = {34, 17, 50, 49, 65, 81};
    for (int32_t i = 0; i < 6; ++i) {
        auto* symbol = dynamic_cast<TFlowchartObject*>(at(6 + i));
        ASSERT_NE(symbol, nullptr) << i;
        EXPECT_EQ(symbol->Layout, layouts[i]);
        EXPECT_EQ(symbol->Name, TFlowchartObject(layouts[i]).Name);
    }
    EXPECT_EQ(at(11)->Bounds, (TRect{118440, 304920, 183960, 342720}));

    const char* lines[] = {"TStraightLineObject", "TArrowObject", "TAxisLineObject", "TConnectorObject"};
    for (int32_t i = 0; i < 4; ++i) EXPECT_STREQ(at(12 + i)->ClassName(), lines[i]);
    // Lines run from the top-left to the bottom-right corner.
    EXPECT_EQ(at(15)->Bounds, (TRect{118440, 430920, 196560, 478800}));
}

TEST_F(TemplateSheet, FileStartsWithSignatureAndVersionAndReadsBackToTheSameBytes) {
    TTemplateSheet sheet;
    sheet.LoadDefaults();
    const std::string bytes = BytesOf(sheet);
    // The explicit length of 6 is needed because the string ends in a zero byte. Bytes 4 and 5
    // hold the version, low byte first: 0x0C 0x00 is 12.
    EXPECT_EQ(bytes.substr(0, 6), std::string("\x03VLt\x0C\x00", 6));

    TTemplateSheet read;
    LoadBytes(read, bytes);
    EXPECT_EQ(read.Count(), sheet.Count());
    EXPECT_EQ(read.SheetWidth, 216720);
    EXPECT_EQ(read.NextY, 498960);
    EXPECT_EQ(BytesOf(read), bytes);
}

TEST_F(TemplateSheet, StoredWidthAndNextYAreUsedAsRead) {
    TTemplateSheet sheet;
    sheet.LoadDefaults();
    // Neither number is what the layout of the defaults gives (216720 and 498960), so getting them
    // back shows that loading does not recompute them.
    sheet.SheetWidth = 300000;
    sheet.NextY = 777777;
    sheet.SaveToFile(PathOf("odd.vlt"));
    TTemplateSheet read;
    read.LoadFromFile(PathOf("odd.vlt"));
    EXPECT_EQ(read.SheetWidth, 300000);
    EXPECT_EQ(read.NextY, 777777);
}

TEST_F(TemplateSheet, ForeignOrLaterFilesLeaveThePaletteEmpty) {
    TDiagramContainer diagram;
    diagram.NewDocument();
    diagram.SaveToFile(PathOf("diagram.vlm"));
    TTemplateSheet sheet;
    sheet.LoadDefaults();
    std::string later = BytesOf(sheet);
    // Raises the version from 12 to 13 and leaves the signature intact, so this file is refused
    // for its version and not as a foreign file.
    later[4] = 13;
    MakeFile(PathOf("later.vlt"), later);
    MakeFile(PathOf("short.vlt"), "\x03VL");

    const struct {
        const char* File;
        const char* Message;
    } cases[] = {
        {"diagram.vlm", "Invalid template palette"},
        {"short.vlt", "Invalid template palette"},
        {"later.vlt", "File from later program version"},
    };
    for (const auto& c : cases) {
        // Filled again for each case, so that a count of 0 shows that the failed load emptied the
        // sheet.
        sheet.LoadDefaults();
        EXPECT_EQ(MessageOf([&] { sheet.LoadFromFile(PathOf(c.File)); }), c.Message) << c.File;
        EXPECT_EQ(sheet.Count(), 0) << c.File;
    }
}

TEST_F(TemplateSheet, DamagedBodyKeepsTheTemplatesReadSoFar) {
    TTemplateSheet sheet;
    sheet.LoadDefaults();
    // Uncompressed, the body would be easy to cut after a few objects; a deflated one is
    // cut in the middle of its data.
    const std::string bytes = BytesOf(sheet);
    TTemplateSheet read;
    // MessageOf answers "(no error)" when nothing is thrown. The error must reach the caller, yet
    // unlike a bad header it must not discard the objects already read.
    EXPECT_NE(MessageOf([&] { LoadBytes(read, bytes.substr(0, bytes.size() * 2 / 3)); }), "(no error)");
    EXPECT_GT(read.Count(), 0);
    EXPECT_LT(read.Count(), sheet.Count());
}

TEST_F(TemplateSheet, AppendedTemplateGoesUnderTheOthersAtTheLeftMargin) {
    TTemplateSheet sheet;
    sheet.LoadDefaults();
    const int32_t before = sheet.Count();
    auto rectangle = TRectangleObject::CreateDefault(nullptr);
    // The rectangle is 60000 wide and 40000 high; the copy must keep that size at its new place,
    // and the source must not move.
    rectangle->Bounds = TRect{500000, 700000, 560000, 740000};
    sheet.AppendTemplate(*rectangle);

    ASSERT_EQ(sheet.Count(), before + 1);
    TBaseObject* copy = sheet[before];
    EXPECT_NE(copy, rectangle.get());
    EXPECT_EQ(copy->Bounds, (TRect{20160, 498960, 80160, 538960}));
    EXPECT_EQ(rectangle->Bounds, (TRect{500000, 700000, 560000, 740000}));
    // Half the default line width of 666, rounded up, lies outside the bounds.
    EXPECT_EQ(sheet.NextY, 538960 + 333 + 20160);
}

TEST_F(TemplateSheet, RelayoutFollowsTheLowestTemplate) {
    TTemplateSheet sheet;
    sheet.LoadDefaults();
    // Removes index 15, then 14, which together are the whole eighth row. The row at 362880 is
    // then the lowest.
    sheet.Delete(sheet.Count() - 1);
    sheet.Delete(sheet.Count() - 1);
    sheet.Relayout();
    TRect extent{};
    sheet.GetListExtent(extent);
    // At least, not equal, because the extent can also take in line width outside the bounds.
    EXPECT_GE(extent.Bottom, 362880 + 47880);
    EXPECT_EQ(sheet.NextY, extent.Bottom + 20160);
    EXPECT_LT(sheet.NextY, 498960);

    sheet.Clear();
    sheet.Relayout();
    EXPECT_EQ(sheet.NextY, 20160);
}

TEST_F(TemplateSheet, RelayoutBelowATemplateReachingTheEndOfTheRangeStaysInIt) {
    // Bounds and width as a damaged palette file can hold them.
    auto line = std::make_unique<TStraightLineObject>();
    line->Bounds = TRect{1735159407, 0, 10, 1735159407};
    // Half of this width is 738211384, and 1735159407 + 738211384 = 2473370791 already exceeds
    // INT32_MAX (2147483647) before the margin is added.
    line->LineWidth = 1476422767;
    TTemplateSheet sheet;
    sheet.TBaseObjectList::Add(std::move(line));
    sheet.Relayout();
    EXPECT_EQ(sheet.NextY, INT32_MAX);
}

TEST_F(TemplateSheet, TemplateSpanningTheWholeRangeIsAppendedWithoutOverflow) {
    // Bounds as a damaged diagram can hold them; the move to the margin saturates.
    auto rectangle = TRectangleObject::CreateDefault(nullptr);
    // The width is 4294967290, too large for an int32_t, and moving the left edge to 20160 takes a
    // shift of 2147503808, also too large. Left and top are checked only for staying in order with
    // the clamped edges.
    rectangle->Bounds = TRect{INT32_MIN, INT32_MIN + 10, INT32_MAX - 5, INT32_MAX};
    TTemplateSheet sheet;
    sheet.AppendTemplate(*rectangle);
    ASSERT_EQ(sheet.Count(), 1);
    const TRect bounds = sheet[0]->Bounds;
    EXPECT_EQ(bounds.Right, INT32_MAX);
    EXPECT_EQ(bounds.Bottom, INT32_MAX);
    EXPECT_LE(bounds.Left, bounds.Right);
    EXPECT_LE(bounds.Top, bounds.Bottom);
    EXPECT_EQ(sheet.NextY, INT32_MAX);
}

}  // namespace
}  // namespace vellumix
