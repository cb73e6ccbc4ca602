/*
 * Loads one image of an icon or cursor file into a bitmap, and saves a bitmap as a file with a
 * single image. TransparentColor links the two directions: loading passes it on to be used with
 * the mask, and saving turns pixels of that colour into mask bits. The codec also remembers the
 * hot spot of the last cursor read and writes it into the next file saved.
 */
#include "imaging/ICOLoader.h"

#include <algorithm>
#include <cstring>

namespace vellumix {

namespace {

constexpr int32_t MaxIconSize = 256;

// Turns a blue, green, red triple into a colour with red in the low byte: bytes 0x10, 0x20, 0x30
// give 0x102030. Saving also uses it on 24-bit pixel rows, with the column as index.
uint32_t PaletteColor(const uint8_t* Palette, int Index) {
    const uint8_t* p = Palette + 3 * Index;
    return p[2] | (p[1] << 8) | (uint32_t(p[0]) << 16);
}

// Mask rows are stored bottom-up and the leftmost pixel is the highest bit: X = 10 sets 0x20 in
// byte 1 of its row. Bits are only added here.
void SetMask(TIconImage& Image, int32_t X, int32_t Row) {
    Image.AndBits[size_t(int64_t(Image.Height - 1 - Row) * Image.AndLineLength + X / 8)] |= uint8_t(0x80 >> (X % 8));
}

}  // namespace

void TICOLoader::LoadFromStream(TBaseStream& Stream, const std::string&, TLinearBitmap& Bitmap) {
    TIconList icons;
    try {
        icons.LoadFromStream(Stream);
    } catch (const Exception&) {
        if (icons.Count() == 0) throw;  // a damaged later image leaves the earlier ones usable
    }
    if (icons.Count() == 0) throw ELinearBitmap("No icons in file");
    int index = 0;
    if (!Silent && Selector != nullptr) {
        // The selector works on a copy, so a cancelled choice leaves TransparentColor as it was.
        uint32_t color = TransparentColor;
        if (!Selector->Select(icons, index, color)) throw EAbort("Operation aborted");
        TransparentColor = color;
        index = std::clamp(index, 0, icons.Count() - 1);
    }
    const TIconImage& chosen = icons[index];
    // Type 2 is a cursor. Icons have no hot spot, so loading one keeps the previous values.
    if (icons.IconType == 2) {
        HotSpotX = chosen.HotSpotX;
        HotSpotY = chosen.HotSpotY;
    }
    chosen.CopyToBitmap(Bitmap, TransparentColor);
}

void TICOLoader::SaveToStream(TBaseStream& Stream, const std::string& Ext, const TLinearBitmap& Bitmap) {
    if (!Bitmap.Present) throw ELinearBitmap(SInvalidBitmap);
    if (Bitmap.Width >= MaxIconSize || Bitmap.Height >= MaxIconSize) throw Exception("Image is too large for icon");
    TLinearBitmap source;
    source.Assign(&Bitmap);
    if (source.PixelFormat != lpfIndexed8) source.ConvertPixelFormat(lpfBGR24);
    TIconList icons;
    icons.IconType = Ext == "ICO" ? 1 : 2;
    // PaletteColor yields 24 bits, so a set top byte would keep the comparisons below from
    // matching.
    const uint32_t transparent = TransparentColor & 0xFFFFFF;

    if (source.PixelFormat == lpfBGR24) {
        TIconImage& image = icons.Add(source.Width, source.Height, 24);
        for (int32_t row = 0; row < source.Height; ++row) {
            uint8_t* stored = image.XorBits.get() + int64_t(source.Height - 1 - row) * image.XorLineLength;
            std::memcpy(stored, source.ScanLine(row), size_t(source.Width) * 3);
            for (int32_t x = 0; x < source.Width; ++x)
                if (PaletteColor(stored, x) == transparent) {
                    // Black in the colour part together with a set mask bit lets the background
                    // show through.
                    std::memset(stored + 3 * x, 0, 3);
                    SetMask(image, x, row);
                }
        }
    } else {
        const uint8_t* palette = source.Palette.get();
        // Only visible pixels count, since the index of a transparent one is not stored. An image
        // whose visible indexes end at 15 fits into 4 bits.
        int largest = 1;
        for (int32_t row = 0; row < source.Height; ++row)
            for (int32_t x = 0; x < source.Width; ++x) {
                const uint8_t v = source.ScanLine(row)[x];
                if (PaletteColor(palette, v) != transparent) largest = std::max<int>(largest, v);
            }
        const int bits = largest > 15 ? 8 : 4;
        TIconImage& image = icons.Add(source.Width, source.Height, bits);
        for (int32_t row = 0; row < source.Height; ++row) {
            uint8_t* stored = image.XorBits.get() + int64_t(source.Height - 1 - row) * image.XorLineLength;
            for (int32_t x = 0; x < source.Width; ++x) {
                const uint8_t v = source.ScanLine(row)[x];
                if (PaletteColor(palette, v) == transparent) {
                    SetMask(image, x, row);
                } else if (bits == 8) {
                    stored[x] = v;
                } else {
                    // Two pixels share a byte, the left one in the high half: 9 followed by 3
                    // gives 0x93.
                    stored[x / 2] |= uint8_t(x % 2 == 0 ? v << 4 : v);
                }
            }
        }
        for (size_t i = 0; i < image.Palette.size(); ++i) {
            const uint32_t color = PaletteColor(palette, int(i));
            image.Palette[i] = color == transparent ? 0 : color;
        }
    }
    icons[0].HotSpotX = HotSpotX;
    icons[0].HotSpotY = HotSpotY;
    icons.SaveToStream(Stream);
}

TICOLoader& ICOLoader() {
    static TICOLoader loader;
    return loader;
}

}  // namespace vellumix
