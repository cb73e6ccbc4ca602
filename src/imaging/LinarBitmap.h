#pragma once
// The in-memory raster image of the program and the colour helpers the codecs share.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/Exceptions.h"
#include "core/Geometry.h"
#include "core/Streams.h"

namespace vellumix {

class TBitmapLoader;
class TBitmap32;
class TCanvas;

// Pixel format codes; they are the platform bitmap's pixel-format numbers.
using TLinearPixelFormat = uint8_t;
constexpr TLinearPixelFormat lpfIndexed8 = 3;
constexpr TLinearPixelFormat lpfGray16 = 5;
constexpr TLinearPixelFormat lpfBGR24 = 6;
constexpr TLinearPixelFormat lpfBGRX32 = 7;
constexpr TLinearPixelFormat lpfNone = 8;

// 256 entries of blue, green, red.
constexpr int PaletteEntries = 256;
constexpr int PaletteBytes = 3 * PaletteEntries;

// No image may have more pixels than this: larger declared sizes come from damaged or
// hostile files and are refused before any memory is taken.
constexpr int64_t MaxBitmapPixels = int64_t(1) << 30;

class ELinearBitmap : public Exception {
public:
    using Exception::Exception;
};

class EUnsupportedFileFormat : public Exception {
public:
    using Exception::Exception;
};

extern const char* const SUnsupportedPixelFormat;  // "Unsupported pixel format"
extern const char* const SInvalidBitmapSize;       // "Invalid bitmap size"

// Entry i is (i, i, i).
extern const std::array<uint8_t, PaletteBytes> GrayPalette;

// Grey level of a colour value (red in the low byte).
inline uint8_t GrayLevel(uint32_t Color) {
    const uint32_t red = Color & 0xFF, green = (Color >> 8) & 0xFF, blue = (Color >> 16) & 0xFF;
    return static_cast<uint8_t>((2 * red + 3 * green + blue + 3) / 6);
}

// One contiguous pixel buffer, top row first, rows unpadded unless asked for at allocation.
class TLinearBitmap : public TAssignObject {
public:
    TLinearBitmap() = default;
    TLinearBitmap(int32_t Width, int32_t Height, TLinearPixelFormat PixelFormat);
    explicit TLinearBitmap(const TAssignObject* Source);
    TLinearBitmap(const TLinearBitmap&) = delete;
    TLinearBitmap& operator=(const TLinearBitmap&) = delete;
    TLinearBitmap(TLinearBitmap&& Source) { TakeOver(Source); }
    TLinearBitmap& operator=(TLinearBitmap&& Source) {
        TakeOver(Source);
        return *this;
    }
    ~TLinearBitmap() override;

    const char* ClassName() const override { return "TLinearBitmap"; }

    int32_t Width = 0;
    int32_t Height = 0;
    TLinearPixelFormat PixelFormat = lpfNone;
    int32_t BytesPerLine = 0;
    int32_t PixelSize = 0;
    int64_t Size = 0;  // Height × BytesPerLine; 2^30 pixels of 4 bytes exceed 32 bits
    bool Present = false;
    std::unique_ptr<uint8_t[]> Map;      // Size + 1 bytes
    std::unique_ptr<uint8_t[]> Palette;  // PaletteBytes, lpfIndexed8 only

    void New(int32_t Width, int32_t Height, TLinearPixelFormat PixelFormat, int32_t BytesPerLine = 0);
    // New in Source's pixel format, with Source's palette.
    void NewLike(const TLinearBitmap& Source, int32_t Width, int32_t Height);

    using TAssignObject::Assign;
    using TAssignObject::AssignTo;
    void Assign(const TAssignObject* Source) override;
    void AssignTo(TAssignObject* Dest) const override;
    virtual void Dispose();
    virtual void Pack();

    void TakeOver(TLinearBitmap& Source);
    void Fill(uint8_t Value);
    void Clear(uint32_t Color);
    uint8_t* ScanLine(int32_t Row) { return Map.get() + int64_t(Row) * BytesPerLine; }
    const uint8_t* ScanLine(int32_t Row) const { return Map.get() + int64_t(Row) * BytesPerLine; }
    void SetPixel(int32_t X, int32_t Y, uint32_t Color);
    bool IsGrayScale() const;
    void ConvertPixelFormat(TLinearPixelFormat Format);
    void ResizeCanvas(int32_t NewWidth, int32_t NewHeight, uint32_t FillColor, int32_t OffsetX, int32_t OffsetY);

    // File and stream access through the codec registry; LoadFromFile returns the codec used.
    TBitmapLoader* LoadFromFile(const std::string& FileName);
    void SaveToFile(const std::string& FileName) const;
    void LoadFromStream(TBaseStream& Stream, const std::string& Ext);
    void SaveToStream(TBaseStream& Stream, const std::string& Ext) const;

    // The drawing layer's 32-bit bitmap, taken as lpfBGRX32 or, without the unused fourth
    // byte, as lpfBGR24 ("Unsupported pixel format" otherwise). An empty bitmap gives an empty
    // image; assigning an empty image leaves Dest unchanged.
    void Assign(const TBitmap32& Source, TLinearPixelFormat Format = lpfBGRX32);
    void AssignTo(TBitmap32& Dest) const;
    // Stretches the image into Rect, smoothly with Halftone; DisposeAfter frees the pixels
    // as soon as they have been handed to the canvas.
    void PaintTo(TCanvas& Canvas, const TRect& Rect, bool DisposeAfter, bool Halftone);

    // A packed device-independent bitmap (header, colour table, pixels) of Size bytes, as the
    // clipboard and the BMP format carry it.
    void AssignFromDIB(const uint8_t* Header, int64_t Size);

    // Copies the palette of Source (lpfIndexed8) or GrayPalette when Source has none.
    void CopyPaletteFrom(const uint8_t* Source);

private:
    void AssignBitmap(const TLinearBitmap& Source);
    void ReplaceBuffer(std::unique_ptr<uint8_t[]> NewMap, int32_t NewBytesPerLine);
};

// Colour helpers.
std::string FileExtension(const std::string& FileName);
int NearestPaletteIndex(uint32_t Color, const uint8_t* Palette);
void MakeGrayScale(TLinearBitmap& Bitmap);
int CountColors(const TLinearBitmap& Bitmap);
void ReduceToPalette(TLinearBitmap& Bitmap, const uint8_t* Palette);
void ApplyLookupTable(const uint8_t* Table, TLinearBitmap& Bitmap, int Channel);
// Red-green-blue entries to blue-green-red and back, for formats that store red first.
void SwapPaletteByteOrder(uint8_t* Palette);

}  // namespace vellumix
