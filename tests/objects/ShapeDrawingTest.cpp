/*
 * Draws shapes on a small screen bitmap and, in the same call, into a hit map that records which
 * pixels pick the shape, then checks pixels of both. One common box is used throughout, so
 * expected coordinates can be worked out from pixels 10 to 90 across and 10 to 50 down. Neither
 * bitmap is cleared by drawing, so a test that draws again and looks for blank pixels fills the
 * bitmap first. The rectangle and ellipse are tested one behaviour at a time, the flowchart
 * symbols through a table of layouts.
 */
#include <gtest/gtest.h>

#include "ObjectTestSupport.h"
#include "objects/FlowchartObject.h"

namespace vellumix {
namespace {

using namespace test;

constexpr TColor Line = clRed;
constexpr TColor Fill = clBlue;
// Has to equal the value Draw enters into the hit map when the test passes none.
constexpr TColor Hit = 7;

// Bounds of 80 x 40 units on a 100-units-per-pixel device: pixels 10 to 90 and 10 to 50.
const TRect Box{1000, 1000, 9000, 5000};

// Used for both bitmaps, so Color holds either a screen colour or a hit map value.
struct PixelExpectation {
    int32_t X, Y;
    TColor Color;
};

void ExpectPixels(const TBitmap32& Bitmap, std::initializer_list<PixelExpectation> Pixels, const std::string& What) {
    for (const auto& p : Pixels)
        EXPECT_EQ(Bitmap.Pixel(p.X, p.Y), p.Color) << What << " at (" << p.X << ", " << p.Y << ")";
}

// Widths are in diagram units, 100 to a pixel. The shape's bounds are replaced by Box, so a test
// needing others must set them afterwards.
template <class T>
void Style(T& Shape, int32_t LineWidth, TColor LineColor, TColor FillColor) {
    Shape.Bounds = Box;
    Shape.LineWidth = LineWidth;
    Shape.LineColor = LineColor;
    Shape.FillColor = FillColor;
}

class ShapeDrawing : public DrawingFixture {};

TEST_F(ShapeDrawing, RectangleOutlineRunsOnTheCornersItsBoundsConvertTo) {
    TRectangleObject rectangle;
    Style(rectangle, 100, Line, Fill);  // one pixel
    Draw(rectangle);
    // The right and bottom of such a rectangle are exclusive: painted pixels 10 to 90 and 10 to 50
    // give 91 and 51. In the hit map the three-pixel outline reaches one pixel further on each
    // side, from 9 to 91, hence 92.
    EXPECT_EQ(BoundsOfAllBut(screen, clWhite), (TRect{10, 10, 91, 51}));
    ExpectPixels(screen, {{10, 10, Line}, {90, 50, Line}, {50, 10, Line}, {11, 11, Fill}, {89, 49, Fill}}, "screen");
    // Filled: the whole rectangle, with an outline three pixels wide.
    EXPECT_EQ(BoundsOf(hitMap, Hit), (TRect{9, 9, 92, 52}));
    EXPECT_EQ(CountOf(hitMap, HitMapBlank, TRect{9, 9, 92, 52}), 0);
}

// Seven pixels centred on the edge at 10 cover 7 to 13, and on the edge at 90 they cover 87 to 93.
// Half of the pen therefore lies over the fill, which first shows at 14.
TEST_F(ShapeDrawing, AWidePenStraddlesTheOutline) {
    TRectangleObject rectangle;
    Style(rectangle, 700, Line, Fill);  // seven pixels
    Draw(rectangle);
    EXPECT_EQ(BoundsOf(screen, Line), (TRect{7, 7, 94, 54}));
    ExpectPixels(screen,
                 {{6, 30, clWhite}, {7, 30, Line}, {13, 30, Line}, {14, 30, Fill}, {86, 30, Fill},
                  {87, 30, Line}, {93, 30, Line}, {94, 30, clWhite}, {50, 13, Line}, {50, 14, Fill}},
                 "screen");
    // The hit outline is as wide as the drawn one.
    EXPECT_EQ(BoundsOf(hitMap, Hit), (TRect{7, 7, 94, 54}));
}

// The drawn line is one pixel wide, but the hit outline is widened to three, 9 to 11 on the left
// and 89 to 91 on the right.
TEST_F(ShapeDrawing, AnUnfilledShapeIsPickedOnlyOnItsOutlineAtLeastThreePixelsWide) {
    TRectangleObject rectangle;
    Style(rectangle, 100, Line, clNone);
    Draw(rectangle);
    ExpectPixels(screen, {{10, 30, Line}, {50, 30, clWhite}, {11, 30, clWhite}}, "screen");
    ExpectPixels(hitMap,
                 {{8, 30, HitMapBlank}, {9, 30, Hit}, {10, 30, Hit}, {11, 30, Hit}, {12, 30, HitMapBlank},
                  {50, 30, HitMapBlank}, {51, 31, HitMapBlank}, {50, 11, Hit}, {50, 12, HitMapBlank}},
                 "hit map");
    // Blank pixels run from 12 to 88 across and 12 to 48 down, which is 77 by 37.
    EXPECT_EQ(CountOf(hitMap, HitMapBlank, TRect{12, 12, 89, 49}), 77 * 37);
}

// The line width of 700 has no effect once the line colour is clNone. The shape paints nothing but
// can still be picked on a thin outline.
TEST_F(ShapeDrawing, WithoutLineAndFillOnlyAOnePixelOutlineIsHittable) {
    TRectangleObject rectangle;
    Style(rectangle, 700, clNone, clNone);
    Draw(rectangle);
    EXPECT_EQ(BoundsOfAllBut(screen, clWhite), TRect{});
    ExpectPixels(hitMap,
                 {{9, 30, HitMapBlank}, {10, 30, Hit}, {11, 30, HitMapBlank}, {90, 30, Hit}, {91, 30, HitMapBlank},
                  {50, 10, Hit}, {50, 50, Hit}},
                 "hit map");
    // Two horizontal edges of 81 pixels, and two vertical ones of 39 because the corners are
    // already counted.
    EXPECT_EQ(CountOf(hitMap, Hit), 2 * 81 + 2 * 39);
}

TEST_F(ShapeDrawing, TextIsDrawnOverTheFigureAndHitWhereItIsPainted) {
    TRectangleObject rectangle;
    Style(rectangle, 100, Line, clNone);
    rectangle.SetText("Hi");
    rectangle.TextColor = clLime;
    context.Font.SetSize(2);
    Draw(rectangle);
    // Read after Draw, which sets it in device pixels for the text just painted.
    const TRect text = rectangle.TextRect;
    EXPECT_FALSE(text.IsEmpty());
    EXPECT_GT(CountOf(screen, clLime, text), 0);
    const TRect lime = BoundsOf(screen, clLime);
    EXPECT_GE(lime.Left, text.Left);
    EXPECT_LE(lime.Right, text.Right);
    EXPECT_EQ(hitMap.Pixel((text.Left + text.Right) / 2, (text.Top + text.Bottom) / 2), Hit);
    // Two pixels past the text there is neither fill nor text, so the empty interior must not be
    // picked.
    EXPECT_EQ(hitMap.Pixel(text.Right + 2, (text.Top + text.Bottom) / 2), HitMapBlank);

    // Over a filled figure the text stays on top.
    rectangle.FillColor = Fill;
    // The screen still shows the first drawing, but the fill paints over that text. Lime pixels
    // left afterwards must therefore come from text drawn after the fill.
    Draw(rectangle);
    EXPECT_GT(CountOf(screen, clLime, text), 0);
    EXPECT_GT(CountOf(screen, Fill, text), 0);
}

TEST_F(ShapeDrawing, LinkPointsAreMarkedOnlyWhileEditing) {
    TRectangleObject rectangle;
    Style(rectangle, 100, Line, Fill);
    Draw(rectangle);
    EXPECT_EQ(screen.Pixel(50, 30), Fill);
    // The marks depend on the mode of the drawing context alone; the shape itself is unchanged.
    // The cross has diagonal arms of two pixels, so (48, 28) and (52, 32) are red while (49, 30),
    // between the arms, keeps the fill.
    context.Mode = dmEdit;
    Draw(rectangle);
    // The cross of the centre link point, (50, 30).
    ExpectPixels(screen, {{48, 28, clRed}, {52, 32, clRed}, {52, 28, clRed}, {49, 30, Fill}}, "screen");
}

// Pixel (13, 13) is inside the bounds but outside the oval: (37/40)² + (17/20)² is about 1.58,
// more than 1. It must not be picked either.
TEST_F(ShapeDrawing, EllipseFillsItsOvalAndHitsOnIt) {
    TEllipseObject ellipse;
    Style(ellipse, 100, Line, Fill);
    Draw(ellipse);
    EXPECT_EQ(BoundsOfAllBut(screen, clWhite), (TRect{10, 10, 91, 51}));
    ExpectPixels(screen,
                 {{10, 10, clWhite}, {13, 13, clWhite}, {90, 50, clWhite}, {50, 10, Line}, {10, 30, Line},
                  {90, 30, Line}, {50, 50, Line}, {50, 30, Fill}, {20, 30, Fill}},
                 "screen");
    ExpectPixels(hitMap, {{10, 10, HitMapBlank}, {13, 13, HitMapBlank}, {50, 30, Hit}, {50, 10, Hit}}, "hit map");

    // Without this the hits of the filled ellipse would remain and hide that the unfilled one has
    // a blank interior.
    hitMap.Fill(HitMapBlank);
    ellipse.FillColor = clNone;
    Draw(ellipse);
    ExpectPixels(hitMap, {{50, 30, HitMapBlank}, {20, 30, HitMapBlank}, {50, 10, Hit}, {50, 11, Hit}, {10, 30, Hit}},
                 "hit map");
}

// Colours a layout shows at characteristic places: I = any ink (line or fill).
constexpr TColor Ink = 0xFFFFFFFE;

// Pixels lists only telling places, not the whole figure. Ink is for places where line or fill
// would both be right.
struct LayoutCase {
    int32_t Layout;
    const char* Name;
    std::vector<PixelExpectation> Pixels;
};

// GoogleTest finds this by argument lookup and shows the name in place of the raw bytes of the
// struct.
void PrintTo(const LayoutCase& Case, std::ostream* Out) { *Out << Case.Name; }

class FlowchartDrawing : public DrawingFixture, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(FlowchartDrawing, ShowsItsOutlineAndHitsOnItsRectangle) {
    TFlowchartObject symbol(GetParam().Layout);
    Style(symbol, 100, Line, Fill);
    Draw(symbol);
    for (const auto& p : GetParam().Pixels) {
        const TColor actual = screen.Pixel(p.X, p.Y);
        if (p.Color == Ink)
            EXPECT_TRUE(actual == Line || actual == Fill) << "(" << p.X << ", " << p.Y << ") is " << actual;
        else
            EXPECT_EQ(actual, p.Color) << "(" << p.X << ", " << p.Y << ")";
    }
    // Every layout enters its plain rectangle into the hit map.
    EXPECT_EQ(BoundsOf(hitMap, Hit), (TRect{9, 9, 92, 52}));
    EXPECT_EQ(CountOf(hitMap, HitMapBlank, TRect{9, 9, 92, 52}), 0);

    // Whatever it draws, also with a wide pen, lies inside its extent.
    screen.Fill(clWhite);
    // A pen of five pixels makes the extent matter, since it has to cover the outline as well as
    // the parts of a symbol outside its bounds.
    symbol.LineWidth = 500;
    Draw(symbol);
    TRect extent;
    symbol.GetExtent(extent);
    // Within the pixel the outline rounds to: figures reach one pixel beyond the
    // converted bounds on the right and bottom.
    const TRect device = context.ModelToDeviceFilled(extent);
    const TRect ink = BoundsOfAllBut(screen, clWhite);
    EXPECT_GE(ink.Left, device.Left - 1);
    EXPECT_GE(ink.Top, device.Top - 1);
    EXPECT_LE(ink.Right, device.Right + 1);
    EXPECT_LE(ink.Bottom, device.Bottom + 1);
}

// Code 18 stands for a layout without a figure of its own and must look like the plain rectangle.
// Pixel (16, 14) tells the first two rounded layouts apart: it is outside the half circle of 33
// but inside the smaller corner of 34.
const LayoutCase Layouts[] = {
    {0, "Plain", {{10, 30, Line}, {90, 30, Line}, {10, 10, Line}, {50, 30, Fill}, {91, 30, clWhite}}},
    {18, "Unknown", {{10, 10, Line}, {90, 50, Line}, {20, 30, Fill}}},
    // Bars (91 - 10 + 4) div 8 = 10 pixels in from the sides.
    {17, "SideBars", {{10, 30, Line}, {19, 30, Fill}, {20, 30, Line}, {20, 11, Line}, {20, 49, Line},
                      {21, 30, Fill}, {80, 30, Fill}, {81, 30, Line}, {82, 30, Fill}, {90, 30, Line}}},
    // Half circles at the ends.
    {33, "Rounded1", {{10, 10, clWhite}, {16, 14, clWhite}, {85, 46, clWhite}, {10, 30, Line}, {50, 10, Line},
                      {50, 30, Fill}}},
    // Corners of a quarter and an eighth of the height.
    {34, "Rounded2", {{11, 11, clWhite}, {16, 14, Fill}, {50, 10, Line}, {10, 30, Line}}},
    {35, "Rounded3", {{10, 10, clWhite}, {13, 13, Fill}, {16, 14, Fill}, {13, 10, Line}}},
    // Top edge shifted right, bottom edge left, by (41 + 4) div 8 = 5 pixels.
    {49, "SlantRight", {{7, 11, clWhite}, {93, 11, Ink}, {7, 49, Ink}, {93, 49, clWhite}, {50, 30, Fill},
                        {15, 10, Line}, {96, 10, Line}, {5, 51, Line}}},
    {50, "SlantLeft", {{7, 11, Ink}, {93, 11, clWhite}, {7, 49, clWhite}, {93, 49, Ink}, {50, 30, Fill},
                       {5, 10, Line}, {86, 10, Line}, {96, 51, Line}}},
    // A round left end; a flatter right end that still touches the right edge.
    {65, "OddRounded1", {{10, 11, clWhite}, {12, 14, clWhite}, {90, 11, clWhite}, {88, 12, clWhite},
                         {10, 30, Line}, {91, 30, Line}, {50, 30, Fill}, {85, 30, Fill}}},
    // A hollow right end with tips half the height beyond the right edge.
    {81, "OddRounded2", {{10, 11, clWhite}, {100, 11, Fill}, {100, 30, clWhite}, {95, 30, clWhite},
                         {91, 30, Line}, {111, 10, Line}, {111, 51, Line}, {50, 30, Fill}}},
};

// The names become part of the test names, so they must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(Layouts, FlowchartDrawing, ::testing::ValuesIn(Layouts),
                         [](const auto& info) { return std::string(info.param.Name); });

// The layouts are ordered by shrinking corners, ending with the plain rectangle, so the count of
// painted pixels has to rise at each step. Starting at -1 lets the first one pass. The last fills
// the box entirely, 81 * 41 = 3321 pixels.
TEST_F(ShapeDrawing, TheRoundedLayoutsCutSmallerCorners) {
    int32_t previous = -1;
    for (int32_t layout : {int32_t{flRounded1}, int32_t{flRounded2}, int32_t{flRounded3}, int32_t{0}}) {
        screen.Fill(clWhite);
        TFlowchartObject symbol(layout);
        Style(symbol, 100, Line, Fill);
        Draw(symbol);
        const int32_t inked = 81 * 41 - CountOf(screen, clWhite, TRect{10, 10, 91, 51});
        EXPECT_GT(inked, previous) << layout;
        previous = inked;
    }
    EXPECT_EQ(previous, 81 * 41);
}

}  // namespace
}  // namespace vellumix
