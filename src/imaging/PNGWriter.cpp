// Writing PNG files and MNG-signed streams.
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/BufStream.h"
#include "core/Deflate.h"
#include "core/MathUtils.h"
#include "core/MemStream.h"
#include "imaging/Adler32.h"
#include "imaging/PNGChunks.h"
#include "imaging/PNGLoader.h"
#include "imaging/PNGRows.h"

namespace vellumix {

// Builds length, type, data and CRC in one buffer, 12 bytes plus the data, and sends them with a
// single Write. Data may be null when Length is 0, as it is for IEND.
void WritePNGChunk(TBaseStream& Stream, const char* Type, const uint8_t* Data, uint32_t Length) {
    std::vector<uint8_t> chunk(12 + size_t(Length));
    PutBE32(chunk.data(), Length);
    std::memcpy(chunk.data() + 4, Type, 4);
    if (Length > 0) std::memcpy(chunk.data() + 8, Data, Length);
    // The CRC covers the type and the data but not the length, hence the start at offset 4.
    PutBE32(chunk.data() + 8 + Length, ~UpdateCRC32(0xFFFFFFFF, chunk.data() + 4, 4 + size_t(Length)));
    Stream.Write(chunk.data(), static_cast<int32_t>(chunk.size()));
}

namespace {

constexpr int32_t IDATWriteBuffer = 65536;

struct THeaderValues {
    int BitDepth = 8;
    int ColorType = pctPalette;
    int FilterMethod = 0;
    int PLTECount = 0;  // PLTE entries for colour type 3
};

// The highest pixel index of an lpfIndexed8 bitmap.
int HighestIndex(const TLinearBitmap& Bitmap) {
    uint8_t highest = 0;
    for (int32_t y = 0; y < Bitmap.Height; ++y) {
        const uint8_t* p = Bitmap.ScanLine(y);
        for (int32_t x = 0; x < Bitmap.Width; ++x) highest = std::max(highest, p[x]);
    }
    return highest;
}

THeaderValues ChooseHeader(const TLinearBitmap& Bitmap, const TPNGLoader& Loader, bool MNG) {
    THeaderValues h;
    switch (Bitmap.PixelFormat) {
        case lpfIndexed8: {
            const int highest = HighestIndex(Bitmap);
            const int depth = Loader.SourceBitDepth;
            // Packing to the depth last read only works when every index fits in it.
            h.BitDepth = (depth == 1 || depth == 2 || depth == 4) && highest < (1 << depth) ? depth : 8;
            // Packed indices take a palette even when it is a grey scale; at 8 bits a grey scale
            // needs no PLTE.
            h.ColorType = h.BitDepth < 8 || !Bitmap.IsGrayScale() ? pctPalette : pctGray;
            if (h.ColorType == pctPalette) {
                int last = 0;
                const uint8_t* palette = Bitmap.Palette.get();
                // Searches down for the last entry that is not black. With that at 9 and the
                // highest pixel index at 12, PLTECount becomes 13; an all-black palette leaves
                // last at 0.
                for (int i = PaletteEntries - 1; i > 0; --i)
                    if (palette[3 * i] != 0 || palette[3 * i + 1] != 0 || palette[3 * i + 2] != 0) {
                        last = i;
                        break;
                    }
                // A pixel may use a black entry after the last coloured one; it must stay
                // inside the palette or the file is invalid.
                h.PLTECount = std::max(last, highest) + 1;
            }
            break;
        }
        case lpfGray16:
            h.BitDepth = 16;
            h.ColorType = pctGray;
            break;
        case lpfBGR24:
        case lpfBGRX32:  // the fourth byte carries nothing: RGB
            h.BitDepth = 8;
            h.ColorType = pctRGB;
            // Goes into IHDR and makes RawRow store red and blue as differences from green; the
            // two must change together, or readers decode wrong colours.
            if (MNG) h.FilterMethod = 64;
            break;
        default:
            throw ELinearBitmap(SUnsupportedPixelFormat);
    }
    return h;
}

// gAMA belongs before PLTE and IDAT: other readers drop a gamma that comes later.
void WriteGammaChunk(TBaseStream& Out, const TPNGLoader& Loader) {
    if (Loader.Gamma == 0) return;
    uint8_t gamma[4];
    // gAMA holds the gamma times 100000 as an integer: 0.45455 is stored as 45455.
    PutBE32(gamma, static_cast<uint32_t>(Round64(Loader.Gamma * 100000)));
    WritePNGChunk(Out, "gAMA", gamma, 4);
}

// tRNS belongs after PLTE and before IDAT.
void WriteTransparencyChunk(TBaseStream& Out, const TPNGLoader& Loader, const THeaderValues& h) {
    const int32_t transparent = Loader.TransparentColor;
    if (transparent == -1) return;
    if (h.ColorType == pctGray) {
        // A grey value wider than the samples would make the chunk invalid.
        if (h.BitDepth == 8 && (transparent < 0 || transparent > 255)) return;
        uint8_t value[2];
        PutBE16(value, static_cast<uint16_t>(transparent));
        WritePNGChunk(Out, "tRNS", value, 2);
    } else if (h.ColorType == pctRGB) {
        // The lowest byte of TransparentColor is red and the third is blue, each widened to a
        // 16-bit field with a zero high byte: 0x0000FF gives red 255, green 0, blue 0.
        const uint8_t value[6] = {0, static_cast<uint8_t>(transparent),      0, static_cast<uint8_t>(transparent >> 8),
                                  0, static_cast<uint8_t>(transparent >> 16)};
        WritePNGChunk(Out, "tRNS", value, 6);
    } else if (transparent >= 0 && transparent < h.PLTECount) {
        // One alpha per palette entry from entry 0 up; entries past the end count as opaque, so
        // the list stops at the transparent one. Index 3 gives 255, 255, 255, 0.
        std::vector<uint8_t> alpha(size_t(transparent) + 1, 255);
        alpha.back() = 0;
        WritePNGChunk(Out, "tRNS", alpha.data(), static_cast<uint32_t>(alpha.size()));
    }
}

// The samples of bitmap row y as the PNG row wants them.
void RawRow(const TLinearBitmap& Bitmap, int32_t y, const THeaderValues& h, uint8_t* Raw) {
    const uint8_t* s = Bitmap.ScanLine(y);
    const int32_t width = Bitmap.Width;
    if (h.BitDepth < 8) {
        const int perByte = 8 / h.BitDepth;
        // Cleared first because the loop below ORs the samples in. At 2 bits, pixels 0 to 3 are
        // shifted by 6, 4, 2 and 0, the leftmost pixel in the highest bits.
        std::memset(Raw, 0, PNGRowBytes(width, h.ColorType, h.BitDepth));
        for (int32_t x = 0; x < width; ++x)
            Raw[x / perByte] |= static_cast<uint8_t>(s[x] << (8 - h.BitDepth * (x % perByte + 1)));
    } else if (Bitmap.PixelFormat == lpfIndexed8) {
        std::memcpy(Raw, s, size_t(width));
    } else if (Bitmap.PixelFormat == lpfGray16) {
        // PNG samples are big-endian, while the bitmap's grey words have their low byte first.
        for (int32_t x = 0; x < width; ++x) {
            Raw[2 * x] = s[2 * x + 1];
            Raw[2 * x + 1] = s[2 * x];
        }
    } else if (h.FilterMethod == 64) {  // MNG intrapixel differencing
        // The differences wrap modulo 256: red 10 with green 20 is stored as 246, and a reader
        // adds green back to get 10.
        for (int32_t x = 0; x < width; ++x, s += Bitmap.PixelSize, Raw += 3) {
            Raw[0] = static_cast<uint8_t>(s[2] - s[1]);
            Raw[1] = s[1];
            Raw[2] = static_cast<uint8_t>(s[0] - s[1]);
        }
    } else {
        for (int32_t x = 0; x < width; ++x, s += Bitmap.PixelSize, Raw += 3) {
            Raw[0] = s[2];
            Raw[1] = s[1];
            Raw[2] = s[0];
        }
    }
}

// Writes the whole image as one IDAT chunk. Its length is unknown until the data is compressed, so
// a placeholder goes out first and is overwritten at the end, which is why Out must be seekable.
void WriteImageData(TSeekableStream& Out, const TLinearBitmap& Bitmap, const THeaderValues& h) {
    const int32_t lengthPosition = Out.Position();
    const uint8_t placeholder[4] = {};
    Out.Write(placeholder, 4);

    const size_t rowBytes = PNGRowBytes(Bitmap.Width, h.ColorType, h.BitDepth);
    // The filters look back whole bytes, so packed samples use a distance of 1; 8-bit RGB gives 24
    // / 8 = 3.
    const size_t bpp = std::max<size_t>(1, size_t(h.BitDepth) * PNGSamples(h.ColorType) / 8);
    std::vector<uint8_t> raw(rowBytes), prior(rowBytes, 0);
    // Each candidate carries its filter-type byte in front.
    std::vector<uint8_t> candidates[PNGFilterCount];
    uint8_t* outputs[PNGFilterCount];
    for (int f = 0; f < PNGFilterCount; ++f) {
        candidates[f].resize(rowBytes + 1);
        candidates[f][0] = static_cast<uint8_t>(f);
        outputs[f] = candidates[f].data() + 1;
    }

    uint32_t crc;
    {
        TCRC32Stream crcStream(&Out);
        TBufferedStream buffered(0, &crcStream, IDATWriteBuffer);
        // After the chunk type come the two zlib header bytes; these count as chunk data, the type
        // does not.
        const uint8_t start[6] = {'I', 'D', 'A', 'T', 0x78, 0xDA};
        buffered.Write(start, 6);
        TAdler32 adler;
        {
            TDeflateStream deflater(&buffered, 1);
            deflater.RowDistance = static_cast<int32_t>(rowBytes + 1);  // with the filter-type byte
            for (int32_t y = 0; y < Bitmap.Height; ++y) {
                RawRow(Bitmap, y, h, raw.data());
                const uint8_t f = ChooseRowFilter(raw.data(), prior.data(), rowBytes, bpp, outputs);
                deflater.Write(candidates[f].data(), static_cast<int32_t>(rowBytes + 1));
                // Adler-32 runs over the uncompressed bytes, filter-type byte included.
                adler.Update(candidates[f].data(), rowBytes + 1);
                // Filters predict from the unfiltered row above, so raw is kept rather than the
                // chosen candidate; RawRow then overwrites the older buffer.
                std::swap(raw, prior);
            }
            deflater.Finish();  // here rather than in the destructor, which cannot report errors
        }
        uint8_t checksum[4];
        PutBE32(checksum, adler.Value);
        buffered.Write(checksum, 4);
        // Without the flush, bytes still in the buffer would be missing from both the CRC and the
        // end position read below.
        buffered.Flush();
        crc = crcStream.CRC();
    }
    const int32_t endPosition = Out.Position();
    uint8_t number[4];
    // The 8 bytes taken off are the length field and the chunk type: from 33 to 1041 the data is
    // 1000 bytes.
    PutBE32(number, static_cast<uint32_t>(endPosition - lengthPosition - 8));
    Out.Seek(lengthPosition);
    Out.Write(number, 4);
    // Back to the end, or the CRC would land on the chunk type just after the length.
    Out.Seek(endPosition);
    PutBE32(number, crc);
    Out.Write(number, 4);
}

void WritePNG(TSeekableStream& Out, const TLinearBitmap& Bitmap, const TPNGLoader& Loader, bool MNG) {
    const THeaderValues h = ChooseHeader(Bitmap, Loader, MNG);
    Out.Write(MNG ? MNGSignature : PNGSignature, 8);

    uint8_t header[13];
    PutBE32(header, static_cast<uint32_t>(Bitmap.Width));
    PutBE32(header + 4, static_cast<uint32_t>(Bitmap.Height));
    header[8] = static_cast<uint8_t>(h.BitDepth);
    header[9] = static_cast<uint8_t>(h.ColorType);
    header[10] = 0;
    header[11] = static_cast<uint8_t>(h.FilterMethod);
    header[12] = 0;
    WritePNGChunk(Out, "IHDR", header, 13);
    WriteGammaChunk(Out, Loader);

    if (h.ColorType == pctPalette) {
        std::vector<uint8_t> rgb(3 * size_t(h.PLTECount));
        const uint8_t* palette = Bitmap.Palette.get();
        // The bitmap palette is ordered blue, green, red; PLTE wants red first.
        for (int i = 0; i < h.PLTECount; ++i) {
            rgb[3 * i] = palette[3 * i + 2];
            rgb[3 * i + 1] = palette[3 * i + 1];
            rgb[3 * i + 2] = palette[3 * i];
        }
        WritePNGChunk(Out, "PLTE", rgb.data(), static_cast<uint32_t>(rgb.size()));
    }
    WriteTransparencyChunk(Out, Loader, h);
    WriteImageData(Out, Bitmap, h);
    WritePNGChunk(Out, "IEND", nullptr, 0);
}

}  // namespace

void TPNGLoader::SaveToStream(TBaseStream& Stream, const std::string& Ext, const TLinearBitmap& Bitmap) {
    const bool mng = UpperCaseExt(Ext) == "MNG";
    if (!Bitmap.Present) throw ELinearBitmap(SUnsupportedPixelFormat);
    if (auto* seekable = dynamic_cast<TSeekableStream*>(&Stream)) {
        WritePNG(*seekable, Bitmap, *this, mng);
        return;
    }
    // The IDAT length is patched after the data: streams that cannot seek get the file
    // assembled in memory first.
    TMemStream memory;
    WritePNG(memory, Bitmap, *this, mng);
    // Rewound so that the copy starts at the signature.
    memory.Seek(0);
    Stream.CopyFrom(memory);
}

}  // namespace vellumix
