/*
 * Reads and writes PCX images with 8 bits per sample, in one plane with a palette or in three
 * colour planes. Loading checks the header, expands the runs into a bitmap as wide as the stored
 * line, brings it to the picture's size and then looks for a palette behind the data. Saving works
 * on a converted copy and writes the header, the runs row by row and, for an indexed image, the
 * palette. Palettes are byte-swapped both ways, since the file keeps red first and the bitmap blue
 * first.
 */
#include "imaging/PCXLoader.h"

#include <cstring>
#include <vector>

#include "core/BufStream.h"
#include "imaging/StreamBytes.h"

namespace vellumix {

namespace {

constexpr int HeaderSize = 128;
constexpr uint8_t PaletteMarker = 12;
constexpr int MaxRun = 63;

// Bytes of the run-length data; through a lenient stream the bytes that are missing repeat
// the last one read.
class TByteSource {
public:
    explicit TByteSource(TBaseStream& Stream) : Stream(Stream) {}
    uint8_t Next() {
        uint8_t b;
        if (Stream.Read(&b, 1) == 1) Last = b;
        return Last;
    }

private:
    TBaseStream& Stream;
    uint8_t Last = 0;
};

}  // namespace

void TPCXLoader::LoadFromStream(TBaseStream& Stream, const std::string&, TLinearBitmap& Bitmap) {
    TBufferedStream input(-1, &Stream, 0);
    uint8_t header[HeaderSize];
    input.Read(header, HeaderSize);
    const int planes = header[65];
    if (header[0] != 10 || header[1] != 5 || header[2] != 1 || header[3] != 8 || (planes != 1 && planes != 3))
        throw ELinearBitmap(SUnsupportedFileFormat);
    // The corners are signed and inclusive: xMin 0 and xMax 639 give a width of 640.
    const int32_t xMin = int16_t(GetLE16(header + 4)), yMin = int16_t(GetLE16(header + 6));
    const int32_t xMax = int16_t(GetLE16(header + 8)), yMax = int16_t(GetLE16(header + 10));
    const int32_t bytesPerLine = GetLE16(header + 66);
    const int32_t width = xMax - xMin + 1, height = yMax - yMin + 1;
    if (width <= 0 || height <= 0 || bytesPerLine <= 0 || int64_t(bytesPerLine) * height > MaxBitmapPixels)
        throw ELinearBitmap(SInvalidBitmapSize);
    // Counts the decoded bytes of all planes. With 100 bytes left in the stream the test below
    // accepts a total up to 3200, just above the 3150 that 50 full runs can give.
    const int64_t total = int64_t(bytesPerLine) * height * planes;
    // Two bytes give at most 63 pixels: a strict stream that cannot hold the image fails
    // now, before the image takes memory, as it would when its data ran out.
    if (input.Strict && int64_t(input.Available()) * (MaxRun / 2) < total - int64_t(input.Available()))
        throw EInOutError("Read less than expected");

    // A stored line may be longer than the picture is wide, so the bitmap first takes the line's
    // width, and ResizeCanvas cuts the padding off after decoding.
    Bitmap.New(bytesPerLine, height, planes == 1 ? lpfIndexed8 : lpfBGR24);
    if (planes == 1) Bitmap.CopyPaletteFrom(nullptr);
    const int64_t lineBytes = int64_t(bytesPerLine) * planes;
    auto put = [&](int64_t At, uint8_t Value) {
        if (planes == 1) {
            Bitmap.Map[size_t(At)] = Value;
            return;
        }
        const int64_t line = At / lineBytes, inLine = At % lineBytes;
        const int64_t plane = inLine / bytesPerLine, x = inLine % bytesPerLine;
        Bitmap.ScanLine(int32_t(line))[x * 3 + (2 - plane)] = Value;
    };
    TByteSource source(input);
    for (int64_t at = 0; at < total;) {
        const uint8_t b = source.Next();
        int64_t count = 1;
        uint8_t value = b;
        // The low six bits hold the run length: C5 20 stands for five bytes of 0x20. A length of 0
        // counts as 1, so the loop still advances when a lenient stream has ended on 0xC0 and
        // keeps repeating it.
        if (b >= 0xC0) {
            count = b & MaxRun;
            if (count == 0) count = 1;
            value = source.Next();
        }
        // Tested before the run is written, so put stays inside the bitmap. A run may still cross
        // the end of a row or plane.
        if (at + count > total) throw ELinearBitmap(SErrorInBitmapData);
        for (int64_t i = 0; i < count; ++i) put(at++, value);
    }
    Bitmap.ResizeCanvas(width, height, 0, 0, 0);

    if (planes != 1) return;
    // The palette is optional. With strict reading off, a short read ends the search, and the
    // palette set by CopyPaletteFrom stays in use.
    input.SetStrict(false);
    uint8_t b = 0;
    while (input.Read(&b, 1) == 1) {
        if (b != PaletteMarker) continue;
        uint8_t palette[PaletteBytes];
        if (input.Read(palette, PaletteBytes) == PaletteBytes) {
            SwapPaletteByteOrder(palette);
            std::memcpy(Bitmap.Palette.get(), palette, PaletteBytes);
        }
        break;
    }
}

namespace {

// Runs of one plane of one row: a value alone when it occurs once and is below 192.
void WriteRuns(std::vector<uint8_t>& Out, const uint8_t* Values, int32_t Count, int Step) {
    for (int32_t x = 0; x < Count;) {
        const uint8_t value = Values[int64_t(x) * Step];
        int run = 1;
        while (x + run < Count && run < MaxRun && Values[int64_t(x + run) * Step] == value) ++run;
        // Values from 0xC0 up would read as run lengths, so even a single one needs a prefix: 0xC8
        // is written as C1 C8. A hundred equal values are split into runs of 63 and 37, with the
        // prefixes FF and E5.
        if (run == 1 && value < 0xC0) {
            Out.push_back(value);
        } else {
            Out.push_back(uint8_t(0xC0 + run));
            Out.push_back(value);
        }
        x += run;
    }
}

}  // namespace

void TPCXLoader::SaveToStream(TBaseStream& Stream, const std::string&, const TLinearBitmap& Bitmap) {
    if (!Bitmap.Present) throw ELinearBitmap(SInvalidBitmap);
    if (Bitmap.Width > 65535 || Bitmap.Height > 65535) throw ELinearBitmap(SInvalidBitmapSize);
    TLinearBitmap image;
    image.Assign(&Bitmap);
    if (image.PixelFormat == lpfGray16) image.ConvertPixelFormat(lpfIndexed8);
    if (image.PixelFormat == lpfBGRX32) image.ConvertPixelFormat(lpfBGR24);
    const bool indexed = image.PixelFormat == lpfIndexed8;

    uint8_t header[HeaderSize] = {};
    header[0] = 10;
    header[1] = 5;
    header[2] = 1;
    header[3] = 8;
    PutLE16(header + 8, uint32_t(image.Width - 1));
    PutLE16(header + 10, uint32_t(image.Height - 1));
    PutLE16(header + 12, 96);
    PutLE16(header + 14, 96);
    if (indexed)  // the first 16 entries, for readers that know only the 16-colour palette
        for (int i = 0; i < 16; ++i)
            for (int c = 0; c < 3; ++c) header[16 + 3 * i + c] = image.Palette[3 * i + 2 - c];
    header[65] = indexed ? 1 : 3;
    PutLE16(header + 66, uint32_t(image.Width));
    PutLE16(header + 68, 1);  // a colour palette

    TBufferedStream output(0, &Stream, -1);
    output.Write(header, HeaderSize);
    std::vector<uint8_t> encoded;
    for (int32_t y = 0; y < image.Height; ++y) {
        encoded.clear();
        const uint8_t* row = image.ScanLine(y);
        if (indexed) {
            WriteRuns(encoded, row, image.Width, 1);
        } else {
            // Red, green and blue planes are channels 2, 1 and 0 of the pixel. Separate calls keep
            // a run from crossing a plane or row.
            for (int channel = 2; channel >= 0; --channel) WriteRuns(encoded, row + channel, image.Width, 3);
        }
        output.Write(encoded.data(), int32_t(encoded.size()));
    }
    if (indexed) {
        uint8_t palette[1 + PaletteBytes];
        palette[0] = PaletteMarker;
        std::memcpy(palette + 1, image.Palette.get(), PaletteBytes);
        SwapPaletteByteOrder(palette + 1);
        output.Write(palette, int32_t(sizeof palette));
    }
    output.Flush();
}

TPCXLoader& PCXLoader() {
    static TPCXLoader loader;
    return loader;
}

}  // namespace vellumix
