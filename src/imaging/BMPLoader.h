#pragma once
// The BMP codec: the platform bitmap's reader first, then a reader of our own that also
// knows the old headerless bitmaps of early Windows versions; writing is the standard
// uncompressed BMP file.
#include <cstdint>
#include <memory>

#include "imaging/BitmapLoaders.h"
#include "imaging/UniDIB.h"

namespace vellumix {

class TBMPLoader : public TBitmapLoader {
public:
    bool CanLoad(const std::string& Ext) const override { return Ext == "BMP"; }
    bool CanSave(const std::string& Ext) const override { return Ext == "BMP"; }
    std::string GetLoadFilter() const override { return "Windows bitmap (*.bmp)|*.bmp"; }
    void LoadFromStream(TBaseStream& Stream, const std::string& Ext, TLinearBitmap& Bitmap) override;
    void SaveToStream(TBaseStream& Stream, const std::string& Ext, const TLinearBitmap& Bitmap) override;
};

TBMPLoader& BMPLoader();

// The own reader on a whole file: information headers of 12, 40 and 64 bytes (LongHeaders
// adds the later ones the platform reader knows), RLE8, RLE4, 16- and 32-bit bit fields
// (through their masks, into a 32-bit image), and headerless files (first word 0). Null
// when the file is none of these, is damaged, or declares more pixels than its bytes can hold.
std::unique_ptr<TUniDIB> DecodeBMP(const uint8_t* Data, size_t Size, bool LongHeaders = false);

}  // namespace vellumix
