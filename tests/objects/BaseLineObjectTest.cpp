/*
 * Pins down what a line object adds to its text-carrying base: an outline width and colour, held
 * as fields, reachable as properties and written at the end of the record. A small concrete class
 * makes the base usable, and the tests take it through creation, record round trips, property
 * access, extent and cloning. A directly constructed line has width 0 while CreateDefault gives
 * 666, so tests that need an outline set it themselves.
 */
#include <gtest/gtest.h>

#include "ObjectTestSupport.h"
#include "objects/BaseLineObject.h"

namespace vellumix {
namespace {

using namespace test;

// The smallest concrete line: the base class is never created on its own.
class TPlainLineObject : public TBaseLineObject {
public:
    const char* ClassName() const override { return "TPlainLineObject"; }
    std::unique_ptr<TBaseObject> Clone() const override { return CloneAs<TPlainLineObject>(); }
    uint8_t TypeCode() const override { return 250; }
    static std::unique_ptr<TBaseObject> CreateDefault(const TBaseObject* Defaults) {
        return NewWithDefaults<TPlainLineObject>(Defaults);
    }
};

TEST(BaseLineObject, StartsWithTheTwoEndsAsLinkPoints) {
    TPlainLineObject line;
    EXPECT_EQ(line.LinkPoints, (TFloatPointArray{{0, 0}, {1, 1}}));
    EXPECT_EQ(line.LineWidth, 0);
    EXPECT_EQ(line.LineColor, clBlack);
}

TEST(BaseLineObject, RecordAddsWidthThenColourAfterTheTextRecord) {
    TPlainLineObject line;
    line.Name = "ab";
    line.Bounds = TRect{1, -2, 300, 4};
    line.Text = "x";
    line.TextColor = 0x010203;
    line.TextMargin = 1778;
    line.LineWidth = 666;
    line.LineColor = 0x00C0FFEE;
    const std::string expected =
        TextRecordBytes("ab", line.Bounds, "x", 0, 0, 0x010203, 1778) + Int32sBytes({666, 0x00C0FFEE});
    EXPECT_EQ(RecordOf(line), expected);

    TPlainLineObject copy;
    // LoadRecord returns the number of bytes left unread, so 0 means that the record was consumed
    // to its end.
    EXPECT_EQ(LoadRecord(copy, expected), 0);
    EXPECT_EQ(copy.LineWidth, 666);
    EXPECT_EQ(copy.LineColor, 0x00C0FFEEu);
    EXPECT_EQ(copy.Bounds, line.Bounds);
    EXPECT_EQ(copy.Text, "x");
}

TEST(BaseLineObject, PropertiesAndMask) {
    TPlainLineObject line;
    line.SetProperty(piLineWidth, int32_t{1234});
    line.SetProperty(piLineColor, clNone);
    EXPECT_EQ(line.GetProperty(piLineWidth).AsInteger(), 1234);
    EXPECT_EQ(line.GetProperty(piLineColor).AsColor(), clNone);
    // Name, bounds, width, colour, both alignments, margin, text and text colour.
    EXPECT_EQ(line.GetPropertyMask(), 0x3B0Fu);
    // Property 4 has its bit clear in the mask above (0x3B0F & 0x10 is 0), so reading it throws;
    // the message takes the class name from ClassName().
    EXPECT_EQ(MessageOf([&] { line.GetProperty(piFillColor); }), "Invalid property for TPlainLineObject: 4");
}

// The order matters: the built-in width and name come first, then the values of the defaults
// object, so 889 replaces 666. With null there is nothing to lay on top.
TEST(BaseLineObject, NewLinesTakeTheDefaultWidthNameAndThenTheEditorDefaults) {
    auto plain = TPlainLineObject::CreateDefault(nullptr);
    const auto& line = static_cast<const TPlainLineObject&>(*plain);
    EXPECT_EQ(line.LineWidth, 666);
    EXPECT_EQ(line.Name, "PlainLine");

    TPlainLineObject defaults;
    defaults.LineWidth = 889;
    defaults.LineColor = clRed;
    auto styled = TPlainLineObject::CreateDefault(&defaults);
    EXPECT_EQ(static_cast<const TPlainLineObject&>(*styled).LineWidth, 889);
    EXPECT_EQ(static_cast<const TPlainLineObject&>(*styled).LineColor, clRed);
}

// Half the width is rounded up: 667 grows each side by (667 + 1) div 2 = 334, so Left goes from
// 100 to -234 and Right from 1000 to 1334. Width 0 or colour clNone leaves the bounds as they are.
TEST(BaseLineObject, ExtentGrowsByHalfTheOutlineUnlessThereIsNone) {
    TPlainLineObject line;
    line.Bounds = TRect{100, 200, 1000, 900};
    const struct {
        int32_t Width;
        TColor Color;
        TRect Extent;
    } cases[] = {
        {666, clBlack, {-233, -133, 1333, 1233}},  // (666 + 1) div 2 = 333
        {667, clBlack, {-234, -134, 1334, 1234}},
        {0, clBlack, {100, 200, 1000, 900}},
        {666, clNone, {100, 200, 1000, 900}},
    };
    for (const auto& c : cases) {
        line.LineWidth = c.Width;
        line.LineColor = c.Color;
        TRect extent;
        line.GetExtent(extent);
        EXPECT_EQ(extent, c.Extent) << c.Width << " " << c.Color;
    }
}

// The casts rely on Clone() building the same concrete class as its source.
TEST(BaseLineObject, CloneCopiesTheOutline) {
    TPlainLineObject line;
    line.LineWidth = 321;
    line.LineColor = clBlue;
    line.Bounds = TRect{1, 2, 3, 4};
    auto copy = line.Clone();
    EXPECT_EQ(static_cast<TPlainLineObject&>(*copy).LineWidth, 321);
    EXPECT_EQ(static_cast<TPlainLineObject&>(*copy).LineColor, clBlue);
    EXPECT_EQ(copy->Bounds, line.Bounds);
}

}  // namespace
}  // namespace vellumix
