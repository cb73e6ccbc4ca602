#pragma once
// The image the own BMP reader decodes into: a device-independent bitmap of 1, 4, 8, 16,
// 24 or 32 bits per pixel, rows bottom-up and padded to 4 bytes, with a colour table of
// 2^depth entries for depths up to 8.
#include <cstdint>
#include <vector>

#include "imaging/LinarBitmap.h"

namespace vellumix {

class TUniDIB {
public:
    // Depth: the smallest supported one not below FileBits (32 for anything larger).
    TUniDIB(int32_t Width, int32_t Height, int FileBits);

    int32_t Width = 0;
    int32_t Height = 0;
    int BitCount = 0;
    int64_t RowBytes = 0;
    std::vector<uint8_t> Bits;   // Height × RowBytes, bottom row first
    std::vector<uint8_t> Colors; // blue, green, red per entry; 2^BitCount entries up to 8 bits

    uint8_t* Row(int32_t FromBottom) { return Bits.data() + RowBytes * FromBottom; }
    const uint8_t* Row(int32_t FromBottom) const { return Bits.data() + RowBytes * FromBottom; }
    int TableEntries() const { return BitCount <= 8 ? 1 << BitCount : 0; }

    // Depths up to 8: the index of a pixel, most significant bits first in each byte.
    void SetIndex(int32_t X, int32_t FromBottom, uint8_t Index);
    uint8_t Index(int32_t X, int32_t FromBottom) const;
    // Blue, green, red of any pixel; 16-bit pixels are 5-5-5.
    void Color(int32_t X, int32_t FromBottom, uint8_t* BGR) const;

    // Top row first: lpfBGR24, or lpfIndexed8 with the colour table as the first entries of
    // the palette (the rest black) for depths up to 8.
    void CopyTo24(TLinearBitmap& Bitmap) const;
    void CopyToIndexed(TLinearBitmap& Bitmap) const;
};

}  // namespace vellumix
