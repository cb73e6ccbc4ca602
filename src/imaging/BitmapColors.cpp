// The colour helpers the codecs share: grey conversion, colour counting, palette reduction.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "core/MathUtils.h"
#include "imaging/LinarBitmap.h"

namespace vellumix {

namespace {

// Packs a blue, green, red entry with red in the lowest byte, the layout NearestPaletteIndex takes
// apart: bytes 0x10, 0x20, 0x30 give 0x102030.
uint32_t EntryColor(const uint8_t* Entry) { return Entry[2] | (Entry[1] << 8) | (uint32_t(Entry[0]) << 16); }

// Every pixel index i becomes Map[i].
void RemapIndices(TLinearBitmap& Bitmap, const uint8_t* Map) {
    // Requires one byte per pixel and a map of 256 entries. The palette is left to the caller,
    // which must replace it to match the new indices.
    for (int32_t y = 0; y < Bitmap.Height; ++y) {
        uint8_t* p = Bitmap.ScanLine(y);
        for (int32_t x = 0; x < Bitmap.Width; ++x) p[x] = Map[p[x]];
    }
}

}  // namespace

// Returns the extension in upper case without its dot: "a.tar.gz" gives "GZ". A dot inside a
// folder name does not count, so "C:\v1.2\photo" gives an empty string, as does a name ending in a
// dot.
std::string FileExtension(const std::string& FileName) {
    const size_t dot = FileName.rfind('.');
    if (dot == std::string::npos) return {};
    const size_t separator = FileName.find_last_of("\\:/");
    if (separator != std::string::npos && separator > dot) return {};
    std::string ext = FileName.substr(dot + 1);
    // toupper is undefined for negative values other than EOF, which a plain char above 127 may
    // be; hence the cast to unsigned.
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return ext;
}

// Compares squared distances, at most 3 × 255² = 195075, so an int is ample. The strict comparison
// gives ties to the lowest index, and an exact match ends the search.
int NearestPaletteIndex(uint32_t Color, const uint8_t* Palette) {
    const int red = Color & 0xFF, green = (Color >> 8) & 0xFF, blue = (Color >> 16) & 0xFF;
    int best = 0, bestDistance = INT32_MAX;
    for (int i = 0; i < PaletteEntries; ++i, Palette += 3) {
        const int db = Palette[0] - blue, dg = Palette[1] - green, dr = Palette[2] - red;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
            if (distance == 0) break;
        }
    }
    return best;
}

// Both branches end with an indexed image over GrayPalette, whose indices are the grey levels.
// Formats other than the three tested here stay unchanged.
void MakeGrayScale(TLinearBitmap& Bitmap) {
    if (!Bitmap.Present) return;
    if (Bitmap.PixelFormat == lpfBGRX32) Bitmap.ConvertPixelFormat(lpfBGR24);
    if (Bitmap.PixelFormat == lpfBGR24) {
        TLinearBitmap gray(Bitmap.Width, Bitmap.Height, lpfIndexed8);
        std::memcpy(gray.Palette.get(), GrayPalette.data(), PaletteBytes);
        for (int32_t y = 0; y < Bitmap.Height; ++y) {
            const uint8_t* s = Bitmap.ScanLine(y);
            uint8_t* d = gray.ScanLine(y);
            // Red, green and blue weigh 2, 3 and 1 sixths: red 200, green 100, blue 50 give 750 /
            // 6 = 125. The weights sum to one, so white stays 255 and nothing needs clamping.
            for (int32_t x = 0; x < Bitmap.Width; ++x, s += 3)
                d[x] = static_cast<uint8_t>(Round((2.0 * s[2] + 3.0 * s[1] + s[0]) / 6));
        }
        Bitmap.TakeOver(gray);
    } else if (Bitmap.PixelFormat == lpfIndexed8) {
        uint8_t levels[PaletteEntries];
        // The levels must be taken from the old palette before it is overwritten below.
        for (int i = 0; i < PaletteEntries; ++i) levels[i] = GrayLevel(EntryColor(Bitmap.Palette.get() + 3 * i));
        RemapIndices(Bitmap, levels);
        std::memcpy(Bitmap.Palette.get(), GrayPalette.data(), PaletteBytes);
    }
}

int CountColors(const TLinearBitmap& Bitmap) {
    if (!Bitmap.Present) return 0;
    int count = 0;
    if (Bitmap.PixelFormat == lpfBGR24) {
        // One bit for each of the 2^24 colours, 2 MB in all. Colour 513 is bit 1 of word 8, as 513
        // = 8 × 64 + 1.
        std::vector<uint64_t> seen((1 << 24) / 64);
        for (int32_t y = 0; y < Bitmap.Height; ++y) {
            const uint8_t* p = Bitmap.ScanLine(y);
            for (int32_t x = 0; x < Bitmap.Width; ++x, p += 3) {
                const uint32_t c = p[0] | (p[1] << 8) | (uint32_t(p[2]) << 16);
                const uint64_t bit = uint64_t(1) << (c & 63);
                if ((seen[c >> 6] & bit) == 0) {
                    seen[c >> 6] |= bit;
                    ++count;
                }
            }
        }
    } else {
        // For an indexed image this counts the indices in use: unused palette entries add nothing,
        // and two used entries of the same colour count as two.
        bool seen[256] = {};
        const size_t rowBytes = size_t(Bitmap.Width) * Bitmap.PixelSize;
        for (int32_t y = 0; y < Bitmap.Height; ++y) {
            const uint8_t* p = Bitmap.ScanLine(y);
            for (size_t i = 0; i < rowBytes; ++i) seen[p[i]] = true;
        }
        count = static_cast<int>(std::count(std::begin(seen), std::end(seen), true));
    }
    return count;
}

void ReduceToPalette(TLinearBitmap& Bitmap, const uint8_t* Palette) {
    if (!Bitmap.Present) return;
    if (Bitmap.PixelFormat == lpfGray16 || Bitmap.PixelFormat == lpfBGRX32) Bitmap.ConvertPixelFormat(lpfBGR24);
    if (Bitmap.PixelFormat == lpfIndexed8) {
        // Without a requested palette, an indexed image is already reduced.
        if (Palette == nullptr || std::memcmp(Palette, Bitmap.Palette.get(), PaletteBytes) == 0) return;
        // Searching once per palette entry takes 256 searches however large the image is. The map
        // needs the old palette, so the new one is copied in last.
        uint8_t map[PaletteEntries];
        for (int i = 0; i < PaletteEntries; ++i)
            map[i] = static_cast<uint8_t>(NearestPaletteIndex(EntryColor(Bitmap.Palette.get() + 3 * i), Palette));
        RemapIndices(Bitmap, map);
        std::memcpy(Bitmap.Palette.get(), Palette, PaletteBytes);
        return;
    }
    if (Bitmap.PixelFormat != lpfBGR24) throw ELinearBitmap(SUnsupportedPixelFormat);

    TLinearBitmap indexed(Bitmap.Width, Bitmap.Height, lpfIndexed8);
    uint8_t* palette = indexed.Palette.get();
    if (Palette != nullptr) {
        std::memcpy(palette, Palette, PaletteBytes);
    } else {
        std::memset(palette, 0, PaletteBytes);
        // Without a given palette, the first 256 different colours in row order become the
        // entries. An image with no more than that keeps its colours exactly; otherwise later
        // colours go to their nearest entry. Unfilled entries stay black.
        std::vector<uint32_t> colors;
        for (int32_t y = 0; y < Bitmap.Height && colors.size() < PaletteEntries; ++y) {
            const uint8_t* p = Bitmap.ScanLine(y);
            for (int32_t x = 0; x < Bitmap.Width && colors.size() < PaletteEntries; ++x, p += 3) {
                const uint32_t c = EntryColor(p);
                if (std::find(colors.begin(), colors.end(), c) == colors.end()) {
                    std::memcpy(palette + 3 * colors.size(), p, 3);
                    colors.push_back(c);
                }
            }
        }
    }
    // A search costs 256 comparisons: remember recent answers in a small direct-mapped cache.
    constexpr size_t CacheSize = 4096;
    std::vector<uint32_t> cachedColor(CacheSize, 0xFFFFFFFF);  // no colour has the top byte set
    std::vector<uint8_t> cachedIndex(CacheSize);
    for (int32_t y = 0; y < Bitmap.Height; ++y) {
        const uint8_t* s = Bitmap.ScanLine(y);
        uint8_t* d = indexed.ScanLine(y);
        for (int32_t x = 0; x < Bitmap.Width; ++x, s += 3) {
            const uint32_t c = EntryColor(s);
            // The multiplication wraps at 32 bits and the shift keeps its top 12, a slot from 0 to
            // 4095; colour 1 lands in slot 2531.
            const size_t slot = ((c * 2654435761u) >> 20) & (CacheSize - 1);
            // Colours sharing a slot evict each other. The full colour is compared, so a collision
            // costs another search but cannot give a wrong index.
            if (cachedColor[slot] != c) {
                cachedColor[slot] = c;
                cachedIndex[slot] = static_cast<uint8_t>(NearestPaletteIndex(c, palette));
            }
            d[x] = cachedIndex[slot];
        }
    }
    // The source pixels are read until the last row, so the result replaces them only here.
    Bitmap.TakeOver(indexed);
}

// Table needs 256 entries. Channel 0, 1 or 2 picks blue, green or red of a 24-bit image; with any
// other value or format, every pixel byte goes through the table. For an indexed image that
// changes the indices, not the palette.
void ApplyLookupTable(const uint8_t* Table, TLinearBitmap& Bitmap, int Channel) {
    if (!Bitmap.Present) return;
    const size_t rowBytes = size_t(Bitmap.Width) * Bitmap.PixelSize;
    const bool oneChannel = Bitmap.PixelFormat == lpfBGR24 && Channel >= 0 && Channel <= 2;
    for (int32_t y = 0; y < Bitmap.Height; ++y) {
        uint8_t* p = Bitmap.ScanLine(y);
        if (oneChannel) {
            for (size_t i = static_cast<size_t>(Channel); i < rowBytes; i += 3) p[i] = Table[p[i]];
        } else {
            for (size_t i = 0; i < rowBytes; ++i) p[i] = Table[p[i]];
        }
    }
}

// Swaps the first and third byte of each entry in place, so a second call restores the palette.
void SwapPaletteByteOrder(uint8_t* Palette) {
    for (int i = 0; i < PaletteEntries; ++i, Palette += 3) std::swap(Palette[0], Palette[2]);
}

}  // namespace vellumix
