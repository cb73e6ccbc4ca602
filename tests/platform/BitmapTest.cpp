// The 32-bit bitmap: what is drawn reads back as the same Windows colour value, through
// pixels and scan lines alike; this is how the hit map finds objects and handles.
#include <gtest/gtest.h>

#include "PixelHelpers.h"
#include "platform/Bitmap.h"

namespace vellumix {
namespace {

// White is absent because it is the background in the test. The others set single channels to 1 or
// 255 or lie one step from white (0xFEFFFF, 0xFFFFFE), where an inexact conversion would show.
const TColor HitColours[] = {0x000000, 0x000001, 0x0000FF, 0x000100, 0x00FF00, 0x010000, 0x050003, 0x08FFFF,
                              0x123456, 0xABCDEF, 0xFEFFFF, 0xFFFFFE, 0x7F8081};

TEST(BitmapTest, HitColoursReadBackExactly) {
    TBitmap32 map(40, 20);
    for (TColor colour : HitColours) {
        map.Fill(clWhite);
        TCanvas& canvas = map.Canvas();
        canvas.Pen.Color = colour;
        canvas.Pen.Width = 3;
        canvas.Brush.SetSolid(colour);
        canvas.Ellipse(2, 2, 18, 18);
        canvas.MoveTo(20, 2);
        canvas.LineTo(38, 17);
        canvas.Pen.Width = 1;
        canvas.FillRect({30, 0, 40, 2});
        EXPECT_EQ(map.Pixel(10, 10), colour) << std::hex << colour;
        EXPECT_EQ(canvas.Pixel(10, 10), colour);
        // The shapes have curved and slanted edges, where smoothing would leave mixed colours. A
        // blended pixel would read as a different hit value, so just the two colours are allowed.
        for (int32_t y = 0; y < map.Height(); ++y)
            for (int32_t x = 0; x < map.Width(); ++x) {
                TColor c = map.Pixel(x, y);
                ASSERT_TRUE(c == clWhite || c == colour) << std::hex << colour << " became " << c;
            }
    }
}

TEST(BitmapTest, ScanLinesHoldBlueGreenRedAndAnOpaqueFourthByte) {
    TBitmap32 bitmap(3, 2);
    bitmap.Canvas().SetPixel(1, 1, RGB(0x11, 0x22, 0x33));
    // A pixel takes four bytes, so pixel 1 starts at byte 4. RGB keeps red in its lowest byte,
    // whereas the row holds blue first. The cast selects the const ScanLine.
    const uint8_t* row = static_cast<const TBitmap32&>(bitmap).ScanLine(1);
    EXPECT_EQ(row[4], 0x33);
    EXPECT_EQ(row[5], 0x22);
    EXPECT_EQ(row[6], 0x11);
    EXPECT_EQ(row[7], 0xFF);

    uint8_t* first = bitmap.ScanLine(0);
    first[8] = 0xC0;  // blue of pixel 2
    first[9] = 0x00;
    first[10] = 0x0A;
    EXPECT_EQ(bitmap.Pixel(2, 0), RGB(0x0A, 0x00, 0xC0));
    // Drawing goes on after direct writes, and both stay.
    bitmap.Canvas().SetPixel(0, 0, clWhite);
    EXPECT_EQ(bitmap.Pixel(2, 0), RGB(0x0A, 0x00, 0xC0));
    EXPECT_EQ(bitmap.Pixel(0, 0), clWhite);
}

TEST(BitmapTest, NewBitmapsAreBlackAndResizingKeepsWhatFits) {
    TBitmap32 bitmap(4, 3);
    EXPECT_EQ(CountOf(bitmap, clBlack), 12);
    bitmap.Fill(clWhite);
    bitmap.Canvas().SetPixel(1, 1, clRed);
    // Columns 0 to 3 of rows 0 and 1 survive; columns 4 and 5 are new and black, and the third row
    // is cut off.
    bitmap.SetSize(6, 2);
    EXPECT_EQ(bitmap.Width(), 6);
    EXPECT_EQ(bitmap.Height(), 2);
    EXPECT_EQ(bitmap.Pixel(1, 1), clRed);
    EXPECT_EQ(bitmap.Pixel(3, 0), clWhite);
    EXPECT_EQ(bitmap.Pixel(4, 0), clBlack);
    // The canvas handed out before keeps working on the new size.
    bitmap.Canvas().SetPixel(5, 1, clBlue);
    EXPECT_EQ(bitmap.Pixel(5, 1), clBlue);
}

TEST(BitmapTest, CopiesAreIndependent) {
    TBitmap32 original(5, 5);
    original.Canvas().SetPixel(2, 2, clRed);
    // Drawing on either bitmap afterwards must not show in the other, which copies sharing their
    // pixels would break.
    TBitmap32 copy = original;
    original.Canvas().SetPixel(2, 2, clBlue);
    copy.Canvas().SetPixel(0, 0, clLime);
    EXPECT_EQ(copy.Pixel(2, 2), clRed);
    EXPECT_EQ(original.Pixel(2, 2), clBlue);
    EXPECT_EQ(original.Pixel(0, 0), clBlack);
    copy = original;
    EXPECT_EQ(copy.Pixel(2, 2), clBlue);
}

TEST(BitmapTest, MovingHandsThePixelsOver) {
    TBitmap32 source(4, 4);
    source.Canvas().SetPixel(1, 1, clRed);
    TBitmap32 moved(std::move(source));
    EXPECT_EQ(moved.Pixel(1, 1), clRed);
    EXPECT_TRUE(source.Empty());  // NOLINT(bugprone-use-after-move): the moved-from state is defined
    moved.Canvas().SetPixel(2, 2, clBlue);
    EXPECT_EQ(moved.Pixel(2, 2), clBlue);

    // The target starts at 1 x 1 with its canvas already in use. After the assignment, drawing at
    // (3, 3) works only if that canvas follows the 4 x 4 pixels taken over.
    TBitmap32 target(1, 1);
    target.Canvas().SetPixel(0, 0, clLime);
    target = std::move(moved);
    EXPECT_EQ(target.Width(), 4);
    EXPECT_EQ(target.Pixel(1, 1), clRed);
    target.Canvas().SetPixel(3, 3, clRed);
    EXPECT_EQ(target.Pixel(3, 3), clRed);
    // The moved-from bitmap is empty but can be used again once it has a size.
    source.SetSize(2, 2);
    source.Canvas().SetPixel(0, 0, clWhite);
    EXPECT_EQ(source.Pixel(0, 0), clWhite);
}

TEST(BitmapTest, OutsideAndEmptyBitmapsAnswerInvalidAndIgnoreDrawing) {
    TBitmap32 bitmap(2, 2);
    EXPECT_EQ(bitmap.Pixel(2, 0), clInvalidPixel);
    EXPECT_EQ(bitmap.Pixel(0, -1), clInvalidPixel);
    bitmap.SetPixel(5, 5, clWhite);

    TBitmap32 empty;
    EXPECT_TRUE(empty.Empty());
    // An empty bitmap has no pixels to change, but its canvas still accepts drawing calls and can
    // measure text.
    empty.Canvas().Rectangle(0, 0, 10, 10);
    empty.Canvas().TextOut(0, 0, "text");
    EXPECT_EQ(empty.Canvas().Pixel(0, 0), clInvalidPixel);
    EXPECT_GT(empty.Canvas().TextWidth("text"), 0);
    empty.SetSize(3, 3);
    empty.Canvas().SetPixel(1, 1, clWhite);
    EXPECT_EQ(empty.Pixel(1, 1), clWhite);
}

TEST(BitmapTest, HatchBrushIsTheCheckerOfSelectionHandles) {
    // Pixels are black where x + y is even. Repeated calls hand out the same shared bitmap, not a
    // new one.
    const std::shared_ptr<const TBitmap32>& hatch = HatchBrush();
    ASSERT_EQ(hatch->Width(), 2);
    ASSERT_EQ(hatch->Height(), 2);
    EXPECT_EQ(hatch->Pixel(0, 0), clBlack);
    EXPECT_EQ(hatch->Pixel(1, 1), clBlack);
    EXPECT_EQ(hatch->Pixel(1, 0), clWhite);
    EXPECT_EQ(hatch->Pixel(0, 1), clWhite);
    EXPECT_EQ(HatchBrush().get(), hatch.get());
}

}  // namespace
}  // namespace vellumix
