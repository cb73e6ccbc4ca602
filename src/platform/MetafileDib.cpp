/*
 * Converts device-independent bitmaps to 32-bit bitmaps and back. Decoding takes the header with
 * its colour table and the pixels as two spans; for a bitmap stored as one block,
 * PackedDibBitsOffset finds where the pixels begin, so that the block can be split. Damaged data
 * throws EMetafileError, while a format that is not decoded yields a null pointer, so callers have
 * to handle both. Encoding writes a plain 40-byte header and uncompressed rows, which the decoder
 * can read again. The functions share no state.
 */
#include "platform/MetafileDib.h"

#include <bit>

#include "platform/Bitmap.h"
#include "platform/MetafileBytes.h"

namespace vellumix {

namespace {

constexpr uint32_t BI_RGB = 0;
constexpr uint32_t BI_BITFIELDS = 3;
constexpr uint64_t MaxPixels = uint64_t(1) << 30;

[[noreturn]] void BadBitmap(const char* What) {
    throw EMetafileError(FormatMessage("Metafile is damaged: %s", What));
}

// One channel of a bit-field pixel scaled to eight bits.
uint8_t Channel(uint32_t Pixel, uint32_t Mask) {
    // An empty mask would make the shift 32 and the divisor zero.
    if (Mask == 0) return 0;
    int shift = std::countr_zero(Mask);
    uint32_t max = Mask >> shift;
    // The mask 0x03E0 gives shift 5 and maximum 31, so a field of 31 becomes 255 and one of 16
    // becomes 131.
    return uint8_t(((Pixel & Mask) >> shift) * 255 / max);
}

}  // namespace

std::shared_ptr<TBitmap32> DecodeDib(std::span<const uint8_t> Info, std::span<const uint8_t> Bits,
                                     bool PaletteIndices) {
    TByteReader r(Info);
    if (Info.size() < 12) BadBitmap("a bitmap header is cut short");
    uint32_t headerSize = r.U32();
    int64_t width, height;
    uint32_t bitCount, compression = BI_RGB, colorsUsed = 0;
    // The 12-byte header has unsigned 16-bit sizes, so its rows are always bottom-up, and its
    // palette entries take three bytes instead of four.
    bool core = headerSize == 12;
    if (core) {
        width = r.U16();
        height = r.U16();
        r.U16();
        bitCount = r.U16();
    } else {
        if (headerSize < 40 || headerSize > Info.size()) BadBitmap("a bitmap header is cut short");
        width = r.I32();
        height = r.I32();
        r.U16();
        bitCount = r.U16();
        compression = r.U32();
        r.Skip(12);
        colorsUsed = r.U32();
        r.U32();
    }
    // A negative height marks rows stored from the top down. The sizes are 64 bits wide, so even
    // the smallest int32 can be negated.
    bool topDown = height < 0;
    height = std::abs(height);
    if (width <= 0 || height == 0) BadBitmap("a bitmap has no size");
    // Checked before anything is allocated. Both sides fit in 32 bits, so the product cannot
    // overflow.
    if (uint64_t(width) * uint64_t(height) > MaxPixels) BadBitmap("a bitmap is too large");
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        BadBitmap("a bitmap has an unknown pixel format");
    // Other compressions are not treated as damage: the caller gets null and decides what to do.
    if (compression != BI_RGB && !(compression == BI_BITFIELDS && (bitCount == 16 || bitCount == 32)))
        return nullptr;
    // Without masks in the file, 16-bit pixels have five bits per channel and 32-bit pixels eight.
    uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
    if (bitCount == 32) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
    if (compression == BI_BITFIELDS) {
        // After a plain header the masks follow it; larger headers hold them.
        r.Seek(40);
        for (uint32_t& m : masks) m = r.U32();
        if (headerSize == 40) headerSize += 12;
    }
    std::vector<TColor> palette;
    if (bitCount <= 8) {
        // A count of zero, or one larger than the pixel depth can address, means a full table: 16
        // entries for 4 bits.
        uint32_t entries = colorsUsed == 0 || colorsUsed > (1u << bitCount) ? 1u << bitCount : colorsUsed;
        // The table then holds indices into a palette this function is not given, so no colours
        // can be found.
        if (PaletteIndices) return nullptr;
        size_t entrySize = core ? 3 : 4;
        r.Seek(headerSize);
        r.NeedItems(entries, entrySize);
        for (uint32_t i = 0; i < entries; ++i) {
            uint8_t b = r.U8(), g = r.U8(), red = r.U8();
            if (!core) r.U8();
            palette.push_back(RGB(red, g, b));
        }
    }
    // Rows are padded to four bytes: three pixels of 24 bits take 9 bytes and are stored in 12.
    uint64_t stride = (uint64_t(width) * bitCount + 31) / 32 * 4;
    if (stride * uint64_t(height) > Bits.size()) BadBitmap("a bitmap's pixels are cut short");
    auto bitmap = std::make_shared<TBitmap32>(int32_t(width), int32_t(height));
    for (int32_t y = 0; y < height; ++y) {
        // In a bottom-up bitmap of height 10, output row 0 is read from stored row 9.
        const uint8_t* row = Bits.data() + stride * uint64_t(topDown ? y : height - 1 - y);
        uint8_t* out = bitmap->ScanLine(y);
        for (size_t x = 0; x < size_t(width); ++x) {
            uint8_t red, green, blue;
            if (bitCount <= 8) {
                size_t bitPos = x * bitCount;
                // The leftmost pixel sits in the highest bits. At 4 bits, pixel 3 starts at bit
                // 12, which is the low half of byte 1. An index past a short palette gives black.
                uint32_t index = (row[bitPos / 8] >> (8 - bitCount - bitPos % 8)) & ((1u << bitCount) - 1);
                TColor c = index < palette.size() ? palette[index] : clBlack;
                red = GetRValue(c), green = GetGValue(c), blue = GetBValue(c);
            } else if (bitCount == 24) {
                blue = row[x * 3], green = row[x * 3 + 1], red = row[x * 3 + 2];
            } else {
                uint32_t pixel = bitCount == 16 ? uint32_t(row[x * 2] | (row[x * 2 + 1] << 8))
                                                : uint32_t(row[x * 4]) | (uint32_t(row[x * 4 + 1]) << 8) |
                                                      (uint32_t(row[x * 4 + 2]) << 16) |
                                                      (uint32_t(row[x * 4 + 3]) << 24);
                red = Channel(pixel, masks[0]), green = Channel(pixel, masks[1]), blue = Channel(pixel, masks[2]);
            }
            out[x * 4] = blue;
            out[x * 4 + 1] = green;
            out[x * 4 + 2] = red;
            // The result is always opaque; a fourth byte in the source is ignored.
            out[x * 4 + 3] = 0xFF;
        }
    }
    return bitmap;
}

// The offset is the header plus the colour table, whose entries take two bytes when they are
// palette indices. It never exceeds the size of the block, so a table cut short leaves an empty
// pixel span.
size_t PackedDibBitsOffset(std::span<const uint8_t> Packed, bool PaletteIndices) {
    TByteReader r(Packed);
    if (Packed.size() < 12) BadBitmap("a bitmap header is cut short");
    uint32_t headerSize = r.U32();
    if (headerSize == 12) {
        r.Skip(6);
        uint32_t bitCount = r.U16();
        uint64_t entries = bitCount <= 8 ? 1u << std::min(bitCount, 8u) : 0;
        return size_t(std::min<uint64_t>(12 + entries * (PaletteIndices ? 2 : 3), Packed.size()));
    }
    if (headerSize < 40 || headerSize > Packed.size()) BadBitmap("a bitmap header is cut short");
    r.Skip(10);
    uint32_t bitCount = r.U16();
    uint32_t compression = r.U32();
    r.Skip(12);
    // Held in 64 bits so that a huge count cannot wrap around when multiplied by the entry size.
    uint64_t colorsUsed = r.U32();
    uint64_t entries = colorsUsed;
    if (bitCount <= 8 && (colorsUsed == 0 || colorsUsed > (1u << bitCount))) entries = 1u << bitCount;
    // Deeper pixels do not use the table, but one may still be present and has to be stepped over.
    if (bitCount > 8) entries = std::min<uint64_t>(colorsUsed, 256);
    // A 40-byte header with 8-bit pixels and a count of zero gives 40 + 256 * 4 = 1064.
    uint64_t offset = headerSize + entries * (PaletteIndices ? 2 : 4);
    if (compression == BI_BITFIELDS && headerSize == 40) offset += 12;
    return size_t(std::min<uint64_t>(offset, Packed.size()));
}

TEncodedDib EncodeDib(const TBitmap32& Bitmap) {
    TEncodedDib dib;
    TByteWriter info;
    int32_t w = Bitmap.Width(), h = Bitmap.Height();
    info.U32(40);
    info.I32(w);
    info.I32(h);
    info.U16(1);
    info.U16(32);
    info.U32(BI_RGB);
    info.U32(uint32_t(w) * uint32_t(h) * 4);
    // Fills the remaining four fields, which brings the header to its stated 40 bytes.
    info.Zeros(16);
    dib.Info = std::move(info.Data);
    dib.Bits.reserve(size_t(w) * size_t(h) * 4);
    // The height is written as positive, so the rows must go out from the bottom up. At four bytes
    // per pixel they need no padding.
    for (int32_t y = h - 1; y >= 0; --y) {
        const uint8_t* row = Bitmap.ScanLine(y);
        for (int32_t x = 0; x < w; ++x) {
            dib.Bits.insert(dib.Bits.end(), {row[x * 4], row[x * 4 + 1], row[x * 4 + 2], 0});
        }
    }
    return dib;
}

}  // namespace vellumix
