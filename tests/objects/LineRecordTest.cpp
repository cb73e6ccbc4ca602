/*
 * Pins down the byte record of line objects and what surrounds it: defaults, properties, extents
 * and style tables. Expected records are put together from byte helpers and compared with what the
 * object writes; such bytes are also read back, for older file versions too. A line's own part
 * follows the text record as width, colour, start decoration, end decoration, style and the two
 * glued ends. The round-trip cases need the line classes registered before a blank object can be
 * made from a type code.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "LineTestSupport.h"
#include "ObjectTestSupport.h"
#include "core/StreamUtils.h"
#include "model/ObjectClasses.h"
#include "model/PropertyObject.h"
#include "objects/LineGeometry.h"

namespace vellumix {
namespace {

using namespace test;

// The bytes a line writes after its text record: line width and colour.
std::string LineFields(int32_t Width, TColor Color) { return Int32sBytes({Width, static_cast<int32_t>(Color)}); }

// Holds one line with telling values in its fields, so that a field written in the wrong place or
// width changes the bytes. Left is greater than Right here: Bounds runs from start to end, and a
// record must keep that direction.
class LineRecordTest : public ::testing::Test {
protected:
    LineRecordTest() {
        line.Name = "L";
        line.Bounds = TRect{100, 200, -300, 400};
        line.Text = "ab";
        line.TextXAlign = taCenter;
        line.TextColor = 0x0000FF;
        line.TextMargin = 1778;
        line.LineWidth = 666;
        line.LineColor = 0x123456;
        line.LineStart = MakeLineEnd(leStop, 3);
        line.LineEnd = DefaultArrowEnd;
        line.LineStyle = 0x21;
    }

    // Files before version 11 have no text margin either.
    static std::string Head(bool WithMargin = true) {
        std::string text = TextRecordBytes("L", TRect{100, 200, -300, 400}, "ab", taCenter, 0, 0x0000FF, 1778);
        // The margin is the last four bytes of the text record, so cutting them off gives the
        // older layout. Width and colour must be appended afterwards.
        if (!WithMargin) text.resize(text.size() - 4);
        return text + LineFields(666, 0x123456);
    }

    TStraightLineObject line;
};

TEST_F(LineRecordTest, FreeEndsWriteMinusOneWithoutALinkPoint) {
    // MakeLineEnd puts the size in the high byte and the code in the low one: size 3 with code
    // 0x11 is 0x0311, and 563 is 0x0233. An index of -1 is followed directly by the next field.
    EXPECT_EQ(RecordOf(line),
              Head() + UInt16Bytes(0x0311) + UInt16Bytes(563) + UInt16Bytes(0x21) + Int32Bytes(-1) + Int32Bytes(-1));
}

TEST_F(LineRecordTest, GluedEndsWriteTheirIndexAndLinkPoint) {
    line.Start = TConnectorEnd{nullptr, 3, 2};
    // Index 0 is a real target, the first object, so it carries a link point just as index 3 does.
    line.End = TConnectorEnd{nullptr, 0, 4};
    const std::string tail = UInt16Bytes(0x0311) + UInt16Bytes(563) + UInt16Bytes(0x21) + Int32Bytes(3) +
                             UInt16Bytes(2) + Int32Bytes(0) + UInt16Bytes(4);
    EXPECT_EQ(RecordOf(line), Head() + tail);

    TStraightLineObject read;
    EXPECT_EQ(LoadRecord(read, Head() + tail), 0);
    EXPECT_EQ(read.Start.ObjectIndex, 3);
    EXPECT_EQ(read.Start.LinkPoint, 2);
    EXPECT_EQ(read.End.ObjectIndex, 0);
    EXPECT_EQ(read.End.LinkPoint, 4);
    EXPECT_EQ(read.Start.Object, nullptr) << "targets come only from resolving the indices";
    EXPECT_EQ(read.LineStart, 0x0311);
    EXPECT_EQ(read.LineEnd, 563);
    EXPECT_EQ(read.LineStyle, 0x21);
    EXPECT_EQ(read.Bounds, (TRect{100, 200, -300, 400}));
    EXPECT_EQ(read.LineColor, 0x123456u);
}

TEST_F(LineRecordTest, FilesBeforeVersionNineHaveNoLineStyle) {
    // Without the style, the first index follows the end decoration directly. A reader that still
    // expected a style would take the low half of index 1 for it, and the fields after it would be
    // out of step.
    const std::string old = Head(false) + UInt16Bytes(0) + UInt16Bytes(563) + Int32Bytes(1) + UInt16Bytes(4) +
                            Int32Bytes(-1);
    TStraightLineObject read;
    read.LineStyle = 0x42;  // what the blank object holds stays
    EXPECT_EQ(LoadRecord(read, old, 8), 0);
    EXPECT_EQ(read.LineStyle, 0x42);
    EXPECT_EQ(read.LineEnd, 563);
    EXPECT_EQ(read.Start.ObjectIndex, 1);
    EXPECT_EQ(read.Start.LinkPoint, 4);
    EXPECT_EQ(read.End.ObjectIndex, -1);

    TStraightLineObject blank;
    EXPECT_EQ(LoadRecord(blank, old, 8), 0);
    EXPECT_EQ(blank.LineStyle, 0) << "a blank line reads back solid";
    TStraightLineObject newer;
    const std::string nine =
        Head(false) + UInt16Bytes(0) + UInt16Bytes(563) + UInt16Bytes(0x42) + Int32Bytes(-1) + Int32Bytes(-1);
    EXPECT_EQ(LoadRecord(newer, nine, 9), 0);
    EXPECT_EQ(newer.LineStyle, 0x42);
}

TEST_F(LineRecordTest, NegativeIndicesOtherThanMinusOneCarryALinkPointAndReadAsFree) {
    TStraightLineObject read;
    // The link point after -7 has to be consumed to find the next index. Keeping -7 as it stands
    // would let ShiftLinkIndices(10) turn it into 3, which could be a real object; as -1 it
    // survives the shift.
    const std::string record = Head() + UInt16Bytes(0) + UInt16Bytes(0) + UInt16Bytes(0) + Int32Bytes(-7) +
                               UInt16Bytes(1) + Int32Bytes(-1);
    EXPECT_EQ(LoadRecord(read, record), 0);
    EXPECT_EQ(read.Start.ObjectIndex, -1);
    read.ShiftLinkIndices(10);
    EXPECT_EQ(read.Start.ObjectIndex, -1);
}

// ReadBackClass can differ from the class that was created: arrows share code 4 with straight
// lines, and connectors share code 5 with axis lines. What still tells them apart after loading is
// the LineEnd value, 563 against 0.
struct RoundTripCase {
    const char* Name;
    std::unique_ptr<TBaseObject> (*Create)(const TBaseObject*);
    uint8_t Code;
    const char* ReadBackClass;
    int32_t LineEnd;
};

// GoogleTest calls this to print a case; without it the struct would be shown as raw bytes.
void PrintTo(const RoundTripCase& Case, std::ostream* Out) { *Out << Case.Name; }

class LineRoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(LineRoundTripTest, ComesBackAsTheClassOfItsTypeCodeWithTheSameProperties) {
    const RoundTripCase& c = GetParam();
    RegisterLineObjectClasses();
    auto written = c.Create(nullptr);
    auto& original = dynamic_cast<TBaseConnectorObject&>(*written);
    original.Bounds = TRect{5000, 100, 0, 900};
    original.LineStyle = 0x51;
    original.LineStart = MakeLineEnd(leBall, 4);
    original.Text = "label";
    ASSERT_EQ(original.TypeCode(), c.Code);
    EXPECT_EQ(original.LineEnd, c.LineEnd);

    TMemStream stream;
    // SaveToStream does not write the type code, so it is put in front here and read first to
    // choose the class.
    WriteByte(stream, original.TypeCode());
    original.SaveToStream(stream);
    stream.Seek(0);
    auto read = TObjectRegistry::CreateBlank(ReadByte(stream));
    ASSERT_NE(read, nullptr);
    read->LoadFromStream(stream, CurrentVersion);
    EXPECT_EQ(stream.Available(), 0);
    EXPECT_STREQ(read->ClassName(), c.ReadBackClass);
    for (uint8_t n = 0; n <= piLastCopied; ++n) {
        if (!original.HasProperty(n)) continue;
        EXPECT_EQ(read->GetProperty(n).IsInteger(), original.GetProperty(n).IsInteger()) << "property " << int(n);
        // Other values are not compared directly, as they may be addresses of fields, which differ
        // between two objects. The name, bounds and record comparisons follow below.
        if (original.GetProperty(n).IsInteger()) {
            EXPECT_EQ(read->GetProperty(n), original.GetProperty(n)) << "property " << int(n);
        }
    }
    EXPECT_EQ(read->Name, original.Name);
    EXPECT_EQ(read->Bounds, original.Bounds);
    EXPECT_EQ(RecordOf(*read), RecordOf(original));
}

INSTANTIATE_TEST_SUITE_P(
    Classes, LineRoundTripTest,
    ::testing::Values(RoundTripCase{"Arrow", TArrowObject::CreateDefault, 4, "TStraightLineObject", 563},
                      RoundTripCase{"StraightLine", TStraightLineObject::CreateDefault, 4, "TStraightLineObject", 0},
                      RoundTripCase{"Connector", TConnectorObject::CreateDefault, 5, "TAxisLineObject", 563},
                      RoundTripCase{"AxisLine", TAxisLineObject::CreateDefault, 5, "TAxisLineObject", 0}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(LineDefaults, NewLinesGetTheDefaultWidthTheirClassNameAndTheEditorsDefaults) {
    struct {
        std::unique_ptr<TBaseObject> (*Create)(const TBaseObject*);
        const char* Name;
    } cases[] = {{TStraightLineObject::CreateDefault, "StraightLine"},
                 {TArrowObject::CreateDefault, "Arrow"},
                 {TAxisLineObject::CreateDefault, "AxisLine"},
                 {TConnectorObject::CreateDefault, "Connector"}};
    for (const auto& c : cases) {
        auto plain = c.Create(nullptr);
        const auto& line = dynamic_cast<const TBaseConnectorObject&>(*plain);
        EXPECT_EQ(line.LineWidth, DefaultLineWidth);
        EXPECT_EQ(line.Name, c.Name);
        EXPECT_EQ(line.Start.ObjectIndex, -1);
        EXPECT_EQ(line.End.ObjectIndex, -1);
        // As fractions of the bounds, these two points are the line's start corner and end corner.
        EXPECT_EQ(line.LinkPoints, (TFloatPointArray{{0, 0}, {1, 1}}));

        // The editor's defaults come last, so they override even an arrow's head.
        TPropertyObject defaults;
        defaults.SetProperty(piLineWidth, 1778);
        defaults.SetProperty(piLineEnd, MakeLineEnd(leBall, 1));
        auto styled = c.Create(&defaults);
        const auto& styledLine = dynamic_cast<const TBaseConnectorObject&>(*styled);
        EXPECT_EQ(styledLine.LineWidth, 1778);
        EXPECT_EQ(styledLine.LineEnd, MakeLineEnd(leBall, 1));
    }
}

TEST(LineProperties, MaskHasTheDecorationsAndNoBoundsOrVerticalLayout) {
    TAxisLineObject line;
    EXPECT_EQ(line.GetPropertyMask(), 0x35EDu);
    line.SetProperty(piLineStart, MakeLineEnd(leArrow1, 5));
    line.SetProperty(piLineEnd, 17);
    line.SetProperty(piLineStyle, 0x31);
    // Size 5 above code 0x31 gives 0x531.
    EXPECT_EQ(line.GetProperty(piLineStart).AsInteger(), 0x531);
    EXPECT_EQ(line.GetProperty(piLineEnd).AsInteger(), 17);
    EXPECT_EQ(line.GetProperty(piLineStyle).AsInteger(), 0x31);
    // Stored though not offered.
    line.SetProperty(piTextMargin, 55);
    EXPECT_EQ(line.GetProperty(piTextMargin).AsInteger(), 55);
    EXPECT_EQ(MessageOf([&] { line.GetProperty(piFillColor); }), "Invalid property for TAxisLineObject: 4");
}

TEST(LineProperties, AssignCopiesDecorationsButNotGlue) {
    TBaseObjectList list;
    TLinkBox* box = AddBox(list, TRect{0, 0, 100, 100});
    auto* source = AddLine(list, TRect{0, 0, 500, 500});
    source->LinkTo(StartEnd, box, lpCentre);
    source->LineStart = 0x0222;
    source->LineStyle = 0x12;
    auto copy = source->Clone();
    auto& line = dynamic_cast<TStraightLineObject&>(*copy);
    EXPECT_EQ(line.LineStart, 0x0222);
    EXPECT_EQ(line.LineStyle, 0x12);
    EXPECT_EQ(line.Bounds, source->Bounds);
    EXPECT_EQ(line.Start.Object, nullptr);
    // The box still lists one link, the source's. A clone that copied the glue would have to be
    // entered here as well.
    EXPECT_EQ(box->Links.size(), 1u);
}

TEST(LineExtent, SpansBothEndsWidenedByHalfTheLine) {
    TStraightLineObject line;
    line.Bounds = TRect{500, 100, -300, 50};
    line.LineWidth = 5;
    TRect extent;
    line.GetExtent(extent);
    // The ends are put in order, then half of 5, rounded up to 3, is added around them: -300 - 3 =
    // -303 and 500 + 3 = 503. With clNone there is no line to draw, and the widening is dropped.
    EXPECT_EQ(extent, (TRect{-303, 47, 503, 103}));
    line.LineColor = clNone;
    line.GetExtent(extent);
    EXPECT_EQ(extent, (TRect{-300, 50, 500, 100}));
}

TEST(LineExtent, BoundsAndWidthsOfAHostileFileSaturateInsteadOfWrapping) {
    constexpr int32_t Max = INT32_MAX, Min = INT32_MIN;
    // Half the width rounds up, so INT32_MAX gives 1073741824, and 10 + 1073741824 = 1073741834
    // still fits. In the second case the bounds already touch both limits, so the widening has to
    // clamp on all four sides.
    const struct {
        TRect Bounds;
        int32_t Width;
        TRect Extent;
    } cases[] = {
        // Half of 1476422767 is 738211384, which would carry the right end past the range.
        {{1735159407, 0, 10, 20}, 1476422767, {-738211374, -738211384, Max, 738211404}},
        {{Min, Min, Max, Max}, Max, {Min, Min, Max, Max}},
        {{0, 0, 10, 10}, Max, {-1073741824, -1073741824, 1073741834, 1073741834}},
    };
    for (const auto& c : cases) {
        TStraightLineObject line;
        line.Bounds = c.Bounds;
        line.LineWidth = c.Width;
        TRect extent;
        line.GetExtent(extent);
        EXPECT_EQ(extent, c.Extent) << c.Bounds.Left << " " << c.Width;
    }
}

TEST(LineStyles, EveryListedStyleButSolidHasItsDashes) {
    EXPECT_STREQ(LineStyleLabels[0].Label, "Solid");
    // A solid line has no pattern, so callers must test for nullptr before using the dashes.
    EXPECT_EQ(FindDashPattern(LineStyleLabels[0].Code), nullptr);
    for (size_t i = 1; i < LineStyleLabels.size(); ++i)
        EXPECT_NE(FindDashPattern(LineStyleLabels[i].Code), nullptr) << LineStyleLabels[i].Label;
    const TDashPattern* dashDot = FindDashPattern(0x41);
    ASSERT_NE(dashDot, nullptr);
    EXPECT_EQ(dashDot->Dash1, 889);
    EXPECT_EQ(dashDot->Gap, 1778);
    EXPECT_EQ(dashDot->Dash2, 3556);
    EXPECT_STREQ(LineEndLabels[3].Label, "Arrow 3");
    // Code 0x33 with size 2 is 0x0233, the 563 that the records above carry.
    EXPECT_EQ(MakeLineEnd(LineEndLabels[3].Code, DefaultLineEndSize), DefaultArrowEnd);
}

}  // namespace
}  // namespace vellumix
