/*
 * Checks the bitmap class through its public fields and methods: allocation and release, handing
 * over buffers, single pixels and colours, format conversion, canvas resizing, and exchange with
 * the drawing layer. A typical test fills a small bitmap, runs one operation and compares raw
 * bytes; Pixels leaves row padding out, so bitmaps with different row lengths can be compared. Two
 * byte orders meet throughout: colour values carry red in the low byte, while 24-bit and 32-bit
 * pixels and palette entries are stored blue first. Each test builds its own bitmaps, so none
 * depends on another.
 */
#include <gtest/gtest.h>

#include "BitmapTestUtils.h"
#include "imaging/LinarBitmap.h"
#include "platform/Bitmap.h"

namespace vellumix {
namespace {

using testing::FillPattern;
using testing::Pixel;
using testing::Pixels;

constexpr uint32_t Red = 0x0000FF;

TEST(LinearBitmap, NewAllocatesUnpaddedRowsAndKeepsPixelsOfTheSameShape) {
    TLinearBitmap bitmap(5, 3, lpfBGR24);
    EXPECT_TRUE(bitmap.Present);
    EXPECT_EQ(bitmap.PixelSize, 3);
    EXPECT_EQ(bitmap.BytesPerLine, 15);
    EXPECT_EQ(bitmap.Size, 45);
    EXPECT_EQ(bitmap.Palette, nullptr);
    FillPattern(bitmap);
    const auto before = Pixels(bitmap);
    // Same width, height and format: the buffer and its contents stay, and the requested row
    // length of 64 has no effect. Whoever needs the row length has to read BytesPerLine
    // afterwards.
    bitmap.New(5, 3, lpfBGR24, 64);  // the row length is not compared
    EXPECT_EQ(bitmap.BytesPerLine, 15);
    EXPECT_EQ(Pixels(bitmap), before);

    // The new shape allocates again: 2 rows of 8 bytes, 4 of them padding, and a palette because
    // the format is indexed.
    bitmap.New(4, 2, lpfIndexed8, 8);
    EXPECT_EQ(bitmap.BytesPerLine, 8);
    EXPECT_EQ(bitmap.Size, 16);
    EXPECT_NE(bitmap.Palette, nullptr);
}

TEST(LinearBitmap, NewRefusesBadFormatsAndSizes) {
    TLinearBitmap bitmap;
    EXPECT_THROW_MESSAGE(bitmap.New(0, 10, lpfBGR24), ELinearBitmap, "Invalid bitmap size");
    EXPECT_THROW_MESSAGE(bitmap.New(10, -1, lpfBGR24), ELinearBitmap, "Invalid bitmap size");
    EXPECT_THROW_MESSAGE(bitmap.New(10, 10, 4), ELinearBitmap, "Unsupported pixel format");
    EXPECT_THROW_MESSAGE(bitmap.New(10, 10, lpfNone), ELinearBitmap, "Unsupported pixel format");
    // Ten 24-bit pixels need 30 bytes, so a row length of 29 is one short.
    EXPECT_THROW_MESSAGE(bitmap.New(10, 10, lpfBGR24, 29), ELinearBitmap, "Invalid bitmap size");
    // More than 2^30 pixels is refused before anything is allocated.
    EXPECT_THROW_MESSAGE(bitmap.New(32769, 32768, lpfIndexed8), ELinearBitmap, "Invalid bitmap size");
    EXPECT_FALSE(bitmap.Present);
}

TEST(LinearBitmap, DisposeReturnsToTheEmptyState) {
    TLinearBitmap bitmap(3, 3, lpfIndexed8);
    bitmap.Dispose();
    EXPECT_FALSE(bitmap.Present);
    EXPECT_EQ(bitmap.Width, 0);
    EXPECT_EQ(bitmap.Height, 0);
    EXPECT_EQ(bitmap.Size, 0);
    EXPECT_EQ(bitmap.PixelSize, 0);
    EXPECT_EQ(bitmap.PixelFormat, lpfNone);
    EXPECT_EQ(bitmap.Map, nullptr);
    EXPECT_EQ(bitmap.Palette, nullptr);
}

TEST(LinearBitmap, PackRemovesRowPadding) {
    TLinearBitmap bitmap;
    // 3 pixels take 9 bytes, so each row carries 3 bytes of padding; after packing, 4 x 9 = 36
    // bytes lie without gaps.
    bitmap.New(3, 4, lpfBGR24, 12);
    FillPattern(bitmap);
    const auto pixels = Pixels(bitmap);
    bitmap.Pack();
    EXPECT_EQ(bitmap.BytesPerLine, 9);
    EXPECT_EQ(bitmap.Size, 36);
    EXPECT_EQ(std::vector<uint8_t>(bitmap.Map.get(), bitmap.Map.get() + 36), pixels);
}

TEST(LinearBitmap, TakeOverMovesTheBuffersAndEmptiesTheSource) {
    TLinearBitmap source(4, 4, lpfIndexed8), target(2, 2, lpfBGR24);
    FillPattern(source);
    const uint8_t* map = source.Map.get();
    target.TakeOver(source);
    EXPECT_EQ(target.Map.get(), map);
    EXPECT_EQ(target.Width, 4);
    EXPECT_EQ(target.PixelFormat, lpfIndexed8);
    EXPECT_NE(target.Palette, nullptr);
    EXPECT_FALSE(source.Present);
    EXPECT_EQ(source.Map, nullptr);
    EXPECT_EQ(source.Palette, nullptr);
}

TEST(LinearBitmap, TakeOverFromADerivedClassCopiesAndDisposesIt) {
    struct TDerivedBitmap : TLinearBitmap {
        using TLinearBitmap::TLinearBitmap;
    } source(3, 2, lpfBGR24);
    FillPattern(source);
    const auto pixels = Pixels(source);
    TLinearBitmap target;
    // A source of a derived class is copied, yet it ends up empty like a moved one, so the caller
    // can treat both alike.
    target.TakeOver(source);
    EXPECT_NE(target.Map.get(), nullptr);
    EXPECT_EQ(Pixels(target), pixels);
    EXPECT_FALSE(source.Present);
}

TEST(LinearBitmap, ClearUsesTheColourOrItsGreyLevel) {
    // Indexed pixels get the plain mean of the three channels as their value: for red, 255 / 3 =
    // 85.
    struct TCase {
        TLinearPixelFormat Format;
        uint32_t Color;
        std::vector<uint8_t> Expected;
    } cases[] = {
        {lpfIndexed8, Red, {85}},
        {lpfBGR24, Red, {0, 0, 255}},
        {lpfBGR24, 0x123456, {0x12, 0x34, 0x56}},
        {lpfGray16, 0xFFFFFF, {255, 255}},
        {lpfBGRX32, 0, {0, 0, 0, 0}},
    };
    for (const TCase& c : cases) {
        TLinearBitmap bitmap(2, 2, c.Format);
        // The filler makes a byte that Clear leaves out show up, including the fourth byte of a
        // 32-bit pixel, which has to become 0.
        bitmap.Fill(0xAA);
        bitmap.Clear(c.Color);
        EXPECT_EQ(Pixel(bitmap, 1, 1), c.Expected) << int(c.Format) << " " << c.Color;
    }
}

TEST(LinearBitmap, SetPixelFindsTheNearestPaletteEntryOrWritesTheColour) {
    TLinearBitmap indexed(3, 3, lpfIndexed8);
    testing::SetGrayPalette(indexed);
    indexed.Fill(0);
    indexed.SetPixel(1, 2, 0x646464);
    indexed.SetPixel(-1, 0, 0xFFFFFF);  // outside: nothing
    indexed.SetPixel(3, 0, 0xFFFFFF);
    EXPECT_EQ(Pixel(indexed, 1, 2), std::vector<uint8_t>{100});
    EXPECT_EQ(testing::Pixels(indexed), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 100, 0}));

    TLinearBitmap wide(2, 1, lpfBGRX32);
    wide.Fill(7);
    // Blue 3, green 2, red 1. Clear sets the fourth byte to 0, but SetPixel leaves the filler 7.
    wide.SetPixel(1, 0, 0x030201);
    EXPECT_EQ(Pixel(wide, 1, 0), (std::vector<uint8_t>{3, 2, 1, 7}));  // the fourth byte stays

    TLinearBitmap gray(1, 1, lpfGray16);
    EXPECT_THROW_MESSAGE(gray.SetPixel(0, 0, 0), Exception, "Unsupported pixel format");
}

TEST(LinearBitmap, IsGrayScaleLooksAtThePaletteOrThePixels) {
    TLinearBitmap empty;
    EXPECT_FALSE(empty.IsGrayScale());

    TLinearBitmap indexed(2, 2, lpfIndexed8);
    testing::SetGrayPalette(indexed);
    EXPECT_TRUE(indexed.IsGrayScale());
    // Grey entries in another order are not the grey palette.
    std::swap_ranges(indexed.Palette.get(), indexed.Palette.get() + 3, indexed.Palette.get() + 3);
    EXPECT_FALSE(indexed.IsGrayScale());

    TLinearBitmap colour(2, 1, lpfBGR24);
    colour.Clear(0x505050);
    EXPECT_TRUE(colour.IsGrayScale());
    colour.SetPixel(1, 0, 0x505051);
    EXPECT_FALSE(colour.IsGrayScale());

    EXPECT_TRUE(TLinearBitmap(1, 1, lpfGray16).IsGrayScale());
    TLinearBitmap wide(1, 1, lpfBGRX32);
    wide.Fill(0);
    // All channels are equal here, so the answer follows from the 32-bit format alone.
    EXPECT_FALSE(wide.IsGrayScale());
}

TEST(LinearBitmap, ConvertToIndexedUsesTheColourCube) {
    TLinearBitmap bitmap(2, 1, lpfBGR24);
    bitmap.Clear(Red);
    bitmap.SetPixel(1, 0, 0xC0FF40);  // blue 192, green 255, red 64
    bitmap.ConvertPixelFormat(lpfIndexed8);
    ASSERT_EQ(bitmap.PixelFormat, lpfIndexed8);
    // The index packs red into the top three bits, green into the next three and blue into the
    // lowest two. Red 255 gives 7 << 5 = 224; the second pixel gives 2 << 5 for red 64, 7 << 2 for
    // green 255 and 3 for blue 192, together 95.
    EXPECT_EQ(Pixel(bitmap, 0, 0), std::vector<uint8_t>{224});
    EXPECT_EQ(Pixel(bitmap, 1, 0), std::vector<uint8_t>{0x40 | (7 << 2) | 3});
    const uint8_t* red = bitmap.Palette.get() + 3 * 224;
    EXPECT_EQ(std::vector<uint8_t>(red, red + 3), (std::vector<uint8_t>{0, 0, 255}));
    // Entry 0b010'011'10: red round(2 × 255 / 7), green round(3 × 255 / 7), blue 2 × 85.
    const uint8_t* mixed = bitmap.Palette.get() + 3 * 0b01001110;
    EXPECT_EQ(std::vector<uint8_t>(mixed, mixed + 3), (std::vector<uint8_t>{170, 109, 73}));
}

TEST(LinearBitmap, ConvertBetweenFormatsKeepsTheColours) {
    TLinearBitmap gray(2, 1, lpfGray16);
    // 16-bit samples are stored low byte first: 0x1234 and 0xEEFF. Conversion keeps the high byte,
    // 0x12 and 0xEE, without rounding. The copy is taken before gray is converted in place.
    gray.Map[0] = 0x34, gray.Map[1] = 0x12, gray.Map[2] = 0xFF, gray.Map[3] = 0xEE;
    TLinearBitmap copy(&gray);
    gray.ConvertPixelFormat(lpfIndexed8);
    EXPECT_EQ(Pixels(gray), (std::vector<uint8_t>{0x12, 0xEE}));
    EXPECT_TRUE(gray.IsGrayScale());
    copy.ConvertPixelFormat(lpfBGRX32);
    EXPECT_EQ(Pixels(copy), (std::vector<uint8_t>{0x12, 0x12, 0x12, 0, 0xEE, 0xEE, 0xEE, 0}));

    TLinearBitmap indexed(2, 1, lpfIndexed8);
    testing::SetColorPalette(indexed);
    // In the colour palette these entries have blue i, green 255 - i and red 3i modulo 256, so
    // entry 200 gives 200, 55 and 600 - 512 = 88.
    indexed.Map[0] = 1, indexed.Map[1] = 200;
    indexed.ConvertPixelFormat(lpfBGR24);
    EXPECT_EQ(indexed.Palette, nullptr);
    EXPECT_EQ(Pixels(indexed), (std::vector<uint8_t>{1, 254, 3, 200, 55, 88}));
    indexed.ConvertPixelFormat(lpfBGRX32);
    EXPECT_EQ(Pixels(indexed), (std::vector<uint8_t>{1, 254, 3, 0, 200, 55, 88, 0}));
    indexed.ConvertPixelFormat(lpfBGR24);
    EXPECT_EQ(Pixels(indexed), (std::vector<uint8_t>{1, 254, 3, 200, 55, 88}));

    EXPECT_THROW_MESSAGE(indexed.ConvertPixelFormat(lpfGray16), ELinearBitmap, "Unsupported pixel format");
    TLinearBitmap empty;
    // An empty bitmap accepts even the target format refused above, and stays empty.
    empty.ConvertPixelFormat(lpfGray16);  // nothing to convert
    EXPECT_FALSE(empty.Present);
}

TEST(LinearBitmap, ResizeCanvasOfAnEmptyBitmapMakesAGreyImage) {
    TLinearBitmap bitmap;
    // With no format to keep, the canvas becomes indexed with a grey palette, and red turns into
    // its grey level 85. A width of 0 empties the bitmap rather than raising an error as New does.
    bitmap.ResizeCanvas(4, 3, Red, 0, 0);
    EXPECT_EQ(bitmap.PixelFormat, lpfIndexed8);
    EXPECT_EQ(bitmap.Width, 4);
    EXPECT_EQ(bitmap.Height, 3);
    EXPECT_TRUE(bitmap.IsGrayScale());
    EXPECT_EQ(Pixels(bitmap), std::vector<uint8_t>(12, 85));
    bitmap.ResizeCanvas(0, 3, Red, 0, 0);
    EXPECT_FALSE(bitmap.Present);
}

TEST(LinearBitmap, ResizeCanvasMovesOldPixelsByTheOffset) {
    TLinearBitmap bitmap(4, 4, lpfIndexed8);
    testing::SetColorPalette(bitmap);
    for (int i = 0; i < 16; ++i) bitmap.Map[i] = static_cast<uint8_t>(100 + i);
    // The old pixel (x, y) moves to (x + 2, y + 1): 100 lands in column 2 of row 1, and what
    // passes the right or bottom edge is lost.
    bitmap.ResizeCanvas(4, 4, 0, 2, 1);
    EXPECT_EQ(Pixels(bitmap), (std::vector<uint8_t>{0, 0, 0, 0,      //
                                                    0, 0, 100, 101,  //
                                                    0, 0, 104, 105,  //
                                                    0, 0, 108, 109}));
    EXPECT_EQ(bitmap.Palette[3], 1);  // the palette stays

    TLinearBitmap colour(3, 2, lpfBGR24);
    FillPattern(colour);
    const auto corner = Pixel(colour, 2, 1);
    // Old (2, 1) goes to (1, 3). Rows 0, 1 and 4 receive no old pixels and show the fill colour.
    colour.ResizeCanvas(2, 5, 0xFFFFFF, -1, 2);  // negative offsets cut the left part away
    EXPECT_EQ(colour.Width, 2);
    EXPECT_EQ(Pixel(colour, 1, 3), corner);
    EXPECT_EQ(Pixel(colour, 0, 0), (std::vector<uint8_t>{255, 255, 255}));
    EXPECT_EQ(Pixel(colour, 1, 4), (std::vector<uint8_t>{255, 255, 255}));
}

TEST(LinearBitmap, AssignCopiesPixelsAndPalette) {
    TLinearBitmap source;
    // Two padding bytes per row; the copy drops them, so the pixels are compared, not the whole
    // buffers.
    source.New(3, 2, lpfIndexed8, 5);
    testing::SetColorPalette(source);
    FillPattern(source);
    TLinearBitmap copy(&source);
    EXPECT_EQ(copy.BytesPerLine, 3);
    EXPECT_EQ(Pixels(copy), Pixels(source));
    EXPECT_EQ(0, std::memcmp(copy.Palette.get(), source.Palette.get(), PaletteBytes));
    EXPECT_NE(copy.Map.get(), source.Map.get());

    TLinearBitmap empty;
    copy.Assign(&empty);
    EXPECT_FALSE(copy.Present);
}

TEST(LinearBitmap, AssignFromAnUnknownClassNamesBothClasses) {
    struct TStranger : TAssignObject {
        const char* ClassName() const override { return "TStranger"; }
    } stranger;
    TLinearBitmap bitmap;
    EXPECT_THROW_MESSAGE(bitmap.Assign(&stranger), Exception, "Cannot assign TStranger to TLinearBitmap");
    EXPECT_THROW_MESSAGE(bitmap.AssignTo(&stranger), Exception, "Cannot assign TLinearBitmap to TStranger");
}

TEST(LinearBitmap, ExchangesPixelsWithTheDrawingLayersBitmap) {
    struct TCase {
        TLinearPixelFormat Format;
        std::vector<uint8_t> Bytes;
        uint32_t Expected;  // colour value of the pixel in the 32-bit bitmap
    } cases[] = {
        {lpfBGR24, {0x10, 0x20, 0x30}, 0x102030},
        {lpfBGRX32, {0x10, 0x20, 0x30, 0x00}, 0x102030},
        {lpfGray16, {0x99, 0x40}, 0x404040},
        {lpfIndexed8, {7}, 0x07F815},  // colour palette: blue 7, green 248, red 21
    };
    for (const TCase& c : cases) {
        TLinearBitmap bitmap(1, 1, c.Format);
        if (c.Format == lpfIndexed8) testing::SetColorPalette(bitmap);
        std::memcpy(bitmap.Map.get(), c.Bytes.data(), c.Bytes.size());
        TBitmap32 device;
        bitmap.AssignTo(device);
        ASSERT_EQ(device.Width(), 1);
        EXPECT_EQ(device.Pixel(0, 0), c.Expected) << int(c.Format);

        for (TLinearPixelFormat format : {lpfBGRX32, lpfBGR24}) {
            TLinearBitmap back;
            back.Assign(device, format);
            EXPECT_EQ(back.PixelFormat, format);
            EXPECT_EQ(back.Width, 1);
            EXPECT_EQ(Pixel(back, 0, 0)[0], (c.Expected >> 16) & 0xFF);
            EXPECT_EQ(Pixel(back, 0, 0)[2], c.Expected & 0xFF);
        }
    }
    // Rows of several pixels lose every fourth byte, not only the last.
    TBitmap32 row(3, 1);
    row.Fill(0x112233);
    row.SetPixel(1, 0, 0x445566);
    TLinearBitmap packed;
    packed.Assign(row, lpfBGR24);
    EXPECT_EQ(std::vector<uint8_t>(packed.Map.get(), packed.Map.get() + 9),
              (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x11, 0x22, 0x33}));
    EXPECT_THROW(packed.Assign(row, lpfIndexed8), ELinearBitmap);
    TBitmap32 untouched(2, 2);
    // The two directions treat an empty source differently: AssignTo leaves the target as it was,
    // Assign empties the bitmap.
    TLinearBitmap().AssignTo(untouched);
    EXPECT_EQ(untouched.Width(), 2);
    TLinearBitmap fromEmpty(1, 1, lpfBGR24);
    fromEmpty.Assign(TBitmap32());
    EXPECT_FALSE(fromEmpty.Present);
}

TEST(LinearBitmap, PaintToStretchesTheImageOntoACanvas) {
    TLinearBitmap bitmap(2, 1, lpfBGR24);
    bitmap.Clear(Red);
    bitmap.SetPixel(1, 0, 0xFF0000);
    TBitmap32 device(8, 4);
    device.Fill(0xFFFFFF);
    // Each source pixel covers 2 x 2 device pixels: red in columns 0 and 1, blue in 2 and 3. Right
    // and bottom are exclusive, so column 4 and row 2 stay white.
    bitmap.PaintTo(device.Canvas(), TRect{0, 0, 4, 2}, false, false);
    EXPECT_EQ(device.Pixel(0, 0), Red);
    EXPECT_EQ(device.Pixel(1, 1), Red);
    EXPECT_EQ(device.Pixel(3, 1), 0xFF0000u);
    EXPECT_EQ(device.Pixel(4, 0), 0xFFFFFFu);
    EXPECT_EQ(device.Pixel(0, 2), 0xFFFFFFu);
    EXPECT_TRUE(bitmap.Present);
    // With both flags set the bitmap is empty after painting, whereas the call with both off kept
    // it.
    bitmap.PaintTo(device.Canvas(), TRect{4, 2, 8, 4}, true, true);
    EXPECT_FALSE(bitmap.Present);
    EXPECT_EQ(device.Pixel(7, 3), 0xFF0000u);
}

}  // namespace
}  // namespace vellumix
