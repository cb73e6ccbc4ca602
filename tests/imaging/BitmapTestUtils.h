#pragma once
// Small bitmaps with known pixels for the imaging tests.
#include <cstdint>
#include <cstring>
#include <vector>

#include "imaging/LinarBitmap.h"

namespace vellumix::testing {

// Every byte gets a value from its position, so that any misplaced byte shows.
inline void FillPattern(TLinearBitmap& Bitmap, uint32_t Seed = 1) {
    for (int32_t y = 0; y < Bitmap.Height; ++y) {
        uint8_t* p = Bitmap.ScanLine(y);
        for (int32_t i = 0; i < Bitmap.Width * Bitmap.PixelSize; ++i)
            p[i] = static_cast<uint8_t>((i * 7 + y * 13 + Seed * 31 + (i * y) / 3) & 0xFF);
    }
}

inline void SetGrayPalette(TLinearBitmap& Bitmap) {
    std::memcpy(Bitmap.Palette.get(), GrayPalette.data(), PaletteBytes);
}

// A palette that is clearly not grey: entry i = (i, 255 - i, i * 3) as blue, green, red.
inline void SetColorPalette(TLinearBitmap& Bitmap) {
    for (int i = 0; i < PaletteEntries; ++i) {
        Bitmap.Palette[3 * i] = static_cast<uint8_t>(i);
        Bitmap.Palette[3 * i + 1] = static_cast<uint8_t>(255 - i);
        Bitmap.Palette[3 * i + 2] = static_cast<uint8_t>(i * 3);
    }
}

inline std::vector<uint8_t> Pixel(const TLinearBitmap& Bitmap, int32_t X, int32_t Y) {
    const uint8_t* p = Bitmap.ScanLine(Y) + X * Bitmap.PixelSize;
    return std::vector<uint8_t>(p, p + Bitmap.PixelSize);
}

// Pixel bytes without row padding.
inline std::vector<uint8_t> Pixels(const TLinearBitmap& Bitmap) {
    std::vector<uint8_t> bytes;
    for (int32_t y = 0; y < Bitmap.Height; ++y)
        bytes.insert(bytes.end(), Bitmap.ScanLine(y), Bitmap.ScanLine(y) + Bitmap.Width * Bitmap.PixelSize);
    return bytes;
}

}  // namespace vellumix::testing

// The statement raises Type with exactly the message Text.
#define EXPECT_THROW_MESSAGE(statement, Type, Text)              \
    EXPECT_THROW(                                                \
        {                                                        \
            try {                                                \
                statement;                                       \
            } catch (const Type& error) {                        \
                EXPECT_EQ(std::string(error.Message()), (Text)); \
                throw;                                           \
            }                                                    \
        },                                                       \
        Type)
