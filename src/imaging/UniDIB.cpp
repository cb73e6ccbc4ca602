/*
 * Holds the pixels of an uncompressed DIB and turns them into a bitmap. The constructor fixes the
 * depth and the padded row size that the other methods rely on; CopyTo24 and CopyToIndexed then
 * read pixel by pixel through Color and Index. Rows are counted from the bottom here, and both
 * copies reverse that order.
 */
#include "imaging/UniDIB.h"

#include <cstring>

namespace vellumix {

TUniDIB::TUniDIB(int32_t W, int32_t H, int FileBits) : Width(W), Height(H) {
    // Takes the smallest listed depth that holds FileBits, so 2 becomes 4; anything above 32 ends
    // at 32.
    for (int depth : {1, 4, 8, 16, 24, 32}) {
        BitCount = depth;
        if (depth >= FileBits) break;
    }
    // Rounded up to whole 32-bit units: 5 pixels at 24 bits take 16 bytes, not 15.
    RowBytes = (int64_t(Width) * BitCount + 31) / 32 * 4;
    Bits.assign(size_t(RowBytes * Height), 0);
    Colors.assign(size_t(3 * TableEntries()), 0);
}

void TUniDIB::SetIndex(int32_t X, int32_t FromBottom, uint8_t Value) {
    uint8_t* row = Row(FromBottom);
    if (BitCount == 8) {
        row[X] = Value;
        return;
    }
    const int perByte = 8 / BitCount;
    // The leftmost pixel sits in the highest bits: at 4 bits, X 0 shifts by 4 and X 1 by 0.
    const int shift = 8 - BitCount * (X % perByte + 1);
    const uint8_t mask = static_cast<uint8_t>(((1 << BitCount) - 1) << shift);
    uint8_t& b = row[X / perByte];
    b = static_cast<uint8_t>((b & ~mask) | ((Value << shift) & mask));
}

uint8_t TUniDIB::Index(int32_t X, int32_t FromBottom) const {
    const uint8_t* row = Row(FromBottom);
    if (BitCount == 8) return row[X];
    const int perByte = 8 / BitCount;
    const int shift = 8 - BitCount * (X % perByte + 1);
    return static_cast<uint8_t>((row[X / perByte] >> shift) & ((1 << BitCount) - 1));
}

void TUniDIB::Color(int32_t X, int32_t FromBottom, uint8_t* BGR) const {
    const uint8_t* row = Row(FromBottom);
    switch (BitCount) {
        case 16: {
            const uint32_t pixel = row[2 * X] | (row[2 * X + 1] << 8);
            // Repeating the top bits at the bottom spreads 0 to 31 over the full byte range: 31
            // becomes 255, 16 becomes 132.
            auto widen = [](uint32_t v) { return static_cast<uint8_t>((v << 3) | (v >> 2)); };
            BGR[0] = widen(pixel & 31);
            BGR[1] = widen((pixel >> 5) & 31);
            BGR[2] = widen((pixel >> 10) & 31);
            return;
        }
        case 24:
            std::memcpy(BGR, row + 3 * X, 3);
            return;
        case 32:
            std::memcpy(BGR, row + 4 * X, 3);
            return;
        default:
            std::memcpy(BGR, Colors.data() + 3 * Index(X, FromBottom), 3);
    }
}

void TUniDIB::CopyTo24(TLinearBitmap& Bitmap) const {
    Bitmap.New(Width, Height, lpfBGR24);
    for (int32_t y = 0; y < Height; ++y) {
        uint8_t* d = Bitmap.ScanLine(y);
        for (int32_t x = 0; x < Width; ++x) Color(x, Height - 1 - y, d + 3 * x);
    }
}

void TUniDIB::CopyToIndexed(TLinearBitmap& Bitmap) const {
    Bitmap.New(Width, Height, lpfIndexed8);
    // Colors may be shorter than the bitmap's palette; the entries after it stay black.
    std::memset(Bitmap.Palette.get(), 0, PaletteBytes);
    std::memcpy(Bitmap.Palette.get(), Colors.data(), Colors.size());
    for (int32_t y = 0; y < Height; ++y) {
        uint8_t* d = Bitmap.ScanLine(y);
        for (int32_t x = 0; x < Width; ++x) d[x] = Index(x, Height - 1 - y);
    }
}

}  // namespace vellumix
