// Packed device-independent bitmaps (header, colour table, pixels), as the clipboard and
// BMP files carry them.
#include <cstring>
#include <vector>

#include "imaging/ChannelMask.h"
#include "imaging/LinarBitmap.h"

namespace vellumix {

namespace {

constexpr uint32_t BI_RGB = 0;
constexpr uint32_t BI_RLE8 = 1;
constexpr uint32_t BI_RLE4 = 2;
constexpr uint32_t BI_BITFIELDS = 3;
constexpr uint32_t InfoHeaderSize = 40;

uint32_t Get32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

[[noreturn]] void Truncated() { throw ELinearBitmap(SInvalidBitmapSize); }

// Run-length coded 8- or 4-bit pixels (rows bottom-up) as one index byte per pixel, top row
// first. Pixels the data skips stay 0; data that ends early ends the image.
std::vector<uint8_t> DecodeRLE(const uint8_t* Data, int64_t Size, int BitCount, int32_t Width, int32_t Height) {
    std::vector<uint8_t> indices(size_t(Width) * Height, 0);
    int64_t x = 0, row = 0, at = 0;
    auto put = [&](uint8_t index) {
        if (x < Width && row < Height) indices[size_t(Height - 1 - row) * Width + x] = index;
        ++x;
    };
    while (at + 2 <= Size && row < Height) {
        const uint8_t count = Data[at], value = Data[at + 1];
        at += 2;
        if (count > 0) {  // a run of one colour, or of two alternating nibbles
            for (int i = 0; i < count; ++i)
                put(BitCount == 8 ? value : (i % 2 == 0 ? value >> 4 : value & 0x0F));
        } else if (value == 0) {  // end of line
            x = 0;
            ++row;
        } else if (value == 1) {  // end of bitmap
            break;
        } else if (value == 2) {  // move right and up
            if (at + 2 > Size) break;
            x += Data[at];
            row += Data[at + 1];
            at += 2;
        } else {  // that many literal pixels, padded to a 16-bit boundary
            const int64_t bytes = BitCount == 8 ? value : (value + 1) / 2;
            if (at + bytes > Size) break;
            for (int i = 0; i < value; ++i)
                put(BitCount == 8 ? Data[at + i] : (i % 2 == 0 ? Data[at + i / 2] >> 4 : Data[at + i / 2] & 0x0F));
            at += bytes + (bytes & 1);
        }
    }
    return indices;
}

}  // namespace

void TLinearBitmap::AssignFromDIB(const uint8_t* Header, int64_t DIBSize) {
    if (DIBSize < int64_t(InfoHeaderSize)) Truncated();
    const uint32_t headerSize = Get32(Header);
    if (headerSize < InfoHeaderSize || headerSize > DIBSize) Truncated();
    const int32_t width = static_cast<int32_t>(Get32(Header + 4));
    const int32_t rawHeight = static_cast<int32_t>(Get32(Header + 8));
    const int bitCount = Get16(Header + 14);
    const uint32_t compression = Get32(Header + 16);
    const uint32_t colorsUsed = Get32(Header + 32);
    if (width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN) throw ELinearBitmap(SInvalidBitmapSize);
    const int32_t height = rawHeight < 0 ? -rawHeight : rawHeight;
    if (int64_t(width) * height > MaxBitmapPixels) throw ELinearBitmap(SInvalidBitmapSize);

    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        throw Exception(SUnsupportedPixelFormat);
    const bool bitFields = compression == BI_BITFIELDS && (bitCount == 16 || bitCount == 32);
    // Run-length data always runs bottom-up.
    const bool runLength =
        ((compression == BI_RLE8 && bitCount == 8) || (compression == BI_RLE4 && bitCount == 4)) && rawHeight > 0;
    if (compression != BI_RGB && !bitFields && !runLength) throw Exception(SUnsupportedPixelFormat);

    // Masks follow a plain info header; the longer headers hold them inside.
    int64_t offset = headerSize;
    uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};  // 5-5-5 for 16 bits without bit fields
    if (bitCount == 32 && !bitFields) {
        masks[0] = 0xFF0000;
        masks[1] = 0xFF00;
        masks[2] = 0xFF;
    }
    if (bitFields) {
        const uint8_t* maskBytes = Header + InfoHeaderSize;
        if (InfoHeaderSize + 12 > DIBSize) Truncated();
        if (headerSize == InfoHeaderSize) offset += 12;
        for (int i = 0; i < 3; ++i) masks[i] = Get32(maskBytes + 4 * i);
    }
    // A colour table of the used-colour count sits between header and pixels at every bit
    // count, as the published layout has it: a 24-bit DIB that counts used colours (an
    // optimisation palette) has its pixels after that table, not right after the header.
    int64_t tableEntries = colorsUsed != 0 ? colorsUsed : (bitCount <= 8 ? (1 << bitCount) : 0);
    if (tableEntries > PaletteEntries) tableEntries = 0;
    const uint8_t* table = Header + offset;
    if (offset + 4 * tableEntries > DIBSize) Truncated();
    offset += 4 * tableEntries;
    uint8_t palette[PaletteBytes] = {};  // the entries the table lacks are black
    for (int64_t i = 0; i < tableEntries; ++i) std::memcpy(palette + 3 * i, table + 4 * i, 3);

    if (runLength) {
        const std::vector<uint8_t> indices = DecodeRLE(Header + offset, DIBSize - offset, bitCount, width, height);
        New(width, height, bitCount == 8 ? lpfIndexed8 : lpfBGR24);
        if (bitCount == 8) {
            std::memcpy(Palette.get(), palette, PaletteBytes);
            std::memcpy(Map.get(), indices.data(), indices.size());
        } else {
            for (size_t i = 0; i < indices.size(); ++i) std::memcpy(Map.get() + 3 * i, palette + 3 * indices[i], 3);
        }
        return;
    }

    const int64_t stride = ((int64_t(width) * bitCount + 31) / 32) * 4;
    if (offset + stride * height > DIBSize) Truncated();
    const uint8_t* pixels = Header + offset;
    auto sourceRow = [&](int32_t y) { return pixels + stride * (rawHeight > 0 ? height - 1 - y : y); };

    if (bitCount == 8 || bitCount == 24) {
        New(width, height, bitCount == 8 ? lpfIndexed8 : lpfBGR24);
        if (bitCount == 8) std::memcpy(Palette.get(), palette, PaletteBytes);
        for (int32_t y = 0; y < height; ++y) std::memcpy(ScanLine(y), sourceRow(y), size_t(width) * PixelSize);
        return;
    }

    // Everything else arrives as 24 bits.
    const TChannelMask red(masks[0]), green(masks[1]), blue(masks[2]);
    New(width, height, lpfBGR24);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* s = sourceRow(y);
        uint8_t* d = ScanLine(y);
        for (int32_t x = 0; x < width; ++x, d += 3) {
            if (bitCount <= 4) {
                const int perByte = 8 / bitCount;
                const int shift = 8 - bitCount * (x % perByte + 1);
                const int index = (s[x / perByte] >> shift) & ((1 << bitCount) - 1);
                std::memcpy(d, palette + 3 * index, 3);
            } else {
                const uint32_t pixel = bitCount == 16 ? Get16(s + 2 * x) : Get32(s + 4 * x);
                d[0] = blue(pixel);
                d[1] = green(pixel);
                d[2] = red(pixel);
            }
        }
    }
}

}  // namespace vellumix
