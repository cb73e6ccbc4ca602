/*
 * Fills a private registry with fresh codecs and loads files through it; FOwned owns the codec
 * objects to which FLoaders is given plain pointers.
 */
#include "imaging/CodecSet.h"

#include "imaging/ICOLoader.h"
#include "imaging/ImageDLLLoader.h"

namespace vellumix {

std::vector<std::unique_ptr<TBitmapLoader>> CreateStandardCodecs();  // StandardCodecs.cpp

TCodecSet::TCodecSet() : FOwned(CreateStandardCodecs()) {
    FLoaders.Add(&ImageDLLLoader());
    for (const std::unique_ptr<TBitmapLoader>& codec : FOwned) {
        if (auto* icons = dynamic_cast<TICOLoader*>(codec.get())) {
            icons->TransparentColor = ICOLoader().TransparentColor;
            icons->Silent = true;
        }
        FLoaders.Add(codec.get());
    }
}

TBitmapLoader& TCodecSet::LoadFromFile(const std::string& FileName, TLinearBitmap& Bitmap) const {
    const std::string ext = FileExtension(FileName);
    TBitmapLoader& loader = FLoaders.FindLoader(ext);
    // The codec is looked up first, so a lookup that throws leaves the bitmap as it was.
    Bitmap.Dispose();
    loader.LoadFromFile(FileName, ext, Bitmap);
    return loader;
}

}  // namespace vellumix
