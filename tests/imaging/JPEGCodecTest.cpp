// The JPEG codec: grey images as one component, quality, libjpeg's errors, a real file.
#include <gtest/gtest.h>

#include "BitmapTestUtils.h"
#include "CodecTestSupport.h"
#include "imaging/JPEGLoader.h"

namespace vellumix {
namespace {

using namespace testing;

TEST(JPEGCodec, GreyImagesAreWrittenWithOneComponentAndReadBackIndexed) {
    TLinearBitmap gray(16, 8, lpfBGR24);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 16; ++x) std::fill_n(gray.ScanLine(y) + 3 * x, 3, uint8_t(x * 16));
    const TBytes file = SaveBytes(JPEGLoader(), gray, "JPG");
    // The start-of-frame segment's component count.
    size_t sof = 2;
    while (sof + 4 < file.size() && !(file[sof] == 0xFF && file[sof + 1] == 0xC0)) ++sof;
    // The search began behind the two-byte start-of-image marker and looked for the baseline frame
    // marker FF C0. Marker (2), length (2), precision (1), height (2) and width (2) put the
    // component count at offset 9.
    ASSERT_LT(sof + 9, file.size());
    EXPECT_EQ(file[sof + 9], 1);

    TLinearBitmap back;
    LoadBytes(JPEGLoader(), file, back, "JPG");
    ASSERT_EQ(back.PixelFormat, lpfIndexed8);
    EXPECT_TRUE(back.IsGrayScale());
    // Qt and the codec decode the same data, so they may differ by rounding only; against the
    // source image the losses of compression count as well.
    EXPECT_LE(LargestDifference(back, QtImage(file, "JPG")), 1);
    EXPECT_LE(LargestDifference(gray, QtImage(file, "JPG")), 6);
}

TEST(JPEGCodec, ColourImagesKeepTheirColoursAtQualityNinety) {
    TLinearBitmap colour(32, 16, lpfIndexed8);
    SetColorPalette(colour);
    // The colour changes at x = 16, on the edge of a compression block, and the pixels checked
    // later lie well inside either half, so the edge does not disturb them.
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 32; ++x) colour.ScanLine(y)[x] = uint8_t(x < 16 ? 40 : 200);
    const TBytes file = SaveBytes(JPEGLoader(), colour, "JPEG");
    TLinearBitmap back;
    LoadBytes(JPEGLoader(), file, back, "JPE");
    ASSERT_EQ(back.PixelFormat, lpfBGR24);
    EXPECT_LE(LargestDifference(back, QtImage(file, "JPG")), 1);
    EXPECT_NEAR(Pixel(back, 4, 4)[2], 120, 6);   // entry 40: red 120
    EXPECT_NEAR(Pixel(back, 28, 4)[0], 200, 6);  // entry 200: blue 200
}

TEST(JPEGCodec, DamagedDataRaisesTheLibraryMessageNumber) {
    // An empty file, a frame segment that ends before its contents, and the start of another
    // format.
    const TBytes inputs[] = {{}, {0xFF, 0xD8, 0xFF, 0xC0, 0, 2}, {'G', 'I', 'F'}};
    for (const TBytes& input : inputs) {
        TLinearBitmap bitmap;
        try {
            LoadBytes(JPEGLoader(), input, bitmap, "JPG");
            ADD_FAILURE() << "loaded";
        } catch (const EJPEGError& error) {
            // rfind from position 0 finds the text only at the start, so this is a prefix check.
            // Another exception type would leave the try block and fail the test.
            EXPECT_EQ(error.Message().rfind("JPEG error #", 0), 0u) << error.Message();
        }
    }
}

// libjpeg only warns of a file that ends early and fills the rest with grey; a picture of
// which image data is missing is refused, one that lacks only its end marker is whole.
TEST(JPEGCodec, AFileCutShortIsRefusedUnlessOnlyItsEndMarkerIsMissing) {
    TLinearBitmap colour(64, 48, lpfBGR24);
    FillPattern(colour);
    const struct {
        const char* Name;
        TBytes File;
    } files[] = {{"baseline", SaveBytes(JPEGLoader(), colour, "JPG")},
                 {"progressive", ReadTestFile("codecs/thin-white-stripe.jpg")}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.Name);
        TLinearBitmap whole;
        LoadBytes(JPEGLoader(), f.File, whole, "JPG");
        const TBytes half(f.File.begin(), f.File.begin() + std::ptrdiff_t(f.File.size() / 2));
        TLinearBitmap bitmap;
        EXPECT_THROW_MESSAGE(LoadBytes(JPEGLoader(), half, bitmap, "JPG"), EJPEGError, "Premature end of JPEG file");
        // The end marker is the last two bytes, so all image data is still there and the pixels
        // must match the whole file's.
        const TBytes withoutEnd(f.File.begin(), f.File.end() - 2);
        LoadBytes(JPEGLoader(), withoutEnd, bitmap, "JPG");
        EXPECT_EQ(Pixels(bitmap), Pixels(whole));
    }
}

TEST(JPEGCodec, JPEIsReadableButNotWritable) {
    EXPECT_TRUE(JPEGLoader().CanLoad("JPE"));
    EXPECT_FALSE(JPEGLoader().CanSave("JPE"));
    EXPECT_TRUE(JPEGLoader().CanSave("JPEG"));
    // The extension has to match as a whole, unlike the plug-in host's substring rule.
    EXPECT_FALSE(JPEGLoader().CanLoad("JP"));
}

TEST(JPEGCodec, RealProgressiveFileMatchesQt) {
    const TBytes file = ReadTestFile("codecs/thin-white-stripe.jpg");
    TLinearBitmap bitmap;
    LoadBytes(JPEGLoader(), file, bitmap, "JPG");
    EXPECT_EQ(bitmap.Width, 493);
    EXPECT_LE(LargestDifference(bitmap, QtImage(file, "JPG")), 1);
}

}  // namespace
}  // namespace vellumix
