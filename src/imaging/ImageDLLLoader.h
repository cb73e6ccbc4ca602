#pragma once
// The host of image plug-ins: shared libraries with the exports Glyphport has, each
// reading (and perhaps writing) formats the program does not know. One codec of the
// registry stands for all of them.
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/BitmapLoaders.h"
#include "plugin/ImageContainer.h"

namespace vellumix {

using TLibSaveImage = int32_t (*)(char* FileName, char* FileType, TImageContainer* Image);

// One loaded library.
struct TImageDLLInfo {
    void* Handle = nullptr;
    std::string LoadFilter;
    std::string SaveFilter;
    TLibLoadImage LibLoadImage = nullptr;
    TLibSaveImage LibSaveImage = nullptr;
    TLibFreeImage LibFreeImage = nullptr;
};

class TImageDLLLoader : public TBitmapLoader {
public:
    TImageDLLLoader() = default;
    TImageDLLLoader(const TImageDLLLoader&) = delete;
    TImageDLLLoader& operator=(const TImageDLLLoader&) = delete;
    // Unloads the libraries in the order they were loaded.
    ~TImageDLLLoader() override;

    // Loads every "*.so" of Folder that has the free function and a load or save function;
    // true when at least one was added. A missing folder adds nothing.
    bool AddPlugins(const std::string& Folder);
    int Count() const { return int(Libraries.size()); }
    const TImageDLLInfo& operator[](int Index) const { return Libraries[size_t(Index)]; }

    std::string GetLoadFilter() const override;
    std::string GetSaveFilter() const override;
    void LoadFromFile(const std::string& FileName, const std::string& Ext, TLinearBitmap& Bitmap) override;
    void SaveToFile(const std::string& FileName, const std::string& Ext, const TLinearBitmap& Bitmap) override;

private:
    std::vector<TImageDLLInfo> Libraries;
};

// The host the registry asks first.
TImageDLLLoader& ImageDLLLoader();

// A plug-in's record as a bitmap. Every size and pointer the plug-in gave is checked, and
// its memory is copied without trusting it: a buffer shorter than claimed ends in "Error
// in bitmap data" instead of a crash.
void RecordToBitmap(const TImageContainer& Record, TLinearBitmap& Bitmap);

// Pixels of an lpfBGR24 bitmap whose (red, green, blue) bytes hold (Y, Cb, Cr) or
// (L, a, b) become red, green, blue.
void ConvertFromYCbCr(TLinearBitmap& Bitmap);
void ConvertFromLab(TLinearBitmap& Bitmap);

}  // namespace vellumix
