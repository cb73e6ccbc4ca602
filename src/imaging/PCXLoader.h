#pragma once
// The PCX codec: 8-bit palette images and 24-bit three-plane images, run-length coded.
#include "imaging/BitmapLoaders.h"

namespace vellumix {

class TPCXLoader : public TBitmapLoader {
public:
    bool CanLoad(const std::string& Ext) const override { return Ext == "PCX"; }
    bool CanSave(const std::string& Ext) const override { return Ext == "PCX"; }
    std::string GetLoadFilter() const override { return "Zsoft Paintbrush (*.pcx)|*.pcx"; }
    void LoadFromStream(TBaseStream& Stream, const std::string& Ext, TLinearBitmap& Bitmap) override;
    void SaveToStream(TBaseStream& Stream, const std::string& Ext, const TLinearBitmap& Bitmap) override;
};

TPCXLoader& PCXLoader();

}  // namespace vellumix
