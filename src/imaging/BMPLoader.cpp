#include "imaging/BMPLoader.h"

#include <algorithm>
#include <cstring>

#include "core/MemStream.h"
#include "imaging/ChannelMask.h"
#include "imaging/StreamBytes.h"

namespace vellumix {

namespace {

constexpr uint32_t BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3;
constexpr int64_t OldHeaderSize = 10;
// A run-length image may skip most of its pixels, but not more than this many per byte of
// data: a bound far beyond real files that keeps hostile sizes from taking memory.
constexpr int64_t MaxRunLengthPixelsPerByte = 1024;

// The 16 colours of the old format's 4-bit table, as red, green, blue.
constexpr uint8_t StandardColors[16][3] = {
    {0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},  {170, 0, 0},    {170, 0, 170},
    {170, 85, 0},  {170, 170, 170}, {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
    {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};

struct THeader {
    int32_t Width = 0, Height = 0;  // Height negative: rows top-down
    int Planes = 0, Bits = 0;
    uint32_t Compression = BI_RGB;
    uint32_t ColorsUsed = 0;
    int64_t PixelOffset = 0;
    int64_t TableOffset = 0;
    int64_t RowLength = 0;
    bool Old = false;
    bool BitFields = false;  // 16 or 32 bits whose channels Masks place
    uint32_t Masks[3] = {};  // red, green, blue
};

bool ReadHeader(const uint8_t* Data, size_t Size, bool LongHeaders, THeader& H) {
    if (Size < 2) return false;
    if (GetLE16(Data) == 0) {
        if (Size < size_t(OldHeaderSize)) return false;
        H.Old = true;
        H.Width = GetLE16(Data + 2);
        H.Height = GetLE16(Data + 4);
        H.RowLength = GetLE16(Data + 6);
        H.Planes = Data[8];
        H.Bits = Data[9];
        H.PixelOffset = OldHeaderSize;
        return true;
    }
    if (Data[0] != 'B' || Data[1] != 'M' || Size < 14 + 12) return false;
    H.PixelOffset = GetLE32(Data + 10);
    const uint8_t* info = Data + 14;
    const uint32_t headerSize = GetLE32(info);
    if (headerSize == 12) {
        H.Width = GetLE16(info + 4);
        H.Height = GetLE16(info + 6);
        H.Planes = GetLE16(info + 8);
        H.Bits = GetLE16(info + 10);
    } else if (headerSize == 40 || headerSize == 64 ||
               (LongHeaders && headerSize > 40 && headerSize <= 124)) {
        if (Size < 14 + 40) return false;
        H.Width = static_cast<int32_t>(GetLE32(info + 4));
        H.Height = static_cast<int32_t>(GetLE32(info + 8));
        H.Planes = GetLE16(info + 12);
        H.Bits = GetLE16(info + 14);
        H.Compression = GetLE32(info + 16);
        H.ColorsUsed = GetLE32(info + 32);
    } else {
        return false;
    }
    H.TableOffset = 14 + int64_t(headerSize);
    H.BitFields = H.Compression == BI_BITFIELDS && (H.Bits == 16 || H.Bits == 32);
    if (H.BitFields) {
        // Right after the 40 bytes: behind a plain info header, inside the longer ones.
        if (Size < 14 + 40 + 12) return false;
        for (int i = 0; i < 3; ++i) H.Masks[i] = GetLE32(info + 40 + 4 * i);
    }
    if (H.Compression == BI_BITFIELDS && headerSize == 40) H.TableOffset += 12;
    H.RowLength = (int64_t(H.Width) * H.Bits + 31) / 32 * 4;
    return true;
}

void ReadColorTable(const uint8_t* Data, size_t Size, const THeader& H, TUniDIB& Dib) {
    if (H.Old) {
        if (H.Bits == 1) {
            std::memset(Dib.Colors.data() + 3, 255, 3);
        } else {
            for (int i = 0; i < 16; ++i)
                for (int c = 0; c < 3; ++c) Dib.Colors[size_t(3 * i + c)] = StandardColors[i][2 - c];
        }
        return;
    }
    int64_t count = H.ColorsUsed != 0 ? H.ColorsUsed : int64_t(1) << H.Bits;
    if (count > PaletteEntries) count = PaletteEntries;
    const int entrySize = H.TableOffset + 4 * count > H.PixelOffset ? 3 : 4;
    const int64_t kept = std::min<int64_t>(count, Dib.TableEntries());
    for (int64_t i = 0; i < kept; ++i) {
        const int64_t at = H.TableOffset + entrySize * i;
        if (at + 3 > int64_t(Size)) throw ELinearBitmap(SInvalidBitmapSize);
        std::memcpy(Dib.Colors.data() + 3 * i, Data + at, 3);
    }
}

// Runs from the bottom row up, the pixels taken as one sequence: pixels past a row's end go
// on in the next row, unless an end of line follows them, which drops them. Writers that
// run each row to its padded length (ImageMagick) leave padding there, and other readers
// clip it. Pixels beyond the image are dropped, and data that ends early ends the image.
void DecodeRunLength(const uint8_t* Data, size_t Size, int64_t At, bool FourBits, TUniDIB& Dib) {
    const int64_t width = Dib.Width, total = width * Dib.Height;
    int64_t pixel = 0;        // next position, counted from the bottom left
    int64_t lineEnd = width;  // end of the row the runs belong to; pixel beyond it: they overran
    // Positions from pixel on are still blank (only an end of line moves back, over what it
    // blanks), so blanking drops what overran.
    auto blank = [&](int64_t From, int64_t To) {
        for (int64_t p = From; p < std::min(To, total); ++p) Dib.SetIndex(int32_t(p % width), int32_t(p / width), 0);
    };
    auto put = [&](uint8_t Value) {
        if (pixel < total) Dib.SetIndex(int32_t(pixel % width), int32_t(pixel / width), Value);
        ++pixel;
    };
    const int64_t end = int64_t(Size);
    while (At + 2 <= end && std::min(pixel, lineEnd) < total) {
        const uint8_t n = Data[At], v = Data[At + 1];
        At += 2;
        if (n > 0) {
            for (int i = 0; i < n; ++i) put(FourBits ? (i % 2 == 0 ? v >> 4 : v & 15) : v);
        } else if (v == 0) {
            blank(lineEnd, pixel);
            pixel = lineEnd;
            lineEnd += width;
        } else if (v == 1) {
            return;
        } else if (v == 2) {
            if (At + 2 > end) return;
            // Pixels that overran their row before a move stay where they wrapped to.
            lineEnd = std::max(lineEnd, (pixel + width - 1) / width * width);
            pixel += Data[At] + width * Data[At + 1];
            lineEnd += width * Data[At + 1];
            At += 2;
        } else {
            const int64_t bytes = FourBits ? (v + 1) / 2 : v;
            for (int i = 0; i < v; ++i) {
                const int64_t at = At + (FourBits ? i / 2 : i);
                if (at >= end) return;
                put(FourBits ? (i % 2 == 0 ? Data[at] >> 4 : Data[at] & 15) : Data[at]);
            }
            At += bytes + (bytes & 1);
        }
    }
}

// A row of bit-field pixels as blue, green, red and a zero byte each.
void UnpackBitFields(const uint8_t* From, const THeader& H, int32_t Width, uint8_t* To) {
    const TChannelMask red(H.Masks[0]), green(H.Masks[1]), blue(H.Masks[2]);
    for (int32_t x = 0; x < Width; ++x, To += 4) {
        const uint32_t pixel = H.Bits == 16 ? GetLE16(From + 2 * x) : GetLE32(From + 4 * x);
        To[0] = blue(pixel);
        To[1] = green(pixel);
        To[2] = red(pixel);
    }
}

}  // namespace

std::unique_ptr<TUniDIB> DecodeBMP(const uint8_t* Data, size_t Size, bool LongHeaders) {
    THeader h;
    if (!ReadHeader(Data, Size, LongHeaders, h)) return nullptr;
    if (h.Planes != 1 || h.Bits <= 0 || h.Width <= 0 || h.Height == 0 || h.Height == INT32_MIN) return nullptr;
    const bool runLength = h.Compression == BI_RLE8 || h.Compression == BI_RLE4;
    if (h.Compression > BI_BITFIELDS || (runLength && h.Bits > 8)) return nullptr;
    const int32_t height = h.Height < 0 ? -h.Height : h.Height;
    const int64_t pixels = int64_t(h.Width) * height;
    if (pixels > MaxBitmapPixels || h.PixelOffset > int64_t(Size)) return nullptr;
    const int64_t dataBytes = int64_t(Size) - h.PixelOffset;
    if (runLength) {
        if (pixels > (dataBytes + 1) * MaxRunLengthPixelsPerByte) return nullptr;
    } else {
        // Every row but the last advances by its length rounded up to 4 bytes.
        // Rows shorter than their pixels (old files state their own length) are damage.
        if (h.RowLength < (int64_t(h.Width) * h.Bits + 7) / 8) return nullptr;
        const int64_t imageRow = (int64_t(h.Width) * std::min(h.Bits, 32) + 31) / 32 * 4;
        const int64_t advance = (h.RowLength + 3) / 4 * 4;
        if ((height - 1) * advance + std::min(h.RowLength, imageRow) > dataBytes) return nullptr;
    }

    auto dib = std::make_unique<TUniDIB>(h.Width, height, h.BitFields ? 32 : h.Bits);
    try {
        if (dib->BitCount <= 8) ReadColorTable(Data, Size, h, *dib);
    } catch (const ELinearBitmap&) {
        return nullptr;
    }
    if (runLength) {
        DecodeRunLength(Data, Size, h.PixelOffset, h.Compression == BI_RLE4, *dib);
        return dib;
    }
    const int64_t copy = std::min(h.RowLength, dib->RowBytes);
    const int64_t advance = (h.RowLength + 3) / 4 * 4;
    for (int32_t r = 0; r < height; ++r) {
        // Old files and bottom-up BMP files store the bottom row first.
        const int32_t fromBottom = h.Height > 0 ? r : height - 1 - r;
        const uint8_t* stored = Data + h.PixelOffset + advance * r;
        if (h.BitFields) {
            UnpackBitFields(stored, h, h.Width, dib->Row(fromBottom));
        } else {
            std::memcpy(dib->Row(fromBottom), stored, size_t(copy));
        }
    }
    return dib;
}

void TBMPLoader::LoadFromStream(TBaseStream& Stream, const std::string&, TLinearBitmap& Bitmap) {
    const std::vector<uint8_t> bytes = ReadStreamBytes(Stream);
    // What the platform reader makes of the file: palette images for up to 8 bits, 24 bits
    // from 16 (with its bit fields) and 24; 32-bit files are left to the own reader, which
    // then has to know every header the platform reader knows.
    bool longHeaders = false;
    if (bytes.size() >= 30 && bytes[0] == 'B' && bytes[1] == 'M') {
        const int bits = GetLE32(&bytes[14]) == 12 ? GetLE16(&bytes[24]) : GetLE16(&bytes[28]);
        if (bits <= 8) {
            if (auto dib = DecodeBMP(bytes.data(), bytes.size(), true)) {
                dib->CopyToIndexed(Bitmap);
                return;
            }
        } else if (bits != 32) {
            try {
                TMemBlockStream file(const_cast<uint8_t*>(bytes.data()), false, int32_t(bytes.size()));
                ReadBitmapFile(file, Bitmap);
                if (Bitmap.Present) {
                    Bitmap.ConvertPixelFormat(lpfBGR24);
                    return;
                }
            } catch (const Exception&) {
            }
        } else {  // 32 bits
            longHeaders = true;
        }
    }
    auto dib = DecodeBMP(bytes.data(), bytes.size(), longHeaders);
    if (!dib) throw Exception(SUnsupportedFileFormat);
    dib->CopyTo24(Bitmap);
}

void TBMPLoader::SaveToStream(TBaseStream& Stream, const std::string&, const TLinearBitmap& Bitmap) {
    WriteBitmapFile(Stream, Bitmap);
}

TBMPLoader& BMPLoader() {
    static TBMPLoader loader;
    return loader;
}

}  // namespace vellumix
