// The platform bitmap's own stream form: a BMP file, that is a 14-byte file header
// followed by a packed device-independent bitmap.
#include <algorithm>
#include <cstring>
#include <vector>

#include "imaging/LinarBitmap.h"

namespace vellumix {

const char* const SInvalidBitmap = "Bitmap image is not valid";

namespace {

constexpr int32_t FileHeaderSize = 14;
constexpr int32_t InfoHeaderSize = 40;
// What is read of a DIB per step: memory follows the bytes that really arrive, never a
// size a damaged header claims.
constexpr int32_t ReadPiece = 1 << 20;

// The casts drop everything above 16 bits, which is why Put32 can pass its whole value here. Bytes
// go low first on any host.
void Put16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* p, uint32_t v) {
    Put16(p, v);
    Put16(p + 2, v >> 16);
}

// The top byte is widened to uint32_t first, because 128 or more shifted left by 24 does not fit a
// signed int.
uint32_t Get32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }

}  // namespace

// The bitmap is emptied before anything is read, so an empty stream gives an empty bitmap and a
// bad header leaves no old image behind.
void ReadBitmapFile(TBaseStream& Stream, TLinearBitmap& Bitmap) {
    Bitmap.Dispose();
    if (Stream.Eof()) return;
    uint8_t header[FileHeaderSize];
    if (Stream.Read(header, FileHeaderSize) != FileHeaderSize) throw ELinearBitmap(SInvalidBitmap);
    const uint32_t fileSize = Get32(header + 2);
    // Requiring 54 bytes leaves at least 40 for the DIB, which is what makes reading dib[14] below
    // valid.
    if (header[0] != 'B' || header[1] != 'M' || fileSize < uint32_t(FileHeaderSize + InfoHeaderSize))
        throw ELinearBitmap(SInvalidBitmap);
    const int64_t dibSize = int64_t(fileSize) - FileHeaderSize;
    std::vector<uint8_t> dib;
    // A declared DIB of 3,000,000 bytes arrives as two pieces of 1,048,576 and one of 902,848. A
    // stream that ends early raises at the first short piece.
    while (int64_t(dib.size()) < dibSize) {
        const auto piece = static_cast<int32_t>(std::min<int64_t>(ReadPiece, dibSize - int64_t(dib.size())));
        const size_t at = dib.size();
        dib.resize(at + size_t(piece));
        if (Stream.Read(dib.data() + at, piece) != piece) throw ELinearBitmap(SInvalidBitmap);
    }
    Bitmap.AssignFromDIB(dib.data(), dibSize);
    // The platform bitmap keeps 32 bits where a packed DIB arrives as 24.
    if (dib[14] == 32) Bitmap.ConvertPixelFormat(lpfBGRX32);
}

// Format and size are checked before the first write, so a refused bitmap leaves the stream
// untouched. An absent bitmap writes nothing, the counterpart of the empty stream ReadBitmapFile
// accepts.
void WriteBitmapFile(TBaseStream& Stream, const TLinearBitmap& Bitmap) {
    if (!Bitmap.Present) return;
    int32_t bitCount = 0;
    switch (Bitmap.PixelFormat) {
        case lpfIndexed8:
        case lpfGray16:  // as 8-bit grey, the way the platform bitmap shows it
            bitCount = 8;
            break;
        case lpfBGR24:
            bitCount = 24;
            break;
        case lpfBGRX32:
            bitCount = 32;
            break;
        default:
            throw ELinearBitmap(SUnsupportedPixelFormat);
    }
    // Rows are padded to a multiple of 4 bytes: width 5 at 24 bits gives (120 + 31) / 32 * 4 = 16
    // bytes for 15 bytes of pixels.
    const int64_t stride = (int64_t(Bitmap.Width) * bitCount + 31) / 32 * 4;
    const int32_t tableEntries = bitCount == 8 ? PaletteEntries : 0;
    const int64_t pixelOffset = FileHeaderSize + InfoHeaderSize + 4 * tableEntries;
    const int64_t fileSize = pixelOffset + stride * Bitmap.Height;
    if (fileSize > int64_t(UINT32_MAX)) throw ELinearBitmap(SInvalidBitmapSize);

    // The zero fill supplies the header fields not set below, among them compression, where 0
    // means uncompressed.
    std::vector<uint8_t> head(static_cast<size_t>(pixelOffset), 0);
    head[0] = 'B';
    head[1] = 'M';
    Put32(&head[2], static_cast<uint32_t>(fileSize));
    Put32(&head[10], static_cast<uint32_t>(pixelOffset));
    uint8_t* info = &head[FileHeaderSize];
    Put32(info, InfoHeaderSize);
    Put32(info + 4, static_cast<uint32_t>(Bitmap.Width));
    Put32(info + 8, static_cast<uint32_t>(Bitmap.Height));  // positive: rows run bottom-up
    Put16(info + 12, 1);
    Put16(info + 14, static_cast<uint32_t>(bitCount));
    Put32(info + 20, static_cast<uint32_t>(stride * Bitmap.Height));
    const uint8_t* palette = Bitmap.PixelFormat == lpfIndexed8 ? Bitmap.Palette.get() : GrayPalette.data();
    // Three-byte palette entries go into four-byte slots whose last byte stays zero: entry 2 moves
    // from palette + 6 to info + 48.
    for (int32_t i = 0; i < tableEntries; ++i) std::memcpy(info + InfoHeaderSize + 4 * i, palette + 3 * i, 3);
    Stream.Write(head.data(), static_cast<int32_t>(head.size()));

    // One buffer serves all rows. Only its pixel bytes are overwritten, so the padding stays zero.
    std::vector<uint8_t> row(static_cast<size_t>(stride), 0);
    for (int32_t y = Bitmap.Height - 1; y >= 0; --y) {
        const uint8_t* s = Bitmap.ScanLine(y);
        if (Bitmap.PixelFormat == lpfGray16) {
            // Samples are stored low byte first, so the odd byte is the high one: 0xABCD is
            // written as 0xAB.
            for (int32_t x = 0; x < Bitmap.Width; ++x) row[size_t(x)] = s[2 * x + 1];
        } else {
            std::memcpy(row.data(), s, size_t(Bitmap.Width) * size_t(Bitmap.PixelSize));
        }
        Stream.Write(row.data(), static_cast<int32_t>(stride));
    }
}

}  // namespace vellumix
