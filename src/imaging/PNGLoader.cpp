/*
 * Decodes PNG images, and the same chunks behind an MNG signature, into a linear bitmap.
 * LoadFromStream clears the loader's earlier results and runs a TPNGReader, which walks the chunks
 * and needs the header before the image data. TIDATStream joins consecutive IDAT chunks into one
 * stream for the inflater; each inflated row is then unfiltered and converted to pixels. Chunk
 * CRCs and the Adler checksum are computed along the way. Gamma, transparent colour, bit depth and
 * alpha map are left on the loader for the caller.
 */
#include "imaging/PNGLoader.h"

#include <algorithm>
#include <cstring>

#include "core/BufStream.h"
#include "core/Deflate.h"
#include "imaging/Adler32.h"
#include "imaging/PNGChunks.h"
#include "imaging/PNGRows.h"

namespace vellumix {

const char* const SInvalidPNGHeader = "Invalid PNG header";
const char* const SInvalidPNGData = "Invalid PNG data";
const char* const SUnsupportedPNGData = "Unsupported PNG data";
const char* const SCRCError = "CRC error";
const char* const SAdler32Error = "Adler32 error";

namespace {

constexpr size_t IDATBufferSize = 65536;
constexpr int32_t ReadBufferSize = 65536;
constexpr int64_t MaxDeflateRatio = 1032;

// The reading state of one file.
class TPNGReader {
public:
    TPNGReader(TPNGLoader& Loader, TBufferedStream& Buffered, TCRC32Stream& CRC, TLinearBitmap& Bitmap)
        : Loader(Loader), Buffered(Buffered), CRC(CRC), Bitmap(Bitmap) {}

    void Run();

private:
    TPNGLoader& Loader;
    TBufferedStream& Buffered;
    // Reads from Buffered, so both share one position. Bytes taken through CRC enter the chunk's
    // checksum; bytes taken through Buffered do not.
    TCRC32Stream& CRC;
    TLinearBitmap& Bitmap;

    bool IsMNG = false;
    bool HeaderRead = false;
    bool ImageDecoded = false;
    int32_t Width = 0, Height = 0;
    int BitDepth = 0, ColorType = 0, FilterMethod = 0, InterlaceMethod = 0;

    // After the image data a file may end anywhere: a short read then ends the chunk loop.
    bool Get(void* Buffer, uint32_t Count) { return CRC.Read(Buffer, static_cast<int32_t>(Count)) == int32_t(Count); }
    // Passes the dropped bytes through CRC, so the checksum still covers the whole chunk.
    void Skip(uint32_t Count) { CRC.CopyTo(nullptr, static_cast<int32_t>(Count)); }
    bool CheckCRC();

    bool ReadHeader(uint32_t Length);
    bool ReadPalette(uint32_t Length);
    bool ReadTransparency(uint32_t Length);
    bool ReadGamma(uint32_t Length);
    void DecodeImage(uint32_t FirstChunkLength);
    void DecodePass(TDeflateStream& Inflater, TAdler32& Adler, const TPNGPass& Pass);
    void CheckAdler(TIDATStream& IDAT, TDeflateStream& Inflater, TAdler32& Adler);
    void UndoIntrapixelDifferencing();
};

// Handles one chunk per turn. A handler that returns false has met the end of the file, which ends
// the loop; whether the load succeeded is then decided by ImageDecoded alone.
void TPNGReader::Run() {
    uint8_t signature[8] = {};
    Buffered.Read(signature, 8);
    if (std::memcmp(signature, PNGSignature, 8) == 0) {
        IsMNG = false;
    } else if (std::memcmp(signature, MNGSignature, 8) == 0) {
        IsMNG = true;
    } else {
        throw Exception(SInvalidPNGHeader);
    }

    for (;;) {
        uint8_t lengthBytes[4];
        char type[4];
        if (Buffered.Read(lengthBytes, 4) < 4) break;
        const uint32_t length = GetBE32(lengthBytes);
        // The checksum covers type and data but not the length, so it restarts between the two.
        CRC.ResetCRC();
        if (CRC.Read(type, 4) < 4) break;
        // Keeps the later casts of the length to int32_t from turning negative.
        if (length > 0x7FFFFFFF) throw Exception(SInvalidPNGData);

        bool complete;  // the chunk's data arrived whole
        if (IsChunk(type, "IHDR")) {
            complete = ReadHeader(length);
        } else if (IsChunk(type, "PLTE") && HeaderRead && ColorType == pctPalette) {
            complete = ReadPalette(length);
        } else if (IsChunk(type, "IDAT") && !ImageDecoded) {
            // Takes this chunk and any following IDAT chunks the compressed data runs into. It
            // stops just before the stored CRC of the last one, which CheckCRC below then reads.
            DecodeImage(length);
            complete = true;
        } else if (IsChunk(type, "gAMA")) {
            complete = ReadGamma(length);
        } else if (IsChunk(type, "tRNS") && HeaderRead && !(ColorType == pctRGB && BitDepth == 16) &&
                   (ColorType == pctGray || ColorType == pctRGB || ColorType == pctPalette)) {
            complete = ReadTransparency(length);
        } else if (IsChunk(type, "IEND")) {
            Skip(length);
            complete = true;
        } else {
            const bool critical = (type[0] & 0x20) == 0;
            // A palette suggested for a colour image, and image data after the first image,
            // are skipped like ancillary chunks.
            if (critical && !IsChunk(type, "MHDR") && !IsChunk(type, "MEND") && !IsChunk(type, "DEFI") &&
                !IsChunk(type, "IDAT") && !IsChunk(type, "PLTE"))
                throw Exception(SUnsupportedPNGData);
            // Skipped through Buffered together with the four CRC bytes, so the checksum of an
            // ignored chunk is not tested.
            Buffered.CopyTo(nullptr, static_cast<int32_t>(length));
            Buffered.CopyTo(nullptr, 4);
            continue;
        }
        if (!complete || !CheckCRC()) break;
        if (IsChunk(type, "IEND")) break;
    }
    if (!ImageDecoded) throw Exception(SUnsupportedPNGData);
}

// Returns false when the file ended before the stored CRC.
bool TPNGReader::CheckCRC() {
    const uint32_t computed = CRC.CRC();
    uint8_t stored[4];
    // Read through Buffered, because the stored value is not part of what it checks.
    if (Buffered.Read(stored, 4) < 4) return false;
    if (GetBE32(stored) != computed) throw Exception(SCRCError);
    return true;
}

bool TPNGReader::ReadHeader(uint32_t Length) {
    if (Length != 13 || HeaderRead) throw Exception(SInvalidPNGData);
    uint8_t h[13];
    if (!Get(h, 13)) return false;
    const uint32_t width = GetBE32(h), height = GetBE32(h + 4);
    BitDepth = h[8];
    ColorType = h[9];
    FilterMethod = h[11];
    InterlaceMethod = h[12];
    Loader.SourceBitDepth = static_cast<uint8_t>(BitDepth);
    if (PNGSamples(ColorType) == 0 || !PNGValidBitDepth(ColorType, BitDepth)) throw Exception(SInvalidPNGData);
    // Filter method 64, intrapixel differencing, is accepted only behind an MNG signature.
    if (InterlaceMethod > 1 || (FilterMethod != 0 && !(FilterMethod == 64 && IsMNG))) throw Exception(SInvalidPNGData);
    // Testing each side first keeps the 64-bit product from overflowing.
    if (width > 0x7FFFFFFF || height > 0x7FFFFFFF || int64_t(width) * height > MaxBitmapPixels)
        throw Exception(SInvalidPNGData);
    Width = static_cast<int32_t>(width);
    Height = static_cast<int32_t>(height);
    // Deflate packs at most 1032 bytes into one: an image whose samples the rest of the file
    // cannot hold is refused before its memory is taken.
    const int64_t sampleBytes = int64_t(width) * height * PNGSamples(ColorType) * BitDepth / 8;
    // A 1000 by 1000 image with 8-bit RGB samples takes 3,000,000 bytes, so it is refused when
    // fewer than 2906 bytes are left.
    if (sampleBytes / MaxDeflateRatio > Buffered.Available()) throw Exception(SInvalidPNGData);

    const bool gray = ColorType == pctGray || ColorType == pctGrayAlpha;
    if (ColorType == pctRGB || ColorType == pctRGBA) {
        Bitmap.New(Width, Height, lpfBGR24);
    } else if (gray && BitDepth == 16) {
        Bitmap.New(Width, Height, lpfGray16);
    } else {
        // Palette images and gray of up to 8 bits share this format; for gray the palette turns
        // the sample into its level.
        Bitmap.New(Width, Height, lpfIndexed8);
        uint8_t* palette = Bitmap.Palette.get();
        if (ColorType == pctPalette) {
            std::memset(palette, 0, PaletteBytes);  // black until PLTE says otherwise
        } else if (BitDepth < 8) {
            std::memset(palette, 0, PaletteBytes);
            const int top = (1 << BitDepth) - 1;
            // Spreads the levels over 0 to 255: with 2 bits, top is 3 and the entries are 0, 85,
            // 170 and 255. Entries above top stay black.
            for (int i = 0; i <= top; ++i) std::memset(palette + 3 * i, i * 255 / top, 3);
        } else {
            std::memcpy(palette, GrayPalette.data(), PaletteBytes);
        }
    }
    // Made only on request and only for colour types with an alpha sample in each pixel.
    // DecodePass fills it whenever it exists.
    if (Loader.ReadAlpha && (ColorType == pctGrayAlpha || ColorType == pctRGBA)) {
        Loader.AlphaMap = std::make_unique<TLinearBitmap>(Width, Height, lpfIndexed8);
        std::memcpy(Loader.AlphaMap->Palette.get(), GrayPalette.data(), PaletteBytes);
    }
    HeaderRead = true;
    return true;
}

bool TPNGReader::ReadPalette(uint32_t Length) {
    // Surplus entries and an incomplete last one are left out here and skipped below: a length of
    // 10 gives three entries and one skipped byte.
    const uint32_t entries = std::min<uint32_t>(Length / 3, PaletteEntries);
    uint8_t rgb[PaletteBytes];
    if (!Get(rgb, 3 * entries)) return false;
    uint8_t* palette = Bitmap.Palette.get();
    // Entries the chunk does not supply become black.
    std::memset(palette, 0, PaletteBytes);
    for (uint32_t i = 0; i < entries; ++i) {
        palette[3 * i] = rgb[3 * i + 2];
        palette[3 * i + 1] = rgb[3 * i + 1];
        palette[3 * i + 2] = rgb[3 * i];
    }
    Skip(Length - 3 * entries);
    return true;
}

// Stores the transparent colour in a form that depends on the colour type: a sample value for
// gray, a packed colour for RGB, an index for a palette. A chunk too short for its type is skipped
// without setting anything.
bool TPNGReader::ReadTransparency(uint32_t Length) {
    uint32_t used = 0;
    if (ColorType == pctGray) {
        uint8_t v[2];
        if (Length >= 2) {
            if (!Get(v, 2)) return false;
            used = 2;
            Loader.TransparentColor = GetBE16(v);
        }
    } else if (ColorType == pctRGB) {
        uint8_t v[6];
        if (Length >= 6) {
            if (!Get(v, 6)) return false;
            used = 6;
            // Keeps the low byte of each 16-bit sample, with red lowest: 00 10 00 20 00 30 gives
            // 0x302010.
            Loader.TransparentColor = v[1] | (v[3] << 8) | (v[5] << 16);
        }
    } else if (!Loader.ReadAlpha) {  // palette: the first fully transparent entry
        // Alpha bytes follow the palette's order, so FF 80 00 gives index 2; partly transparent
        // entries are passed over. When alpha is wanted, the chunk is skipped as a whole.
        for (uint8_t alpha; used < Length;) {
            if (!Get(&alpha, 1)) return false;
            if (alpha == 0) {
                Loader.TransparentColor = static_cast<int32_t>(used);
                ++used;
                break;
            }
            ++used;
        }
    }
    Skip(Length - used);
    return true;
}

bool TPNGReader::ReadGamma(uint32_t Length) {
    uint32_t used = 0;
    if (Length >= 4) {
        uint8_t v[4];
        if (!Get(v, 4)) return false;
        used = 4;
        // The file stores gamma times 100000, so 45455 becomes 0.45455.
        Loader.Gamma = GetBE32(v) / 100000.0;
    }
    Skip(Length - used);
    return true;
}

void TPNGReader::DecodeImage(uint32_t FirstChunkLength) {
    if (!HeaderRead) throw Exception(SInvalidPNGData);
    TIDATStream idat(CRC, FirstChunkLength);
    uint8_t header[2];
    // The two bytes are the zlib header. The low four bits of the first must name deflate (8), and
    // its top bit must be clear because the window is at most 32 KB: 0x78 passes, 0x88 does not.
    if (idat.Read(header, 2) < 2 || (header[0] & 0x0F) != 8 || (header[0] & 0x80) != 0)
        throw Exception(SInvalidPNGData);

    TAdler32 adler;
    {
        TDeflateStream inflater(&idat, 0);
        if (InterlaceMethod == 0) {
            DecodePass(inflater, adler, WholeImagePass);
        } else {
            // The seven passes follow one another in a single deflate stream, so inflater and
            // checksum carry on from pass to pass, while DecodePass starts the row history afresh.
            for (const TPNGPass& pass : Adam7Passes) DecodePass(inflater, adler, pass);
        }
        CheckAdler(idat, inflater, adler);
    }
    if (FilterMethod == 64) UndoIntrapixelDifferencing();
    ImageDecoded = true;
    Buffered.SetStrict(false);
}

void TPNGReader::DecodePass(TDeflateStream& Inflater, TAdler32& Adler, const TPNGPass& Pass) {
    const int32_t passWidth = Pass.Width(Width), passHeight = Pass.Height(Height);
    // An empty pass has no bytes in the stream, not even filter bytes. Adam7's second pass starts
    // at column 4, so it is empty in an image up to four pixels wide.
    if (passWidth == 0 || passHeight == 0) return;
    const size_t rowBytes = PNGRowBytes(passWidth, ColorType, BitDepth);
    // The distance back to the matching byte of the previous pixel, which the filters need,
    // rounded up to whole bytes: 1 for 1-bit gray, 6 for 16-bit RGB.
    const size_t bpp = static_cast<size_t>((PNGSamples(ColorType) * BitDepth + 7) / 8);
    // Filter byte first; the previous row starts all zero.
    std::vector<uint8_t> current(rowBytes + 1), prior(rowBytes + 1, 0);
    // Rows of a pass without gaps are converted straight into the bitmap; others go through a
    // packed row and are spread out from there.
    const bool scatter = Pass.StepX != 1 || Pass.StepY != 1;
    TLinearBitmap* alphaMap = Loader.AlphaMap.get();
    std::vector<uint8_t> pixels, alpha;
    if (scatter) {
        pixels.resize(size_t(passWidth) * Bitmap.PixelSize);
        if (alphaMap != nullptr) alpha.resize(size_t(passWidth));
    }
    const int32_t pixelSize = Bitmap.PixelSize;

    for (int32_t row = 0; row < passHeight; ++row) {
        if (Inflater.Read(current.data(), static_cast<int32_t>(rowBytes + 1)) != int32_t(rowBytes + 1))
            throw EInOutError("Read less than expected");
        // The checksum covers the bytes as inflated, filter byte included, so it must be updated
        // before UnfilterRow changes the row in place.
        Adler.Update(current.data(), rowBytes + 1);
        if (!UnfilterRow(current[0], current.data() + 1, prior.data() + 1, rowBytes, bpp))
            throw Exception(SInvalidPNGData);
        const int32_t y = Pass.StartY + row * Pass.StepY;
        if (!scatter) {
            SamplesToPixels(current.data() + 1, passWidth, ColorType, BitDepth, Bitmap.ScanLine(y),
                            alphaMap != nullptr ? alphaMap->ScanLine(y) : nullptr);
        } else {
            SamplesToPixels(current.data() + 1, passWidth, ColorType, BitDepth, pixels.data(),
                            alphaMap != nullptr ? alpha.data() : nullptr);
            // With StartX 4, StepX 8 and three bytes per pixel, the pixels land at bytes 12, 36
            // and 60 of the row, and so on.
            uint8_t* target = Bitmap.ScanLine(y) + size_t(Pass.StartX) * pixelSize;
            const size_t step = size_t(Pass.StepX) * pixelSize;
            for (int32_t i = 0; i < passWidth; ++i, target += step)
                std::memcpy(target, pixels.data() + size_t(i) * pixelSize, size_t(pixelSize));
            if (alphaMap != nullptr) {
                uint8_t* a = alphaMap->ScanLine(y) + Pass.StartX;
                for (int32_t i = 0; i < passWidth; ++i) a[size_t(i) * Pass.StepX] = alpha[size_t(i)];
            }
        }
        // The unfiltered row becomes the reference for the next one without copying; the older
        // buffer is overwritten by the next read.
        std::swap(current, prior);
    }
}

void TPNGReader::CheckAdler(TIDATStream& IDAT, TDeflateStream& Inflater, TAdler32& Adler) {
    // Compressed data beyond the image's rows still counts in the checksum; reading it
    // also leaves the chunk data positioned right after the deflate stream.
    Inflater.SetStrict(false);
    uint8_t extra[4096];
    for (int32_t got; (got = Inflater.Read(extra, sizeof extra)) > 0;) Adler.Update(extra, size_t(got));

    uint8_t stored[4];
    // Remaining concerns the current chunk. With 6 bytes left, two are dropped and the last four
    // are the checksum; with 2 left, the read goes on into the next IDAT chunk for the other two.
    if (IDAT.Remaining() >= 4) {
        // Most writers end the chunk with the checksum; anything between is ignored.
        while (IDAT.Remaining() > 4) IDAT.Read(extra, int32_t(std::min<uint32_t>(IDAT.Remaining() - 4, sizeof extra)));
        IDAT.Read(stored, 4);
    } else {
        // The checksum is spread over the following chunks.
        if (IDAT.Read(stored, 4) < 4) throw Exception(SInvalidPNGData);
        // Moves to the end of the chunk's data, where Run expects to find the stored CRC.
        IDAT.SkipRestOfChunk();
    }
    if (GetBE32(stored) != Adler.Value) throw Exception(SAdler32Error);
}

// Red and blue were stored as differences from green, so green is added back modulo 256: blue 0xF0
// with green 0x20 gives 0x10. It runs after all rows are unfiltered, because the filters work on
// the stored differences.
void TPNGReader::UndoIntrapixelDifferencing() {
    if (Bitmap.PixelFormat != lpfBGR24) throw Exception(SUnsupportedPixelFormat);
    for (int32_t y = 0; y < Height; ++y) {
        uint8_t* p = Bitmap.ScanLine(y);
        for (int32_t x = 0; x < Width; ++x, p += 3) {
            p[0] = static_cast<uint8_t>(p[0] + p[1]);
            p[2] = static_cast<uint8_t>(p[2] + p[1]);
        }
    }
}

}  // namespace

// The caller has already read the first chunk's length and type, so reading starts at its data.
TIDATStream::TIDATStream(TCRC32Stream& Source, uint32_t FirstChunkLength)
    : TFilterStream(&Source), CRCSource(Source), ChunkLeft(FirstChunkLength) {
    CanRead = true;
}

// Steps over the old CRC and reads the next chunk's length and type. The checksum restarts just
// before the type, so at the end of the image data it covers the last chunk alone. An IDAT of
// length 0 is accepted, and Read then moves on to the following one.
void TIDATStream::NextChunk() {
    // The CRC of the chunk just finished is not checked.
    uint8_t bytes[12] = {};
    const bool whole = CRCSource.Read(bytes, 8) == 8;
    ChunkLeft = GetBE32(bytes + 4);
    CRCSource.ResetCRC();
    if (!whole || CRCSource.Read(bytes + 8, 4) < 4 || !IsChunk(reinterpret_cast<const char*>(bytes + 8), "IDAT") ||
        ChunkLeft > 0x7FFFFFFF)
        throw Exception(SInvalidPNGData);
}

void TIDATStream::FillBuffer() {
    if (Buffer.empty()) Buffer.resize(IDATBufferSize);
    // Asking for no more than the chunk holds leaves its stored CRC in the source. Callers make
    // sure that the buffer is used up and ChunkLeft is above 0, since an empty read counts as an
    // error.
    const uint32_t want = std::min<uint32_t>(ChunkLeft, IDATBufferSize);
    const int32_t got = CRCSource.Read(Buffer.data(), static_cast<int32_t>(want));
    if (got <= 0) throw Exception(SInvalidPNGData);
    ChunkLeft -= static_cast<uint32_t>(got);
    BufferPos = 0;
    BufferFill = static_cast<size_t>(got);
}

// Shows the unread bytes without consuming them; the pointer holds until the buffer is refilled.
// It does not move on to the next chunk, so at the end of one it returns 0.
int32_t TIDATStream::Peek(const uint8_t*& Data) {
    if (BufferPos == BufferFill && ChunkLeft > 0) FillBuffer();
    Data = Buffer.data() + BufferPos;
    return static_cast<int32_t>(BufferFill - BufferPos);
}

int32_t TIDATStream::Read(void* Target, int32_t Count) {
    auto* out = static_cast<uint8_t*>(Target);
    if (Count == 1 && BufferPos < BufferFill) {  // the inflater's usual request
        *out = Buffer[BufferPos++];
        return 1;
    }
    int32_t done = 0;
    // Crosses chunk borders until the request is met. Running out of IDAT data throws, so a short
    // count is not returned.
    while (done < Count) {
        if (BufferPos == BufferFill) {
            if (ChunkLeft == 0) {
                NextChunk();
                continue;
            }
            FillBuffer();
        }
        const size_t n = std::min(BufferFill - BufferPos, size_t(Count - done));
        std::memcpy(out + done, Buffer.data() + BufferPos, n);
        BufferPos += n;
        done += static_cast<int32_t>(n);
    }
    return done;
}

int32_t TIDATStream::Write(const void*, int32_t) { throw EInOutError("Stream not open for write"); }

// An upper estimate, since the source's figure also includes chunk framing and later chunks. It is
// summed in 64 bits and capped to fit the result.
int32_t TIDATStream::Available() {
    const int64_t total = int64_t(Remaining()) + CRCSource.Available();
    return static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
}

void TIDATStream::SkipRestOfChunk() {
    // Buffered bytes entered the CRC when they were read, so they can simply be dropped; the rest
    // must still pass through CRCSource.
    BufferPos = BufferFill;
    CRCSource.CopyTo(nullptr, static_cast<int32_t>(ChunkLeft));
    ChunkLeft = 0;
}

TPNGLoader::TPNGLoader() = default;
TPNGLoader::~TPNGLoader() = default;

bool TPNGLoader::CanLoad(const std::string& Ext) const {
    const std::string ext = UpperCaseExt(Ext);
    return ext == "PNG" || ext == "MNG";
}

bool TPNGLoader::CanSave(const std::string& Ext) const { return CanLoad(Ext); }

std::string TPNGLoader::GetLoadFilter() const {
    return "Portable Network Graphics (*.png)|*.png|Multiple-image Network Graphics (*.mng)|*.mng";
}

void TPNGLoader::LoadFromStream(TBaseStream& Stream, const std::string&, TLinearBitmap& Bitmap) {
    Gamma = 0;
    // Means no transparent colour. Clearing the results before reading keeps those of an earlier
    // file from surviving a load that fails.
    TransparentColor = -1;
    AlphaMap.reset();
    Bitmap.Dispose();
    TBufferedStream buffered(ReadBufferSize, &Stream, 0);
    TCRC32Stream crc(&buffered);
    TPNGReader(*this, buffered, crc, Bitmap).Run();
}

TPNGLoader& PNGLoader() {
    // One shared loader, built on the first call; the next load replaces the results it holds, so
    // callers must fetch them before that.
    static TPNGLoader loader;
    return loader;
}

}  // namespace vellumix
