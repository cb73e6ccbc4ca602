/*
 * Checks the colour operations on bitmaps by running each on an image of a few pixels and
 * comparing the raw bytes with values worked out by hand. Pixel and palette bytes run blue, green,
 * red, while a colour passed as a number has red in its lowest byte, so 0x0000FF is red. The
 * second half builds packed DIBs in memory with MakeDIB and feeds them to AssignFromDIB, covering
 * row order, colour tables, bit fields, run-length data and refusals. Pixel results are listed top
 * row first, whichever way the DIB stored them.
 */
#include <gtest/gtest.h>

#include "BitmapTestUtils.h"
#include "imaging/LinarBitmap.h"

namespace vellumix {
namespace {

using testing::Pixels;

TEST(BitmapColors, FileExtensionIsTheUpperCasedTextAfterTheLastDot) {
    // A dot counts only when no slash, backslash or colon follows it, so the dots in "dir.d/file"
    // and "C:name.x:stream" give an empty extension. A name that ends in its dot gives an empty
    // one too.
    const std::pair<const char*, const char*> cases[] = {
        {"picture.png", "PNG"},  {"a.b.Jpeg", "JPEG"},     {"noext", ""},     {"dir.d/file", ""},
        {"C:\\dir.d\\file", ""}, {"C:name.x:stream", ""}, {"trailing.", ""}, {"/tmp/x.gif", "GIF"},
    };
    for (const auto& [name, ext] : cases) EXPECT_EQ(FileExtension(name), ext) << name;
}

TEST(BitmapColors, NearestPaletteIndexPrefersTheFirstOfEqualDistances) {
    // The 252 entries not set below stay black, so several entries tie for black and the lowest
    // index must win.
    uint8_t palette[PaletteBytes] = {};
    palette[3 * 1 + 2] = 100;  // entry 1: red 100
    palette[3 * 2 + 2] = 120;  // entry 2: red 120
    palette[3 * 3 + 2] = 110;  // entry 3: red 110, exact
    EXPECT_EQ(NearestPaletteIndex(0x00006E, palette), 3);
    // 0x6B is red 107: entry 3 is 3 away, entry 1 is 7 and entry 2 is 13.
    EXPECT_EQ(NearestPaletteIndex(0x00006B, palette), 3);
    EXPECT_EQ(NearestPaletteIndex(0x000069, palette), 1);  // 105: 1 and 3 are equally far
    EXPECT_EQ(NearestPaletteIndex(0x000000, palette), 0);  // entries 4... are black too
}

// Grey is weighted 2 red, 3 green, 1 blue over 6. A palette image takes the same route through its
// palette colours, so its indices change as well as its table.
TEST(BitmapColors, MakeGrayScaleGivesGreyLevelsAndTheGreyPalette) {
    TLinearBitmap colour(2, 1, lpfBGRX32);
    // The fourth byte of each 32-bit pixel is filler and takes no part in the sum.
    const uint8_t bytes[] = {30, 60, 90, 0, 255, 255, 255, 0};
    std::memcpy(colour.Map.get(), bytes, 8);
    MakeGrayScale(colour);
    EXPECT_EQ(colour.PixelFormat, lpfIndexed8);
    EXPECT_TRUE(colour.IsGrayScale());
    EXPECT_EQ(Pixels(colour), (std::vector<uint8_t>{65, 255}));  // (2 × 90 + 3 × 60 + 30) / 6 = 65

    TLinearBitmap indexed(2, 1, lpfIndexed8);
    testing::SetColorPalette(indexed);
    // These are palette indices, not grey levels, until the conversion replaces them.
    indexed.Map[0] = 10, indexed.Map[1] = 0;
    MakeGrayScale(indexed);
    EXPECT_TRUE(indexed.IsGrayScale());
    // Entry 10: blue 10, green 245, red 30: (60 + 735 + 10 + 3) / 6.
    EXPECT_EQ(Pixels(indexed), (std::vector<uint8_t>{134, 128}));
}

// For colour images whole pixels are compared: 0x010203 and 0x030201 hold the same three bytes in
// another order and still count as two.
TEST(BitmapColors, CountColorsCountsColoursOrByteValues) {
    TLinearBitmap colour(3, 2, lpfBGR24);
    colour.Clear(0x010203);
    colour.SetPixel(2, 1, 0x030201);
    colour.SetPixel(0, 1, 0xFFFFFF);
    EXPECT_EQ(CountColors(colour), 3);
    TLinearBitmap gray(2, 1, lpfGray16);
    // Two 16-bit pixels of two bytes each, filled through the raw map.
    gray.Map[0] = 1, gray.Map[1] = 2, gray.Map[2] = 2, gray.Map[3] = 2;
    EXPECT_EQ(CountColors(gray), 2);
}

TEST(BitmapColors, ReduceToPaletteCollectsTheFirstColoursOrMapsToAGivenPalette) {
    TLinearBitmap colour(3, 1, lpfBGR24);
    colour.Clear(0x0000FF);
    colour.SetPixel(1, 0, 0xC8C8C8);
    // Copied before the first reduction, because ReduceToPalette works in place and the 24-bit
    // source is needed again.
    TLinearBitmap copy(&colour);
    // With no palette given, entries are handed out in the order in which colours first appear,
    // row by row: red becomes entry 0, grey 200 entry 1, and the unused rest stays black.
    ReduceToPalette(colour, nullptr);
    ASSERT_EQ(colour.PixelFormat, lpfIndexed8);
    EXPECT_EQ(Pixels(colour), (std::vector<uint8_t>{0, 1, 0}));
    EXPECT_EQ(std::vector<uint8_t>(colour.Palette.get(), colour.Palette.get() + 9),
              (std::vector<uint8_t>{0, 0, 255, 200, 200, 200, 0, 0, 0}));

    // Pure red lands on grey 85 because the distance is a sum of squares: (255 - g)² + 2g² is
    // smallest at g = 255 / 3. A sum of plain differences would have chosen black.
    ReduceToPalette(copy, GrayPalette.data());
    EXPECT_EQ(Pixels(copy), (std::vector<uint8_t>{85, 200, 85}));  // the nearest greys

    // The indices are looked up in the old palette first, so 0, 1, 0 becomes 85, 200, 85 just as
    // for the 24-bit copy.
    ReduceToPalette(colour, GrayPalette.data());  // a palette image is remapped
    EXPECT_EQ(Pixels(colour), (std::vector<uint8_t>{85, 200, 85}));
    EXPECT_TRUE(colour.IsGrayScale());

    // A bitmap without pixels must pass through without an exception and stay empty.
    TLinearBitmap empty;
    ReduceToPalette(empty, nullptr);
    EXPECT_FALSE(empty.Present);
}

// The image has 12288 pixels, and each must get the index that the single-colour search gives,
// ties included. A faster way of mapping large images may therefore not approximate.
TEST(BitmapColors, ReduceToPaletteMapsEveryColourOfALargeImageToItsNearestEntry) {
    TLinearBitmap colour(128, 96, lpfBGR24);
    testing::FillPattern(colour);
    TLinearBitmap reduced(&colour);
    TLinearBitmap palette(1, 1, lpfIndexed8);
    testing::SetColorPalette(palette);
    ReduceToPalette(reduced, palette.Palette.get());
    for (int32_t y = 0; y < colour.Height; ++y)
        for (int32_t x = 0; x < colour.Width; ++x) {
            const uint8_t* p = colour.ScanLine(y) + 3 * x;
            // Turns the stored blue, green, red bytes into a number with red lowest, the order
            // NearestPaletteIndex expects. With red and blue swapped the comparison would look up
            // other colours.
            const uint32_t value = p[2] | (p[1] << 8) | (uint32_t(p[0]) << 16);
            ASSERT_EQ(reduced.ScanLine(y)[x], NearestPaletteIndex(value, palette.Palette.get())) << x << "," << y;
        }
}

// The last argument is the byte offset of the channel within a pixel, 2 being red; 3 stands for
// all channels.
TEST(BitmapColors, ApplyLookupTableChangesOneChannelOrEveryByte) {
    uint8_t invert[256];
    for (int i = 0; i < 256; ++i) invert[i] = uint8_t(255 - i);
    TLinearBitmap colour(2, 1, lpfBGR24);
    const uint8_t bytes[] = {1, 2, 3, 4, 5, 6};
    std::memcpy(colour.Map.get(), bytes, 6);
    ApplyLookupTable(invert, colour, 2);
    EXPECT_EQ(Pixels(colour), (std::vector<uint8_t>{1, 2, 252, 4, 5, 249}));
    // Works on the result of the first call, so the red bytes are inverted twice and return to 3
    // and 6 while the others change once.
    ApplyLookupTable(invert, colour, 3);
    EXPECT_EQ(Pixels(colour), (std::vector<uint8_t>{254, 253, 3, 251, 250, 6}));
}

TEST(BitmapColors, SwapPaletteByteOrderExchangesRedAndBlue) {
    uint8_t palette[PaletteBytes];
    std::memcpy(palette, GrayPalette.data(), PaletteBytes);
    // Makes entry 0 lopsided. In a grey entry blue equals red, so a swap would not show.
    palette[0] = 9;
    SwapPaletteByteOrder(palette);
    EXPECT_EQ(palette[2], 9);
    EXPECT_EQ(palette[0], 0);
    EXPECT_EQ(palette[3 * 7], 7);
}

// A packed DIB: info header, colour table, rows padded to four bytes.
std::vector<uint8_t> MakeDIB(int32_t Width, int32_t Height, int BitCount, uint32_t Compression,
                             const std::vector<uint8_t>& Extra, const std::vector<uint8_t>& Pixels,
                             uint32_t ColorsUsed = 0) {
    // Fields not set below stay zero, among them the image size. No file header comes first, so
    // offsets count from the info header.
    std::vector<uint8_t> dib(40, 0);
    // Writes little-endian at a byte offset, whatever the byte order of the machine.
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) dib[at + i] = uint8_t(v >> (8 * i));
    };
    put32(0, 40);
    put32(4, uint32_t(Width));
    // A negative height keeps its two's complement bits through the cast and marks rows stored
    // top-down.
    put32(8, uint32_t(Height));
    dib[12] = 1;
    dib[14] = uint8_t(BitCount);
    put32(16, Compression);
    // Zero means the full table for the bit depth, for example 2 entries at 1 bit and 16 at 4
    // bits.
    put32(32, ColorsUsed);
    // Extra is whatever lies between header and pixels, a colour table or bit masks. Neither it
    // nor the row padding is checked or completed here, so callers supply both in full.
    dib.insert(dib.end(), Extra.begin(), Extra.end());
    dib.insert(dib.end(), Pixels.begin(), Pixels.end());
    return dib;
}

TEST(BitmapColors, DIBsOfEightAnd24BitsKeepTheirFormat) {
    // Bottom-up, two colours used: the other entries are black.
    const auto eight = MakeDIB(3, 2, 8, 0, {10, 20, 30, 0, 40, 50, 60, 0}, {1, 0, 1, 0, 0, 1, 1, 0}, 2);
    TLinearBitmap bitmap;
    bitmap.AssignFromDIB(eight.data(), int64_t(eight.size()));
    ASSERT_EQ(bitmap.PixelFormat, lpfIndexed8);
    // The rows come out in reverse order and lose their padding byte: the stored 1 0 1 is the
    // bottom row.
    EXPECT_EQ(Pixels(bitmap), (std::vector<uint8_t>{0, 1, 1, 1, 0, 1}));
    EXPECT_EQ(std::vector<uint8_t>(bitmap.Palette.get(), bitmap.Palette.get() + 9),
              (std::vector<uint8_t>{10, 20, 30, 40, 50, 60, 0, 0, 0}));

    // Top-down (negative height).
    const auto colour = MakeDIB(1, -2, 24, 0, {}, {1, 2, 3, 0, 4, 5, 6, 0});
    bitmap.AssignFromDIB(colour.data(), int64_t(colour.size()));
    ASSERT_EQ(bitmap.PixelFormat, lpfBGR24);
    EXPECT_EQ(Pixels(bitmap), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));

    // A 24-bit DIB that counts used colours carries that table before its pixels, as the
    // published layout has it; the pixels start after it.
    const auto counted = MakeDIB(1, -2, 24, 0, {9, 9, 9, 0, 8, 8, 8, 0}, {1, 2, 3, 0, 4, 5, 6, 0}, 2);
    bitmap.AssignFromDIB(counted.data(), int64_t(counted.size()));
    ASSERT_EQ(bitmap.PixelFormat, lpfBGR24);
    EXPECT_EQ(Pixels(bitmap), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
}

TEST(BitmapColors, OtherDIBsArriveAs24Bits) {
    TLinearBitmap bitmap;
    // One bit per pixel, two table entries.
    const auto mono = MakeDIB(3, 1, 1, 0, {0, 0, 0, 0, 255, 128, 64, 0}, {0b10100000, 0, 0, 0});
    bitmap.AssignFromDIB(mono.data(), int64_t(mono.size()));
    // The bits 1, 0, 1 from the high end pick entries 1, 0, 1, written out as colours rather than
    // indices.
    EXPECT_EQ(Pixels(bitmap), (std::vector<uint8_t>{255, 128, 64, 0, 0, 0, 255, 128, 64}));

    // Four bits, 5-5-5 and 32 bits with bit fields.
    const auto nibbles = MakeDIB(2, 1, 4, 0, std::vector<uint8_t>(64, 0), {0x0F, 0, 0, 0});
    bitmap.AssignFromDIB(nibbles.data(), int64_t(nibbles.size()));
    // The table is all black, so the pixels would prove little; the width shows that the image was
    // accepted.
    EXPECT_EQ(bitmap.Width, 2);
    const auto rgb555 = MakeDIB(1, 1, 16, 0, {}, {0x1F, 0x7C, 0, 0});  // red 31, green 0, blue 31
    bitmap.AssignFromDIB(rgb555.data(), int64_t(rgb555.size()));
    // The word is 0x7C1F. Five-bit 31 is stretched to the full 255, not merely shifted to 248.
    EXPECT_EQ(Pixels(bitmap), (std::vector<uint8_t>{255, 0, 255}));
    // The extra bytes are the red, green and blue masks, 0xFF0000, 0xFF00 and 0xFF. The pixel's
    // fourth byte, 4, lies under no mask and is dropped.
    const auto fields = MakeDIB(1, 1, 32, 3, {0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0}, {1, 2, 3, 4});
    bitmap.AssignFromDIB(fields.data(), int64_t(fields.size()));
    EXPECT_EQ(Pixels(bitmap), (std::vector<uint8_t>{1, 2, 3}));
}

TEST(BitmapColors, RunLengthCodedDIBsAreExpanded) {
    TLinearBitmap bitmap;
    // 8 bits, 4 × 3, bottom-up: a run, a literal group, a move, the end of the bitmap.
    const std::vector<uint8_t> table = {10, 10, 10, 0, 20, 20, 20, 0, 30, 30, 30, 0};
    const auto eight = MakeDIB(4, 3, 8, 1, table,
                               {3, 2, 0, 0,               // row 2 (bottom): 2 2 2, end of line
                                0, 3, 1, 2, 1, 0, 0, 0,   // row 1: literal 1 2 1 (padded), end of line
                                0, 2, 1, 1, 1, 1, 0, 1},  // row 0: a move one up, past the top, hides the rest
                               3);
    bitmap.AssignFromDIB(eight.data(), int64_t(eight.size()));
    ASSERT_EQ(bitmap.PixelFormat, lpfIndexed8);
    // Pixels the data never reaches keep index 0: the last column of the lower rows and the whole
    // top row.
    EXPECT_EQ(Pixels(bitmap), (std::vector<uint8_t>{0, 0, 0, 0,  //
                                                    1, 2, 1, 0,  //
                                                    2, 2, 2, 0}));
    EXPECT_EQ(bitmap.Palette[3 * 2], 30);

    // 4 bits: runs alternate two nibbles; the result has 24 bits.
    const auto four = MakeDIB(3, 1, 4, 2, table, {3, 0x12, 0, 1}, 3);
    bitmap.AssignFromDIB(four.data(), int64_t(four.size()));
    ASSERT_EQ(bitmap.PixelFormat, lpfBGR24);
    EXPECT_EQ(Pixels(bitmap), (std::vector<uint8_t>{20, 20, 20, 30, 30, 30, 20, 20, 20}));
}

TEST(BitmapColors, UnusableDIBsAreRefused) {
    TLinearBitmap bitmap;
    const auto twoBits = MakeDIB(1, 1, 2, 0, std::vector<uint8_t>(16, 0), {0, 0, 0, 0});
    EXPECT_THROW_MESSAGE(bitmap.AssignFromDIB(twoBits.data(), int64_t(twoBits.size())), Exception,
                         "Unsupported pixel format");
    // Run-length data is accepted only bottom-up, so the negative height alone makes this one
    // unusable.
    const auto topDownRLE = MakeDIB(1, -1, 8, 1, std::vector<uint8_t>(1024, 0), {0, 0, 0, 0});
    EXPECT_THROW_MESSAGE(bitmap.AssignFromDIB(topDownRLE.data(), int64_t(topDownRLE.size())), Exception,
                         "Unsupported pixel format");
    const auto jpeg = MakeDIB(1, 1, 24, 4, {}, {0, 0, 0, 0});
    EXPECT_THROW_MESSAGE(bitmap.AssignFromDIB(jpeg.data(), int64_t(jpeg.size())), Exception,
                         "Unsupported pixel format");
    // Four rows of 12 bytes need 48, and 47 are there: one byte short is already too short.
    const auto truncated = MakeDIB(4, 4, 24, 0, {}, std::vector<uint8_t>(47, 0));
    EXPECT_THROW_MESSAGE(bitmap.AssignFromDIB(truncated.data(), int64_t(truncated.size())), ELinearBitmap,
                         "Invalid bitmap size");
    // The pixel data would take 3 × 2³² bytes, which is 0 in 32-bit arithmetic and would then fit
    // the empty data. The size must be computed wider than that.
    const auto huge = MakeDIB(65536, 65536, 24, 0, {}, {});
    EXPECT_THROW_MESSAGE(bitmap.AssignFromDIB(huge.data(), int64_t(huge.size())), ELinearBitmap,
                         "Invalid bitmap size");
}

}  // namespace
}  // namespace vellumix
