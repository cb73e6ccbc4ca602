/*
 * Checks the PNG and MNG codec against libpng. Test images are built in memory, encoded by libpng
 * and read through TPNGLoader; bitmaps written by TPNGLoader are decoded by libpng and by the
 * loader itself, and the results compared. Broken or unusual files are made by splitting a good
 * file into chunks, changing these and joining them again. A loader carries state from its last
 * read, such as the bit depth, gamma and transparent colour, into what it writes next, so tests of
 * that state share one loader and depend on the order of calls, while helpers such as Decoded take
 * a new one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "BitmapTestUtils.h"
#include "PNGChunkEditor.h"
#include "PNGTestSupport.h"

namespace vellumix {
namespace {

using namespace vellumix::testing;

// A libpng image of the given kind whose samples follow a pattern.
TOracleImage MakeImage(uint32_t Width, uint32_t Height, int ColorType, int BitDepth) {
    // Colour types 2, 6 and 4 have 3, 4 and 2 samples per pixel; grey and palette images have one.
    // Below 8 bits a row holds one byte per sample, as OracleEncode expects, and that function
    // does the packing.
    TOracleImage image;
    image.Width = Width;
    image.Height = Height;
    image.ColorType = ColorType;
    image.BitDepth = BitDepth;
    const int samples = ColorType == 2 ? 3 : ColorType == 6 ? 4 : ColorType == 4 ? 2 : 1;
    const size_t rowBytes = BitDepth < 8 ? Width : Width * samples * (BitDepth / 8);
    // The largest value a pattern byte may take: 3 for two bits, so the samples stay in 0 to 3. At
    // 16 bits each of a sample's two bytes runs through the pattern separately, hence 255 there
    // too.
    const int top = BitDepth < 8 ? (1 << BitDepth) - 1 : 255;
    for (uint32_t y = 0; y < Height; ++y) {
        std::vector<uint8_t> row(rowBytes);
        for (size_t i = 0; i < rowBytes; ++i) row[i] = static_cast<uint8_t>((i * 37 + y * 11 + i * y) % (top + 1));
        image.Rows.push_back(row);
    }
    // The palette gets one entry for every value the samples can take, so no pixel points past it.
    // Red rises, green falls and blue wraps at 256, which keeps the three channels distinguishable
    // if they are swapped.
    if (ColorType == 3)
        for (int i = 0; i <= top; ++i)
            image.PaletteRGB.insert(image.PaletteRGB.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)});
    return image;
}

// Reads with a new loader, so no transparency or gamma from another file can influence the result.
// The bitmap stays with the caller for checks beyond its pixels.
std::vector<uint8_t> Decoded(const std::vector<uint8_t>& File, TLinearBitmap& Bitmap) {
    TPNGLoader loader;
    DecodePNG(loader, File, Bitmap);
    return Pixels(Bitmap);
}

// The message must match as well as the type, since many different faults raise an Exception.
void ExpectDecodeError(const std::vector<uint8_t>& File, const std::string& Message) {
    TPNGLoader loader;
    TLinearBitmap bitmap;
    EXPECT_THROW_MESSAGE(DecodePNG(loader, File, bitmap), Exception, Message);
}

TEST(PNGCodec, GreySamplesBelowEightBitsGetARampPalette) {
    TOracleImage image = MakeImage(1, 1, 0, 2);
    image.Rows[0][0] = 2;
    TPNGLoader loader;
    TLinearBitmap bitmap;
    DecodePNG(loader, OracleEncode(image), bitmap);
    EXPECT_EQ(bitmap.PixelFormat, lpfIndexed8);
    EXPECT_EQ(bitmap.Map[0], 2);
    // Two bits give four levels, so sample 2 becomes 2 * 255 / 3 = 170. Entry 2 starts at byte 6
    // of the palette, three bytes per entry.
    EXPECT_EQ(std::vector<uint8_t>(bitmap.Palette.get() + 6, bitmap.Palette.get() + 9),
              (std::vector<uint8_t>{170, 170, 170}));
    // Entry 4 is the first one beyond the four levels and has to be black.
    EXPECT_EQ(std::vector<uint8_t>(bitmap.Palette.get() + 12, bitmap.Palette.get() + 15),
              (std::vector<uint8_t>{0, 0, 0}));
    EXPECT_EQ(loader.SourceBitDepth, 2);
}

TEST(PNGCodec, PaletteTransparencyNamesTheFirstTransparentEntry) {
    TOracleImage image = MakeImage(4, 4, 3, 8);
    image.TransparentAlpha = {255, 255, 0, 255};
    const auto file = OracleEncode(image);
    TPNGLoader loader;
    TLinearBitmap bitmap;
    DecodePNG(loader, file, bitmap);
    // Entries 0 and 1 are opaque with alpha 255; index 2 is the first whose alpha is 0.
    EXPECT_EQ(loader.TransparentColor, 2);
    // The same loader reads the file again, so the 2 from the first read must also be cleared when
    // alpha is asked for.
    loader.ReadAlpha = true;
    DecodePNG(loader, file, bitmap);
    EXPECT_EQ(loader.TransparentColor, -1);
}

TEST(PNGCodec, SixteenBitColourKeepsTheHighBytes) {
    TOracleImage image = MakeImage(1, 1, 2, 16);
    image.Rows[0] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};
    image.TransparentRed = image.TransparentGreen = image.TransparentBlue = 1;
    TPNGLoader loader;
    TLinearBitmap bitmap;
    DecodePNG(loader, OracleEncode(image), bitmap);
    EXPECT_EQ(bitmap.PixelFormat, lpfBGR24);
    // Red 0x1234, green 0x5678 and blue 0x9ABC each keep their first byte, and the bitmap stores
    // blue first.
    EXPECT_EQ(Pixels(bitmap), (std::vector<uint8_t>{0x9A, 0x56, 0x12}));
    EXPECT_EQ(loader.TransparentColor, -1);  // tRNS of 16-bit colour is skipped
}

TEST(PNGCodec, ImageDataSpreadOverManyChunksReadsTheSame) {
    const auto file = OracleEncode(MakeImage(33, 17, 2, 8));
    auto chunks = SplitChunks(file);
    const auto data = ImageData(chunks);
    TLinearBitmap whole, split;
    const auto expected = Decoded(file, whole);
    // Cut so that the Adler-32 at the end straddles chunks, with an empty chunk as well.
    for (size_t cut : {size_t(1), size_t(2), data.size() - 3, data.size() - 1}) {
        // The old IDAT chunks are dropped and their joined data is put back just before IEND:
        // first the bytes up to the cut, then an empty chunk, then pieces of at most 3 bytes. A
        // cut of 1 separates the two bytes of the zlib header; a cut of size - 3 leaves one
        // Adler-32 byte in the first chunk and three in the last.
        std::vector<TChunk> pieces;
        for (const TChunk& chunk : chunks) {
            if (chunk.Type != "IDAT") {
                if (chunk.Type == "IEND") {
                    pieces.push_back({"IDAT", std::vector<uint8_t>(data.begin(), data.begin() + long(cut))});
                    pieces.push_back({"IDAT", {}});
                    for (size_t i = cut; i < data.size(); i += 3)
                        pieces.push_back({"IDAT", std::vector<uint8_t>(data.begin() + long(i),
                                                                       data.begin() + long(std::min(i + 3, data.size())))});
                }
                pieces.push_back(chunk);
            }
        }
        SCOPED_TRACE(cut);
        EXPECT_EQ(Decoded(JoinChunks(pieces), split), expected);
    }
}

TEST(PNGCodec, PrivateChunksAreSkippedUnlessCritical) {
    auto chunks = SplitChunks(OracleEncode(MakeImage(5, 5, 0, 8)));
    // PNG marks a chunk as optional by a lower-case first letter. The same unknown chunk is
    // therefore passed over as prVt but stops the reading as PrVt. Both go in right after IHDR.
    chunks.insert(chunks.begin() + 1, TChunk{"prVt", {1, 2, 3}});
    TLinearBitmap bitmap;
    EXPECT_NO_THROW(Decoded(JoinChunks(chunks), bitmap));
    chunks.insert(chunks.begin() + 1, TChunk{"PrVt", {1, 2, 3}});
    ExpectDecodeError(JoinChunks(chunks), "Unsupported PNG data");
}

TEST(PNGCodec, AFileEndingAfterTheImageDataStillLoads) {
    const auto file = OracleEncode(MakeImage(6, 4, 2, 8));
    TLinearBitmap whole, cut;
    const auto expected = Decoded(file, whole);
    // IEND takes 12 bytes: length, type and CRC of 4 each, without data. Dropping 7 leaves the
    // length and one letter of the type.
    for (size_t drop : {size_t(12), size_t(7)}) {  // without IEND, and inside it
        const std::vector<uint8_t> shorter(file.begin(), file.end() - long(drop));
        EXPECT_EQ(Decoded(shorter, cut), expected);
    }
    // Before the image data the stream's own strict reading reports the end.
    const size_t idat = 8 + 25;  // the signature and IHDR
    // Six bytes past IHDR the file stops inside the next chunk's header, after its length and two
    // letters of its type.
    ExpectDecodeError(std::vector<uint8_t>(file.begin(), file.begin() + long(idat) + 6), "Read less than expected");
}

// Builds a file from a good one by changing it with Edit.
std::vector<uint8_t> Damaged(const std::function<void(std::vector<TChunk>&)>& Edit, int ColorType = 2) {
    // The image is 8 by 6 with 8-bit samples, small enough that the cases below can count on fixed
    // offsets. In IHDR, bytes 0 to 3 are the width, 4 to 7 the height, then bit depth, colour
    // type, compression, filter and interlace method at 8 to 12.
    auto chunks = SplitChunks(OracleEncode(MakeImage(8, 6, ColorType, 8)));
    Edit(chunks);
    return JoinChunks(chunks);
}

// Gives the scan lines as they are before compression, with each row still filtered and led by its
// filter type byte.
std::vector<uint8_t> RawImage(const std::vector<TChunk>& Chunks) { return Inflate(ImageData(Chunks), 1 << 20); }

TEST(PNGCodec, DamagedFilesRaiseTheirMessages) {
    // Each case breaks one thing in an otherwise good file, so that the message can be tied to
    // that fault. A new case should keep the rest of the file valid, or an earlier check may
    // answer first.
    const struct {
        const char* What;
        std::vector<uint8_t> File;
        const char* Message;
    } cases[] = {
        {"neither signature", [] { auto f = OracleEncode(MakeImage(2, 2, 0, 8)); f[1] = 'Q'; return f; }(),
         "Invalid PNG header"},
        {"IHDR of 12 bytes", Damaged([](auto& c) { c[0].Data.pop_back(); }), "Invalid PNG data"},
        {"colour type 5", Damaged([](auto& c) { c[0].Data[9] = 5; }), "Invalid PNG data"},
        {"bit depth 4 for colour", Damaged([](auto& c) { c[0].Data[8] = 4; }), "Invalid PNG data"},
        {"interlace method 2", Damaged([](auto& c) { c[0].Data[12] = 2; }), "Invalid PNG data"},
        {"filter method 64 in a PNG", Damaged([](auto& c) { c[0].Data[11] = 64; }), "Invalid PNG data"},
        {"more than 2^30 pixels", Damaged([](auto& c) { c[0].Data[1] = 1, c[0].Data[5] = 1; }), "Invalid PNG data"},
        {"zero width", Damaged([](auto& c) { std::fill_n(c[0].Data.begin(), 4, 0); }), "Invalid bitmap size"},
        {"IDAT before IHDR", Damaged([](auto& c) { std::swap(c[0], c[FindChunk(c, "IDAT")]); }), "Invalid PNG data"},
        {"window above 32 KiB", Damaged([](auto& c) { c[FindChunk(c, "IDAT")].Data[0] = 0x88; }), "Invalid PNG data"},
        {"not deflate", Damaged([](auto& c) { c[FindChunk(c, "IDAT")].Data[0] = 0x77; }), "Invalid PNG data"},
        {"filter type 5", Damaged([](auto& c) {
             // A row is 1 filter byte plus 8 * 3 sample bytes, 25 in all, so offset 75 is the
             // filter type of the fourth row. Types 0 to 4 exist. The data is compressed anew,
             // which leaves the filter type as the only thing wrong.
             auto raw = RawImage(c);
             raw[3 * 25] = 5;
             c = WithImageData(c, Deflate(raw));
         }),
         "Invalid PNG data"},
        {"image data cut short", Damaged([](auto& c) {
             auto& data = c[FindChunk(c, "IDAT")].Data;
             data.resize(data.size() / 2);
         }),
         "Invalid PNG data"},
        {"no image data", Damaged([](auto& c) { c.erase(c.begin() + long(FindChunk(c, "IDAT"))); }),
         "Unsupported PNG data"},
        {"wrong Adler-32", Damaged([](auto& c) { c[FindChunk(c, "IDAT")].Data.back() ^= 1; }), "Adler32 error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ExpectDecodeError(c.File, c.Message);
    }
    // A stored CRC that does not match its chunk.
    auto file = OracleEncode(MakeImage(2, 2, 0, 8));
    // Skips the signature (8), the length and type of IHDR (8) and its data (13) to reach the
    // first CRC byte. The bytes of the finished file are changed directly, so the stored CRC
    // itself is what differs.
    file[8 + 8 + 13] ^= 0x40;
    ExpectDecodeError(file, "CRC error");
}

TEST(PNGCodec, IntrapixelDifferencingNeedsAColourImage) {
    auto chunks = SplitChunks(OracleEncode(MakeImage(3, 3, 0, 8)));
    // Filter method 64 stores red and blue as differences from green, which a grey image does not
    // have. It is tried under the MNG signature because a PNG with this method is already refused
    // for the method itself.
    chunks[0].Data[11] = 64;
    ExpectDecodeError(JoinChunks(chunks, MNGFileSignature), "Unsupported pixel format");
}

TEST(PNGCodec, AnMNGFileGivesItsFirstImage) {
    const auto png = OracleEncode(MakeImage(7, 5, 2, 8));
    auto chunks = SplitChunks(png);
    // MHDR and DEFI go in front of the 7 by 5 image, and a complete 2 by 2 grey image follows it,
    // so a width of 7 shows that the reader stopped at the first.
    chunks.insert(chunks.begin(), TChunk{"MHDR", std::vector<uint8_t>(28, 0)});
    chunks.insert(chunks.begin() + 1, TChunk{"DEFI", {0, 1}});
    const auto second = SplitChunks(OracleEncode(MakeImage(2, 2, 0, 8)));
    chunks.insert(chunks.end(), second.begin(), second.end());
    chunks.push_back({"MEND", {}});
    TLinearBitmap fromPNG, fromMNG;
    EXPECT_EQ(Decoded(JoinChunks(chunks, MNGFileSignature), fromMNG), Decoded(png, fromPNG));
    EXPECT_EQ(fromMNG.Width, 7);
    // Index 2 places LOOP behind MHDR and DEFI but still before the image, where the reader has to
    // deal with it.
    chunks.insert(chunks.begin() + 2, TChunk{"LOOP", {0}});
    ExpectDecodeError(JoinChunks(chunks, MNGFileSignature), "Unsupported PNG data");
}

TEST(PNGCodec, WrittenImagesReadBackInLibpngAndHere) {
    struct TCase {
        TLinearPixelFormat Format;
        bool GrayPalette;
        int ColorType, BitDepth;
    } cases[] = {
        {lpfBGR24, false, 2, 8},
        {lpfGray16, false, 0, 16},
        {lpfIndexed8, true, 0, 8},
        {lpfIndexed8, false, 3, 8},
        {lpfBGRX32, false, 2, 8},  // the fourth byte left out
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.Format));
        TLinearBitmap written(37, 21, c.Format);
        // With a grey ramp the file is expected as plain grey, colour type 0; any other palette
        // needs type 3.
        if (c.Format == lpfIndexed8) c.GrayPalette ? SetGrayPalette(written) : SetColorPalette(written);
        FillPattern(written);
        TPNGLoader loader;
        const auto file = EncodePNG(loader, written);
        TLinearBitmap bitmap;  // what the file holds
        bitmap.Assign(&written);
        // The fourth byte is not written, so the expected pixels must lose it too before they are
        // compared.
        if (c.Format == lpfBGRX32) bitmap.ConvertPixelFormat(lpfBGR24);

        TOracleImage reference;
        std::string error;
        // libpng judges the file first. Reading it back only with the same codec could hide an
        // error that writer and reader share.
        ASSERT_TRUE(OracleDecode(file, reference, &error)) << error;
        EXPECT_EQ(reference.ColorType, c.ColorType);
        EXPECT_EQ(reference.BitDepth, c.BitDepth);
        const TExpectedPixels expected = ExpectedPixels(reference);
        for (int32_t y = 0; y < bitmap.Height; ++y) EXPECT_EQ(Row(bitmap, y), expected.Rows[size_t(y)]);

        TLinearBitmap back;
        EXPECT_EQ(Decoded(file, back), Pixels(bitmap));
        if (c.Format == lpfIndexed8) {
            // The whole palette is compared, also for the grey case, whose file has no PLTE and
            // whose ramp the reader has to build again.
            EXPECT_EQ(0, std::memcmp(back.Palette.get(), bitmap.Palette.get(), PaletteBytes));
        }
    }
}

TEST(PNGCodec, MNGFormStoresColourDifferences) {
    for (const TLinearPixelFormat format : {lpfBGR24, lpfBGRX32}) {
        SCOPED_TRACE(int(format));
        TLinearBitmap bitmap(9, 4, format);
        FillPattern(bitmap);
        TPNGLoader loader;
        const auto mng = EncodePNG(loader, bitmap, "MNG");
        // The MNG form is the MNG signature followed directly by IHDR, with no MHDR; FindChunk
        // returns the number of chunks when it finds none.
        ASSERT_TRUE(std::equal(mng.begin(), mng.begin() + 8, MNGFileSignature));
        auto chunks = SplitChunks(mng);
        ASSERT_EQ(chunks[0].Type, "IHDR");
        EXPECT_EQ(chunks[0].Data[11], 64);
        EXPECT_EQ(FindChunk(chunks, "MHDR"), chunks.size());

        TLinearBitmap back, colours;
        colours.Assign(&bitmap);
        colours.ConvertPixelFormat(lpfBGR24);
        EXPECT_EQ(Decoded(mng, back), Pixels(colours));

        // As a plain PNG the samples are red - green, green, blue - green.
        chunks[0].Data[11] = 0;
        TOracleImage reference;
        ASSERT_TRUE(OracleDecode(JoinChunks(chunks), reference));
        for (int32_t y = 0; y < colours.Height; ++y)
            for (int32_t x = 0; x < colours.Width; ++x) {
                const uint8_t* p = colours.ScanLine(y) + 3 * x;
                const uint8_t* s = reference.Rows[size_t(y)].data() + 3 * x;
                // Differences wrap modulo 256: red 10 with green 20 is stored as 246. The bitmap
                // holds blue, green, red, so p[2] is red, while libpng gives red first.
                EXPECT_EQ(s[0], uint8_t(p[2] - p[1]));
                EXPECT_EQ(s[1], p[1]);
                EXPECT_EQ(s[2], uint8_t(p[0] - p[1]));
            }
    }
}

TEST(PNGCodec, PaletteImagesAreWrittenWithTheShortestValidPalette) {
    TLinearBitmap ramp(4, 2, lpfIndexed8);
    SetGrayPalette(ramp);
    FillPattern(ramp);
    TPNGLoader loader;
    auto chunks = SplitChunks(EncodePNG(loader, ramp));
    EXPECT_EQ(chunks[0].Data[9], 0);  // grey, no palette
    EXPECT_EQ(FindChunk(chunks, "PLTE"), chunks.size());

    TLinearBitmap colours(4, 2, lpfIndexed8);
    std::memset(colours.Palette.get(), 0, PaletteBytes);
    colours.Palette[3 * 5 + 1] = 200;  // entry 5 is the last that is not black
    colours.Fill(5);
    chunks = SplitChunks(EncodePNG(loader, colours));
    EXPECT_EQ(chunks[0].Data[9], 3);
    // Entries 0 to 5 are kept, 6 * 3 = 18 bytes; the black ones after them are left out.
    EXPECT_EQ(chunks[FindChunk(chunks, "PLTE")].Data.size(), 18u);

    // A pixel on a black entry after the last colour keeps the palette long enough for it.
    colours.Map[0] = 9;
    const auto file = EncodePNG(loader, colours);
    chunks = SplitChunks(file);
    // The pixel with index 9 needs entries 0 to 9, so 30 bytes.
    EXPECT_EQ(chunks[FindChunk(chunks, "PLTE")].Data.size(), 30u);
    TOracleImage reference;
    EXPECT_TRUE(OracleDecode(file, reference));
}

TEST(PNGCodec, PaletteImagesKeepTheBitDepthOfTheLastFileReadWhenTheyFit) {
    TPNGLoader loader;
    TLinearBitmap bitmap;
    DecodePNG(loader, OracleEncode(MakeImage(5, 3, 3, 2)), bitmap);
    ASSERT_EQ(loader.SourceBitDepth, 2);
    // Uses the loader that has just read the 2-bit file; its SourceBitDepth of 2 is what the
    // writer goes by.
    auto file = EncodePNG(loader, bitmap);
    auto chunks = SplitChunks(file);
    EXPECT_EQ(chunks[0].Data[8], 2);
    EXPECT_EQ(chunks[0].Data[9], 3);
    TLinearBitmap back;
    EXPECT_EQ(Decoded(file, back), Pixels(bitmap));

    bitmap.Map[4] = 4;  // no longer fits two bits
    chunks = SplitChunks(EncodePNG(loader, bitmap));
    // Two bits reach only to 3. When an index exceeds that, the depth goes to 8, not to the next
    // one that would fit.
    EXPECT_EQ(chunks[0].Data[8], 8);
}

TEST(PNGCodec, GammaAndTransparencyOfTheLastReadAreWrittenAgain) {
    TOracleImage image = MakeImage(3, 3, 2, 8);
    image.Gamma = 0.45455;
    image.TransparentRed = 10, image.TransparentGreen = 20, image.TransparentBlue = 30;
    TPNGLoader loader;
    TLinearBitmap bitmap;
    DecodePNG(loader, OracleEncode(image), bitmap);
    EXPECT_DOUBLE_EQ(loader.Gamma, 0.45455);
    // Red is in the lowest byte and blue in the highest: 30, 20, 10 are 0x1E, 0x14, 0x0A.
    EXPECT_EQ(loader.TransparentColor, 0x1E140A);

    TOracleImage reference;
    ASSERT_TRUE(OracleDecode(EncodePNG(loader, bitmap), reference));
    EXPECT_DOUBLE_EQ(reference.Gamma, 0.45455);
    EXPECT_EQ(reference.TransparentRed, 10);
    EXPECT_EQ(reference.TransparentBlue, 30);

    // A palette image carries the index as the first transparent entry.
    loader.TransparentColor = 2;
    TLinearBitmap palette(2, 2, lpfIndexed8);
    SetColorPalette(palette);
    palette.Fill(3);
    const auto paletteFile = EncodePNG(loader, palette);
    ASSERT_TRUE(OracleDecode(paletteFile, reference));
    // The list ends at the transparent entry, since PNG takes palette entries without a tRNS value
    // as opaque.
    EXPECT_EQ(reference.TransparentAlpha, (std::vector<uint8_t>{255, 255, 0}));
    // Other readers drop a gamma that follows the palette.
    EXPECT_DOUBLE_EQ(reference.Gamma, 0.45455);

    // Files that put the gamma after the palette are still read with it.
    auto chunks = SplitChunks(paletteFile);
    const auto gamma = std::find_if(chunks.begin(), chunks.end(), [](const TChunk& C) { return C.Type == "gAMA"; });
    ASSERT_NE(gamma, chunks.end());
    // Copied before the erase, which invalidates the iterator; PLTE is looked up only afterwards
    // for the same reason.
    const TChunk moved = *gamma;
    chunks.erase(gamma);
    const auto plte = std::find_if(chunks.begin(), chunks.end(), [](const TChunk& C) { return C.Type == "PLTE"; });
    ASSERT_NE(plte, chunks.end());
    chunks.insert(plte + 1, moved);
    // A new loader, because the other one still holds this gamma from its earlier read.
    TPNGLoader lateGamma;
    TLinearBitmap back;
    DecodePNG(lateGamma, JoinChunks(chunks), back);
    EXPECT_DOUBLE_EQ(lateGamma.Gamma, 0.45455);
    EXPECT_EQ(Pixels(back), Pixels(palette));

    // 700 does not fit in one byte, so this also shows that the key is written with all 16 bits.
    loader.TransparentColor = 700;
    TLinearBitmap gray(2, 2, lpfGray16);
    gray.Fill(1);
    ASSERT_TRUE(OracleDecode(EncodePNG(loader, gray), reference));
    EXPECT_EQ(reference.TransparentGray, 700);
}

TEST(PNGCodec, WritingRefusesAnEmptyBitmap) {
    TPNGLoader loader;
    TLinearBitmap empty;
    // The bitmap never received a size or format, and the writer has to raise its own error type
    // for it.
    EXPECT_THROW_MESSAGE(EncodePNG(loader, empty), ELinearBitmap, "Unsupported pixel format");
}

TEST(PNGCodec, EachRowGetsTheFilterWithTheSmallestOutput) {
    TLinearBitmap bitmap(40, 3, lpfIndexed8);
    SetColorPalette(bitmap);
    // In the first row Sub leaves a 0 and then the step of 3 throughout. In the last row None and
    // Sub both leave only zeros while Up would subtract the ramp above, so a 0 there shows that
    // None is preferred on a tie. The highest index, 117, needs 8 bits, which keeps one byte per
    // pixel.
    for (int x = 0; x < 40; ++x) {
        bitmap.ScanLine(0)[x] = uint8_t(3 * x);  // a ramp: Sub leaves ones
        bitmap.ScanLine(1)[x] = uint8_t(3 * x);  // the same again: Up leaves zeros
        bitmap.ScanLine(2)[x] = 0;               // all zero: every filter ties, None wins
    }
    TPNGLoader loader;
    const auto raw = RawImage(SplitChunks(EncodePNG(loader, bitmap)));
    // Each row is 40 indices behind one filter byte, which puts the filter types at 0, 41 and 82.
    ASSERT_EQ(raw.size(), 3u * 41);
    EXPECT_EQ(raw[0], 1);
    EXPECT_EQ(raw[41], 2);
    EXPECT_EQ(raw[82], 0);
}

TEST(PNGCodec, StreamsThatCannotSeekGetTheSameFile) {
    // Passes writes on to a memory stream and offers nothing to read, so the writer cannot go back
    // to fill in a length or CRC through it.
    struct TForwardOnly : TBaseStream {
        TMemStream Target;
        TForwardOnly() { CanWrite = true; }
        int32_t Write(const void* Buffer, int32_t Count) override { return Target.Write(Buffer, Count); }
        int32_t Read(void*, int32_t) override { return 0; }
        int32_t Available() override { return 0; }
    } forward;
    TLinearBitmap bitmap(10, 10, lpfBGR24);
    FillPattern(bitmap);
    TPNGLoader loader;
    loader.SaveToStream(forward, "PNG", bitmap);
    const auto expected = EncodePNG(loader, bitmap);
    std::vector<uint8_t> written(size_t(forward.Target.Size()));
    // Writing left the position at the end, so it is set back before the bytes are fetched.
    forward.Target.Seek(0);
    forward.Target.Read(written.data(), int32_t(written.size()));
    EXPECT_EQ(written, expected);
}

TEST(PNGCodec, TheCodecServesPNGAndMNGByWholeName) {
    TPNGLoader& codec = PNGLoader();
    EXPECT_TRUE(codec.CanLoad("PNG"));
    EXPECT_TRUE(codec.CanSave("mng"));
    // A beginning of a name or an empty one must not match, whereas upper and lower case are
    // treated alike.
    EXPECT_FALSE(codec.CanLoad("PN"));
    EXPECT_FALSE(codec.CanLoad(""));
    EXPECT_EQ(codec.GetSaveFilter(),
              "Portable Network Graphics (*.png)|*.png|Multiple-image Network Graphics (*.mng)|*.mng");
    // The address is compared to show that the shared list holds this very object and not a second
    // loader with its own state.
    EXPECT_EQ(&BitmapLoaders().FindLoader("png"), &codec);
}

}  // namespace
}  // namespace vellumix
