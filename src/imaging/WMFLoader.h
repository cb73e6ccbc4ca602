#pragma once
// Windows metafiles and enhanced metafiles as raster images: read by drawing them at their
// own size on white, written by wrapping the image into a metafile.
#include "imaging/BitmapLoaders.h"

namespace vellumix {

class TWMFLoader : public TBitmapLoader {
public:
    bool CanLoad(const std::string& Ext) const override { return Ext == "WMF" || Ext == "EMF"; }
    bool CanSave(const std::string& Ext) const override { return Ext == "WMF" || Ext == "EMF"; }
    std::string GetLoadFilter() const override { return "Windows metafile (*.wmf,*.emf)|*.wmf;*.emf"; }
    std::string GetSaveFilter() const override {
        return "Windows Enhanced metafile (*.emf)|*.emf|Windows metafile (*.wmf)|*.wmf";
    }
    void LoadFromStream(TBaseStream& Stream, const std::string& Ext, TLinearBitmap& Bitmap) override;
    void SaveToStream(TBaseStream& Stream, const std::string& Ext, const TLinearBitmap& Bitmap) override;
};

TWMFLoader& WMFLoader();

// Reduces a drawn picture: at most 256 colours become a palette (grey levels the grey
// palette), more stay 24-bit.
void ReduceDrawnColors(TLinearBitmap& Bitmap);

}  // namespace vellumix
