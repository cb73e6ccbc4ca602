#pragma once
// The GIF codec, through giflib: the first frame is read; one frame is written, 24- and
// 32-bit images reduced to 256 colours with error diffusion.
#include "imaging/BitmapLoaders.h"
#include "imaging/ColorQuantizer.h"

namespace vellumix {

// giflib's errors, with its own message text.
class EGIFError : public Exception {
public:
    using Exception::Exception;
};

class TGIFLoader : public TBitmapLoader {
public:
    bool CanLoad(const std::string& Ext) const override { return Ext == "GIF"; }
    bool CanSave(const std::string& Ext) const override { return Ext == "GIF"; }
    std::string GetLoadFilter() const override { return "Graphics Interchange Format (*.gif)|*.gif"; }
    void LoadFromStream(TBaseStream& Stream, const std::string& Ext, TLinearBitmap& Bitmap) override;
    void SaveToStream(TBaseStream& Stream, const std::string& Ext, const TLinearBitmap& Bitmap) override;

    // The reduction settings last for the program's life: every 24-bit image switches to
    // Floyd-Steinberg, so 32-bit images are dithered with Burkes only until the first one.
    TDitherKernel Dithering = TDitherKernel::Burkes;
    int ColorBits = 8;
};

TGIFLoader& GIFLoader();

}  // namespace vellumix
