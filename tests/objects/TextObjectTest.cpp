/*
 * Checks text objects from their bytes in a stream to the pixels they paint. The record tests
 * build bytes by hand with BaseRecord and Int32, so that a changed layout shows even when saving
 * and loading still agree with each other. Further tests set properties, clone objects, and derive
 * names and hints from text in which a backslash starts a code and a doubled backslash is a
 * literal one. The drawing tests paint into a screen bitmap and a hit map through one context,
 * then compare the pixels found in both with the block the object reports in TextRect.
 */
#include <gtest/gtest.h>

#include "core/MemStream.h"
#include "model/ObjectClasses.h"
#include "model/PropertyObject.h"
#include "objects/TextObject.h"
#include "platform/Bitmap.h"

namespace vellumix {
namespace {

// Stand-ins for the classes of other units, to show how their default names come about.
class TRectangleObject : public TTextObject {
public:
    const char* ClassName() const override { return "TRectangleObject"; }
};
class TFlowchartObject : public TTextObject {
public:
    const char* ClassName() const override { return "TFlowchartObject"; }
};

// Writes down what glued connectors are told.
class TWatcher : public TTextObject {
public:
    int32_t Moves = 0;
    void LinkedObjectMoved(TBaseObject*) override { ++Moves; }
};

// Gives four bytes, lowest first: 2000 is 0x7D0 and becomes D0 07 00 00. Shifting the unsigned
// value keeps negative numbers well defined, so -16 becomes F0 FF FF FF.
std::string Int32(int32_t value) {
    std::string bytes;
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>(static_cast<uint32_t>(value) >> (8 * i));
    return bytes;
}

// The base part of a record: name "Note", bounds (1, 2, 3, 4).
std::string BaseRecord() {
    // A two-byte length precedes the name, and its upper byte is zero; the explicit size of 6
    // keeps the literal from ending there. With the four coordinates the base record is 22 bytes
    // long.
    return std::string("\x04\x00Note", 6) + Int32(1) + Int32(2) + Int32(3) + Int32(4);
}

std::unique_ptr<TMemStream> StreamOf(const std::string& bytes, bool strict = true) {
    auto stream = std::make_unique<TMemStream>();
    stream->Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    stream->Seek(0);
    stream->SetStrict(strict);
    return stream;
}

TEST(TextObjectRecord, IsWrittenAfterTheBaseRecord) {
    TTextObject object;
    object.Name = "Note";
    object.Bounds = TRect{1, 2, 3, 4};
    object.Text = "a\\Bb";
    object.TextXAlign = taLeft;
    object.TextYAlign = tvBottom;
    object.TextColor = 0x00112233;
    object.TextMargin = 2000;
    TMemStream stream;
    object.SaveToStream(stream);

    // After the 22 base bytes come the text length, the text, one byte for each alignment (left is
    // -1, so 0xFF), the colour with its lowest byte first, and the margin: 40 bytes in all. The
    // colour's zero byte is added separately because a literal would end at it.
    const std::string expected = BaseRecord() + Int32(4) + "a\\Bb" + "\xFF\x01" + "\x33\x22\x11" +
                                 std::string(1, '\0') + Int32(2000);
    std::string written(static_cast<size_t>(stream.Size()), '\0');
    stream.Seek(0);
    stream.Read(written.data(), stream.Size());
    EXPECT_EQ(written, expected);
}

TEST(TextObjectRecord, VersionGatesTheMarginAndTheOldSuperscriptCodes) {
    struct Case {
        int32_t version;
        bool hasMargin;
        std::string text;
        std::string expectedText;
        int32_t expectedMargin;
    };
    // "\\U" is a literal backslash and a U, which stay.
    const std::string old = "x\\Uy\\u \\\\U end";
    // Versions 7 and 8 lie on either side of the code change, 10 and 11 on either side of the
    // stored margin. The stored 3556 is twice the 1778 that older records get, so one cannot pass
    // for the other.
    const Case cases[] = {
        {7, false, old, "x\\Hy\\h \\\\U end", 1778},
        {8, false, old, old, 1778},
        {10, false, old, old, 1778},
        {11, true, old, old, 3556},
        {12, true, old, old, 3556},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        std::string bytes = BaseRecord() + Int32(static_cast<int32_t>(c.text.size())) + c.text + "\x02\xFF" +
                            Int32(0x0000FF);
        if (c.hasMargin) bytes += Int32(3556);
        bytes += '\x99';  // the next record's first byte stays unread
        auto stream = StreamOf(bytes);
        TTextObject object;
        object.LoadFromStream(*stream, c.version);
        EXPECT_EQ(object.Name, "Note");
        EXPECT_EQ(object.Bounds, (TRect{1, 2, 3, 4}));
        EXPECT_EQ(object.Text, c.expectedText);
        EXPECT_EQ(object.TextXAlign, taCenter);
        EXPECT_EQ(object.TextYAlign, tvTop);
        EXPECT_EQ(object.TextColor, clRed);
        EXPECT_EQ(object.TextMargin, c.expectedMargin);
        // Only the marker byte remains, so the loader took exactly the record of that version.
        // Reading a margin at version 10 would run into the marker.
        EXPECT_EQ(stream->Available(), 1);
    }
}

// Two bytes stand where a four-byte length belongs. The old text is dropped, and the margin is 0,
// not the 1778 given to older versions.
TEST(TextObjectRecord, AnUnreadableLengthGivesAnEmptyText) {
    auto stream = StreamOf(BaseRecord() + std::string("\x05\x00", 2), false);
    TTextObject object;
    object.Text = "before";
    object.LoadFromStream(*stream, 12);
    EXPECT_EQ(object.Name, "Note");
    EXPECT_EQ(object.Text, "");
    EXPECT_EQ(object.TextMargin, 0);
}

// Read as unsigned, -16 is a length of 4294967280; the text takes just the five bytes that are
// left.
TEST(TextObjectRecord, AHugeLengthTakesOnlyWhatTheStreamHolds) {
    auto stream = StreamOf(BaseRecord() + Int32(-16) + "short", false);
    TTextObject object;
    object.LoadFromStream(*stream, 12);
    EXPECT_EQ(object.Text, "short");
}

TEST(TextObjectRecord, TypeCodeOneComesBackAsATextObject) {
    TTextObject original("Hello \\Bworld");
    original.Bounds = TRect{10, 20, 30, 40};
    original.TextXAlign = taBlockRight;
    original.TextColor = 0x123456;
    TMemStream stream;
    original.SaveToStream(stream);
    stream.Seek(0);

    // The classes must be registered before CreateBlank can turn a type code into an object. The
    // blank object then reads the record itself, as version 12 so that the margin is included.
    RegisterShapeObjectClasses();
    std::unique_ptr<TBaseObject> loaded = TObjectRegistry::CreateBlank(original.TypeCode());
    ASSERT_NE(loaded, nullptr);
    EXPECT_STREQ(loaded->ClassName(), "TTextObject");
    loaded->LoadFromStream(stream, 12);
    auto* text = dynamic_cast<TTextObject*>(loaded.get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Name, "Hello world");
    EXPECT_EQ(text->Text, original.Text);
    EXPECT_EQ(text->Bounds, original.Bounds);
    EXPECT_EQ(text->TextXAlign, taBlockRight);
    EXPECT_EQ(text->TextColor, 0x123456u);
    EXPECT_EQ(text->TextMargin, DefaultTextMargin);
    EXPECT_EQ(stream.Available(), 0);
}

TEST(TextObjectProperties, AnswersItsNumbers) {
    TTextObject object;
    EXPECT_EQ(object.GetPropertyMask(), 0x3B03u);
    object.SetProperty(piTextXAlign, 0x1FF);  // the low byte: -1
    EXPECT_EQ(object.TextXAlign, -1);
    EXPECT_EQ(object.GetProperty(piTextXAlign), TPropertyValue(-1));
    object.SetProperty(piTextYAlign, 1);
    EXPECT_EQ(object.GetProperty(piTextYAlign), TPropertyValue(1));
    object.SetProperty(piTextMargin, 889);
    EXPECT_EQ(object.GetProperty(piTextMargin), TPropertyValue(889));
    object.SetProperty(piTextColor, clNone);
    EXPECT_EQ(object.GetProperty(piTextColor).AsColor(), clNone);
    // Writing this property has no effect, and reading it answers 0.
    object.SetProperty(piCenteredTextOnly, 5);
    EXPECT_EQ(object.GetProperty(piCenteredTextOnly), TPropertyValue(0));

    const std::string text = "new \\Itext";
    object.Name = "kept";
    object.SetProperty(piText, &text);
    EXPECT_EQ(object.Text, text);
    EXPECT_EQ(object.Name, "kept");
    // Text and bounds travel by address. Reading gives a pointer into the object itself, which
    // must not be used after the object is gone; writing copies from the caller's variable.
    EXPECT_EQ(object.GetProperty(piText).Address<std::string>(), &object.Text);
    EXPECT_EQ(object.GetProperty(piBounds).Address<TRect>(), &object.Bounds);
}

// Reading an unsupported number throws an error with the class name and the number, while writing
// one is silently ignored and leaves the fields as they were.
TEST(TextObjectProperties, OtherNumbersAreRefused) {
    TTextObject object;
    try {
        object.GetProperty(piLineWidth);
        FAIL() << "no error";
    } catch (const EInvalidProperty& e) {
        EXPECT_EQ(e.Message(), "Invalid property for TTextObject: 2");
    }
    object.SetProperty(piFillColor, 5);
    object.SetProperty(40, 5);
    EXPECT_EQ(object.TextColor, 0u);
    EXPECT_EQ(object.TextMargin, 0);
}

TEST(TextObjectProperties, NewBoundsMoveGluedConnectors) {
    TTextObject object;
    TWatcher connector;
    object.AddLink(&connector);
    const TRect bounds{5, 6, 70, 80};
    object.SetProperty(piBounds, &bounds);
    EXPECT_EQ(object.Bounds, bounds);
    EXPECT_EQ(connector.Moves, 1);
    // The connector is declared after the object and so is destroyed first; unlinking it leaves
    // the object no pointer to a dead connector.
    object.RemoveLink(&connector);
}

TEST(TextObjectCreation, DefaultObjectAsksForTheEditorOnce) {
    TPropertyObject defaults;
    defaults.SetProperty(piTextColor, clRed);
    defaults.SetProperty(piTextMargin, 444);
    std::unique_ptr<TBaseObject> created = TTextObject::CreateDefault(&defaults);
    auto& object = dynamic_cast<TTextObject&>(*created);
    EXPECT_EQ(object.Text, "abc");
    EXPECT_EQ(object.Name, "abc");
    EXPECT_EQ(object.TextColor, clRed);
    EXPECT_EQ(object.TextMargin, 444);
    EXPECT_EQ(object.TextXAlign, taBlockLeft);
    EXPECT_EQ(object.TextYAlign, tvCenter);
    EXPECT_TRUE(object.TakeEditPending());
    // TakeEditPending clears the flag as it answers, so a second call gets false.
    EXPECT_FALSE(object.TakeEditPending());

    auto plain = TTextObject::CreateDefault(nullptr);
    EXPECT_EQ(dynamic_cast<TTextObject&>(*plain).TextMargin, DefaultTextMargin);
}

TEST(TextObjectCreation, CloneCopiesEverythingButThePendingEdit) {
    auto created = TTextObject::CreateDefault(nullptr);
    auto& original = dynamic_cast<TTextObject&>(*created);
    original.Name = "Label";
    original.Text = "\\Btext";
    original.Bounds = TRect{1, 2, 300, 400};
    original.TextXAlign = taRight;
    original.TextYAlign = tvBottom;
    original.TextColor = 0xABCDEF;
    original.TextMargin = 99;
    std::unique_ptr<TBaseObject> cloned = original.Clone();
    auto& copy = dynamic_cast<TTextObject&>(*cloned);
    EXPECT_EQ(copy.Name, "Label");
    EXPECT_EQ(copy.Text, original.Text);
    EXPECT_EQ(copy.Bounds, original.Bounds);
    EXPECT_EQ(copy.TextXAlign, taRight);
    EXPECT_EQ(copy.TextYAlign, tvBottom);
    EXPECT_EQ(copy.TextColor, 0xABCDEFu);
    EXPECT_EQ(copy.TextMargin, 99);
    // The original's request has not been taken here, so copying the flag along with the other
    // fields would make the clone ask for an editor too.
    EXPECT_FALSE(copy.EditPending);
}

TEST(TextObjectNaming, NameFollowsTheTextUntilTheUserNamesIt) {
    TRectangleObject rectangle;
    EXPECT_EQ(rectangle.ClassDefaultName(), "Rectangle");
    // This is also the name derived from an empty text, so SetText takes it for an automatic name
    // and replaces it.
    rectangle.Name = "Rectangle";
    rectangle.SetText("  The quick brown fox jumps over\\n");
    // Leading blanks go first, then 16 characters are kept, "The quick brown ", and the blank at
    // their end is trimmed, which leaves 15.
    EXPECT_EQ(rectangle.Name, "The quick brown");
    rectangle.SetText("\\BAnother");  // still the derived name of the old text
    EXPECT_EQ(rectangle.Name, "Another");
    rectangle.Name = "Mine";
    rectangle.SetText("Something else");
    EXPECT_EQ(rectangle.Name, "Mine");
    EXPECT_EQ(rectangle.Text, "Something else");
}

TEST(TextObjectNaming, DerivedNames) {
    const TTextObject text;
    // Formatting codes add nothing to a name, a note code ends it, and a doubled backslash counts
    // as one. Inner blanks stay. If nothing is left, the class's default name is used.
    const std::pair<std::string, std::string> cases[] = {
        {"\\B", "Text"},
        {"   ", "Text"},
        {"", "Text"},
        {"  \\Iab\\i  cd  ", "ab  cd"},
        {"0123456789abcdefgh", "0123456789abcdef"},
        {"x\\Nnote", "x"},
        {"a\\\\b\\'", "a\\b"},
    };
    for (const auto& [source, name] : cases) EXPECT_EQ(text.DeriveName(source), name) << source;
    EXPECT_EQ(TFlowchartObject().DeriveName("\\n"), "Flowchart");

    const TTextObject constructed("First line\\nsecond");
    // The line break code leaves nothing behind, not even a blank: 10 + 6 = 16 characters, exactly
    // the longest name.
    EXPECT_EQ(constructed.Name, "First linesecond");
    EXPECT_EQ(constructed.TextMargin, DefaultTextMargin);
}

// Only the first such code splits the text; later codes stay in the hint as written. Without one
// the answer is emptied, so a stale value does not survive.
TEST(TextObjectHint, IsTheTextAfterTheFirstNoteOrLinkCode) {
    const std::pair<std::string, std::string> cases[] = {
        {"Title\\Nthe note", "the note"},
        {"go\\Ahttp://example.org", "http://example.org"},
        {"x\\Bb\\Nfirst\\Asecond", "first\\Asecond"},
        {"plain", ""},
        {"\\Bbold\\b", ""},
        {"end\\N", ""},
        {"C:\\\\Notes", ""},  // a literal backslash before an N
    };
    for (const auto& [text, hint] : cases) {
        TTextObject object;
        object.Text = text;
        std::string answer = "stale";
        object.GetHint(answer);
        EXPECT_EQ(answer, hint) << text;
    }
}

// A 400 x 300 screen and hit map; the object's box is 300 x 240 pixels.
class TextObjectDrawTest : public ::testing::Test {
protected:
    TextObjectDrawTest() : screen(400, 300), hitMap(400, 300) {
        screen.Fill(clWhite);
        hitMap.Fill(HitMapBlank);
        // Bounds of 100000 by 80000 times 0.003 give the box of 300 by 240 pixels.
        context.ScaleX = context.ScaleY = 0.003;
        context.Font.Name = "Arial";
        context.Font.SetSize(10);
        context.HitMap = &hitMap;
        context.Mode = dmView;
        object.Bounds = TRect{0, 0, 100000, 80000};
    }

    // Every hit-map pixel that is not blank.
    std::vector<TPoint> HitPixels() const {
        std::vector<TPoint> hits;
        for (int32_t y = 0; y < hitMap.Height(); ++y)
            for (int32_t x = 0; x < hitMap.Width(); ++x)
                if (hitMap.Pixel(x, y) != HitMapBlank) hits.push_back({x, y});
        return hits;
    }

    static constexpr int32_t HitColor = MakeHitColor(0, 7);
    TBitmap32 screen;
    TBitmap32 hitMap;
    TDrawContext context;
    TTextObject object;
};

// An object without text can still be hit, at a single pixel in the middle of its box: 300 / 2 and
// 240 / 2.
TEST_F(TextObjectDrawTest, EmptyTextIsHitOnlyAtTheCentre) {
    object.Draw(screen.Canvas(), context, HitColor);
    const std::vector<TPoint> hits = HitPixels();
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0], (TPoint{150, 120}));
    EXPECT_EQ(hitMap.Pixel(150, 120), static_cast<TColor>(HitColor));
}

TEST_F(TextObjectDrawTest, TextIsHitInsideThePaintedBlockOnly) {
    object.Text = "Hit me\\nhere";
    object.TextXAlign = taRight;
    object.TextYAlign = tvBottom;
    object.TextMargin = 1778;
    object.Draw(screen.Canvas(), context, HitColor);
    const TRect r = object.TextRect;
    ASSERT_FALSE(r.IsEmpty());
    // The margin of 1778 * 0.003 = 5.334 comes to 5 pixels. Right and Bottom are exclusive, so the
    // block's last column is 295 and its last row 235.
    EXPECT_EQ(r.Right, 300 - 5 + 1);
    EXPECT_EQ(r.Bottom, 240 - 5 + 1);
    EXPECT_LT(r.Width(), 150);
    EXPECT_LT(r.Height(), 120);

    const std::vector<TPoint> hits = HitPixels();
    // The count equals the block's area and the loop below finds each hit inside it, so the block
    // is filled without gaps.
    EXPECT_EQ(hits.size(), static_cast<size_t>(r.Width()) * r.Height());
    for (const TPoint& p : hits) {
        EXPECT_EQ(hitMap.Pixel(p.X, p.Y), static_cast<TColor>(HitColor));
        EXPECT_TRUE(p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom);
    }
    EXPECT_EQ(hitMap.Pixel(150, 120), HitMapBlank);  // the box's centre is not text

    // The text drawn on the screen lies in the block that was hit-mapped.
    bool inked = false;
    for (int32_t y = 0; y < screen.Height(); ++y)
        for (int32_t x = 0; x < screen.Width(); ++x)
            if (screen.Pixel(x, y) != clWhite) {
                inked = true;
                EXPECT_TRUE(x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) << x << "," << y;
            }
    EXPECT_TRUE(inked);
}

}  // namespace
}  // namespace vellumix
