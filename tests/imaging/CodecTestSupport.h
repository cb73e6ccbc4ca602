#pragma once
// Running a codec on bytes in memory, and Qt's own image readers as the independent
// decoder the codecs are compared with.
#include <QImage>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/MemStream.h"
#include "imaging/BitmapLoaders.h"

namespace vellumix::testing {

using TBytes = std::vector<uint8_t>;

inline TBytes ReadTestFile(const std::string& Name) {
    std::ifstream in(std::string(VELLUMIX_TEST_DATA) + "/" + Name, std::ios::binary);
    return TBytes(std::istreambuf_iterator<char>(in), {});
}

inline void LoadBytes(TBitmapLoader& Codec, const TBytes& Bytes, TLinearBitmap& Bitmap, const std::string& Ext) {
    TMemStream stream;
    if (!Bytes.empty()) stream.Write(Bytes.data(), int32_t(Bytes.size()));
    stream.Seek(0);
    Codec.LoadFromStream(stream, Ext, Bitmap);
}

inline TBytes SaveBytes(TBitmapLoader& Codec, const TLinearBitmap& Bitmap, const std::string& Ext) {
    TMemStream stream;
    Codec.SaveToStream(stream, Ext, Bitmap);
    TBytes bytes(size_t(stream.Size()));
    stream.Seek(0);
    if (!bytes.empty()) stream.Read(bytes.data(), int32_t(bytes.size()));
    return bytes;
}

inline QImage QtImage(const TBytes& Bytes, const char* Format) {
    QImage image;
    image.loadFromData(Bytes.data(), int(Bytes.size()), Format);
    return image.convertToFormat(QImage::Format_RGB32);
}

// The largest difference of one channel between the bitmap (any format) and the Qt image;
// 256 when the sizes differ.
inline int LargestDifference(const TLinearBitmap& Bitmap, const QImage& Image) {
    if (Bitmap.Width != Image.width() || Bitmap.Height != Image.height()) return 256;
    TLinearBitmap rgb;
    rgb.Assign(&Bitmap);
    rgb.ConvertPixelFormat(lpfBGR24);
    int largest = 0;
    for (int32_t y = 0; y < rgb.Height; ++y)
        for (int32_t x = 0; x < rgb.Width; ++x) {
            const uint8_t* p = rgb.ScanLine(y) + 3 * x;
            const QRgb q = Image.pixel(x, y);
            largest = std::max({largest, std::abs(p[0] - qBlue(q)), std::abs(p[1] - qGreen(q)),
                                std::abs(p[2] - qRed(q))});
        }
    return largest;
}

inline uint32_t GetLE(const TBytes& B, size_t At) {
    return B[At] | (B[At + 1] << 8) | (B[At + 2] << 16) | (uint32_t(B[At + 3]) << 24);
}

// Colour value (red low) of a palette entry.
inline uint32_t PaletteColorOf(const TLinearBitmap& Bitmap, int Index) {
    const uint8_t* p = Bitmap.Palette.get() + 3 * Index;
    return p[2] | (p[1] << 8) | (uint32_t(p[0]) << 16);
}

inline void Put16(TBytes& B, size_t At, uint32_t V) {
    B[At] = uint8_t(V);
    B[At + 1] = uint8_t(V >> 8);
}
inline void Put32(TBytes& B, size_t At, uint32_t V) {
    Put16(B, At, V);
    Put16(B, At + 2, V >> 16);
}

}  // namespace vellumix::testing
