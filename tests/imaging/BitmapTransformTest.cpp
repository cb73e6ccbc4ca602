#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "BitmapTestUtils.h"
#include "imaging/BitmapResize.h"
#include "imaging/BitmapRotate.h"

namespace vellumix {
namespace {

using testing::FillPattern;
using testing::Pixel;
using testing::Pixels;

constexpr double Pi = std::numbers::pi;

TLinearBitmap Patterned(int32_t Width, int32_t Height, TLinearPixelFormat Format, bool Gray = false) {
    TLinearBitmap bitmap(Width, Height, Format);
    if (Format == lpfIndexed8) Gray ? testing::SetGrayPalette(bitmap) : testing::SetColorPalette(bitmap);
    FillPattern(bitmap);
    return bitmap;
}

TEST(BitmapTransforms, MirrorsReverseRowsOrColumns) {
    TLinearBitmap bitmap = Patterned(3, 2, lpfBGR24);
    TLinearBitmap original(&bitmap);
    MirrorHorizontal(bitmap);
    EXPECT_EQ(Pixel(bitmap, 0, 1), Pixel(original, 2, 1));
    EXPECT_EQ(Pixel(bitmap, 1, 0), Pixel(original, 1, 0));
    MirrorVertical(bitmap);
    EXPECT_EQ(Pixel(bitmap, 0, 0), Pixel(original, 2, 1));

    TLinearBitmap wide = Patterned(3, 1, lpfGray16);
    const auto before = Pixels(wide);
    MirrorHorizontal(wide);  // only one- and three-byte pixels are mirrored
    EXPECT_EQ(Pixels(wide), before);

    TLinearBitmap empty;
    MirrorHorizontal(empty);
    MirrorVertical(empty);
    EXPECT_FALSE(empty.Present);
}

TEST(BitmapTransforms, QuarterTurnsMovePixelsExactly) {
    for (TLinearPixelFormat format : {lpfIndexed8, lpfBGR24}) {
        const TLinearBitmap original = Patterned(4, 3, format);
        TLinearBitmap ccw(&original), cw(&original), half(&original);
        RotateBitmap90CCW(ccw);
        RotateBitmap90CW(cw);
        RotateBitmap180(half);
        ASSERT_EQ(ccw.Width, 3);
        ASSERT_EQ(ccw.Height, 4);
        ASSERT_EQ(cw.Width, 3);
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 3; ++x) {
                EXPECT_EQ(Pixel(ccw, x, y), Pixel(original, 3 - y, x));
                EXPECT_EQ(Pixel(cw, x, y), Pixel(original, y, 2 - x));
            }
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(Pixel(half, x, y), Pixel(original, 3 - x, 2 - y));
        if (format == lpfIndexed8) {
            EXPECT_EQ(0, std::memcmp(ccw.Palette.get(), original.Palette.get(), PaletteBytes));
        }
    }
}

TEST(BitmapTransforms, RotateRecognisesWholeAndQuarterTurns) {
    const TLinearBitmap original = Patterned(5, 2, lpfBGR24);
    for (double angle : {0.0, 2 * Pi, -2 * Pi, 4 * Pi + 5e-5}) {
        TLinearBitmap bitmap(&original);
        RotateBitmap(bitmap, 0, angle);
        EXPECT_EQ(Pixels(bitmap), Pixels(original)) << angle;
    }
    TLinearBitmap quarter(&original), expected(&original);
    RotateBitmap(quarter, 0, Pi / 2 + 5e-5);
    RotateBitmap90CCW(expected);
    EXPECT_EQ(quarter.Width, 2);
    EXPECT_EQ(Pixels(quarter), Pixels(expected));

    TLinearBitmap clockwise(&original), expectedCW(&original);
    RotateBitmap(clockwise, 0, -Pi / 2);
    RotateBitmap90CW(expectedCW);
    EXPECT_EQ(Pixels(clockwise), Pixels(expectedCW));

    TLinearBitmap half(&original), expectedHalf(&original);
    RotateBitmap(half, 0, -Pi);
    RotateBitmap180(expectedHalf);
    EXPECT_EQ(Pixels(half), Pixels(expectedHalf));
}

TEST(BitmapTransforms, RotateBy45DegreesGrowsTheImageAndFillsTheCorners) {
    TLinearBitmap bitmap(100, 50, lpfBGR24);
    bitmap.Clear(0x0000FF);
    RotateBitmap(bitmap, 0xFF0000, Pi / 4);
    ASSERT_EQ(bitmap.Width, 104);
    ASSERT_EQ(bitmap.Height, 104);
    EXPECT_EQ(bitmap.PixelFormat, lpfBGR24);
    for (auto [x, y] : {std::pair{0, 0}, {103, 0}, {0, 103}, {103, 103}})
        EXPECT_EQ(Pixel(bitmap, x, y), (std::vector<uint8_t>{255, 0, 0})) << x << "," << y;
    EXPECT_EQ(Pixel(bitmap, 52, 52), (std::vector<uint8_t>{0, 0, 255}));
    // The supersampled edge mixes the two colours.
    bool mixed = false;
    for (int32_t x = 0; x < 104; ++x) {
        const auto p = Pixel(bitmap, x, 52);
        mixed |= p[0] != 0 && p[0] != 255;
    }
    EXPECT_TRUE(mixed);
}

TEST(BitmapTransforms, AGeneralTurnSamplesTheSourceTurnedToTheLeft) {
    // A hair past a quarter turn the general rotation runs: it samples the pixels of the
    // exact turn to the left, less the rows and columns its half-pixel grid misses. A colour
    // palette is sampled pixel for pixel; 24 bits on a grid of twice the resolution that is
    // then halved, where a block that met one source pixel keeps it.
    struct Case {
        TLinearPixelFormat Format;
        int32_t Width, Height, TurnedWidth, TurnedHeight;
        TRect Kept;      // the pixels that are the exact turn's,
        TPoint Shifted;  // found this far right and down in it
    };
    const Case cases[] = {
        {lpfIndexed8, 5, 3, 2, 4, TRect{0, 0, 2, 4}, TPoint{0, 1}},
        {lpfBGR24, 6, 4, 3, 5, TRect{0, 0, 2, 2}, TPoint{1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Format);
        const TLinearBitmap source = Patterned(c.Width, c.Height, c.Format);
        TLinearBitmap turned(&source), left(&source);
        RotateBitmap(turned, 0, Pi / 2 + 2e-4);
        RotateBitmap90CCW(left);
        ASSERT_EQ(turned.Width, c.TurnedWidth);
        ASSERT_EQ(turned.Height, c.TurnedHeight);
        for (int32_t y = c.Kept.Top; y < c.Kept.Bottom; ++y)
            for (int32_t x = c.Kept.Left; x < c.Kept.Right; ++x)
                EXPECT_EQ(Pixel(turned, x, y), Pixel(left, x + c.Shifted.X, y + c.Shifted.Y)) << x << "," << y;
        if (c.Format != lpfBGR24) continue;
        // A block that met two source pixels twice each averages them.
        const auto a = Pixel(source, 4, 2), b = Pixel(source, 4, 3);
        for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(Pixel(turned, 2, 0)[ch], (2 * a[ch] + 2 * b[ch] + 2) >> 2) << ch;
    }
}

TEST(BitmapTransforms, RotatePaletteImagesWithoutMixingColours) {
    TLinearBitmap bitmap(20, 10, lpfIndexed8);
    testing::SetColorPalette(bitmap);
    bitmap.Fill(9);
    RotateBitmap(bitmap, 0x00FF00, Pi / 6);  // a palette image is cleared with the grey level, 128
    EXPECT_GT(bitmap.Width, 20);
    EXPECT_EQ(0, std::memcmp(bitmap.Palette.get() + 27, "\x09\xF6\x1B", 3));
    int inside = 0;
    for (uint8_t p : Pixels(bitmap)) {
        EXPECT_TRUE(p == 9 || p == 128) << int(p);
        inside += p == 9;
    }
    EXPECT_GT(inside, 150);
}

TEST(BitmapTransforms, RotateRefusesWideFormats) {
    for (TLinearPixelFormat format : {lpfGray16, lpfBGRX32}) {
        TLinearBitmap bitmap(2, 2, format);
        EXPECT_THROW_MESSAGE(RotateBitmap(bitmap, 0, 1.0), ELinearBitmap, "Unsupported pixel format");
        EXPECT_THROW_MESSAGE(RotateBitmap90CW(bitmap), ELinearBitmap, "Unsupported pixel format");
    }
}

TEST(BitmapTransforms, HalveAveragesBlocksOfFour) {
    TLinearBitmap bitmap(3, 2, lpfBGR24);
    const uint8_t bytes[] = {10, 0, 255, 20, 1, 255, 99, 99, 99,  //
                             30, 1, 255, 41, 1, 254, 99, 99, 99};
    std::memcpy(bitmap.Map.get(), bytes, sizeof bytes);
    TLinearBitmap half;
    HalveBitmap(bitmap, &half);
    ASSERT_EQ(half.Width, 1);
    ASSERT_EQ(half.Height, 1);
    EXPECT_EQ(Pixel(half, 0, 0), (std::vector<uint8_t>{25, 1, 255}));  // (101 + 2) >> 2, (3 + 2) >> 2, ...
    EXPECT_EQ(bitmap.Width, 3);
    HalveBitmap(bitmap);
    EXPECT_EQ(Pixels(bitmap), Pixels(half));

    TLinearBitmap gray(2, 2, lpfGray16);
    EXPECT_THROW_MESSAGE(HalveBitmap(gray), ELinearBitmap, "Unsupported pixel format");
}

TEST(BitmapTransforms, DoubleInterpolatesBetweenSourcePixels) {
    TLinearBitmap bitmap(2, 2, lpfIndexed8);
    testing::SetGrayPalette(bitmap);
    const uint8_t bytes[] = {0, 100, 200, 51};
    std::memcpy(bitmap.Map.get(), bytes, 4);
    DoubleBitmap(bitmap);
    ASSERT_EQ(bitmap.Width, 4);
    ASSERT_EQ(bitmap.Height, 4);
    // The last row shows the bottom source row itself: a copy of the averaged row above it
    // would leave that row out of the image altogether.
    EXPECT_EQ(Pixels(bitmap), (std::vector<uint8_t>{0, 0, 50, 100,     // copy of row 1
                                                    0, 0, 50, 100,     // source row 0
                                                    100, 100, 88, 75,  // between the rows; edges (a + b) >> 1
                                                    200, 200, 126, 51}));  // source row 1
    EXPECT_TRUE(bitmap.IsGrayScale());
}

TEST(BitmapTransforms, ResizeChoosesTheMethodByRatioAndFormat) {
    // Each case compares ResizeBitmapTo with the method it should have chosen.
    struct TCase {
        int32_t W, H, NewW, NewH;
        TLinearPixelFormat Format;
        bool Gray;
        const char* Method;
    } cases[] = {
        {200, 200, 100, 100, lpfBGR24, false, "halve"},
        {20, 10, 40, 20, lpfIndexed8, true, "double"},
        {200, 200, 40, 40, lpfBGR24, false, "box"},
        {30, 30, 40, 10, lpfBGR24, false, "bilinear"},
        {200, 100, 100, 200, lpfBGR24, false, "bilinear"},
        {3, 3, 256, 256, lpfBGR24, false, "bilinear"},
        {200, 200, 100, 100, lpfGray16, false, "bilinear"},
        {200, 200, 40, 40, lpfIndexed8, false, "nearest"},
    };
    for (const TCase& c : cases) {
        const TLinearBitmap source = Patterned(c.W, c.H, c.Format, c.Gray);
        TLinearBitmap resized;
        ResizeBitmapTo(source, resized, c.NewW, c.NewH);
        ASSERT_EQ(resized.Width, c.NewW);
        ASSERT_EQ(resized.Height, c.NewH);
        EXPECT_EQ(resized.PixelFormat, c.Format);
        const std::string method = c.Method;
        TLinearBitmap copy(&source);
        if (method == "halve") {
            HalveBitmap(copy);
            EXPECT_EQ(Pixels(resized), Pixels(copy)) << c.W << "x" << c.H;
        } else if (method == "double") {
            DoubleBitmap(copy);
            EXPECT_EQ(Pixels(resized), Pixels(copy)) << c.W << "x" << c.H;
        } else if (method == "nearest") {
            // Every pixel is one of the source's: no palette index is averaged.
            for (int32_t y = 0; y < c.NewH; ++y)
                for (int32_t x = 0; x < c.NewW; ++x)
                    EXPECT_EQ(Pixel(resized, x, y), Pixel(source, x * c.W / c.NewW, y * c.H / c.NewH));
        } else {
            // The top left corner is the first source pixel for box averaging (a one-pixel
            // block) and bilinear growing, an in-between value when bilinear shrinks.
            const bool exactCorner = method == "box" || (c.NewW >= c.W && c.NewH >= c.H);
            EXPECT_EQ(Pixel(resized, 0, 0) == Pixel(source, 0, 0), exactCorner) << c.W << "x" << c.H << method;
        }
    }
}

TEST(BitmapTransforms, BoxAveragingTakesTheRoundedMeanOfEachBlock) {
    TLinearBitmap bitmap(6, 1, lpfIndexed8);
    testing::SetGrayPalette(bitmap);
    const uint8_t bytes[] = {10, 20, 31, 40, 50, 60};
    std::memcpy(bitmap.Map.get(), bytes, 6);
    TLinearBitmap small;
    std::vector<int> progress;
    ResizeBitmapTo(bitmap, small, 2, 1, [&](int percent) { progress.push_back(percent); });
    // Blocks end at round(0 × 3) = 0 and round(1 × 3) = 3; the pixels after 3 are not used.
    EXPECT_EQ(Pixels(small), (std::vector<uint8_t>{10, 30}));
    EXPECT_EQ(progress, std::vector<int>{100});
}

TEST(BitmapTransforms, BilinearInterpolatesGreyLevelsOf16Bits) {
    TLinearBitmap bitmap(2, 1, lpfGray16);
    const uint8_t bytes[] = {0x00, 0x00, 0x00, 0x10};  // 0 and 4096
    std::memcpy(bitmap.Map.get(), bytes, 4);
    ResizeBitmap(bitmap, 5, 1);
    std::vector<int> values;
    for (int x = 0; x < 5; ++x) values.push_back(bitmap.Map[2 * x] | (bitmap.Map[2 * x + 1] << 8));
    EXPECT_EQ(values, (std::vector<int>{0, 1024, 2048, 3072, 4096}));
}

TEST(BitmapTransforms, BilinearShrinkingStartsAndStepsByHowFarItShrinks) {
    // 16-bit grey is always resized bilinearly. Across, 4 to 3 keeps more than half:
    // samples at 0.25, 1.5 and 2.75. Down, 10 to 4 keeps less: samples at 0.5, 3.17, 5.83
    // and 8.5. The pixels are the sum of a column and a row value, so each axis shows.
    const int32_t across[] = {0, 1000, 4000, 9000};
    TLinearBitmap bitmap(4, 10, lpfGray16);
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 4; ++x) {
            const int32_t value = across[x] + 100 * y * y;
            bitmap.ScanLine(y)[2 * x] = static_cast<uint8_t>(value);
            bitmap.ScanLine(y)[2 * x + 1] = static_cast<uint8_t>(value >> 8);
        }
    ResizeBitmap(bitmap, 3, 4);
    ASSERT_EQ(bitmap.Width, 3);
    ASSERT_EQ(bitmap.Height, 4);
    const double columns[] = {250, 2500, 7750};          // 0.75 × 0 + 0.25 × 1000, ...
    const double rows[] = {50, 3050.0 / 3, 10250.0 / 3, 7250};  // 0.5 × 0 + 0.5 × 100, ...
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 3; ++x) {
            const int value = bitmap.ScanLine(y)[2 * x] | (bitmap.ScanLine(y)[2 * x + 1] << 8);
            EXPECT_EQ(value, std::lround(columns[x] + rows[y])) << x << "," << y;
        }
}

TEST(BitmapTransforms, BilinearHandlesOnePixelSources) {
    TLinearBitmap bitmap(1, 1, lpfBGR24);
    bitmap.Clear(0x102030);
    ResizeBitmap(bitmap, 3, 5);
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(Pixel(bitmap, x, y), (std::vector<uint8_t>{0x10, 0x20, 0x30}));
}

TEST(BitmapTransforms, ResizeToNothingEmptiesTheDestination) {
    const TLinearBitmap source = Patterned(4, 4, lpfBGR24);
    TLinearBitmap target = Patterned(2, 2, lpfBGR24);
    ResizeBitmapTo(source, target, 0, 3);
    EXPECT_FALSE(target.Present);
    ResizeBitmapTo(TLinearBitmap(), target, 3, 3);
    EXPECT_FALSE(target.Present);
    TLinearBitmap wide(4, 4, lpfBGRX32);
    EXPECT_THROW_MESSAGE(ResizeBitmap(wide, 3, 3), ELinearBitmap, "Unsupported pixel format");
}

}  // namespace
}  // namespace vellumix
