// The metafile codec: drawn pictures are reduced to a palette when their colours allow,
// and raster images written as metafiles come back with their pixels.
#include <gtest/gtest.h>

#include "BitmapTestUtils.h"
#include "CodecTestSupport.h"
#include "core/MemStream.h"
#include "imaging/WMFLoader.h"
#include "platform/Bitmap.h"
#include "platform/MetafileRecorder.h"

namespace vellumix {
namespace {

using namespace testing;

// A 20 x 10 picture: white, then the given fills of the left and right halves.
TBytes Picture(TColor Left, TColor Right, bool Enhanced) {
    // The second fill ends at x = 15, so columns 15 to 19 keep the background and a picture with
    // two fills has three colours.
    TMetafileCanvas canvas(20, 10);
    canvas.Brush.Color = Left;
    canvas.FillRect(TRect{0, 0, 10, 10});
    canvas.Brush.Color = Right;
    canvas.FillRect(TRect{10, 0, 15, 10});
    TMetafile metafile = canvas.EndRecording();
    metafile.Enhanced = Enhanced;
    return metafile.SaveToBytes();
}

TLinearBitmap LoadPicture(const TBytes& Bytes, const char* Ext) {
    TLinearBitmap bitmap;
    LoadBytes(WMFLoader(), Bytes, bitmap, Ext);
    return bitmap;
}

TEST(WMFCodec, FewColoursBecomeAPaletteInOrderOfFirstAppearance) {
    for (const bool enhanced : {true, false}) {
        // A TColor has red in its low byte, so 0x0000FF is red and 0x00FF00 green.
        const TLinearBitmap bitmap = LoadPicture(Picture(0x0000FF, 0x00FF00, enhanced), enhanced ? "EMF" : "WMF");
        ASSERT_EQ(bitmap.PixelFormat, lpfIndexed8) << enhanced;
        ASSERT_EQ(bitmap.Width, 20);
        // Red, green, then the white background, each blue-green-red.
        EXPECT_EQ(TBytes(bitmap.Palette.get(), bitmap.Palette.get() + 9),
                  (TBytes{0, 0, 255, 0, 255, 0, 255, 255, 255}))
            << enhanced;
        // Column 19 lies outside both fills. It shows the white background, the third colour to
        // appear, hence index 2.
        EXPECT_EQ(Pixel(bitmap, 19, 0), TBytes{2});
    }
}

TEST(WMFCodec, GreyPicturesGetTheGreyPalette) {
    const TLinearBitmap bitmap = LoadPicture(Picture(0x404040, 0x000000, true), "EMF");
    ASSERT_EQ(bitmap.PixelFormat, lpfIndexed8);
    EXPECT_TRUE(bitmap.IsGrayScale());
    // The index is the grey level itself. With a palette in order of appearance this first colour
    // would have been index 0.
    EXPECT_EQ(Pixel(bitmap, 0, 0), TBytes{0x40});
}

TEST(WMFCodec, ManyColoursStayTwentyFourBitsAndRasterImagesRoundTrip) {
    TLinearBitmap image(40, 20, lpfBGR24);
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 40; ++x) {
            // The values stay below 256 (at most 234, 228 and 58), so nothing wraps and each of
            // the 800 pixels has its own colour. That is more than a palette of 256 entries can
            // hold.
            uint8_t* p = image.ScanLine(y) + 3 * x;
            p[0] = uint8_t(x * 6);
            p[1] = uint8_t(y * 12);
            p[2] = uint8_t(x + y);
        }
    for (const char* ext : {"EMF", "WMF"}) {
        const TBytes file = SaveBytes(WMFLoader(), image, ext);
        // An EMF starts with record type 1 as a little-endian number, so its first bytes are 1 and
        // 0. The WMF written here must start differently.
        EXPECT_EQ(file[0] == 1 && file[1] == 0, std::string(ext) == "EMF") << "the form follows the extension";
        const TLinearBitmap back = LoadPicture(file, ext);
        ASSERT_EQ(back.PixelFormat, lpfBGR24) << ext;
        EXPECT_EQ(Pixels(back), Pixels(image)) << ext;
    }
}

TEST(WMFCodec, DamagedMetafilesAreRefused) {
    TBytes cut = Picture(0x0000FF, 0x00FF00, true);
    // Half of a valid file still has its proper beginning, so the loader has to notice that the
    // rest is gone. The other two inputs are empty or too short for any header.
    cut.resize(cut.size() / 2);
    for (const TBytes& input : {TBytes{}, TBytes{1, 2, 3, 4}, cut}) {
        TLinearBitmap bitmap;
        EXPECT_THROW(LoadBytes(WMFLoader(), input, bitmap, "EMF"), Exception);
    }
}

}  // namespace
}  // namespace vellumix
