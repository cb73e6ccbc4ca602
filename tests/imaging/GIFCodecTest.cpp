// The GIF codec: the first frame, frames smaller than the screen, the colour-table sizes
// written, and the reduction of 24-bit images.
#include <gtest/gtest.h>

#include <gif_lib.h>

#include "BitmapTestUtils.h"
#include "CodecTestSupport.h"
#include "imaging/GIFLoader.h"

namespace vellumix {
namespace {

using namespace testing;

// giflib's output callback: UserData is the byte vector handed to EGifOpen, and each chunk is
// appended to it. Returning the full Count matters, because giflib takes another number as a
// failed write.
int WriteTo(GifFileType* File, const GifByteType* Buffer, int Count) {
    auto* out = static_cast<TBytes*>(File->UserData);
    out->insert(out->end(), Buffer, Buffer + Count);
    return Count;
}

// One frame in screen coordinates, filled completely with the single palette index Value, which
// must stay below the 4 entries of MakeGIF's table.
struct TFrame {
    int Left, Top, Width, Height;
    uint8_t Value;
};

// A GIF of a 4-colour screen with the given frames, written by giflib itself.
TBytes MakeGIF(int Width, int Height, const std::vector<TFrame>& Frames, int Background = 0) {
    TBytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, WriteTo, &error);
    GifColorType colors[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    ColorMapObject* map = GifMakeMapObject(4, colors);
    EGifPutScreenDesc(gif, Width, Height, 2, Background, map);
    for (const TFrame& f : Frames) {
        EGifPutImageDesc(gif, f.Left, f.Top, f.Width, f.Height, false, nullptr);
        std::vector<GifPixelType> row(size_t(f.Width), f.Value);
        for (int y = 0; y < f.Height; ++y) EGifPutLine(gif, row.data(), f.Width);
    }
    // Closing writes the end of the file, so out is complete only after this call. The screen
    // descriptor took a copy of the map, which is why map still has to be freed here.
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

TLinearBitmap LoadGIF(const TBytes& Bytes) {
    TLinearBitmap bitmap;
    LoadBytes(GIFLoader(), Bytes, bitmap, "GIF");
    return bitmap;
}

TEST(GIFCodec, TheFirstFrameCoveringTheScreenIsAPaletteImage) {
    // The second frame covers the same area with index 3, so drawing later frames as well would
    // give threes instead of twos.
    const TLinearBitmap bitmap = LoadGIF(MakeGIF(3, 2, {{0, 0, 3, 2, 2}, {0, 0, 3, 2, 3}}));
    ASSERT_EQ(bitmap.PixelFormat, lpfIndexed8);
    EXPECT_EQ(Pixels(bitmap), TBytes(6, 2));
    EXPECT_EQ((TBytes{bitmap.Palette[6], bitmap.Palette[7], bitmap.Palette[8]}), (TBytes{0, 255, 0}));
}

TEST(GIFCodec, ASmallerFrameIsPlacedOnTheScreenInItsBackgroundColour) {
    // The 2 x 1 frame of red covers only (1, 1) and (2, 1); everything else shows background entry
    // 3, blue. Pixels come back blue first, so blue reads 255, 0, 0. Pixel (3, 1) is just past the
    // frame's right edge in its own row.
    const TLinearBitmap bitmap = LoadGIF(MakeGIF(4, 3, {{1, 1, 2, 1, 1}}, 3));
    ASSERT_EQ(bitmap.PixelFormat, lpfBGR24);
    ASSERT_EQ(bitmap.Width, 4);
    EXPECT_EQ(Pixel(bitmap, 0, 0), (TBytes{255, 0, 0}));
    EXPECT_EQ(Pixel(bitmap, 1, 1), (TBytes{0, 0, 255}));
    EXPECT_EQ(Pixel(bitmap, 3, 1), (TBytes{255, 0, 0}));
}

TEST(GIFCodec, DamagedFilesRaiseErrors) {
    TBytes cut = MakeGIF(40, 40, {{0, 0, 40, 40, 1}});
    cut.resize(cut.size() / 2);
    TBytes noFrame = MakeGIF(4, 4, {});
    TBytes huge = MakeGIF(4, 4, {{0, 0, 4, 4, 1}});
    // Bytes 6 and 8 start the screen's width and height. 65535 x 65535 is over four thousand
    // million pixels, which has to end in an exception.
    Put16(huge, 6, 0xFFFF);
    Put16(huge, 8, 0xFFFF);
    for (const TBytes& input : {TBytes{}, TBytes{'G', 'I', 'F', '8', '9', 'a'}, cut, noFrame, huge}) {
        TLinearBitmap bitmap;
        EXPECT_THROW(LoadBytes(GIFLoader(), input, bitmap, "GIF"), Exception);
    }
}

// The colour-table size the writer chose, from the screen descriptor's packed byte.
int TableEntries(const TBytes& File) { return 2 << (File[10] & 7); }

TEST(GIFCodec, PaletteImagesGetTheSmallestTableThatHoldsTheirColours) {
    struct TCase {
        int LastColour;  // highest entry that is not black
        int Entries;
    };
    // The sizes step from 2 to 16 to 256, so three colours already take 16 entries.
    for (const TCase c : {TCase{0, 2}, TCase{1, 2}, TCase{2, 16}, TCase{15, 16}, TCase{16, 256}}) {
        TLinearBitmap bitmap(4, 2, lpfIndexed8);
        std::fill_n(bitmap.Palette.get(), PaletteBytes, 0);
        for (int i = 1; i <= c.LastColour; ++i) bitmap.Palette[3 * i + 1] = uint8_t(i * 10);
        // Indexes stop at 7 even when LastColour is 15 or 16, so the larger tables can only come
        // from the palette's contents, not from the pixels used.
        for (int i = 0; i < 8; ++i) bitmap.Map[i] = uint8_t(std::min(i, c.LastColour));
        const TBytes file = SaveBytes(GIFLoader(), bitmap, "GIF");
        EXPECT_EQ(TableEntries(file), c.Entries) << c.LastColour;
        const TLinearBitmap back = LoadGIF(file);
        EXPECT_EQ(Pixels(back), Pixels(bitmap)) << c.LastColour;
        EXPECT_EQ(LargestDifference(bitmap, QtImage(file, "GIF")), 0) << c.LastColour;
    }
}

TEST(GIFCodec, TwentyFourBitImagesAreReducedCloseToTheirColours) {
    // A smooth two-way gradient of 64 x 64 = 4096 colours.
    TLinearBitmap bitmap(64, 64, lpfBGR24);
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x) {
            uint8_t* p = bitmap.ScanLine(y) + 3 * x;
            p[0] = uint8_t(x * 4);
            p[1] = uint8_t(y * 4);
            // At x = y = 63 this is 255 - 126 - 126 = 3, so no channel wraps around.
            p[2] = uint8_t(255 - x * 2 - y * 2);
        }
    const TBytes file = SaveBytes(GIFLoader(), bitmap, "GIF");
    EXPECT_EQ(GIFLoader().Dithering, TDitherKernel::FloydSteinberg);
    const TLinearBitmap back = LoadGIF(file);
    ASSERT_EQ(back.PixelFormat, lpfIndexed8);
    EXPECT_LE(CountColors(back), 256);
    // Error diffusion keeps the average of every 8 x 8 block close to the original's.
    TLinearBitmap rgb;
    rgb.Assign(&back);
    rgb.ConvertPixelFormat(lpfBGR24);
    int worst = 0;
    for (int by = 0; by < 64; by += 8)
        for (int bx = 0; bx < 64; bx += 8)
            for (int c = 0; c < 3; ++c) {
                int a = 0, b = 0;
                for (int y = by; y < by + 8; ++y)
                    for (int x = bx; x < bx + 8; ++x) {
                        a += bitmap.ScanLine(y)[3 * x + c];
                        b += rgb.ScanLine(y)[3 * x + c];
                    }
                // Each sum covers 64 pixels, so this is the difference of the means, rounded down:
                // the limit of 3 admits sums up to 255 apart.
                worst = std::max(worst, std::abs(a - b) / 64);
            }
    EXPECT_LE(worst, 3);
    EXPECT_EQ(LargestDifference(back, QtImage(file, "GIF")), 0);
}

TEST(GIFCodec, RealFilesMatchQt) {
    for (const char* name : {"codecs/logo64.gif", "codecs/c.gif"}) {
        const TBytes file = ReadTestFile(name);
        const TLinearBitmap bitmap = LoadGIF(file);
        ASSERT_TRUE(bitmap.Present) << name;
        EXPECT_EQ(LargestDifference(bitmap, QtImage(file, "GIF")), 0) << name;
    }
}

}  // namespace
}  // namespace vellumix
