/*
 * Draws objects, selection handles and pages into small bitmaps and checks single pixels. Drawing
 * goes to two places: the screen, which is what a user sees, and the hit map, whose colours encode
 * an object's index and, on a handle, the handle's code. Selection then works backwards, reading
 * hit map colours in a rectangle and marking the objects they name. A TDrawContext ties this
 * together by carrying scale, offset, mode, the optional hit map and the optional container.
 */
#include <gtest/gtest.h>

#include "TestObjects.h"
#include "model/Document.h"
#include "platform/Bitmap.h"

namespace vellumix {
namespace {

using test::TTestBox;

struct PixelCase {
    int32_t X, Y;
    TColor Color;
};

void ExpectPixels(const TBitmap32& bitmap, std::initializer_list<PixelCase> cases) {
    for (const PixelCase& c : cases)
        EXPECT_EQ(bitmap.Pixel(c.X, c.Y), c.Color) << "at (" << c.X << ", " << c.Y << ")";
}

TEST(DrawContext, ConvertsWithRoundingToEven) {
    TDrawContext context;
    context.ScaleX = 0.5;
    context.ScaleY = 0.25;
    context.OffsetX = 10;
    context.OffsetY = -3;
    EXPECT_EQ(context.ModelToDevice(5, 6), (TPoint{12, -1}));  // 2.5 -> 2, 1.5 -> 2
    EXPECT_EQ(context.ModelToDevice(3, 2), (TPoint{12, -3}));  // 1.5 -> 2, 0.5 -> 0
    // Halves go to the even neighbour below zero too: -2.5 becomes -2 and -1.5 becomes -2, giving
    // 10 - 2 = 8 and -3 - 2 = -5.
    EXPECT_EQ(context.ModelToDevice(-5, -6), (TPoint{8, -5}));
    // The way back takes off the offset before dividing by the scale: (12 - 10) / 0.5 = 4 and (-1
    // + 3) / 0.25 = 8.
    EXPECT_EQ(context.DeviceToModel(12, -1), (TPoint{4, 8}));
    context.ScaleX = 3;
    EXPECT_EQ(context.DeviceToModel(14, 0), (TPoint{1, 12}));  // 4 / 3 -> 1

    EXPECT_EQ(context.ModelToDevice(TRect{0, 0, 4, 8}), (TRect{10, -3, 22, -1}));
    // The filled form reaches one pixel further right and down than the plain conversion: 22
    // becomes 23 and -1 becomes 0.
    EXPECT_EQ(context.ModelToDeviceFilled(TRect{0, 0, 4, 8}), (TRect{10, -3, 23, 0}));
}

// Screen and hit map of 100 x 100 pixels, ten diagram units per pixel.
class DrawingTest : public ::testing::Test {
protected:
    DrawingTest() : screen(100, 100), hitMap(100, 100) {
        screen.Fill(clWhite);
        // Object 0 without a handle has hit colour 0, so empty areas need a value of their own to
        // be told apart from it.
        hitMap.Fill(HitMapBlank);
        context.ScaleX = context.ScaleY = 0.1;
        context.HitMap = &hitMap;
    }

    TBitmap32 screen;
    TBitmap32 hitMap;
    TDrawContext context;
    TBaseObjectList list;
};

TEST_F(DrawingTest, HitMapReadsBackObjectsAndTheirHandles) {
    list.Add(new TTestBox(TRect{0, 0, 200, 200}));
    list.Add(new TTestBox(TRect{300, 300, 700, 600}));
    list[1]->Selected = true;
    list.DrawObjects(screen.Canvas(), context);
    // Handles are drawn after the objects, so that where the two overlap the hit map reports the
    // handle.
    list.DrawSelections(screen.Canvas(), context);

    EXPECT_EQ(hitMap.Pixel(5, 5), 0u);
    // Inside the body the colour is the bare index, 1, as the handle code is 0 there.
    EXPECT_EQ(hitMap.Pixel(50, 45), 1u);
    EXPECT_EQ(hitMap.Pixel(90, 90), HitMapBlank);
    // Device rectangle (30, 30, 70, 60): cx 50, cy 45.
    const struct {
        int32_t X, Y, Code;
    } handles[] = {{50, 30, 5}, {50, 60, 6}, {30, 45, 7}, {70, 45, 8},
                   {30, 30, 1}, {70, 30, 2}, {30, 60, 3}, {70, 60, 4}};
    for (const auto& h : handles) {
        EXPECT_EQ(hitMap.Pixel(h.X, h.Y), static_cast<TColor>(MakeHitColor(h.Code, 1))) << h.Code;
        // The square reaches 4 pixels left and up, 4 right and down, no further.
        EXPECT_EQ(hitMap.Pixel(h.X - 4, h.Y + 4), static_cast<TColor>(MakeHitColor(h.Code, 1))) << h.Code;
    }
    // Five pixels left of or above a handle's centre is already outside: 30 - 5 = 25 and 70 + 5 =
    // 75.
    ExpectPixels(hitMap, {{25, 30, HitMapBlank}, {75, 30, HitMapBlank}, {30, 25, HitMapBlank}});

    // On the screen each handle is a hatched frame: black where x + y is even.
    ExpectPixels(screen, {{26, 26, clBlack},
                          {27, 26, clWhite},
                          {34, 34, clBlack},
                          {30, 30, TTestBox::PaintColor}});  // inside the frame
}

TEST_F(DrawingTest, UnselectedObjectsAndContextsWithoutHitMapDrawNoHandles) {
    list.Add(new TTestBox(TRect{300, 300, 700, 600}));
    list.DrawSelections(screen.Canvas(), context);
    EXPECT_EQ(screen.Pixel(26, 26), clWhite);

    list[0]->Selected = true;
    // Without a hit map the handle still appears on the screen, where its frame corner (26, 26)
    // turns black. The fixture's hit map stays blank because the context no longer points at it.
    context.HitMap = nullptr;
    list.DrawSelections(screen.Canvas(), context);
    EXPECT_EQ(screen.Pixel(26, 26), clBlack);
    EXPECT_EQ(hitMap.Pixel(30, 30), HitMapBlank);
}

TEST_F(DrawingTest, LinkPointMarksAreRedCrossesInEditModeOnly) {
    auto* box = new TTestBox(TRect{200, 200, 600, 600});
    // The point is a fraction of the box: 200 + 0.5 * 400 = 400 units, which is pixel 40 at ten
    // units per pixel.
    box->LinkPoints = {{0.5, 0.5}};
    list.Add(box);
    context.HitMap = nullptr;
    context.Mode = dmView;
    list.DrawObjects(screen.Canvas(), context);
    EXPECT_EQ(screen.Pixel(38, 38), TTestBox::PaintColor);

    context.Mode = dmEdit;
    list.DrawObjects(screen.Canvas(), context);
    // The cross centred on (40, 40): (38,38)..(42,42) and (42,38)..(38,42).
    for (int d = -2; d <= 2; ++d) {
        EXPECT_EQ(screen.Pixel(40 + d, 40 + d), clRed) << d;
        EXPECT_EQ(screen.Pixel(40 + d, 40 - d), clRed) << d;
    }
    // One pixel past the arms, and at (41, 40) between them, the box colour must show through, so
    // the mark is two thin diagonals and not a filled square.
    EXPECT_EQ(screen.Pixel(43, 43), TTestBox::PaintColor);
    EXPECT_EQ(screen.Pixel(37, 43), TTestBox::PaintColor);
    EXPECT_EQ(screen.Pixel(41, 40), TTestBox::PaintColor);
}

TEST_F(DrawingTest, SelectByHitMapClipsSkipsBlankAndIgnoresUnknownIndices) {
    // The boxes are never drawn. The hit map is painted by hand below, which shows that selection
    // goes by its colours and not by the objects' bounds.
    for (int i = 0; i < 3; ++i) list.Add(new TTestBox);
    TCanvas& canvas = hitMap.Canvas();
    canvas.Brush.SetSolid(static_cast<TColor>(MakeHitColor(0, 2)));
    canvas.FillRect(TRect{10, 10, 20, 20});
    canvas.Brush.SetSolid(static_cast<TColor>(MakeHitColor(hcBottomRight, 0)));
    canvas.FillRect(TRect{0, 95, 5, 100});
    canvas.Brush.SetSolid(static_cast<TColor>(MakeHitColor(0, 7)));  // no such object
    canvas.FillRect(TRect{50, 50, 60, 60});

    EXPECT_EQ(list.SelectByHitMap(TRect{30, 30, 40, 40}, hitMap), nullptr);
    EXPECT_EQ(list.SelectedCount(), 0);
    // This band runs past the bitmap and is clipped to it. It covers the square coded for index 7,
    // which the list of three objects does not have, so nothing is selected.
    EXPECT_EQ(list.SelectByHitMap(TRect{40, 40, 1000, 1000}, hitMap), nullptr);
    EXPECT_EQ(list.SelectedCount(), 0);
    // Left 50 is greater than right 40, so the band contains no pixels.
    EXPECT_EQ(list.SelectByHitMap(TRect{50, 0, 40, 99}, hitMap), nullptr);  // empty

    // Reaching past every edge: rows run top down, so the handle of object 0 comes last.
    EXPECT_EQ(list.SelectByHitMap(TRect{-50, -50, 500, 500}, hitMap), list[0]);
    EXPECT_TRUE(list[0]->Selected);
    EXPECT_FALSE(list[1]->Selected);
    EXPECT_TRUE(list[2]->Selected);

    list.DeselectAll();
    // Right and bottom are inside the band.
    EXPECT_EQ(list.SelectByHitMap(TRect{0, 0, 10, 10}, hitMap), list[2]);
    EXPECT_EQ(list.SelectedCount(), 1);
}

TEST_F(DrawingTest, HitMapPicksObjectsBeyondTheFirst256) {
    // 400 boxes of 5 x 5 pixels, 20 to a row; the index needs the green byte from 256 on.
    for (int32_t i = 0; i < 400; ++i) {
        const int32_t x = 50 * (i % 20), y = 50 * (i / 20);
        list.Add(new TTestBox(TRect{x, y, x + 40, y + 40}));
    }
    list.DrawObjects(screen.Canvas(), context);
    for (const int32_t index : {257, 300, 399}) {
        SCOPED_TRACE(index);
        list.DeselectAll();
        // Aims two pixels into the box. Index 257 is column 17, row 12, so the pixel is (87, 62),
        // and its colour 257 is 0x101: 1 in the lowest byte and 1 in the green one.
        const int32_t x = 5 * (index % 20) + 2, y = 5 * (index / 20) + 2;
        EXPECT_EQ(hitMap.Pixel(x, y), static_cast<TColor>(index));
        // A band whose corners coincide still covers one pixel, which makes it a plain click.
        EXPECT_EQ(list.SelectByHitMap(TRect{x, y, x, y}, hitMap), list[index]);
        EXPECT_EQ(list.SelectedCount(), 1);
    }
}

TEST(DiagramPage, BackgroundIsTintedPaperWithShadow) {
    TBitmap32 screen(260, 340);
    screen.Fill(clSilver);
    TDrawContext context;
    context.ScaleX = context.ScaleY = 1.0 / UnitsPerMillimetre;  // one pixel per mm
    context.OffsetX = 10;
    context.OffsetY = 20;
    TDiagramPage page;
    page.InitPage(nullptr);
    page.DrawBackground(screen.Canvas(), context);
    // Rectangle (10, 20, 220, 317); the shadow is one pixel (1 mm) wide, offset by one.
    ExpectPixels(screen, {{10, 20, clBlack},
                          {219, 316, clBlack},
                          {100, 100, TColor{0xF0F7F9}},
                          {220, 20, clSilver},
                          {220, 21, clGray},
                          {220, 316, clGray},
                          {221, 100, clSilver},
                          {10, 317, clSilver},
                          {11, 317, clGray},
                          {220, 317, clGray},
                          {221, 318, clSilver}});

    // In output mode the paper is plain white; the second drawing simply covers the tinted one.
    context.Mode = dmOutput;
    page.DrawBackground(screen.Canvas(), context);
    EXPECT_EQ(screen.Pixel(100, 100), clWhite);
}

TEST(DiagramPage, DrawPagePutsTheStencilUnderTheLayers) {
    TDiagramContainer document;
    document.NewDocument();
    TDiagramPage& page = *document[0];
    page.Add(new TDiagramLayer);
    document.StencilLayer->Add(new TTestBox(TRect{0, 0, 50, 50}));
    page[1]->Add(new TTestBox(TRect{20, 20, 80, 80}));

    TBitmap32 screen(10, 10), hitMap(10, 10);
    screen.Fill(clWhite);
    hitMap.Fill(HitMapBlank);
    TDrawContext context;
    context.ScaleX = context.ScaleY = 0.1;
    context.HitMap = &hitMap;
    page.DrawPage(screen.Canvas(), context);
    EXPECT_EQ(hitMap.Pixel(1, 1), HitMapBlank);  // no container: no stencil
    EXPECT_EQ(hitMap.Pixel(3, 3), 0u);

    // The map is blanked again so that colours left from the first drawing cannot pass for new
    // ones.
    hitMap.Fill(HitMapBlank);
    // This box is object 1 of its layer, while the stencil box is object 0 of its own list. The
    // differing colours tell which was drawn last: at (1, 1), where both lie, the layer's 1 must
    // win.
    page[1]->Add(new TTestBox(TRect{0, 0, 30, 30}));
    context.Container = &document;
    page.DrawPage(screen.Canvas(), context);
    EXPECT_EQ(hitMap.Pixel(4, 1), 0u);  // only the stencil box covers it
    EXPECT_EQ(hitMap.Pixel(1, 1), 1u);  // the layer's box over the stencil's
}

}  // namespace
}  // namespace vellumix
