/*
 * Checks how text with backslash codes is measured, stripped and drawn. Two table tests call
 * CodeExtent and StripTextCodes on plain strings; the rest use a canvas that records text and line
 * calls, so that positions, fonts and colours can be compared. The fixture's Draw passes a string
 * through DrawFormattedText into a fixed box and keeps the resulting layout for inspection. Many
 * expected positions are computed from the canvas's own metrics instead of being fixed numbers.
 * Recorded calls pile up in the canvas, so a test that draws more than once clears them in
 * between.
 */
#include "objects/FormattedText.h"

#include <gtest/gtest.h>

#include "CallLogCanvas.h"
#include "model/Document.h"

namespace vellumix {
namespace {

using test::TTextCall;

// The extent counts the backslash itself: \12pt gives 3 for the backslash and two digits, and the
// quoted font name gives 1 + 1 + 11 + 1 = 14. It is a nominal length that can reach beyond the
// text: \CFF gives 8 with four characters present, and a trailing backslash gives 2 with one. A
// caller that advances by it has to cope with a position past the end.
TEST(CodeExtent, CountsFromTheBackslash) {
    struct Case {
        std::string text;
        size_t pos;
        size_t extent;
    };
    // A note or link code runs to the end of the string, so in \Alink\B the later \B belongs to
    // the link: 8 characters, not 6.
    const Case cases[] = {
        {"\\B", 0, 2},
        {"a\\nb", 1, 2},
        {"\\\\x", 0, 2},
        {"\\8pt", 0, 2},
        {"\\12pt", 0, 3},
        {"\\120", 0, 4},
        {"\\1234", 0, 4},  // the fourth digit is text
        {"\\\"Courier New\"x", 0, 14},
        {"\\\"Courier", 0, 9},  // no closing quote: to the end
        {"\\CFF0000x", 0, 8},
        {"\\CFF", 0, 8},  // past the end
        {"ab\\Nnote", 2, 6},
        {"\\Alink\\B", 0, 8},
        {"ab\\", 2, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(CodeExtent(c.text, c.pos), c.extent) << c.text;
}

// Stripping differs from drawing without formatting. A line break leaves nothing in its place, so
// y\n2nd becomes y2nd, and an unknown code goes together with its letter, so \qz becomes z
// although the layout draws the q. A doubled backslash is the one code in this table that leaves a
// character behind.
TEST(StripTextCodes, RemovesEveryCodeByItsExtent) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain text", "plain text"},
        {"\\Bbold\\b \\Iit\\i", "bold it"},
        {"a\\\\b", "a\\b"},
        {"\\12big \\1234", "big 4"},
        {"\\\"Courier New\"mono", "mono"},
        {"\\\"Courier", ""},
        {"\\CFF0000red", "red"},
        {"x\\CFF", "x"},
        {"90\\' \\# \\<", "90  "},
        {"title\\Nthe note", "title"},
        {"go\\Apage 2", "go"},
        {"x\\Hsup\\h y\\n2nd", "xsup y2nd"},
        {"\\qz", "z"},
        {"end\\", "end"},
    };
    for (const auto& [text, stripped] : cases) EXPECT_EQ(StripTextCodes(text), stripped) << text;
}

class LayoutTest : public test::TextCanvasTest, public ::testing::Test {
protected:
    static constexpr TRect Box{0, 0, 100000, 80000};  // 300 x 240 pixels
    static constexpr int32_t Margin = 1778;            // 5 pixels
    // The box maps 100000 units to 300 pixels, so 1778 units are 1778 * 0.003 = 5.334 pixels,
    // rounded to 5.
    static constexpr int32_t MarginPixels = 5;

    // Refills the fixture's layout member, which lets a test compare line widths and heights with
    // the recorded calls afterwards.
    TRect Draw(const std::string& text, int8_t xAlign, int8_t yAlign, TColor color = clBlack) {
        return DrawFormattedText(canvas, context, text, Box, xAlign, yAlign, Margin, color, &layout);
    }
    // Measures in the base font. Text after the first code is drawn character by character, so the
    // tests add up single widths there instead of measuring a whole word.
    int32_t Width(const std::string& text, int32_t charHeight = CharHeight) {
        return canvas.WidthIn(BaseFont(charHeight), text);
    }
    int32_t Ascent() { return canvas.MetricsOf(BaseFont()).Ascent; }
    int32_t LineHeight() { return canvas.MetricsOf(BaseFont()).Height; }
    // The text calls of the line whose baseline is y.
    std::vector<TTextCall> CallsAt(int32_t y) {
        // The calls keep their drawing order, so the first entry shows where the line starts.
        // Raised or lowered pieces have another Y and are left out.
        std::vector<TTextCall> calls;
        for (const TTextCall& call : canvas.Texts)
            if (call.Y == y) calls.push_back(call);
        return calls;
    }

    TTextLayout layout;
};

// For a single line, block right differs from centre and block left only in how an odd remainder
// is split. With a width of 51, 249 pixels are left: centre and block left start at 249 / 2 = 124,
// block right at 300 - 124 - 51 = 125. The bare value 7 is expected to be centred like taCenter.
TEST_F(LayoutTest, SingleLineIsPlacedByBothAlignmentsAndDrawnAtTheBaseline) {
    struct Case {
        int8_t xAlign;
        int8_t yAlign;
    };
    const Case cases[] = {{taLeft, tvTop},      {taBlockLeft, tvCenter}, {taRight, tvBottom},
                          {taCenter, tvTop},    {taBlockRight, tvBottom}, {7, tvCenter}};
    // A text that leaves an odd space, where block right and block left differ.
    std::string text = "Hello";
    // A tail is tried only while the remaining space is still even. The assertion after the loop
    // stops the test if none of them made it odd, since the block right case would then prove
    // nothing.
    for (const char* tail : {"!", "?", "l", "."})
        if ((300 - Width(text)) % 2 == 0) text = std::string("Hello") + tail;
    ASSERT_EQ((300 - Width(text)) % 2, 1);
    const int32_t w = Width(text);
    const int32_t h = LineHeight();
    for (const Case& c : cases) {
        canvas.Texts.clear();
        const TRect rect = Draw(text, c.xAlign, c.yAlign);
        // Centring is the default here: taCenter, taBlockLeft and 7 keep this start.
        int32_t x = (300 - w) / 2;
        if (c.xAlign == taLeft) x = MarginPixels;
        if (c.xAlign == taRight) x = 300 - MarginPixels - w;
        if (c.xAlign == taBlockRight) x = 300 - (300 - w) / 2 - w;
        int32_t top = (240 - h) / 2;
        if (c.yAlign == tvTop) top = MarginPixels;
        if (c.yAlign == tvBottom) top = 240 - MarginPixels - h;

        SCOPED_TRACE(testing::Message() << int(c.xAlign) << " " << int(c.yAlign));
        ASSERT_EQ(canvas.Texts.size(), 1u);
        EXPECT_EQ(canvas.Texts[0].X, x);
        EXPECT_EQ(canvas.Texts[0].Y, top + Ascent());
        EXPECT_EQ(canvas.Texts[0].Align, TA_LEFT | TA_BASELINE);
        EXPECT_EQ(canvas.Texts[0].Font, BaseFont());
        // The rectangle of a block of one line: block right places its lines one pixel
        // further right than the rectangle, as the block is centred by the other rule.
        const int32_t rectLeft = c.xAlign == taLeft || c.xAlign == taRight ? x : (300 - w) / 2;
        EXPECT_EQ(rect, (TRect{rectLeft, top, rectLeft + w + 1, top + h + 1}));
    }
}

// Without a code the whole string goes out in one call, and the box serves only to place it. The
// text starts at pixel 5 and runs past the box's right side at 300, which both the returned
// rectangle and the painted pixels must show.
TEST_F(LayoutTest, TextWithoutCodesIsNeverWrappedOrClipped) {
    const std::string text = "A sentence much wider than the box it is drawn in";
    const TRect rect = Draw(text, taLeft, tvTop);
    ASSERT_EQ(canvas.Texts.size(), 1u);
    EXPECT_EQ(canvas.Texts[0].Text, text);
    EXPECT_GT(rect.Width(), 300);
    EXPECT_GT(InkBounds().Right, 300);
}

// The widest line sets the block. For widths of 20 and 101, block left starts both lines at (300 -
// 101) / 2 = 99, while block right ends both at 300 - 99 = 201, so they start at 181 and 100.
TEST_F(LayoutTest, TwoLinesAreAlignedEachByTheirRule) {
    const std::string text = "Hi\\nA wider line";
    const int32_t w0 = Width("Hi");
    const int32_t w1 = Width("A wider line");
    const int32_t h = LineHeight();
    struct Case {
        int8_t xAlign;
        int32_t start0;
        int32_t start1;
    };
    const Case cases[] = {
        {taLeft, MarginPixels, MarginPixels},
        {taRight, 300 - MarginPixels - w0, 300 - MarginPixels - w1},
        {taCenter, (300 - w0) / 2, (300 - w1) / 2},
        {taBlockLeft, (300 - w1) / 2, (300 - w1) / 2},
        {taBlockRight, 300 - (300 - w1) / 2 - w0, 300 - (300 - w1) / 2 - w1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.xAlign));
        canvas.Texts.clear();
        const TRect rect = Draw(text, c.xAlign, tvCenter);
        // The division rounds once for the block of both lines; the second baseline then lies
        // exactly one line height below the first.
        const int32_t top = (240 - 2 * h) / 2;
        const int32_t baseline0 = top + Ascent();
        const int32_t baseline1 = baseline0 + h;
        const auto line0 = CallsAt(baseline0);
        const auto line1 = CallsAt(baseline1);
        ASSERT_EQ(line0.size(), 1u);
        EXPECT_EQ(line0[0].Text, "Hi");
        EXPECT_EQ(line0[0].X, c.start0);
        // The text before the first code is one call, but what follows is drawn character by
        // character: the 12 characters of the second line, spaces included, make 12 calls.
        ASSERT_EQ(line1.size(), 12u);
        EXPECT_EQ(line1[0].X, c.start1);
        EXPECT_EQ(layout.LineWidths[0], w0);
        EXPECT_EQ(layout.LineWidths[1], w1);
        EXPECT_EQ(layout.MaxWidth, w1);
        EXPECT_EQ(layout.TotalHeight, 2 * h);
        EXPECT_EQ(rect.Top, top);
        EXPECT_EQ(rect.Height(), 2 * h + 1);
        EXPECT_EQ(rect.Width(), w1 + 1);
        // Left takes the rectangle from the last line's start, the others from the block.
        if (c.xAlign == taLeft) EXPECT_EQ(rect.Left, MarginPixels);
        else if (c.xAlign == taRight) EXPECT_EQ(rect.Left, 300 - MarginPixels - w1);
        else EXPECT_EQ(rect.Left, (300 - w1) / 2);
    }
}

TEST_F(LayoutTest, MeasuredWidthsAreTheWidthsDrawn) {
    // Styles, sizes, scripts, symbols and fonts all advance by what they measure, so
    // right-aligned lines end exactly at the margin.
    const std::string text = "\\BBold\\b \\Iit\\i x\\H2\\h\\#\\n\\14big\\8small \\\"Courier New\"mono\\s \\'\\n\\UAb\\u\\o";
    const TRect rect = Draw(text, taRight, tvTop);
    int32_t rightmost = 0;
    int32_t lines = 0;
    for (size_t i = 0; i < canvas.Texts.size(); ++i) {
        // X grows along a line and falls back where the next one starts. That holds because this
        // text has no \L, which would return to the start of a superscript.
        const bool lastOfLine = i + 1 == canvas.Texts.size() || canvas.Texts[i + 1].X < canvas.Texts[i].X;
        if (!lastOfLine) continue;
        ++lines;
        EXPECT_EQ(canvas.EndOf(canvas.Texts[i]), 300 - MarginPixels) << "line " << lines;
        rightmost = std::max(rightmost, canvas.EndOf(canvas.Texts[i]));
    }
    // Two \n codes make three lines. The last one ends with a bullet, as its \o has no overline to
    // close.
    EXPECT_EQ(lines, 3);
    EXPECT_EQ(rect.Right, rightmost + 1);
    // The ink stays between the rectangle's sides (an italic or bold glyph may lean over
    // by a pixel; superscripts rise above the block, so only the sides are compared).
    const TRect ink = InkBounds();
    EXPECT_GE(ink.Left, rect.Left - 1);
    EXPECT_LE(ink.Right, rect.Right + 1);
}

// The subscript does not advance past the superscript: both begin after x, and the text that
// follows is placed by the width of b alone.
TEST_F(LayoutTest, SuperscriptAndSubscriptShareTheirStart) {
    Draw("x\\Ha\\Lb\\lc", taLeft, tvTop);
    ASSERT_EQ(canvas.Texts.size(), 4u);
    const TTextCall& x = canvas.Texts[0];
    const TTextCall& sup = canvas.Texts[1];
    const TTextCall& sub = canvas.Texts[2];
    const TTextCall& after = canvas.Texts[3];
    const int32_t baseline = MarginPixels + Ascent();
    EXPECT_EQ(x.Y, baseline);
    // 0.6 of the size, raised by 0.55 of it: round(10 * 533.4 * s) and round(10 * 488.95 * s).
    EXPECT_EQ(sup.Font.Height, -16);
    EXPECT_EQ(sup.Y, baseline - 15);
    EXPECT_EQ(sup.X, MarginPixels + Width("x"));
    // Lowered by 0.18 of the size, directly under the superscript.
    EXPECT_EQ(sub.Font.Height, -16);
    EXPECT_EQ(sub.Y, baseline + 5);
    EXPECT_EQ(sub.X, sup.X);
    // One \l ends both; the text goes on after the subscript.
    EXPECT_EQ(after.Font.Height, -CharHeight);
    EXPECT_EQ(after.Y, baseline);
    EXPECT_EQ(after.X, sub.X + Width("b", 16));
}

TEST_F(LayoutTest, ProductsThatAreExactlyAHalfRoundToEven) {
    // At 72 and 300 pixels per inch these sizes and margins are whole-and-a-half pixels,
    // which a floating-point product misses by an ulp on the high side.
    struct Case {
        int32_t Dpi;
        std::string Text;
        int32_t Margin;
        int32_t Height;  // of the last piece's font
        int32_t Shift;   // of the last piece's baseline against the first's
        int32_t Inset;   // of the first piece from the box's top left corner
    };
    const Case cases[] = {
        {72, "\\70x\\Hx", 0, -42, -38, 0},  // raised by 0.55 × 70 = 38.5
        {72, "\\25x\\Lx", 0, -15, 4, 0},    // lowered by 0.18 × 25 = 4.5
        {300, "a\\15x", 0, -62, 0, 0},       // 15 points are 62.5 pixels high
        {300, "x\\n", 13335, -42, 0, 62},    // a margin of 62.5 pixels
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Dpi << " " << c.Text);
        // Changing the scale also changes the box's size in pixels. Left and top alignment keep
        // the results independent of that.
        context.ScaleX = context.ScaleY = double(c.Dpi) / UnitsPerInch;
        canvas.Texts.clear();
        DrawFormattedText(canvas, context, c.Text, Box, taLeft, tvTop, c.Margin, clBlack, &layout);
        ASSERT_GE(canvas.Texts.size(), 1u);
        const TTextCall& first = canvas.Texts.front();
        const TTextCall& last = canvas.Texts.back();
        EXPECT_EQ(last.Font.Height, c.Height);
        // Shifts count downwards: a raise of 38.5 pixels gives -38 and a lowering of 4.5 gives 4.
        // Rounding halves away from zero would give -39 and 5.
        EXPECT_EQ(last.Y - first.Y, c.Shift);
        EXPECT_EQ(first.X, c.Inset);
        // One margin sets both the left and the top inset. 13335 / 889 is 15 points, or 62.5
        // pixels at 300 per inch, which becomes 62.
        EXPECT_EQ(layout.TopY, c.Inset);
    }
}

// Both scripts are 0.6 of the 10-point base size, 16 pixels. Taking 0.6 of the already reduced
// size would give about 10 pixels for b.
TEST_F(LayoutTest, ScriptsDoNotShrinkCumulatively) {
    Draw("\\Ha\\Hb\\hc", taLeft, tvTop);
    ASSERT_EQ(canvas.Texts.size(), 3u);
    EXPECT_EQ(canvas.Texts[0].Font.Height, -16);
    EXPECT_EQ(canvas.Texts[1].Font.Height, -16);
    EXPECT_EQ(canvas.Texts[1].Y, canvas.Texts[0].Y);
    // The second \H went back to where the first began.
    EXPECT_EQ(canvas.Texts[1].X, canvas.Texts[0].X);
}

// The overline is one line for the whole run, from the start of b to the end of c, although b and
// c are separate text calls.
TEST_F(LayoutTest, OverlineRunsAboveItsCharacters) {
    Draw("a\\Obc\\od", taLeft, tvTop);
    const int32_t baseline = MarginPixels + Ascent();
    const int32_t start = MarginPixels + Width("a");
    ASSERT_EQ(canvas.Lines.size(), 1u);
    const auto& line = canvas.Lines[0];
    EXPECT_EQ(line.From, (TPoint{start, baseline - 26}));  // round(0.95 * 27)
    EXPECT_EQ(line.To, (TPoint{start + Width("b") + Width("c"), baseline - 26}));
    EXPECT_EQ(line.Pen, (TPen{TPenStyle::psSolid, clBlack, 1}));  // 27 div 16
    EXPECT_EQ(canvas.DrawnText(), "abcd");
}

// The overline takes the colour handed to Draw, blue, and not the red set by the code inside the
// run. Its height follows the 24-point size met after it was opened, but the expected pen width
// stays 1, where 64 div 16 would be 4.
TEST_F(LayoutTest, OverlineTakesTheTextColourAndRisesWithALargerSize) {
    Draw("\\O\\CFF0000a\\24B", taLeft, tvTop, RGB(0, 0, 255));
    const int32_t baseline = MarginPixels + Ascent();
    ASSERT_EQ(canvas.Lines.size(), 1u);  // never closed: runs to the end
    const auto& line = canvas.Lines[0];
    // round(24 * 889 * s) = 64, round(0.95 * 64) = 61.
    EXPECT_EQ(line.From.Y, baseline - 61);
    EXPECT_EQ(line.To.X, MarginPixels + Width("a") + Width("B", 64));
    EXPECT_EQ(line.Pen.Color, RGB(0, 0, 255));
    EXPECT_EQ(line.Pen.Width, 1);
}

// An overline that spans a line break is expected as a single line: it goes from the X where \O
// stood to the X reached at \o, here in the second line, with both ends at the height above the
// first baseline.
TEST_F(LayoutTest, NewLineKeepsAnOpenOverlineAndTheScriptStart) {
    Draw("a\\Ob\\nc\\o", taLeft, tvTop);
    const int32_t baseline = MarginPixels + Ascent();
    ASSERT_EQ(canvas.Lines.size(), 1u);
    EXPECT_EQ(canvas.Lines[0].From, (TPoint{MarginPixels + Width("a"), baseline - 26}));
    EXPECT_EQ(canvas.Lines[0].To, (TPoint{MarginPixels + Width("c"), baseline - 26}));

    canvas.Texts.clear();
    // The four calls are q, x, y and z. The y restarts at the margin, while z needs the script
    // start remembered from the line above.
    Draw("q\\Hx\\ny\\Lz", taLeft, tvTop);
    ASSERT_EQ(canvas.Texts.size(), 4u);
    // The subscript on the second line goes back to where the superscript began.
    EXPECT_EQ(canvas.Texts[3].X, MarginPixels + Width("q"));
    EXPECT_EQ(canvas.Texts[2].X, MarginPixels);
}

// \o has two meanings, and whether an overline is open decides between them. The bullet advances
// the position by its own width like other text.
TEST_F(LayoutTest, ClosingAnOverlineThatIsNotOpenDrawsABullet) {
    Draw("\\o item", taLeft, tvTop);
    EXPECT_TRUE(canvas.Lines.empty());
    ASSERT_GE(canvas.Texts.size(), 1u);
    EXPECT_EQ(canvas.Texts[0].Text, "\x95");
    EXPECT_EQ(canvas.Texts[1].X, MarginPixels + Width("\x95"));
}

// Leading zeros count as digits: \012 is read as 12 points, and the 4 after it is drawn as text.
TEST_F(LayoutTest, SizeTakesAtMostThreeDigits) {
    Draw("\\0124", taLeft, tvTop);
    ASSERT_EQ(canvas.Texts.size(), 1u);
    EXPECT_EQ(canvas.Texts[0].Text, "4");
    EXPECT_EQ(canvas.Texts[0].Font.Height, -32);  // round(12 * 889 * s)
}

// The colour passed in is blue, so red can come only from the code. Both the recorded font colour
// and the painted pixels are checked, as red and blue could be swapped in either step.
TEST_F(LayoutTest, ColourIsReadAsRedGreenBlue) {
    Draw("\\CFF0000R", taLeft, tvTop, RGB(0, 0, 255));
    ASSERT_EQ(canvas.Texts.size(), 1u);
    EXPECT_EQ(canvas.Texts[0].Font.Color, clRed);
    canvas.EndPaint();
    bool red = false;
    // One pure red pixel is enough, since glyph edges may be blended with the background. The mask
    // drops the top byte before comparing.
    for (int32_t y = 0; y < 240 && !red; ++y)
        for (int32_t x = 0; x < 300 && !red; ++x) red = (image.pixel(x, y) & 0xFFFFFF) == 0xFF0000;
    EXPECT_TRUE(red);
}

// A bad digit does not turn the code into text: the six characters after \C are consumed all the
// same, leaving x. The colour becomes black and not the blue passed in, and a minus sign counts as
// a bad digit instead of making a negative number.
TEST_F(LayoutTest, BadColourDigitsGiveBlackAndAreNeverDrawn) {
    for (const std::string text : {"\\CGGHHIIx", "\\C12345Zx", "\\C-12345x"}) {
        canvas.Texts.clear();
        Draw(text, taLeft, tvTop, RGB(0, 0, 255));
        ASSERT_EQ(canvas.Texts.size(), 1u) << text;
        EXPECT_EQ(canvas.Texts[0].Text, "x");
        EXPECT_EQ(canvas.Texts[0].Font.Color, clBlack);
    }
    // A colour code cut short by the end of the text consumes what is there.
    canvas.Texts.clear();
    Draw("ab\\CFF00", taLeft, tvTop);
    EXPECT_EQ(canvas.DrawnText(), "ab");
}

// What follows \N or \A is left out of the measuring as well as the drawing. If it were measured,
// the right-aligned ab would end short of the margin.
TEST_F(LayoutTest, NoteAndLinkEndTheText) {
    for (const std::string text : {"ab\\Nthe note", "ab\\Ahttp://example.org"}) {
        canvas.Texts.clear();
        const TRect rect = Draw(text, taRight, tvTop);
        EXPECT_EQ(canvas.DrawnText(), "ab") << text;
        EXPECT_EQ(layout.MaxWidth, Width("ab"));
        EXPECT_EQ(rect.Right, 300 - MarginPixels + 1);
    }
}

// A backslash at the very end draws nothing, and an unknown code draws its letter, here q, which
// StripTextCodes would drop.
TEST_F(LayoutTest, BackslashesAndUnknownCodesDrawTheirCharacter) {
    Draw("a\\\\b\\qc\\", taLeft, tvTop);
    EXPECT_EQ(canvas.DrawnText(), "a\\bqc");
}

// \# uses the Symbol font for its own character, so the x after it is back in Arial, while \S
// holds until \s. Styles from codes are added to the style of the context's font: italic stays
// when \B adds bold.
TEST_F(LayoutTest, SymbolCodesDrawThroughTheSymbolFont) {
    context.Font.Style = fsItalic;
    Draw("9\\B0\\'\\#x\\S\\<\\sy", taLeft, tvTop);
    ASSERT_EQ(canvas.Texts.size(), 7u);
    EXPECT_EQ(canvas.Texts[0].Text, "9");
    EXPECT_EQ(canvas.Texts[0].Font.Style, fsItalic);
    EXPECT_EQ(canvas.Texts[1].Text, "0");
    EXPECT_EQ(canvas.Texts[1].Font.Style, fsItalic | fsBold);
    EXPECT_EQ(canvas.Texts[2].Text, "\xB0");
    EXPECT_EQ(canvas.Texts[2].Font.Name, "Arial");
    EXPECT_EQ(canvas.Texts[3].Text, "\xA8");
    EXPECT_EQ(canvas.Texts[3].Font.Name, "Symbol");
    EXPECT_EQ(canvas.Texts[4].Font.Name, "Arial");
    EXPECT_EQ(canvas.Texts[5].Text, "\xA3");
    EXPECT_EQ(canvas.Texts[5].Font.Name, "Symbol");
    EXPECT_EQ(canvas.Texts[6].Text, "y");
    EXPECT_EQ(canvas.Texts[6].Font.Name, "Arial");
}

// The last code names a font without a closing quote and reaches to the end of the text, so just
// two calls remain. The start of b depends on the width of a in Courier New, the font in force
// when a was drawn.
TEST_F(LayoutTest, FontByNameAndStyles) {
    Draw("\\\"Courier New\"\\Ua\\u\\Ib\\i\\\"Arial", taLeft, tvTop);
    ASSERT_EQ(canvas.Texts.size(), 2u);
    EXPECT_EQ(canvas.Texts[0].Font.Name, "Courier New");
    EXPECT_EQ(canvas.Texts[0].Font.Style, fsUnderline);
    EXPECT_EQ(canvas.Texts[1].Font.Style, fsItalic);
    EXPECT_EQ(canvas.Texts[1].X, MarginPixels + canvas.WidthIn(canvas.Texts[0].Font, "a"));
}

// The page index counts from 0 while \p prints from 1, so index 1 gives 2. \P gives the page's
// title, "Page 2" for a page without one, and nothing when there is no document or the index lies
// outside it, as with index 7, where \p still prints 8.
TEST_F(LayoutTest, PageNumberAndTitle) {
    context.PageIndex = 1;
    Draw("\\p/\\P.", taLeft, tvTop);
    EXPECT_EQ(canvas.DrawnText(), "2/.");  // no document: no title

    TDiagramContainer document;
    document.NewDocument();
    document.Add(new TDiagramPage);
    document.Add(new TDiagramPage);
    document.Items(2)->Title = "Summary";
    context.Container = &document;
    canvas.Texts.clear();
    Draw("\\p/\\P.", taLeft, tvTop);
    EXPECT_EQ(canvas.DrawnText(), "2/Page 2.");
    context.PageIndex = 2;
    canvas.Texts.clear();
    Draw("\\P", taLeft, tvTop);
    EXPECT_EQ(canvas.DrawnText(), "Summary");
    context.PageIndex = 7;  // outside the document
    canvas.Texts.clear();
    Draw("\\P\\p", taLeft, tvTop);
    EXPECT_EQ(canvas.DrawnText(), "8");
}

TEST_F(LayoutTest, LineWidthEntriesAreSharedEvery256Lines) {
    std::string text = "i\\nWWWW";
    for (int32_t line = 2; line < 258; ++line) text += "\\ni";
    Draw(text, taRight, tvTop);
    // Lines 1 and 257 share entry 1. Line 1 was placed with the width the measuring pass
    // left there (line 257's); by line 257 the drawing pass had stored line 1's.
    std::vector<int32_t> starts;
    // A change of Y marks a new line, so starts receives the X of the first call in each.
    for (size_t i = 0; i < canvas.Texts.size(); ++i)
        if (i == 0 || canvas.Texts[i].Y != canvas.Texts[i - 1].Y) starts.push_back(canvas.Texts[i].X);
    ASSERT_EQ(starts.size(), 258u);
    const int32_t right = 300 - MarginPixels;
    const int32_t i = canvas.WidthIn(canvas.Texts[0].Font, "i");
    const int32_t wwww = canvas.WidthIn(canvas.Texts[0].Font, "WWWW");
    EXPECT_EQ(starts[0], right - i);
    EXPECT_EQ(starts[1], right - i);
    EXPECT_EQ(starts[2], right - i);
    EXPECT_EQ(starts[257], right - wwww);
    EXPECT_EQ(layout.LineWidths[1], i);
    EXPECT_EQ(layout.MaxWidth, wwww);
}

TEST_F(LayoutTest, MeasuringAloneLeavesTheCanvasUnpainted) {
    TTextLayout state;
    // Rect is in pixels here, unlike Box, and the caller sets it before LayoutText runs.
    state.Rect = TRect{0, 0, 300, 240};
    state.XAlign = taRight;
    LayoutText(canvas, context, "ab\\Ocd\\nef", state, false);
    EXPECT_TRUE(canvas.Texts.empty());
    EXPECT_TRUE(canvas.Lines.empty());
    // The ab stands before the first code and is measured as a whole; c and d are measured singly
    // and added.
    EXPECT_EQ(state.LineWidths[0], Width("ab") + Width("c") + Width("d"));
    EXPECT_EQ(state.LineWidths[1], Width("e") + Width("f"));
    EXPECT_EQ(state.TotalHeight, 2 * LineHeight());
    EXPECT_EQ(InkBounds().Right, -1);
}

}  // namespace
}  // namespace vellumix
