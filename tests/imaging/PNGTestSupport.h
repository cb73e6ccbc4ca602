/*
 * Runs the PNG codec over byte vectors and works out, from the samples of a reference decoder,
 * which bytes the resulting bitmap must hold. A test decodes the same file with both and compares
 * the rows taken from the bitmap with the expected ones, byte by byte. Alpha is kept in separate
 * rows, as the loader puts it in a separate map.
 */
#pragma once
// Reading and writing PNG bytes in memory through the codec, and the layout the codec
// gives each PNG colour type, worked out from libpng's samples.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "PNGOracle.h"
#include "core/MemStream.h"
#include "imaging/PNGLoader.h"

namespace vellumix::testing {

// The PngSuite images, kept in the repository with their licence.
inline std::string PngSuiteFolder() { return std::string(VELLUMIX_TEST_DATA) + "/pngsuite/png/"; }

inline void DecodePNG(TPNGLoader& Loader, const std::vector<uint8_t>& File, TLinearBitmap& Bitmap) {
    // The stream is built on a writable pointer while File is const, so it gets a copy, which
    // lives until loading is done.
    std::vector<uint8_t> copy(File);
    TMemBlockStream stream(copy.data(), false, static_cast<int32_t>(copy.size()));
    Loader.LoadFromStream(stream, "PNG", Bitmap);
}

inline std::vector<uint8_t> EncodePNG(TPNGLoader& Loader, const TLinearBitmap& Bitmap, const char* Ext = "PNG") {
    TMemStream stream;
    Loader.SaveToStream(stream, Ext, Bitmap);
    std::vector<uint8_t> bytes(static_cast<size_t>(stream.Size()));
    // Writing leaves the position at the end, so the stream must be rewound before its bytes can
    // be read back.
    stream.Seek(0);
    stream.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

// The bitmap rows (and alpha rows) that the PNG-to-bitmap table prescribes for libpng's
// samples.
struct TExpectedPixels {
    std::vector<std::vector<uint8_t>> Rows, Alpha;
};

inline TExpectedPixels ExpectedPixels(const TOracleImage& Image) {
    TExpectedPixels expected;
    const bool wide = Image.BitDepth == 16;
    // Bytes per sample, which is also the distance from one sample of a pixel to the next.
    const int step = wide ? 2 : 1;
    for (const auto& row : Image.Rows) {
        std::vector<uint8_t> pixels, alpha;
        for (uint32_t x = 0; x < Image.Width; ++x) {
            switch (Image.ColorType) {
                case 0:
                case 4: {
                    const int samples = Image.ColorType == 4 ? 2 : 1;
                    const uint8_t* s = row.data() + x * samples * step;
                    if (wide) {
                        // PNG stores the high byte first and the bitmap the low byte first: the
                        // sample 0x1234 arrives as 12 34 and is expected as 34 12.
                        pixels.insert(pixels.end(), {s[1], s[0]});
                    } else {
                        pixels.push_back(s[0]);
                    }
                    if (samples == 2) alpha.push_back(s[step]);
                    break;
                }
                case 3: pixels.push_back(row[x]); break;
                default: {  // 2 and 6
                    const int samples = Image.ColorType == 6 ? 4 : 3;
                    const uint8_t* s = row.data() + x * samples * step;
                    // Turns red, green, blue into blue, green, red. At 16 bits s[0], s[step] and
                    // s[2 * step] are the high bytes, and the low ones are dropped.
                    pixels.insert(pixels.end(), {s[2 * step], s[step], s[0]});
                    if (samples == 4) alpha.push_back(s[3 * step]);
                }
            }
        }
        expected.Rows.push_back(pixels);
        // Alpha stays empty for images without alpha samples, and callers test for that.
        if (!alpha.empty()) expected.Alpha.push_back(alpha);
    }
    return expected;
}

inline std::vector<uint8_t> Row(const TLinearBitmap& Bitmap, int32_t Y) {
    const uint8_t* p = Bitmap.ScanLine(Y);
    // Takes just the bytes of the pixels, so padding after them cannot disturb a comparison.
    return std::vector<uint8_t>(p, p + Bitmap.Width * Bitmap.PixelSize);
}

}  // namespace vellumix::testing
