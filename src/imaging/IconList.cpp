/*
 * Parses icon and cursor files into a list of images, writes such a list back, and flattens single
 * images into ordinary bitmaps. Loading takes the whole stream into memory and follows each
 * directory entry to a PNG, whose alpha becomes a mask, or to a bitmap header followed by palette,
 * pixels and mask. Both planes stay bottom-up as in the file, so code that takes a row from the
 * top converts it with Height - 1 - row. CopyToBitmap puts a key colour where the mask is set, and
 * SaveToStream writes the images as bitmaps, including those that were read from PNG.
 */
#include "imaging/IconList.h"

#include <cstring>

#include "core/MemStream.h"
#include "imaging/PNGLoader.h"
#include "imaging/StreamBytes.h"

namespace vellumix {

namespace {

constexpr int32_t InfoHeaderSize = 40;
constexpr uint32_t Magenta = 0xFF00FF;

// The result has red in the low byte: stored blue 0x10, green 0x20, red 0x30 gives 0x102030.
uint32_t ColorOf(const uint8_t* BGR) { return BGR[2] | (BGR[1] << 8) | (uint32_t(BGR[0]) << 16); }

// A directory entry's width or height: one byte, 0 standing for 256.
int32_t DirectorySize(uint8_t Stored) { return Stored == 0 ? 256 : Stored; }

}  // namespace

// Both planes and the palette start zeroed, so a new image is black and fully opaque until its
// bits are filled in.
TIconImage::TIconImage(int32_t W, int32_t H, int Bits) : Width(W), Height(H), BitCount(Bits) {
    switch (Bits) {
        case 1: PixelFormat = 1; break;
        case 4: PixelFormat = 2; break;
        case 8: PixelFormat = lpfIndexed8; break;
        case 24: PixelFormat = lpfBGR24; break;
        case 32: PixelFormat = lpfBGRX32; break;
        default: throw Exception(FormatMessage("Unsupported pixel format (%d)", Bits));
    }
    // The product is taken in 64 bits and checked before anything is allocated, so large
    // dimensions cannot wrap round to a small buffer.
    if (W <= 0 || H <= 0 || int64_t(W) * H > MaxBitmapPixels) throw ELinearBitmap(SInvalidBitmapSize);
    // Rows are padded to whole 32-bit words. A width of 17 at 4 bits is 68 bits, hence 12 bytes;
    // its mask row of 17 bits takes 4.
    XorLineLength = int32_t((int64_t(W) * Bits + 31) / 32 * 4);
    AndLineLength = int32_t((int64_t(W) + 31) / 32 * 4);
    XorBits = std::make_unique<uint8_t[]>(size_t(XorSize() + 1));
    AndBits = std::make_unique<uint8_t[]>(size_t(AndSize()));
    if (Bits <= 8) Palette.assign(size_t(1) << Bits, 0);
}

// The highest bit of a mask byte is the leftmost pixel: X = 10 looks at byte 1, shifted right by
// 5.
bool TIconImage::Transparent(int32_t X, int32_t Row) const {
    const uint8_t* mask = AndBits.get() + int64_t(Height - 1 - Row) * AndLineLength;
    return (mask[X / 8] >> (7 - X % 8)) & 1;
}

uint32_t TIconImage::PixelColor(int32_t X, int32_t Row) const {
    const uint8_t* row = XorBits.get() + int64_t(Height - 1 - Row) * XorLineLength;
    switch (BitCount) {
        case 24: return ColorOf(row + 3 * X);
        case 32: return ColorOf(row + 4 * X);
        default: {
            const int perByte = 8 / BitCount;
            // The leftmost pixel sits in the high bits. At 4 bits, X = 2 gives a shift of 4 and X
            // = 3 a shift of 0, both in byte 1. The final mask drops the flag byte of the palette
            // entry.
            const int shift = 8 - BitCount * (X % perByte + 1);
            return Palette[size_t((row[X / perByte] >> shift) & ((1 << BitCount) - 1))] & 0xFFFFFF;
        }
    }
}

// Transparent pixels leave Target as it was; CopyToBitmap relies on this by filling the bitmap
// with the key colour first.
void TIconImage::PaintIcon(TLinearBitmap& Target, int32_t X, int32_t Y) const {
    if (BitCount != 1 && BitCount != 4 && BitCount != 8 && BitCount != 24 && BitCount != 32)
        throw Exception(FormatMessage("Unsupported pixel format: %d bits", BitCount));
    for (int32_t row = 0; row < Height; ++row)
        for (int32_t x = 0; x < Width; ++x)
            if (!Transparent(x, row)) Target.SetPixel(X + x, Y + row, PixelColor(x, row));
}

// The result is built in a local bitmap and handed over at the end, so an exception on the way
// leaves Target unchanged.
void TIconImage::CopyToBitmap(TLinearBitmap& Target, int64_t Color) const {
    const uint32_t c = Color < 0 ? Magenta : uint32_t(Color) & 0xFFFFFF;
    TLinearBitmap image;
    if (BitCount <= 8) {
        bool inPalette = false;
        for (uint32_t entry : Palette) inPalette = inPalette || (entry & 0xFFFFFF) == c;
        // An 8-bit image uses all 256 entries, which leaves no slot for a new key colour, so it
        // becomes 24-bit. With 1 or 4 bits at most 16 entries are taken and slot 255 is free for
        // it.
        if (BitCount == 8 && !inPalette) {
            image.New(Width, Height, lpfBGR24);
            image.Clear(c);
        } else {
            image.New(Width, Height, lpfIndexed8);
            std::memset(image.Palette.get(), 0, PaletteBytes);
            for (size_t i = 0; i < Palette.size(); ++i) {
                image.Palette[3 * i] = uint8_t(Palette[i] >> 16);
                image.Palette[3 * i + 1] = uint8_t(Palette[i] >> 8);
                image.Palette[3 * i + 2] = uint8_t(Palette[i]);
            }
            if (!inPalette) {
                image.Palette[3 * 255] = uint8_t(c >> 16);
                image.Palette[3 * 255 + 1] = uint8_t(c >> 8);
                image.Palette[3 * 255 + 2] = uint8_t(c);
            }
            // By now the key colour is in the palette, either as one of the icon's own entries or
            // in slot 255, so an exact match exists.
            image.Fill(uint8_t(NearestPaletteIndex(c, image.Palette.get())));
        }
        PaintIcon(image, 0, 0);
    } else {
        image.New(Width, Height, BitCount == 24 ? lpfBGR24 : lpfBGRX32);
        for (int32_t row = 0; row < Height; ++row) {
            // Only Width × PixelSize bytes are copied, which leaves out the padding at the end of
            // the stored row.
            std::memcpy(image.ScanLine(row), XorBits.get() + int64_t(Height - 1 - row) * XorLineLength,
                        size_t(Width) * size_t(image.PixelSize));
            for (int32_t x = 0; x < Width; ++x)
                if (Transparent(x, row)) {
                    uint8_t* p = image.ScanLine(row) + int64_t(x) * image.PixelSize;
                    p[0] = uint8_t(c >> 16);
                    p[1] = uint8_t(c >> 8);
                    p[2] = uint8_t(c);
                }
        }
    }
    Target.TakeOver(image);
}

// The list holds pointers, so the returned reference stays valid while further images are added,
// until Clear.
TIconImage& TIconList::Add(int32_t Width, int32_t Height, int BitCount) {
    Items.push_back(std::make_unique<TIconImage>(Width, Height, BitCount));
    return *Items.back();
}

std::string TIconList::Description(int Index) const {
    const TIconImage& image = (*this)[Index];
    const char* kind = IconType == 1 ? "Icon" : IconType == 2 ? "Cursor" : "";
    return FormatMessage("%s %d x %d %d bit", kind, image.Width, image.Height, image.BitCount);
}

void TIconList::LoadFromStream(TBaseStream& Stream) {
    Clear();
    std::vector<uint8_t> bytes = ReadStreamBytes(Stream);
    TMemBlockStream file(bytes.data(), false, int32_t(bytes.size()));
    uint8_t header[6];
    file.Read(header, 6);
    const uint16_t type = GetLE16(header + 2);
    IconType = type == 1 ? 1 : type == 2 ? 2 : 0;
    const int count = GetLE16(header + 4);
    for (int i = 0; i < count; ++i) {
        uint8_t entry[16];
        // Reading the previous image moved the position, so each entry is sought afresh: entry 2
        // starts at byte 38.
        file.Seek(6 + 16 * i);
        file.Read(entry, 16);
        const uint32_t offset = GetLE32(entry + 12);
        // The comparison is unsigned and comes before the cast, because an offset of 2^31 or more
        // would turn negative as int32_t.
        if (offset > bytes.size()) file.Seek(int32_t(bytes.size()));
        else file.Seek(int32_t(offset));
        uint8_t info[InfoHeaderSize];
        file.Read(info, InfoHeaderSize);
        if (std::memcmp(info, "\x89PNG", 4) == 0) {
            // The 40 bytes read as a header already belong to the PNG, so its loader has to start
            // again at the offset.
            file.Seek(int32_t(offset));
            TPNGLoader png;
            png.ReadAlpha = true;
            TLinearBitmap pixels;
            png.LoadFromStream(file, "PNG", pixels);
            pixels.ConvertPixelFormat(lpfBGR24);
            TIconImage& image = Add(pixels.Width, pixels.Height, 24);
            for (int32_t row = 0; row < pixels.Height; ++row) {
                const int64_t stored = int64_t(pixels.Height - 1 - row);
                std::memcpy(image.XorBits.get() + stored * image.XorLineLength, pixels.ScanLine(row),
                            size_t(pixels.Width) * 3);
                // Without alpha the mask keeps its zeros and the image is opaque.
                if (!png.AlphaMap || !png.AlphaMap->Present) continue;
                const uint8_t* alpha = png.AlphaMap->ScanLine(row);
                uint8_t* mask = image.AndBits.get() + stored * image.AndLineLength;
                for (int32_t x = 0; x < pixels.Width; ++x)
                    if (alpha[x] < 128) mask[x / 8] |= uint8_t(0x80 >> (x % 8));
            }
            continue;
        }
        const int32_t width = int32_t(GetLE32(info + 4)), height = int32_t(GetLE32(info + 8));
        const int32_t entryWidth = DirectorySize(entry[0]), entryHeight = DirectorySize(entry[1]);
        // The header's height counts the colour rows and the mask rows together: a 32-pixel image
        // says 64. Requiring agreement with the directory also limits both sides to 256 before Add
        // allocates.
        if (width != entryWidth || height / 2 != entryHeight)
            throw Exception(FormatMessage("Size mismatch in icon %d", i));
        TIconImage& image = Add(entryWidth, entryHeight, GetLE16(info + 14));
        image.HotSpotX = GetLE16(entry + 4);
        image.HotSpotY = GetLE16(entry + 6);
        for (uint32_t& color : image.Palette) {
            uint8_t quad[4];
            file.Read(quad, 4);
            // The file stores blue, green, red and a spare byte; the value keeps red lowest and a
            // flag in the top byte, which PixelColor and CopyToBitmap mask off.
            color = quad[2] | (quad[1] << 8) | (uint32_t(quad[0]) << 16) | (1u << 24);
        }
        file.Read(image.XorBits.get(), int32_t(image.XorSize()));
        file.Read(image.AndBits.get(), int32_t(image.AndSize()));
    }
}

// The directory comes first and needs every image's offset, so a first pass adds up sizes and a
// second appends the data in the same order. One 32 x 32 image of 8 bits takes 1024 + 128 + 1024 +
// 40 = 2216 bytes and starts at 22.
void TIconList::SaveToStream(TBaseStream& Stream) const {
    if (IconType != 1 && IconType != 2) throw Exception(SUnsupportedFileFormat);
    std::vector<uint8_t> out(6 + 16 * Items.size(), 0);
    PutLE16(&out[2], IconType);
    PutLE16(&out[4], uint32_t(Items.size()));
    uint32_t offset = uint32_t(out.size());
    for (size_t i = 0; i < Items.size(); ++i) {
        const TIconImage& image = *Items[i];
        const uint32_t tableSize = uint32_t(image.Palette.size() * 4);
        const uint32_t size = uint32_t(image.XorSize() + image.AndSize()) + tableSize + InfoHeaderSize;
        uint8_t* entry = &out[6 + 16 * i];
        // A size of 256 becomes 0 in the cast, which DirectorySize turns back into 256.
        entry[0] = uint8_t(image.Width);
        entry[1] = uint8_t(image.Height);
        entry[2] = uint8_t(image.BitCount <= 8 ? 1 << image.BitCount : 0);
        PutLE16(entry + 4, uint32_t(image.HotSpotX));
        PutLE16(entry + 6, uint32_t(image.HotSpotY));
        PutLE32(entry + 8, size);
        PutLE32(entry + 12, offset);
        offset += size;
    }
    for (const auto& item : Items) {
        const TIconImage& image = *item;
        uint8_t info[InfoHeaderSize] = {};
        PutLE32(info, InfoHeaderSize);
        PutLE32(info + 4, uint32_t(image.Width));
        PutLE32(info + 8, uint32_t(image.Height * 2));
        PutLE16(info + 12, 1);
        PutLE16(info + 14, uint32_t(image.BitCount));
        PutLE32(info + 20, uint32_t(image.XorSize() + image.AndSize()));
        out.insert(out.end(), info, info + InfoHeaderSize);
        for (uint32_t color : image.Palette)
            out.insert(out.end(), {uint8_t(color >> 16), uint8_t(color >> 8), uint8_t(color), 0});
        out.insert(out.end(), image.XorBits.get(), image.XorBits.get() + image.XorSize());
        out.insert(out.end(), image.AndBits.get(), image.AndBits.get() + image.AndSize());
    }
    Stream.Write(out.data(), int32_t(out.size()));
}

}  // namespace vellumix
