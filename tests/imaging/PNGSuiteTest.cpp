// The standard PNG test suite: every valid image decodes to libpng's pixels, every corrupt
// one fails with one of the program's messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <set>

#include "BitmapTestUtils.h"
#include "PNGChunkEditor.h"
#include "PNGTestSupport.h"

namespace vellumix {
namespace {

using namespace vellumix::testing;

// Directory iteration has no fixed order, so the paths are sorted and the failures of two runs
// come out in the same sequence.
std::vector<std::filesystem::path> SuiteFiles() {
    std::vector<std::filesystem::path> files;
    const std::filesystem::path folder = PngSuiteFolder();
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".png") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Builds the palette an indexed result must carry, each entry stored blue, green, red. A palette
// image has its libpng entries swapped into that order, and the entries it does not define stay
// zero. Grey below 8 bits gets evenly spread levels, and everything else gets the full grey
// palette.
std::vector<uint8_t> ExpectedPalette(const TOracleImage& Image) {
    std::vector<uint8_t> palette(PaletteBytes, 0);
    if (Image.ColorType == 3) {
        for (size_t i = 0; i < Image.PaletteRGB.size() / 3 && i < 256; ++i) {
            palette[3 * i] = Image.PaletteRGB[3 * i + 2];
            palette[3 * i + 1] = Image.PaletteRGB[3 * i + 1];
            palette[3 * i + 2] = Image.PaletteRGB[3 * i];
        }
    } else if (Image.BitDepth < 8) {
        const int top = (1 << Image.BitDepth) - 1;
        // The division is exact, as 255 is a multiple of 1, 3 and 15. With 2 bits top is 3, and
        // the levels are 0, 85, 170 and 255.
        for (int i = 0; i <= top; ++i) std::memset(palette.data() + 3 * i, i * 255 / top, 3);
    } else {
        palette.assign(GrayPalette.begin(), GrayPalette.end());
    }
    return palette;
}

// Gives the value the loader must report, whose meaning depends on the colour type: a grey sample,
// a colour with red in the low byte, or a palette index. Red 255, green 0, blue 16 gives 0x1000FF.
// For truecolour and palette images -1 means that there is none.
int32_t ExpectedTransparentColor(const TOracleImage& Image) {
    switch (Image.ColorType) {
        case 0: return Image.TransparentGray;
        case 2:
            // The expected bitmap keeps one byte of each 16-bit colour sample, so a 16-bit key has
            // no exact counterpart there and -1 is expected.
            if (Image.TransparentRed < 0 || Image.BitDepth == 16) return -1;
            return (Image.TransparentRed & 0xFF) | ((Image.TransparentGreen & 0xFF) << 8) |
                   ((Image.TransparentBlue & 0xFF) << 16);
        case 3: {
            const auto& alpha = Image.TransparentAlpha;
            // The first entry with alpha 0 counts. Alphas of 255, 128, 0, 0 give index 2: the half
            // transparent entry is passed over and the second zero is ignored.
            const auto zero = std::find(alpha.begin(), alpha.end(), 0);
            return zero == alpha.end() ? -1 : static_cast<int32_t>(zero - alpha.begin());
        }
        default: return -1;
    }
}

// The order the PNG standard demands of the chunks we write: IHDR first; gAMA before PLTE;
// tRNS after PLTE; both before the image data, which is one unbroken run; IEND last.
void ExpectStandardChunkOrder(const std::vector<uint8_t>& File) {
    std::vector<std::string> types;
    for (const TChunk& chunk : SplitChunks(File)) types.push_back(chunk.Type);
    // IHDR, IDAT and IEND are the least a file can have. Stopping here also keeps front() and
    // back() off an empty vector.
    ASSERT_GE(types.size(), 3u);
    EXPECT_EQ(types.front(), "IHDR");
    EXPECT_EQ(types.back(), "IEND");
    // A missing type yields types.size(), the same value as none, so "at(x) < none" below asks
    // whether the chunk is there at all.
    const auto at = [&](const char* Type) { return std::find(types.begin(), types.end(), Type) - types.begin(); };
    const auto none = static_cast<std::ptrdiff_t>(types.size());
    const auto firstData = at("IDAT");
    ASSERT_LT(firstData, none);
    // Compares the total number of IDAT chunks with the length of the first run. IDAT, IDAT, tEXt,
    // IDAT would give 3 against 2 and fail.
    EXPECT_EQ(std::count(types.begin(), types.end(), "IDAT"),
              std::find_if(types.begin() + firstData, types.end(), [](const std::string& T) { return T != "IDAT"; }) -
                  (types.begin() + firstData))
        << "image data interrupted";
    for (const char* before : {"gAMA", "PLTE", "tRNS"}) {
        if (at(before) < none) {
            EXPECT_LT(at(before), firstData) << before;
        }
    }
    if (at("gAMA") < none && at("PLTE") < none) {
        EXPECT_LT(at("gAMA"), at("PLTE"));
    }
    if (at("tRNS") < none && at("PLTE") < none) {
        EXPECT_LT(at("PLTE"), at("tRNS"));
    }
}

// Decodes the file twice with one loader, first without alpha and then with it, and compares both
// results with libpng's. A failed ASSERT leaves this function and not the caller's loop, so the
// remaining files are still checked.
void CheckValidImage(const std::vector<uint8_t>& File) {
    TOracleImage reference;
    std::string error;
    ASSERT_TRUE(OracleDecode(File, reference, &error)) << error;
    const TExpectedPixels expected = ExpectedPixels(reference);

    TPNGLoader loader;
    TLinearBitmap bitmap;
    DecodePNG(loader, File, bitmap);
    ASSERT_TRUE(bitmap.Present);
    ASSERT_EQ(bitmap.Width, int32_t(reference.Width));
    ASSERT_EQ(bitmap.Height, int32_t(reference.Height));
    const bool gray = reference.ColorType == 0 || reference.ColorType == 4;
    // Grey keeps 16 bits if the file has them and is indexed otherwise, also when it comes with
    // alpha. Truecolour ends up as 24 bits whatever its depth.
    const TLinearPixelFormat format = !gray ? (reference.ColorType == 3 ? lpfIndexed8 : lpfBGR24)
                                            : (reference.BitDepth == 16 ? lpfGray16 : lpfIndexed8);
    ASSERT_EQ(bitmap.PixelFormat, format);
    // The sizes were asserted above, so y stays inside expected.Rows. ASSERT stops at the first
    // wrong row instead of reporting every later one too.
    for (int32_t y = 0; y < bitmap.Height; ++y) ASSERT_EQ(Row(bitmap, y), expected.Rows[size_t(y)]) << "row " << y;
    if (format == lpfIndexed8) {
        EXPECT_EQ(std::vector<uint8_t>(bitmap.Palette.get(), bitmap.Palette.get() + PaletteBytes),
                  ExpectedPalette(reference));
    }
    EXPECT_EQ(loader.SourceBitDepth, reference.BitDepth);
    EXPECT_EQ(loader.TransparentColor, ExpectedTransparentColor(reference));
    EXPECT_DOUBLE_EQ(loader.Gamma, reference.Gamma);
    // Alpha was not requested yet, so there must be no map even if the file has alpha samples.
    EXPECT_EQ(loader.AlphaMap, nullptr);
    {
        SCOPED_TRACE("written again");
        // The loader that has just read the file also writes it. Optional chunks are checked for
        // their place where they occur, and their absence is no failure.
        ExpectStandardChunkOrder(EncodePNG(loader, bitmap));
    }

    // The alpha samples arrive when asked for.
    loader.ReadAlpha = true;
    // Loader and bitmap are reused on purpose of the check: the second decode has to replace what
    // the first one left in them.
    DecodePNG(loader, File, bitmap);
    if (expected.Alpha.empty()) {
        EXPECT_EQ(loader.AlphaMap, nullptr);
        return;
    }
    ASSERT_NE(loader.AlphaMap, nullptr);
    EXPECT_TRUE(loader.AlphaMap->IsGrayScale());
    for (int32_t y = 0; y < bitmap.Height; ++y) EXPECT_EQ(Row(*loader.AlphaMap, y), expected.Alpha[size_t(y)]);
}

TEST(PNGSuite, ValidImagesDecodeToTheReferencePixels) {
    const auto files = SuiteFiles();
    // The exact count guards against a missing or incomplete image folder, with which the loop
    // would pass while checking little or nothing. It is the sum of the 161 valid and 14 corrupt
    // files counted in the two tests.
    ASSERT_EQ(files.size(), 175u);
    int checked = 0;
    for (const auto& path : files) {
        if (path.filename().string()[0] == 'x') continue;
        SCOPED_TRACE(path.filename().string());
        // Caught for each file, so that one image the loader refuses is reported by its message
        // and the loop goes on.
        try {
            CheckValidImage(ReadFileBytes(path.string()));
        } catch (const Exception& error) {
            ADD_FAILURE() << error.Message();
        }
        ++checked;
    }
    EXPECT_EQ(checked, 161);
}

TEST(PNGSuite, CorruptImagesFailWithTheProgramsMessages) {
    const std::set<std::string> messages = {"Invalid PNG header", "Invalid PNG data", "Unsupported PNG data",
                                            "CRC error",          "Adler32 error",    "Read less than expected",
                                            "Error in compressed data"};
    int checked = 0;
    for (const auto& path : SuiteFiles()) {
        if (path.filename().string()[0] != 'x') continue;
        SCOPED_TRACE(path.filename().string());
        const auto file = ReadFileBytes(path.string());
        TOracleImage reference;
        // The reference decoder has to refuse the file as well, which confirms that the image is
        // really corrupt.
        EXPECT_FALSE(OracleDecode(file, reference));
        TPNGLoader loader;
        TLinearBitmap bitmap;
        try {
            DecodePNG(loader, file, bitmap);
            ADD_FAILURE() << "decoded a corrupt file";
        } catch (const Exception& error) {
            // Any other text fails, so an error raised with an unexpected message is noticed even
            // though its type is right.
            EXPECT_TRUE(messages.count(error.Message()) == 1) << error.Message();
        }
        ++checked;
    }
    EXPECT_EQ(checked, 14);
}

// Each chosen message for the corrupt files of the suite whose fault is plain from the name.
TEST(PNGSuite, CorruptImagesReportTheirFault) {
    const struct {
        const char* Name;
        const char* Message;
    } cases[] = {
        {"xs1n0g01.png", "Invalid PNG header"}, {"xcrn0g04.png", "Invalid PNG header"},
        {"xlfn0g04.png", "Invalid PNG header"}, {"xc1n0g08.png", "Invalid PNG data"},
        {"xc9n2c08.png", "Invalid PNG data"},   {"xd0n2c08.png", "Invalid PNG data"},
        {"xd3n2c08.png", "Invalid PNG data"},   {"xd9n2c08.png", "Invalid PNG data"},
        {"xdtn0g01.png", "Unsupported PNG data"}, {"xhdn0g08.png", "CRC error"},
        {"xcsn0g01.png", "CRC error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto file = ReadFileBytes(PngSuiteFolder() + c.Name);
        TPNGLoader loader;
        TLinearBitmap bitmap;
        EXPECT_THROW_MESSAGE(DecodePNG(loader, file, bitmap), Exception, c.Message);
    }
}

// Damaged copies of valid files either load or fail with an exception of the program,
// never anything worse (the sanitizer build watches the memory accesses).
TEST(PNGSuite, RandomlyDamagedFilesNeverCrash) {
    // A fixed seed repeats the same damage in each run, so a failing round can be reproduced.
    std::mt19937 random(2024);
    int loaded = 0, failed = 0;
    for (const char* name : {"basn3p04.png", "basi6a16.png", "oi9n2c16.png", "basi0g01.png", "tbbn3p08.png",
                             "z09n2c08.png"}) {
        const auto good = ReadFileBytes(PngSuiteFolder() + name);
        for (int round = 0; round < 400; ++round) {
            auto file = good;
            const int changes = 1 + int(random() % 4);
            for (int i = 0; i < changes; ++i) {
                // The image size stays: a damaged size only makes a large allocation.
                size_t at = 8 + random() % (file.size() - 8);
                // The signature takes 8 bytes and the length and type of IHDR 8 more, so width and
                // height lie at 16 to 23. A hit there is moved to 24, the bit depth.
                if (at >= 16 && at < 24) at = 24;
                file[at] = uint8_t(random());
            }
            // Keeps at least the signature and drops at least one byte. Rounds divisible by 6 are
            // cut here and then rebuilt from their chunks below.
            if (round % 3 == 0) file.resize(8 + random() % (file.size() - 8));
            // Every other file gets valid CRCs so that the damage reaches the image data.
            if (round % 2 == 0) file = JoinChunks(SplitChunks(file));
            TPNGLoader loader;
            loader.ReadAlpha = round % 5 == 0;
            TLinearBitmap bitmap;
            try {
                DecodePNG(loader, file, bitmap);
                ++loaded;
            } catch (const Exception&) {
                ++failed;
            }
        }
    }
    // Both outcomes must occur: if every file were refused, or none, the damage would not be
    // exercising the decoder.
    EXPECT_GT(loaded, 0);
    EXPECT_GT(failed, 0);
}

}  // namespace
}  // namespace vellumix
