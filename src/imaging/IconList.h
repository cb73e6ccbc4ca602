#pragma once
// The Windows icon and cursor file format: a directory of images, each a device-independent
// bitmap with an AND mask, or a PNG file.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Streams.h"
#include "imaging/LinarBitmap.h"

namespace vellumix {

class TIconImage {
public:
    // Bit counts other than 1, 4, 8, 24 and 32 raise "Unsupported pixel format (bits)".
    TIconImage(int32_t Width, int32_t Height, int BitCount);

    int32_t Width, Height;
    TLinearPixelFormat PixelFormat;  // 1 bit: 1, 4 bits: 2, then lpfIndexed8, lpfBGR24, lpfBGRX32
    int BitCount;
    int32_t XorLineLength, AndLineLength;
    std::unique_ptr<uint8_t[]> XorBits;  // Height × XorLineLength + 1 bytes, rows bottom-up
    std::unique_ptr<uint8_t[]> AndBits;  // Height × AndLineLength bytes, rows bottom-up; 1 = transparent
    std::vector<uint32_t> Palette;       // 2^BitCount colour values (red low) with flag byte, up to 8 bits
    int32_t HotSpotX = 0, HotSpotY = 0;

    int64_t XorSize() const { return int64_t(Height) * XorLineLength; }
    int64_t AndSize() const { return int64_t(Height) * AndLineLength; }
    bool Transparent(int32_t X, int32_t Row) const;  // Row counted from the top
    // The colour value of a pixel (Row from the top).
    uint32_t PixelColor(int32_t X, int32_t Row) const;

    // Flattens the image onto Color (-1 counts as magenta).
    void CopyToBitmap(TLinearBitmap& Target, int64_t Color) const;
    // Sets every opaque pixel of the image at (X + column, Y + row) of Target.
    void PaintIcon(TLinearBitmap& Target, int32_t X, int32_t Y) const;
};

class TIconList {
public:
    uint8_t IconType = 1;  // 1 icon, 2 cursor, 0 any other type read
    int Count() const { return int(Items.size()); }
    TIconImage& operator[](int Index) const { return *Items[size_t(Index)]; }

    // Reading stops at the first error; the images read until then stay in the list.
    void LoadFromStream(TBaseStream& Stream);
    void SaveToStream(TBaseStream& Stream) const;
    void Clear() { Items.clear(); }
    TIconImage& Add(int32_t Width, int32_t Height, int BitCount);

    // "Icon 32 x 32 8 bit", as the selection lists each image.
    std::string Description(int Index) const;

private:
    std::vector<std::unique_ptr<TIconImage>> Items;
};

}  // namespace vellumix
