/*
 * Holds the core of the raster image: allocation, fills, single-pixel writes, format conversion,
 * canvas resizing, copying, and file and stream access through the codec registry. New sets the
 * geometry, buffer and palette together, and the other methods rely on that agreement, above all
 * on BytesPerLine, which may exceed Width * PixelSize. Conversion and resizing build a second
 * bitmap and then hand its buffers over with TakeOver, so the old pixels stay readable until the
 * new ones are complete. New leaves pixels and a new palette uninitialised, so whoever calls it
 * must write both.
 */
#include "imaging/LinarBitmap.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>

#include "core/MathUtils.h"
#include "core/SafeFile.h"
#include "imaging/BitmapLoaders.h"
#include "platform/Picture.h"

namespace vellumix {

const char* const SUnsupportedPixelFormat = "Unsupported pixel format";
const char* const SInvalidBitmapSize = "Invalid bitmap size";

namespace {

// Integer division gives three neighbouring bytes the same value: bytes 3, 4 and 5 become 1, and
// bytes 765 to 767 become 255.
constexpr std::array<uint8_t, PaletteBytes> MakeGrayPalette() {
    std::array<uint8_t, PaletteBytes> entries{};
    for (int i = 0; i < PaletteBytes; ++i) entries[i] = static_cast<uint8_t>(i / 3);
    return entries;
}

// Zero marks a format this class cannot store; New turns it into an exception.
int32_t PixelSizeOf(TLinearPixelFormat Format) {
    switch (Format) {
        case lpfIndexed8:
            return 1;
        case lpfGray16:
            return 2;
        case lpfBGR24:
            return 3;
        case lpfBGRX32:
            return 4;
        default:
            return 0;
    }
}

std::unique_ptr<uint8_t[]> AllocatePixels(int64_t Size) {
    // The spare byte lets codecs write one byte past the last pixel without a check.
    return std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(Size) + 1);
}

}  // namespace

// The initialiser is a constant expression, so the table is ready before dynamic initialisers in
// other source files run.
const std::array<uint8_t, PaletteBytes> GrayPalette = MakeGrayPalette();

TLinearBitmap::TLinearBitmap(int32_t Width, int32_t Height, TLinearPixelFormat PixelFormat) {
    New(Width, Height, PixelFormat);
}

// During construction the call resolves to this class's own Assign, even when the object is part
// of a derived one.
TLinearBitmap::TLinearBitmap(const TAssignObject* Source) { Assign(Source); }

TLinearBitmap::~TLinearBitmap() = default;

void TLinearBitmap::New(int32_t NewWidth, int32_t NewHeight, TLinearPixelFormat NewFormat, int32_t NewBytesPerLine) {
    // A matching image keeps its buffer, old pixels, palette and stride, and NewBytesPerLine is
    // then ignored. Callers must not assume zeroed pixels or a particular stride afterwards.
    if (Present && NewWidth == Width && NewHeight == Height && NewFormat == PixelFormat) return;
    const int32_t pixelSize = PixelSizeOf(NewFormat);
    if (pixelSize == 0) throw ELinearBitmap(SUnsupportedPixelFormat);
    // The product is taken in 64 bits, since two valid int32 sides can overflow 32 bits.
    if (NewWidth <= 0 || NewHeight <= 0 || int64_t(NewWidth) * NewHeight > MaxBitmapPixels)
        throw ELinearBitmap(SInvalidBitmapSize);
    const int64_t rowBytes = int64_t(NewWidth) * pixelSize;
    if (NewBytesPerLine != 0 && NewBytesPerLine < rowBytes) throw ELinearBitmap(SInvalidBitmapSize);
    // The pixel limit alone does not keep a row within int32: 536870912 by 1 pixels at 4 bytes
    // passes it, yet needs 2^31 bytes per row.
    if (NewBytesPerLine == 0 && rowBytes > INT32_MAX) throw ELinearBitmap(SInvalidBitmapSize);
    const int32_t bytesPerLine = NewBytesPerLine != 0 ? NewBytesPerLine : static_cast<int32_t>(rowBytes);

    // The old buffer goes first, so both are never held at once. Present stays false until the
    // allocation succeeds; if that throws, the image counts as empty and a repeated call does not
    // take the early return.
    Map.reset();
    Present = false;
    if (NewFormat == lpfIndexed8) {
        // An existing palette keeps its entries; a new one holds garbage until the caller fills
        // it.
        if (!Palette) Palette = std::make_unique_for_overwrite<uint8_t[]>(PaletteBytes);
    } else {
        Palette.reset();
    }
    Width = NewWidth;
    Height = NewHeight;
    PixelFormat = NewFormat;
    PixelSize = pixelSize;
    BytesPerLine = bytesPerLine;
    Size = int64_t(Height) * BytesPerLine;
    Map = AllocatePixels(Size);
    Present = true;
}

void TLinearBitmap::NewLike(const TLinearBitmap& Source, int32_t NewWidth, int32_t NewHeight) {
    New(NewWidth, NewHeight, Source.PixelFormat);
    if (PixelFormat == lpfIndexed8) CopyPaletteFrom(Source.Palette.get());
}

void TLinearBitmap::Dispose() {
    Map.reset();
    Palette.reset();
    Width = Height = BytesPerLine = PixelSize = 0;
    Size = 0;
    PixelFormat = lpfNone;
    Present = false;
}

// Width, Height and the format stay as they are, so NewMap must already hold Height *
// NewBytesPerLine bytes plus the spare one.
void TLinearBitmap::ReplaceBuffer(std::unique_ptr<uint8_t[]> NewMap, int32_t NewBytesPerLine) {
    Map = std::move(NewMap);
    BytesPerLine = NewBytesPerLine;
    Size = int64_t(Height) * BytesPerLine;
}

// Removes row padding by copying row by row: 5 pixels of 3 bytes in a 16-byte stride become
// 15-byte rows. An empty or already packed image is left alone.
void TLinearBitmap::Pack() {
    const int32_t rowBytes = Width * PixelSize;
    if (!Present || BytesPerLine == rowBytes) return;
    auto packed = AllocatePixels(int64_t(Height) * rowBytes);
    for (int32_t y = 0; y < Height; ++y) std::memcpy(packed.get() + int64_t(y) * rowBytes, ScanLine(y), rowBytes);
    ReplaceBuffer(std::move(packed), rowBytes);
}

void TLinearBitmap::TakeOver(TLinearBitmap& Source) {
    if (&Source == this) return;
    Dispose();
    // Only an exact TLinearBitmap has its buffers moved. A source of a derived type is copied
    // through Assign and then emptied through its own virtual Dispose.
    if (typeid(Source) != typeid(TLinearBitmap)) {
        Assign(&Source);
        Source.Dispose();
        return;
    }
    Width = Source.Width;
    Height = Source.Height;
    PixelFormat = Source.PixelFormat;
    BytesPerLine = Source.BytesPerLine;
    PixelSize = Source.PixelSize;
    Size = Source.Size;
    Present = Source.Present;
    Map = std::move(Source.Map);
    Palette = std::move(Source.Palette);
    // The moves emptied only the pointers; this resets the sizes and Present, so Source does not
    // claim pixels it no longer has.
    Source.Dispose();
}

// Size includes row padding, so that is overwritten too; the spare byte is not.
void TLinearBitmap::Fill(uint8_t Value) {
    if (Present) std::memset(Map.get(), Value, static_cast<size_t>(Size));
}

void TLinearBitmap::Clear(uint32_t Color) {
    if (!Present) return;
    if (Color == 0) {
        Fill(0);
    } else if (PixelFormat == lpfBGR24) {
        // Color has red in its low byte while pixels store blue first, so 0x0000FF is written as
        // 0, 0, 255.
        const uint8_t bgr[3] = {static_cast<uint8_t>(Color >> 16), static_cast<uint8_t>(Color >> 8),
                                static_cast<uint8_t>(Color)};
        for (int32_t y = 0; y < Height; ++y) {
            uint8_t* p = ScanLine(y);
            for (int32_t x = 0; x < Width; ++x, p += 3) std::memcpy(p, bgr, 3);
        }
    } else {
        // One byte value fills the buffer. Pure red gives (2 * 255 + 3) / 6 = 85: index 85 in an
        // indexed image, or 85 * 257 = 21845 in a 16-bit grey one.
        Fill(GrayLevel(Color));
    }
}

// Coordinates outside the image are ignored, so callers may draw across the edges without
// clipping. The fourth byte of a lpfBGRX32 pixel is left untouched.
void TLinearBitmap::SetPixel(int32_t X, int32_t Y, uint32_t Color) {
    if (X < 0 || Y < 0 || X >= Width || Y >= Height || !Present) return;
    uint8_t* p = ScanLine(Y) + int64_t(X) * PixelSize;
    switch (PixelFormat) {
        case lpfIndexed8:
            *p = static_cast<uint8_t>(NearestPaletteIndex(Color, Palette.get()));
            break;
        case lpfBGR24:
        case lpfBGRX32:
            p[0] = static_cast<uint8_t>(Color >> 16);
            p[1] = static_cast<uint8_t>(Color >> 8);
            p[2] = static_cast<uint8_t>(Color);
            break;
        default:
            throw Exception(SUnsupportedPixelFormat);
    }
}

bool TLinearBitmap::IsGrayScale() const {
    if (!Present) return false;
    switch (PixelFormat) {
        case lpfIndexed8:
            // Only the exact grey ramp counts, because callers may then read an index as a grey
            // level. A palette of greys in another order gives false.
            return std::memcmp(Palette.get(), GrayPalette.data(), PaletteBytes) == 0;
        case lpfGray16:
            return true;
        case lpfBGR24:
            for (int32_t y = 0; y < Height; ++y) {
                const uint8_t* p = ScanLine(y);
                for (int32_t x = 0; x < Width; ++x, p += 3)
                    if (p[0] != p[1] || p[1] != p[2]) return false;
            }
            return true;
        default:
            return false;
    }
}

void TLinearBitmap::ConvertPixelFormat(TLinearPixelFormat Format) {
    if (!Present || Format == PixelFormat) return;
    if (Format != lpfIndexed8 && Format != lpfBGR24 && Format != lpfBGRX32)
        throw ELinearBitmap(SUnsupportedPixelFormat);
    // lpfBGR24 is the hub: conversions to lpfBGRX32, and from it to lpfIndexed8, first recurse to
    // 24 bits. The loops below therefore need no direct path for those pairs.
    if (Format == lpfBGRX32 || (Format == lpfIndexed8 && PixelFormat == lpfBGRX32)) {
        if (PixelFormat != lpfBGR24) ConvertPixelFormat(lpfBGR24);
        if (Format == PixelFormat) return;
    }

    TLinearBitmap result(Width, Height, Format);
    for (int32_t y = 0; y < Height; ++y) {
        const uint8_t* s = ScanLine(y);
        uint8_t* d = result.ScanLine(y);
        if (Format == lpfIndexed8) {
            if (PixelFormat == lpfGray16) {
                // Keeps the second byte of each sample, its high half in little-endian order:
                // 0xAB34 becomes 0xAB.
                for (int32_t x = 0; x < Width; ++x) d[x] = s[2 * x + 1];
            } else {  // lpfBGR24: a 3-3-2 colour cube
                // Red takes the top three bits, green the next three, blue the last two. Blue 200,
                // green 100, red 50 gives 32 + 12 + 3 = index 47.
                for (int32_t x = 0; x < Width; ++x, s += 3)
                    d[x] = static_cast<uint8_t>((s[2] & 0xE0) | ((s[1] / 32) << 2) | (s[0] >> 6));
            }
        } else if (Format == lpfBGR24) {
            if (PixelFormat == lpfIndexed8) {
                for (int32_t x = 0; x < Width; ++x, d += 3) std::memcpy(d, Palette.get() + 3 * s[x], 3);
            } else if (PixelFormat == lpfGray16) {
                for (int32_t x = 0; x < Width; ++x, d += 3) d[0] = d[1] = d[2] = s[2 * x + 1];
            } else {  // lpfBGRX32
                for (int32_t x = 0; x < Width; ++x, d += 3, s += 4) std::memcpy(d, s, 3);
            }
        } else {  // lpfBGRX32 from lpfBGR24
            for (int32_t x = 0; x < Width; ++x, d += 4, s += 3) {
                std::memcpy(d, s, 3);
                // The new buffer is uninitialised, so the unused byte has to be written as well.
                d[3] = 0;
            }
        }
    }
    if (Format == lpfIndexed8) {
        uint8_t* pal = result.Palette.get();
        if (PixelFormat == lpfGray16) {
            std::memcpy(pal, GrayPalette.data(), PaletteBytes);
        } else {
            // Must mirror the bit layout of the index above. Index 47 splits into red 1, green 3,
            // blue 3, which become 36, 109 and 255; two-bit blue needs steps of 85 to reach 255.
            for (int i = 0; i < PaletteEntries; ++i, pal += 3) {
                pal[2] = static_cast<uint8_t>(Round(((i >> 5) & 7) * 255.0 / 7));
                pal[1] = static_cast<uint8_t>(Round(((i >> 2) & 7) * 255.0 / 7));
                pal[0] = static_cast<uint8_t>((i & 3) * 85);
            }
        }
    }
    TakeOver(result);
}

// Moves the image without scaling: the offsets say where its old top left corner lands, negative
// ones crop, and uncovered canvas gets FillColor.
void TLinearBitmap::ResizeCanvas(int32_t NewWidth, int32_t NewHeight, uint32_t FillColor, int32_t OffsetX,
                                 int32_t OffsetY) {
    if (NewWidth <= 0 || NewHeight <= 0) {
        Dispose();
        return;
    }
    if (!Present) {
        // An empty image has no format to keep, so it becomes indexed with the grey palette, under
        // which the index Clear writes is the grey level itself.
        New(NewWidth, NewHeight, lpfIndexed8);
        std::memcpy(Palette.get(), GrayPalette.data(), PaletteBytes);
        Clear(FillColor);
        return;
    }
    if (NewWidth == Width && NewHeight == Height && OffsetX == 0 && OffsetY == 0) return;
    TLinearBitmap result(NewWidth, NewHeight, PixelFormat);
    if (Palette) std::memcpy(result.Palette.get(), Palette.get(), PaletteBytes);
    result.Clear(FillColor);
    // The overlap in canvas coordinates, in 64 bits so that large offsets cannot overflow. Width
    // 100 on a canvas of 80 with OffsetX -30 gives x0 = 0 and x1 = 70: source columns 30 to 99 are
    // copied and canvas columns 70 to 79 keep the fill.
    const int64_t x0 = std::max<int64_t>(0, OffsetX), x1 = std::min<int64_t>(NewWidth, int64_t(Width) + OffsetX);
    const int64_t y0 = std::max<int64_t>(0, OffsetY), y1 = std::min<int64_t>(NewHeight, int64_t(Height) + OffsetY);
    // Without overlap x1 - x0 would be negative and turn into a huge size_t. The rows need no such
    // test, as their loop simply does not run.
    if (x0 < x1) {
        for (int64_t y = y0; y < y1; ++y)
            std::memcpy(result.ScanLine(static_cast<int32_t>(y)) + x0 * PixelSize,
                        ScanLine(static_cast<int32_t>(y - OffsetY)) + (x0 - OffsetX) * PixelSize,
                        static_cast<size_t>((x1 - x0) * PixelSize));
    }
    TakeOver(result);
}

// Source must hold all PaletteBytes; an image without a palette of its own is left unchanged.
void TLinearBitmap::CopyPaletteFrom(const uint8_t* Source) {
    if (Palette) std::memcpy(Palette.get(), Source != nullptr ? Source : GrayPalette.data(), PaletteBytes);
}

void TLinearBitmap::AssignBitmap(const TLinearBitmap& Source) {
    if (&Source == this) return;
    if (!Source.Present) {
        Dispose();
        return;
    }
    New(Source.Width, Source.Height, Source.PixelFormat);
    // New may have kept an earlier stride here, and Source may be padded, so equal dimensions do
    // not imply equal strides. The row-wise branch copies only real pixels.
    if (BytesPerLine == Source.BytesPerLine) {
        std::memcpy(Map.get(), Source.Map.get(), static_cast<size_t>(Size));
    } else {
        const size_t rowBytes = size_t(Width) * PixelSize;
        for (int32_t y = 0; y < Height; ++y) std::memcpy(ScanLine(y), Source.ScanLine(y), rowBytes);
    }
    if (PixelFormat == lpfIndexed8) CopyPaletteFrom(Source.Palette.get());
}

void TLinearBitmap::Assign(const TAssignObject* Source) {
    // A null Source fails both casts and ends in the base class, as does any type not handled
    // here.
    if (const auto* bitmap = dynamic_cast<const TLinearBitmap*>(Source)) {
        AssignBitmap(*bitmap);
        return;
    }
    if (const auto* graphic = dynamic_cast<const TGraphic*>(Source)) {
        AssignGraphic(*graphic);
        return;
    }
    TAssignObject::Assign(Source);
}

void TLinearBitmap::AssignTo(TAssignObject* Dest) const {
    if (auto* picture = dynamic_cast<TPicture*>(Dest)) {
        AssignToPicture(*picture);
        return;
    }
    TAssignObject::AssignTo(Dest);
}

TBitmapLoader* TLinearBitmap::LoadFromFile(const std::string& FileName) {
    const std::string ext = FileExtension(FileName);
    // The lookup comes before Dispose, so an exception from it leaves the current image intact.
    // Once loading starts, the old image is gone even if the loader fails.
    TBitmapLoader& loader = BitmapLoaders().FindLoader(ext);
    Dispose();
    loader.LoadFromFile(FileName, ext, *this);
    return &loader;
}

void TLinearBitmap::SaveToFile(const std::string& FileName) const {
    const std::string ext = UpperCaseExt(FileExtension(FileName));
    // Found before writing begins, so a failed lookup never reaches the target file.
    TBitmapLoader& saver = BitmapLoaders().FindSaver(ext);
    // An encoder that fails halfway must leave the old file as it was.
    WriteFileSafely(FileName, [&](TBaseStream& Stream) { saver.SaveToStream(Stream, ext, *this); });
}

void TLinearBitmap::LoadFromStream(TBaseStream& Stream, const std::string& Ext) {
    const std::string ext = UpperCaseExt(Ext);
    // Same order as in LoadFromFile: look up first, then discard the current image.
    TBitmapLoader& loader = BitmapLoaders().FindLoader(ext);
    Dispose();
    loader.LoadFromStream(Stream, ext, *this);
}

void TLinearBitmap::SaveToStream(TBaseStream& Stream, const std::string& Ext) const {
    const std::string ext = UpperCaseExt(Ext);
    BitmapLoaders().FindSaver(ext).SaveToStream(Stream, ext, *this);
}

}  // namespace vellumix
