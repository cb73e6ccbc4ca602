// Text output: measuring agrees with drawing, metrics follow the system's conventions,
// Windows font names and the Symbol encoding resolve to fonts that have the glyphs.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>

#include "PixelHelpers.h"
#include "platform/Bitmap.h"
#include "platform/TextEncoding.h"

namespace vellumix {
namespace {

// Draws short strings into a small white bitmap and compares the painted pixels with what the same
// canvas measures. The fixture gives each test a white bitmap, a clear brush and one ink colour,
// so a pixel that is not white belongs to text. Tests that walk the font table set name, height
// and style on every pass, because the canvas keeps its font, and refill the bitmap before they
// look at new pixels. Where a second opinion is needed, another bitmap gets a copy of the font and
// is drawn or measured separately.
constexpr TColor TextInk = 0x202080;

// Smoothed edge pixels count as ink too, so this only works on a white background.
bool IsInk(TColor C) { return C != clWhite; }

class CanvasTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        bitmap.Fill(clWhite);
        canvas.Brush.SetClear();
        canvas.Font.Color = TextInk;
    }

    TBitmap32 bitmap{420, 60};
    // Must stay below the bitmap: members are initialised in the order of declaration, and this
    // one takes its reference from the bitmap.
    TCanvas& canvas = bitmap.Canvas();
};

struct FontCase {
    const char* name;
    // Negative heights give the character height without the internal leading, positive ones the
    // height of the whole cell; the metrics test below checks both readings.
    int32_t height;
    uint8_t style;
};

const FontCase Fonts[] = {
    {"Arial", -13, 0},       {"Arial", -11, fsBold},       {"Arial", -20, fsItalic},
    {"Courier New", -13, 0}, {"Courier New", -16, fsBold}, {"Times New Roman", -15, fsBold | fsItalic},
    {"Symbol", -14, 0},      {"Arial", 17, 0},
};

// Holds pairs that kerning would pull together and letters that could join into ligatures, either
// of which would break the sum of single widths. The last three bytes are above 0x7F and go
// through the Windows-1252 decoding: the euro sign, an opening quote and an accented e.
const std::string Sample = "Hello, World! AVAWAy fi ff 1234 \x80\x93\xE9";

TEST_F(CanvasTextTest, StringDrawnAtOnceEqualsItsCharactersDrawnAtTheirMeasuredWidths) {
    for (const FontCase& f : Fonts) {
        TBitmap32 pieces(bitmap.Width(), bitmap.Height());
        pieces.Fill(clWhite);
        canvas.Font.Name = f.name;
        canvas.Font.Height = f.height;
        canvas.Font.Style = f.style;
        pieces.Canvas().Brush.SetClear();
        // The copy carries the ink colour along with the face, which the comparison of pixels
        // needs.
        pieces.Canvas().Font = canvas.Font;
        bitmap.Fill(clWhite);
        canvas.TextOut(5, 10, Sample);
        // x is advanced by the widths the second canvas reports, sum by those of the first, so
        // both the drawing positions and the total depend on single characters being measured in
        // whole pixels.
        int32_t x = 5, sum = 0;
        for (char ch : Sample) {
            std::string one(1, ch);
            pieces.Canvas().TextOut(x, 10, one);
            x += pieces.Canvas().TextWidth(one);
            sum += canvas.TextWidth(one);
        }
        EXPECT_EQ(canvas.TextWidth(Sample), sum) << f.name << " " << f.height;
        EXPECT_TRUE(SamePixels(bitmap, pieces)) << f.name << " " << f.height;
    }
}

TEST_F(CanvasTextTest, MeasuredWidthsFollowTheFontOfTheMoment) {
    // The same bytes measured in fonts taken in turn, each time with a fresh canvas as
    // the reference: no width may be carried over from another font.
    const std::string text = "Wide words \xE9";
    // The second round comes back to each font after all the others have been measured, which
    // would show a width remembered under the wrong font.
    for (int round = 0; round < 2; ++round) {
        for (const FontCase& f : Fonts) {
            canvas.Font.Name = f.name;
            canvas.Font.Height = f.height;
            canvas.Font.Style = f.style;
            TBitmap32 fresh(8, 8);
            fresh.Canvas().Font = canvas.Font;
            EXPECT_EQ(canvas.TextWidth(text), fresh.Canvas().TextWidth(text)) << f.name << " " << f.height;
        }
    }
    canvas.Font.Name = "Arial";
    canvas.Font.Style = 0;
    canvas.Font.Height = -12;
    const int32_t small = canvas.TextWidth(text);
    canvas.Font.Height = -24;
    // Twice the height should give about twice the width; one and a half times leaves room for
    // widths rounded to pixels at the small size.
    EXPECT_GT(canvas.TextWidth(text), small * 3 / 2);
}

TEST_F(CanvasTextTest, InkStaysWithinTheMeasuredCell) {
    for (const FontCase& f : Fonts) {
        bitmap.Fill(clWhite);
        canvas.Font.Name = f.name;
        canvas.Font.Height = f.height;
        canvas.Font.Style = f.style;
        // Starting at 20 leaves room on the left, so an overhang shows up in the bounds and is not
        // cut off by the bitmap's edge.
        canvas.TextOut(20, 10, Sample);
        TSize extent = canvas.TextExtent(Sample);
        TRect ink = InkBounds(bitmap, IsInk);
        // Glyphs may overhang their advance or the descent by a smoothed pixel, italics
        // a little more.
        int32_t slack = (f.style & fsItalic) ? 3 : 1;
        EXPECT_GE(ink.Left, 20 - slack) << f.name;
        EXPECT_LE(ink.Right, 20 + extent.cx + slack) << f.name;
        // The last glyph may end before its advance does, but a gap of more than 4 pixels would
        // mean the text was measured wider than it is drawn.
        EXPECT_GE(ink.Right, 20 + extent.cx - 4) << f.name;
        EXPECT_GE(ink.Top, 10) << f.name;
        EXPECT_LE(ink.Bottom, 10 + extent.cy + 1) << f.name;
    }
}

TEST_F(CanvasTextTest, MetricsFollowTheNegativeHeightConvention) {
    for (const FontCase& f : Fonts) {
        canvas.Font.Name = f.name;
        canvas.Font.Height = f.height;
        canvas.Font.Style = f.style;
        TTextMetric m = canvas.GetTextMetrics();
        EXPECT_EQ(m.Height, m.Ascent + m.Descent) << f.name;
        EXPECT_EQ(canvas.TextHeight("x"), m.Height);
        // An empty string has no width but keeps the line height.
        EXPECT_EQ(canvas.TextExtent(""), (TSize{0, m.Height}));
        if (f.height < 0) {
            // A cell 15 pixels high in a font of height -13 has 15 - 13 = 2 pixels of internal
            // leading.
            EXPECT_EQ(m.InternalLeading, m.Height + f.height) << f.name << " " << f.height;
        } else {
            EXPECT_LE(m.Height, f.height) << f.name;
            // The cell may fall short of the request by up to two pixels but not exceed it: height
            // 17 allows cells of 15 to 17.
            EXPECT_GE(m.Height, f.height - 2) << f.name;
        }
        EXPECT_GT(m.InternalLeading, 0) << f.name;
        EXPECT_GT(m.AveCharWidth, 0);
        EXPECT_GE(m.MaxCharWidth, m.AveCharWidth);
    }
    // The values the screen gives the default diagram font.
    canvas.Font = TFont{};
    TTextMetric arial = canvas.GetTextMetrics();
    EXPECT_EQ(arial.Ascent, 12);
    EXPECT_EQ(arial.Descent, 3);
    EXPECT_EQ(arial.InternalLeading, 2);
}

TEST_F(CanvasTextTest, WindowsFontNamesResolveToTheirMetricCompatibleFonts) {
    struct Case {
        const char* windows;
        const char* local;
    };
    for (const Case& c : {Case{"Arial", "Liberation Sans"}, Case{"Courier New", "Liberation Mono"},
                          Case{"Times New Roman", "Liberation Serif"}}) {
        canvas.Font.Name = c.windows;
        canvas.Font.Height = -20;
        QFont local(QString::fromLatin1(c.local));
        // Height -20 asks for 20 pixels without the leading, which is what Qt's pixel size means.
        // Kerning is off and hinting full so that the advances can equal the canvas's to the
        // pixel.
        local.setPixelSize(20);
        local.setKerning(false);
        local.setHintingPreference(QFont::PreferFullHinting);
        QFontMetrics metrics(local, &bitmap.Image());
        EXPECT_EQ(canvas.TextWidth(Sample), metrics.horizontalAdvance(DecodeWindows1252(Sample))) << c.windows;
    }
    canvas.Font.Name = "Courier New";
    // Narrow and wide letters agree only in a fixed-pitch font, so a proportional fallback would
    // fail here.
    EXPECT_EQ(canvas.TextWidth("iiii"), canvas.TextWidth("WWWW"));
}

TEST_F(CanvasTextTest, AlignmentMovesTheReferencePoint) {
    canvas.Font.Height = -18;
    TTextMetric m = canvas.GetTextMetrics();
    int32_t width = canvas.TextWidth(Sample);
    canvas.TextOut(10, 10, Sample);

    struct Case {
        uint32_t align;
        int32_t x, y;
    };
    // Each case moves the reference point by as much as its alignment moves the text, so the
    // glyphs land where the top-left drawing at (10, 10) put them. For an odd width, width / 2
    // rounds down and the centring has to agree with that.
    for (const Case& c : {Case{TA_LEFT | TA_BASELINE, 10, 10 + m.Ascent}, Case{TA_RIGHT | TA_TOP, 10 + width, 10},
                          Case{TA_CENTER | TA_BOTTOM, 10 + width / 2, 10 + m.Height}}) {
        TBitmap32 other(bitmap.Width(), bitmap.Height());
        other.Fill(clWhite);
        TCanvas& o = other.Canvas();
        o.Brush.SetClear();
        o.Font = canvas.Font;
        o.SetTextAlign(c.align);
        EXPECT_EQ(o.GetTextAlign(), c.align);
        o.TextOut(c.x, c.y, Sample);
        EXPECT_TRUE(SamePixels(bitmap, other)) << "align " << c.align;
    }
}

TEST_F(CanvasTextTest, TextStretchedFarBeyondTheDeviceIsStillDrawn) {
    canvas.Font.Height = -16;
    // The lambda draws first and then returns the bitmap, so Left is the first column the
    // unstretched stem touches.
    const int32_t stemLeft = BoundsOfAllBut([&] {
        canvas.TextOut(0, 10, "H");
        return bitmap;
    }(), clWhite).Left;
    // Stretched 1000 times, the left stem of the letter covers the bitmap's whole width.
    bitmap.Fill(clWhite);
    // The middle of the stem's first column maps to device x 0. The half column to the right of it
    // becomes 500 pixels, more than the 420 the bitmap has.
    canvas.SetWorldTransform({1000, 0, 0, 1, -1000.0 * (stemLeft + 0.5), 0});
    canvas.TextOut(0, 10, "H");
    canvas.SetWorldTransform({1, 0, 0, 1, 0, 0});
    EXPECT_EQ(CountOf(bitmap, TextInk, {0, 20, 420, 21}), 420);
    // A mapping as a hostile metafile sets it: huge along one axis, next to nothing along the other.
    canvas.SetWorldTransform({2.1e8, 459, -7.5e-39, -3e-49, 4.3e8, 918});
    // No pixels are checked afterwards: the call just has to return. Even x = 0 lands 430 million
    // pixels to the right.
    canvas.TextOut(0, 0, "Hello");
    canvas.SetWorldTransform({1, 0, 0, 1, 0, 0});
}

TEST_F(CanvasTextTest, SolidBrushFillsTheCellAndClearBrushLeavesTheBackground) {
    canvas.Font.Height = -16;
    TSize extent = canvas.TextExtent("Text");
    TRect cell{30, 10, 30 + extent.cx, 10 + extent.cy};
    canvas.TextOut(30, 10, "Text");
    // With a clear brush, more than half of the cell must still be white.
    EXPECT_GT(CountOf(bitmap, clWhite, cell), extent.cx * extent.cy / 2);
    EXPECT_EQ(CountOf(bitmap, clSilver), 0);

    bitmap.Fill(clWhite);
    canvas.Brush.SetSolid(clSilver);
    canvas.TextOut(30, 10, "Text");
    TRect painted = BoundsOfAllBut(bitmap, clWhite);
    EXPECT_EQ(painted.Left, cell.Left);
    EXPECT_EQ(painted.Top, cell.Top);
    EXPECT_EQ(painted.Bottom, cell.Bottom);
    EXPECT_LE(painted.Right, cell.Right + 1);  // a glyph overhanging its advance
    // Every pixel of the cell is now brush, ink or a blend of the two; white left over would be a
    // gap in the fill.
    EXPECT_EQ(CountOf(bitmap, clWhite, cell), 0);
    EXPECT_GT(CountOf(bitmap, clSilver), extent.cx * extent.cy / 2);
}

TEST_F(CanvasTextTest, GlyphsTakeTheFontColour) {
    canvas.Font.Height = -30;
    canvas.Font.Style = fsBold;
    canvas.TextOut(10, 5, "IHL");
    // Counts pixels of the pure ink colour only, leaving out the smoothed edges.
    int32_t inked = CountOf(bitmap, TextInk);
    EXPECT_GT(inked, 40);
    canvas.Font.Color = clRed;
    canvas.TextOut(100, 5, "IHL");
    EXPECT_EQ(CountOf(bitmap, clRed), inked);
    // The first word keeps its count, so changing the colour affects later drawing only and the
    // second word does not touch the first.
    EXPECT_EQ(CountOf(bitmap, TextInk), inked);
}

TEST_F(CanvasTextTest, UnderlineAndStrikeOutAddStrokes) {
    canvas.Font.Height = -20;
    canvas.TextOut(10, 5, "nnnn");
    int32_t plain = CountOf(bitmap, clWhite);
    // The style is replaced on each pass, so each line is tried alone. It has to cover at least
    // half the text's width in pixels that the plain letters left white.
    for (uint8_t style : {uint8_t(fsUnderline), uint8_t(fsStrikeOut)}) {
        bitmap.Fill(clWhite);
        canvas.Font.Style = style;
        canvas.TextOut(10, 5, "nnnn");
        EXPECT_LT(CountOf(bitmap, clWhite), plain - canvas.TextWidth("nnnn") / 2) << int(style);
    }
}

TEST_F(CanvasTextTest, SymbolFontDrawsItsOwnGlyphs) {
    canvas.Font.Height = -24;
    canvas.Font.Name = "Symbol";
    canvas.TextOut(10, 5, "\xA8");  // black diamond suit
    TRect ink = InkBounds(bitmap, IsInk);
    ASSERT_FALSE(ink.IsEmpty());
    // A diamond: its widest row is near the middle, its top and bottom rows are narrow.
    auto rowWidth = [&](int32_t Y) {
        int32_t n = 0;
        for (int32_t x = ink.Left; x < ink.Right; ++x) n += bitmap.Pixel(x, Y) == TextInk;
        return n;
    };
    int32_t middle = rowWidth((ink.Top + ink.Bottom) / 2);
    EXPECT_GT(middle, 6);
    EXPECT_LT(rowWidth(ink.Top + 1), middle / 2);
    // Bottom is exclusive, so this is the second row from the end, matching Top + 1 at the other
    // end.
    EXPECT_LT(rowWidth(ink.Bottom - 2), middle / 2);

    // The same byte in a text font is the diaeresis: a much smaller mark.
    TBitmap32 text(bitmap.Width(), bitmap.Height());
    text.Fill(clWhite);
    text.Canvas().Brush.SetClear();
    text.Canvas().Font.Height = -24;
    text.Canvas().TextOut(10, 5, "\xA8");
    // More white left over means a smaller mark.
    EXPECT_GT(CountOf(text, clWhite, {0, 0, 60, 60}), CountOf(bitmap, clWhite, {0, 0, 60, 60}) + 20);
    EXPECT_NE(canvas.TextWidth("\xA8"), text.Canvas().TextWidth("\xA8"));
}

}  // namespace
}  // namespace vellumix
