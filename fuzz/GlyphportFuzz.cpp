// Glyphport's LibLoadImage on arbitrary file bytes, as an image viewer hands it any file:
// it must answer with a result code, never crash, and leave nothing behind after
// LibFreeImage.
#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "plugin/ImageContainer.h"

extern "C" int32_t LibLoadImage(char* FileName, char* FileType, TImageContainer* Image);
extern "C" int32_t LibFreeImage(TImageContainer* Image);

namespace {

std::string& FilePath() {
    static std::string path = "/tmp/vellumix-glyphport-fuzz-" + std::to_string(getpid()) + ".vlm";
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    std::FILE* file = std::fopen(FilePath().c_str(), "wb");
    if (file == nullptr) return 0;
    if (Size > 0) std::fwrite(Data, 1, Size, file);
    std::fclose(file);
    TImageContainer image{};
    char type[] = "vlm";
    if (LibLoadImage(FilePath().data(), type, &image) == GlyphportOk) LibFreeImage(&image);
    std::remove(FilePath().c_str());
    return 0;
}
