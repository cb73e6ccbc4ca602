#pragma once
// The JPEG codec, through libjpeg.
#include "imaging/BitmapLoaders.h"

namespace vellumix {

extern const char* const SJPEGFileCutShort;  // "Premature end of JPEG file"

// Errors libjpeg reports: "JPEG error #" and its message number; a file whose image data
// ends early: SJPEGFileCutShort.
class EJPEGError : public Exception {
public:
    using Exception::Exception;
};

class TJPEGLoader : public TBitmapLoader {
public:
    bool CanLoad(const std::string& Ext) const override { return Ext == "JPG" || Ext == "JPEG" || Ext == "JPE"; }
    bool CanSave(const std::string& Ext) const override { return Ext == "JPG" || Ext == "JPEG"; }
    std::string GetLoadFilter() const override {
        return "Joint Picture Expert Group (*.jpg,*.jpeg,*.jpe)|*.jpg;*.jpeg;*.jpe";
    }
    std::string GetSaveFilter() const override { return "Joint Picture Expert Group (*.jpg)|*.jpg"; }
    void LoadFromStream(TBaseStream& Stream, const std::string& Ext, TLinearBitmap& Bitmap) override;
    void SaveToStream(TBaseStream& Stream, const std::string& Ext, const TLinearBitmap& Bitmap) override;

    static constexpr int Quality = 90;
};

TJPEGLoader& JPEGLoader();

}  // namespace vellumix
