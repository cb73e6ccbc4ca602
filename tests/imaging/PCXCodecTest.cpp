// The PCX codec: runs across planes and lines, the real width, and the writer's runs.
#include <gtest/gtest.h>

#include "BitmapTestUtils.h"
#include "CodecTestSupport.h"
#include "imaging/PCXLoader.h"

namespace vellumix {
namespace {

using namespace testing;

// Builds the 128 header bytes of an image whose first column and row are 0. The header stores the
// last column and row instead of the size, so a width of 5 is written as 4. BytesPerLine counts
// one plane and may be larger than Width.
TBytes PCXHeader(int32_t Width, int32_t Height, int32_t BytesPerLine, int Planes) {
    TBytes h(128, 0);
    h[0] = 10;
    h[1] = 5;
    h[2] = 1;
    h[3] = 8;
    Put16(h, 8, uint32_t(Width - 1));
    Put16(h, 10, uint32_t(Height - 1));
    h[65] = uint8_t(Planes);
    Put16(h, 66, uint32_t(BytesPerLine));
    return h;
}

TLinearBitmap LoadPCX(const TBytes& Bytes) {
    TLinearBitmap bitmap;
    LoadBytes(PCXLoader(), Bytes, bitmap, "PCX");
    return bitmap;
}

TEST(PCXCodec, OnePlaneImagesAreCutToTheirRealWidthAndTakeTheTrailingPalette) {
    // Each line has 6 stored bytes for 5 pixels. The data unpacks to 7 1 2 3 9 9 and 9 9 9 9 9 4;
    // the sixth byte of each line is filler and must be dropped, so the 4 never shows.
    TBytes file = PCXHeader(5, 2, 6, 1);
    // 0xC0 7 is one pixel of 7; a run of 7 crosses from line 1 into line 2.
    const TBytes data = {0xC0, 7, 1, 2, 3, 0xC7, 9, 4};
    file.insert(file.end(), data.begin(), data.end());
    // The byte 12 announces the palette of 256 × 3 bytes that ends the file.
    file.push_back(12);
    for (int i = 0; i < 256; ++i) file.insert(file.end(), {uint8_t(i), 0, uint8_t(255 - i)});
    const TLinearBitmap bitmap = LoadPCX(file);
    ASSERT_EQ(bitmap.PixelFormat, lpfIndexed8);
    ASSERT_EQ(bitmap.Width, 5);
    EXPECT_EQ(Pixels(bitmap), (TBytes{7, 1, 2, 3, 9, 9, 9, 9, 9, 9}));
    // The file stores entry 9 as red 9, green 0, blue 246; the bitmap's palette holds it blue
    // first.
    EXPECT_EQ((TBytes{bitmap.Palette[3 * 9], bitmap.Palette[3 * 9 + 1], bitmap.Palette[3 * 9 + 2]}),
              (TBytes{246, 0, 9}));
}

TEST(PCXCodec, ThreePlaneRunsCrossPlanes) {
    TBytes file = PCXHeader(2, 1, 2, 3);
    // Red 10 10, green 10 20, blue 30 30: the first run spans red and green.
    const TBytes data = {0xC3, 10, 20, 0xC2, 30};
    file.insert(file.end(), data.begin(), data.end());
    const TLinearBitmap bitmap = LoadPCX(file);
    ASSERT_EQ(bitmap.PixelFormat, lpfBGR24);
    // The planes red 10 10, green 10 20 and blue 30 30 are woven into pixels with blue first: 30
    // 10 10, then 30 20 10.
    EXPECT_EQ(Pixels(bitmap), (TBytes{30, 10, 10, 30, 20, 10}));
}

TEST(PCXCodec, DamagedFilesAnswerWithTheirMessages) {
    TBytes version = PCXHeader(2, 1, 2, 1);
    version[1] = 3;
    TBytes planes = PCXHeader(2, 1, 2, 2);
    TBytes overrun = PCXHeader(2, 1, 2, 1);
    // A run of 3 where the whole image has only 2 bytes.
    overrun.insert(overrun.end(), {0xC3, 1});
    TBytes short_ = PCXHeader(2, 1, 2, 1);
    // One byte of the two needed.
    short_.push_back(1);
    // 30000 × 30000 × 3 is 2,700,000,000 bytes, more than a signed 32-bit number holds, and no
    // data follows. It must be answered like any other short file.
    TBytes huge = PCXHeader(30000, 30000, 30000, 3);
    struct TCase {
        TBytes File;
        const char* Message;
    };
    const TCase cases[] = {{version, "Unsupported file format"},
                           {planes, "Unsupported file format"},
                           {overrun, "Error in bitmap data"},
                           {short_, "Read less than expected"},
                           {huge, "Read less than expected"}};
    for (const TCase& c : cases) {
        TLinearBitmap bitmap;
        EXPECT_THROW_MESSAGE(LoadBytes(PCXLoader(), c.File, bitmap, "PCX"), Exception, c.Message);
    }
}

TEST(PCXCodec, WriterRunsEndAtSixtyThreeAndAtEveryRow) {
    struct TCase {
        TBytes Row;
        TBytes Encoded;
    };
    // A count byte is 0xC0 plus at most 63, so 70 equal pixels become 0xFF (63) and 0xC7 (7). A
    // single 5 is written as it is, but a single 200 would look like a count byte and needs a run
    // of 1.
    const TCase cases[] = {
        {TBytes(70, 200), {0xFF, 200, 0xC7, 200}},
        {{5}, {5}},
        {{200}, {0xC1, 200}},
        {{1, 1, 2}, {0xC2, 1, 2}},
    };
    for (const TCase& c : cases) {
        TLinearBitmap bitmap(int32_t(c.Row.size()), 1, lpfIndexed8);
        SetGrayPalette(bitmap);
        std::copy(c.Row.begin(), c.Row.end(), bitmap.ScanLine(0));
        const TBytes file = SaveBytes(PCXLoader(), bitmap, "PCX");
        // Header, runs, the marker byte and the palette, with nothing between them: a row one
        // pixel wide gets no filler byte.
        ASSERT_EQ(file.size(), 128 + c.Encoded.size() + 1 + 768);
        EXPECT_EQ(TBytes(file.begin() + 128, file.begin() + 128 + long(c.Encoded.size())), c.Encoded);
        EXPECT_EQ(file[128 + c.Encoded.size()], 12);
    }
    // Two rows of equal pixels still make two runs.
    TLinearBitmap twoRows(2, 2, lpfIndexed8);
    SetGrayPalette(twoRows);
    // A run carried across the rows would give 0xC4 9 instead.
    twoRows.Fill(9);
    const TBytes file = SaveBytes(PCXLoader(), twoRows, "PCX");
    EXPECT_EQ(TBytes(file.begin() + 128, file.begin() + 132), (TBytes{0xC2, 9, 0xC2, 9}));
}

TEST(PCXCodec, WrittenImagesReadBack) {
    for (const TLinearPixelFormat format : {lpfIndexed8, lpfBGR24}) {
        // The odd width of 7 makes filler bytes show up as shifted pixels if writer and reader
        // disagree about the line length.
        TLinearBitmap bitmap(7, 4, format);
        FillPattern(bitmap);
        if (format == lpfIndexed8) SetColorPalette(bitmap);
        const TLinearBitmap back = LoadPCX(SaveBytes(PCXLoader(), bitmap, "PCX"));
        ASSERT_EQ(back.PixelFormat, format);
        EXPECT_EQ(Pixels(back), Pixels(bitmap));
        if (format == lpfIndexed8) {
            EXPECT_EQ(TBytes(back.Palette.get(), back.Palette.get() + PaletteBytes),
                      TBytes(bitmap.Palette.get(), bitmap.Palette.get() + PaletteBytes));
        }
    }
}

}  // namespace
}  // namespace vellumix
