// The BMP codec: the platform reader's palette images, the own reader's 24-bit results,
// run-length data, odd colour tables and the old headerless files.
#include <gtest/gtest.h>

#include "BitmapTestUtils.h"
#include "CodecTestSupport.h"
#include "imaging/BMPLoader.h"

namespace vellumix {
namespace {

using namespace testing;

struct TBMPSpec {
    int32_t Width = 1, Height = 1;
    int Bits = 24;
    uint32_t Compression = 0;
    std::vector<uint32_t> Table;  // 0x00RRGGBB
    int EntrySize = 4;
    TBytes Pixels;
    uint32_t HeaderSize = 40;
    std::vector<uint32_t> Masks;  // red, green, blue: behind a 40-byte header, inside longer ones
};

TBytes MakeBMP(const TBMPSpec& S) {
    const size_t tableBytes = S.Table.size() * size_t(S.EntrySize);
    const size_t maskBytes = S.HeaderSize == 40 ? 4 * S.Masks.size() : 0;
    const size_t offset = 14 + S.HeaderSize + maskBytes + tableBytes;
    TBytes b(offset, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, uint32_t(offset + S.Pixels.size()));
    Put32(b, 10, uint32_t(offset));
    Put32(b, 14, S.HeaderSize);
    if (S.HeaderSize == 12) {
        Put16(b, 18, uint32_t(S.Width));
        Put16(b, 20, uint32_t(S.Height));
        Put16(b, 22, 1);
        Put16(b, 24, uint32_t(S.Bits));
    } else {
        Put32(b, 18, uint32_t(S.Width));
        Put32(b, 22, uint32_t(S.Height));
        Put16(b, 26, 1);
        Put16(b, 28, uint32_t(S.Bits));
        Put32(b, 30, S.Compression);
        Put32(b, 46, uint32_t(S.Table.size()));
    }
    for (size_t i = 0; i < S.Masks.size(); ++i) Put32(b, 54 + 4 * i, S.Masks[i]);
    for (size_t i = 0; i < S.Table.size(); ++i)
        for (int c = 0; c < 3; ++c)
            b[14 + S.HeaderSize + maskBytes + i * size_t(S.EntrySize) + size_t(c)] = uint8_t(S.Table[i] >> (8 * c));
    b.insert(b.end(), S.Pixels.begin(), S.Pixels.end());
    return b;
}

TLinearBitmap LoadBMP(const TBytes& Bytes) {
    TLinearBitmap bitmap;
    LoadBytes(BMPLoader(), Bytes, bitmap, "BMP");
    return bitmap;
}

std::vector<uint8_t> BGR(uint8_t B, uint8_t G, uint8_t R) { return {B, G, R}; }

// The colours of a bitmap of any format, top row first, as 0xRRGGBB.
std::vector<uint32_t> Colors(const TLinearBitmap& Bitmap) {
    TLinearBitmap rgb;
    rgb.Assign(&Bitmap);
    rgb.ConvertPixelFormat(lpfBGR24);
    std::vector<uint32_t> colors;
    for (int32_t y = 0; y < rgb.Height; ++y)
        for (int32_t x = 0; x < rgb.Width; ++x) {
            const uint8_t* p = rgb.ScanLine(y) + 3 * x;
            colors.push_back(uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]);
        }
    return colors;
}

TEST(BMPCodec, ThirtyTwoBitFilesComeThroughTheOwnReaderAsTwentyFourBits) {
    TBMPSpec s;
    s.Width = 2;
    s.Bits = 32;
    s.Pixels = {1, 2, 3, 99, 4, 5, 6, 99};
    const TLinearBitmap bitmap = LoadBMP(MakeBMP(s));
    ASSERT_EQ(bitmap.PixelFormat, lpfBGR24);
    EXPECT_EQ(Pixels(bitmap), (TBytes{1, 2, 3, 4, 5, 6}));
}

TEST(BMPCodec, RowOrderFollowsTheSignOfTheHeight) {
    // Two rows of one 24-bit pixel, each padded to 4 bytes; the first stored row is (1,1,1).
    for (const int32_t height : {2, -2}) {
        TBMPSpec s;
        s.Height = height;
        s.Pixels = {1, 1, 1, 0, 2, 2, 2, 0};
        const TLinearBitmap bitmap = LoadBMP(MakeBMP(s));
        ASSERT_EQ(bitmap.Height, 2);
        EXPECT_EQ(Pixel(bitmap, 0, 0), height < 0 ? BGR(1, 1, 1) : BGR(2, 2, 2)) << height;
    }
    // The core header has no sign: its rows always run bottom-up, through the own reader.
    TBMPSpec core;
    core.HeaderSize = 12;
    core.Height = 2;
    core.Pixels = {1, 1, 1, 0, 2, 2, 2, 0};
    EXPECT_EQ(Pixel(LoadBMP(MakeBMP(core)), 0, 0), BGR(2, 2, 2));
}

TEST(BMPCodec, PaletteFilesOfUpToEightBitsBecomeIndexedWithTheirTable) {
    struct TCase {
        int Bits;
        TBytes Row;  // one row of 4 pixels, padded
        std::vector<uint8_t> Indices;
    };
    const TCase cases[] = {
        {1, {0b1010'0000, 0, 0, 0}, {1, 0, 1, 0}},
        {4, {0x12, 0x30, 0, 0}, {1, 2, 3, 0}},
        {8, {3, 2, 1, 0}, {3, 2, 1, 0}},
    };
    for (const TCase& c : cases) {
        TBMPSpec s;
        s.Width = 4;
        s.Bits = c.Bits;
        s.Table = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
        if (c.Bits == 1) s.Table.resize(2);
        s.Pixels = c.Row;
        const TLinearBitmap bitmap = LoadBMP(MakeBMP(s));
        ASSERT_EQ(bitmap.PixelFormat, lpfIndexed8) << c.Bits;
        EXPECT_EQ(Pixels(bitmap), c.Indices) << c.Bits;
        EXPECT_EQ(bitmap.Palette[3 * 1 + 2], 255) << "entry 1 is red";
        EXPECT_EQ(bitmap.Palette[3 * 255 + 2], 0) << "entries the table lacks are black";
    }
}

TEST(BMPCodec, RunLengthAbsoluteRunsConsumeTheirPadding) {
    // RLE8: an absolute run of 3 takes 3 bytes and a padding byte, then a run of two 7s.
    TBMPSpec rle8;
    rle8.Width = 5;
    rle8.Bits = 8;
    rle8.Compression = 1;
    rle8.Table.assign(8, 0);
    rle8.Pixels = {0, 3, 1, 2, 3, 0xEE, 2, 7, 0, 1};
    EXPECT_EQ(Pixels(LoadBMP(MakeBMP(rle8))), (TBytes{1, 2, 3, 7, 7}));

    // RLE4: an absolute run of 3 takes 2 bytes and no padding, one of 5 takes 3 bytes and
    // a padding byte.
    TBMPSpec rle4;
    rle4.Width = 10;
    rle4.Bits = 4;
    rle4.Compression = 2;
    rle4.Table.assign(16, 0);
    rle4.Pixels = {0, 3, 0x12, 0x30, 0, 5, 0x45, 0x67, 0x80, 0xEE, 2, 0x99, 0, 1};
    EXPECT_EQ(Pixels(LoadBMP(MakeBMP(rle4))), (TBytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 9}));
}

TEST(BMPCodec, RunLengthEscapesMoveEndAndWrap) {
    TBMPSpec s;
    s.Width = 3;
    s.Height = 3;
    s.Bits = 8;
    s.Compression = 1;
    s.Table.assign(8, 0);
    // Bottom row: 4 pixels of 5 wrap one into the middle row; a delta then moves right 1
    // and up 1 (to the top row, x 2); end of image.
    s.Pixels = {4, 5, 0, 2, 1, 1, 1, 6, 0, 1};
    const TLinearBitmap bitmap = LoadBMP(MakeBMP(s));
    EXPECT_EQ(Pixels(bitmap), (TBytes{0, 0, 6, 5, 0, 0, 5, 5, 5}));
}

TEST(BMPCodec, AnEndOfLineDropsThePixelsThatOverranTheRow) {
    // Runs past a row's end wrap into the next row only while no end of line follows them.
    // Images of two rows, the bottom row's data first.
    struct TCase {
        const char* Name;
        int32_t Width;
        uint32_t Compression;
        TBytes Data;
        TBytes Indices;  // top row first
    };
    const TCase cases[] = {
        {"a run over the end", 3, 1, {4, 5, 0, 0, 3, 6, 0, 1}, {6, 6, 6, 5, 5, 5}},
        {"an absolute run over the end", 3, 1, {0, 4, 1, 2, 3, 9, 0, 0, 3, 7, 0, 1}, {7, 7, 7, 1, 2, 3}},
        {"runs padding a 4-bit row of one pixel to 4 bytes", 1, 2, {8, 0x12, 0, 0, 8, 0x34, 0, 0, 0, 1}, {3, 1}},
        {"overran pixels and more runs before the end of line", 3, 1, {4, 5, 2, 6, 0, 0, 3, 7, 0, 1},
         {7, 7, 7, 5, 5, 5}},
        {"no end of line: the runs go on in the next row", 3, 1, {4, 5, 2, 6, 0, 1}, {5, 6, 6, 5, 5, 5}},
    };
    for (const TCase& c : cases) {
        TBMPSpec s;
        s.Width = c.Width;
        s.Height = 2;
        s.Bits = c.Compression == 1 ? 8 : 4;
        s.Compression = c.Compression;
        s.Table.assign(16, 0);
        s.Pixels = c.Data;
        EXPECT_EQ(Pixels(LoadBMP(MakeBMP(s))), c.Indices) << c.Name;
    }
}

TEST(BMPCodec, RunLengthRowsPaddedByImageMagickReadAsImageMagickReadsThem) {
    // Its runs cover each 5-pixel row's padding too, in a run of their own or the last one.
    const TLinearBitmap bitmap = LoadBMP(ReadTestFile("codecs/imagemagick-rle8-5x3.bmp"));
    EXPECT_EQ(Colors(bitmap), (std::vector<uint32_t>{0xFF0000, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFF0000,  //
                                                     0xFFFFFF, 0x0000FF, 0xFFFFFF, 0xFFFFFF, 0x0000FF,  //
                                                     0x00FF00, 0xFFFFFF, 0xFF0000, 0xFF0000, 0xFF0000}));
}

TEST(BMPCodec, ThirtyTwoBitFilesWithLongHeadersReadAsImageMagickReadsThem) {
    // Alpha 128 at (3, 1) and 0 at (1, 2): the bitmap has no alpha, the colours stay.
    const std::vector<uint32_t> expected = {0x0A14C8, 0x3214A5, 0x5A1482, 0x82145F, 0xAA143C,  //
                                            0x0A6ECF, 0x326EAC, 0x5A6E89, 0x826E66, 0xAA6E43,  //
                                            0x0AC8D6, 0x32C8B3, 0x5AC890, 0x82C86D, 0xAAC84A};
    for (const char* name : {"codecs/imagemagick-v4-32bit-5x3.bmp", "codecs/imagemagick-v5-32bit-5x3.bmp"}) {
        const TLinearBitmap bitmap = LoadBMP(ReadTestFile(name));
        EXPECT_EQ(bitmap.PixelFormat, lpfBGR24) << name;
        EXPECT_EQ(Colors(bitmap), expected) << name;
    }
}

TEST(BMPCodec, BitFieldMasksPlaceTheChannels) {
    // Red, green and blue in the second, third and fourth byte of each pixel.
    for (const uint32_t headerSize : {40u, 108u, 124u}) {
        TBMPSpec s;
        s.Width = 2;
        s.Bits = 32;
        s.Compression = 3;
        s.HeaderSize = headerSize;
        s.Masks = {0x0000FF00, 0x00FF0000, 0xFF000000};
        s.Pixels = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
        EXPECT_EQ(Colors(LoadBMP(MakeBMP(s))), (std::vector<uint32_t>{0x223344, 0x667788})) << headerSize;
    }
    // The own reader takes 16-bit masks too: 5-6-5, pure green.
    TBMPSpec s;
    s.Bits = 16;
    s.Compression = 3;
    s.Masks = {0xF800, 0x07E0, 0x001F};
    s.Pixels = {0xE0, 0x07, 0, 0};
    const TBytes file = MakeBMP(s);
    const auto dib = DecodeBMP(file.data(), file.size());
    ASSERT_NE(dib, nullptr);
    uint8_t color[3];
    dib->Color(0, 0, color);
    EXPECT_EQ(TBytes(color, color + 3), BGR(0, 255, 0));
}

TEST(BMPCodec, ThreeByteColourTablesAreRecognisedByThePixelOffset) {
    TBMPSpec s;
    s.Width = 2;
    s.HeaderSize = 12;  // the core header's table entries are three bytes
    s.Bits = 1;
    s.EntrySize = 3;
    s.Table = {0x102030, 0x405060};
    s.Pixels = {0b0100'0000, 0, 0, 0};
    const TLinearBitmap bitmap = LoadBMP(MakeBMP(s));
    ASSERT_EQ(bitmap.PixelFormat, lpfIndexed8);
    EXPECT_EQ(Pixels(bitmap), (TBytes{0, 1}));
    EXPECT_EQ(Pixel(bitmap, 0, 0).size(), 1u);
    EXPECT_EQ((TBytes{bitmap.Palette[3], bitmap.Palette[4], bitmap.Palette[5]}), (TBytes{0x60, 0x50, 0x40}));
}

TEST(BMPCodec, OldHeaderlessFilesUseTheirFixedTables) {
    // Word 0, 8 x 2 pixels, 2 bytes per row (each row starting 4 bytes after the last),
    // 1 plane, 1 bit; the first row read is the bottom one.
    TBytes old = {0, 0, 8, 0, 2, 0, 2, 0, 1, 1, 0b1000'0000, 0, 0xFF, 0xFF, 0b0000'0001, 0};
    TLinearBitmap bitmap = LoadBMP(old);
    ASSERT_EQ(bitmap.PixelFormat, lpfBGR24);
    EXPECT_EQ(Pixel(bitmap, 7, 0), BGR(255, 255, 255));
    EXPECT_EQ(Pixel(bitmap, 0, 0), BGR(0, 0, 0));
    EXPECT_EQ(Pixel(bitmap, 0, 1), BGR(255, 255, 255));

    // 4 bits: index 6 is the standard brown (170, 85, 0).
    TBytes old4 = {0, 0, 2, 0, 1, 0, 1, 0, 1, 4, 0x6F};
    bitmap = LoadBMP(old4);
    EXPECT_EQ(Pixel(bitmap, 0, 0), BGR(0, 85, 170));
    EXPECT_EQ(Pixel(bitmap, 1, 0), BGR(255, 255, 255));
}

TEST(BMPCodec, FilesNeitherReaderKnowsAreRefused) {
    TBMPSpec planes;
    TBytes twoPlanes = MakeBMP(planes);
    Put16(twoPlanes, 26, 2);
    TBytes badCompression = MakeBMP(planes);
    Put32(badCompression, 30, 9);
    TBytes cut = MakeBMP(planes);
    cut.resize(cut.size() - 2);
    const TBytes inputs[] = {{}, {'G', 'I', 'F', '8'}, twoPlanes, badCompression, cut,
                             // 2^30 pixels declared by a file of a few bytes
                             {0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 24},
                             // an old file whose rows are shorter than their pixels
                             {0, 0, 0, 4, 0, 0x72, 0, 0, 1, 4, 0x12}};
    for (const TBytes& input : inputs) {
        TLinearBitmap bitmap;
        EXPECT_THROW_MESSAGE(LoadBytes(BMPLoader(), input, bitmap, "BMP"), Exception, "Unsupported file format");
    }
}

TEST(BMPCodec, WrittenFilesReadBackAndOpenInQt) {
    struct TCase {
        TLinearPixelFormat Format;
        TLinearPixelFormat ReadBack;
    };
    for (const TCase c : {TCase{lpfIndexed8, lpfIndexed8}, TCase{lpfBGR24, lpfBGR24}}) {
        TLinearBitmap bitmap(5, 3, c.Format);
        FillPattern(bitmap);
        if (c.Format == lpfIndexed8) SetColorPalette(bitmap);
        const TBytes file = SaveBytes(BMPLoader(), bitmap, "BMP");
        const TLinearBitmap back = LoadBMP(file);
        ASSERT_EQ(back.PixelFormat, c.ReadBack);
        EXPECT_EQ(Pixels(back), Pixels(bitmap));
        EXPECT_EQ(LargestDifference(bitmap, QtImage(file, "BMP")), 0);
    }
}

TEST(BMPCodec, RealFileMatchesQt) {
    const TBytes file = ReadTestFile("codecs/pilrc.bmp");
    const TLinearBitmap bitmap = LoadBMP(file);
    EXPECT_EQ(bitmap.PixelFormat, lpfIndexed8);
    EXPECT_EQ(LargestDifference(bitmap, QtImage(file, "BMP")), 0);
}

}  // namespace
}  // namespace vellumix
