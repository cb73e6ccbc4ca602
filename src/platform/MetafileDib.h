#pragma once
// Device-independent bitmaps as metafiles embed them: a header, a colour table and the
// scan lines, bottom-up unless the height is negative.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace vellumix {

class TBitmap32;

// Null for forms the player does not draw (compressed scan lines, palette indices);
// raises EMetafileError when the header, colour table or pixels do not fit their bytes
// or the picture would exceed 2^30 pixels.
std::shared_ptr<TBitmap32> DecodeDib(std::span<const uint8_t> Info, std::span<const uint8_t> Bits,
                                     bool PaletteIndices = false);

// Where the scan lines of a packed bitmap (header, colour table, pixels in one block)
// begin; raises EMetafileError when the header does not fit.
size_t PackedDibBitsOffset(std::span<const uint8_t> Packed, bool PaletteIndices = false);

// A 40-byte header followed by the 32-bit bottom-up scan lines.
struct TEncodedDib {
    std::vector<uint8_t> Info;
    std::vector<uint8_t> Bits;
};
TEncodedDib EncodeDib(const TBitmap32& Bitmap);

}  // namespace vellumix
