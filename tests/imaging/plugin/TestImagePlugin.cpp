// An image plug-in for the host's tests. What it hands back depends on the extension it is
// asked for; TEST_PLUGIN_SAVE and TEST_PLUGIN_FREE choose which exports it has.
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "plugin/ImageContainer.h"

// Keeps the marked symbols visible to a host that looks them up at run time, even if the library
// is built with hidden visibility.
#define EXPORT __attribute__((visibility("default")))

namespace {

// The filters are writable arrays because the exports return char*, to which a string literal does
// not convert.
char LoadFilter[] = "Test images (*.tst;*.tif;*.tiff)|*.tst;*.tif;*.tiff;*.p2;*.p4;*.x4;*.ycc;*.e7;*.e4;*.lie;*.nul";
char SaveFilter[] = "Test images (*.tst)|*.tst;*.e9";
char YCbCr[] = "YCbCr";
// Static memory, which must not reach free(). FreeImageExport recognises it by its address.
uint8_t Small[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// The comparison is case-sensitive: the names tested below are in upper case, while the filters
// list them in lower case.
bool Is(const char* Ext, const char* Name) { return std::strcmp(Ext, Name) == 0; }

}  // namespace

extern "C" {

EXPORT int32_t TestPluginFrees = 0;

// The asm label sets the symbol name under which the function is exported. It needs a declaration
// of its own, as a function definition cannot carry one.
EXPORT char* LoadFilterExport() __asm__("\"?LibGetLoadFilter$$YGPADXZ\"");
char* LoadFilterExport() { return LoadFilter; }
EXPORT char* SaveFilterExport() __asm__("\"?LibGetSaveFilter$$YGPADXZ\"");
char* SaveFilterExport() { return SaveFilter; }

EXPORT int32_t LoadImageExport(char*, char*, TImageContainer*) __asm__("\"?LibLoadImage$$YGHPAD0PAUTImageContainer$$$Z\"");
int32_t LoadImageExport(char*, char* Ext, TImageContainer* Image) {
    // These two return before anything is allocated and leave Image untouched.
    if (Is(Ext, "E7")) return 7;
    if (Is(Ext, "E4")) return 4;
    auto* pixels = static_cast<uint8_t*>(std::malloc(64));
    // The bytes count up from 10 to 73, so a test can tell from a value which position it was read
    // from.
    for (int i = 0; i < 64; ++i) pixels[i] = uint8_t(10 + i);
    Image->Pixels = pixels;
    Image->Width = 2;
    Image->Height = 1;
    Image->PixelType = 0x03;
    if (Is(Ext, "P2")) Image->PixelType = 0x12;
    if (Is(Ext, "P4")) Image->PixelType = 0x14;
    if (Is(Ext, "X4")) Image->PixelType = 0x04;
    if (Is(Ext, "YCC")) {
        Image->Width = 1;
        // With both colour differences at their neutral 128, the pixel is a plain grey of 100.
        pixels[0] = 128;  // Cr
        pixels[1] = 128;  // Cb
        pixels[2] = 100;  // Y
        Image->ColorSpace = YCbCr;
    }
    if (Is(Ext, "LIE")) {  // claims far more than it has: 2^29 pixels of three bytes
        // Three bytes for each claimed pixel would be about 1.6 GB, while Small has 16 bytes.
        Image->Pixels = Small;
        Image->Width = 1 << 15;
        Image->Height = 1 << 14;
        std::free(pixels);
    }
    if (Is(Ext, "NUL")) {
        // Reports success without pixels, so the host cannot go by the return value alone.
        Image->Pixels = nullptr;
        std::free(pixels);
    }
    return 0;
}

#ifdef TEST_PLUGIN_SAVE
EXPORT int32_t SaveImageExport(char*, char*, TImageContainer*) __asm__("\"?LibSaveImage$$YGHPAD0PAUTImageContainer$$$Z\"");
int32_t SaveImageExport(char* FileName, char* Ext, TImageContainer* Image) {
    if (Is(Ext, "E9")) return 9;
    std::ofstream out(FileName);
    // Writes the received fields as text for a test to read. The first pixel byte is cast to int,
    // or it would be printed as a character.
    out << Image->Width << ' ' << Image->Height << ' ' << Image->PixelType << ' ' << Image->BytesPerLine << ' '
        << int(static_cast<uint8_t*>(Image->Pixels)[0]) << ' ' << (Image->Palette != nullptr);
    return 0;
}
#endif

#ifdef TEST_PLUGIN_FREE
EXPORT int32_t FreeImageExport(TImageContainer*) __asm__("\"?LibFreeImage$$YGHPAUTImageContainer$$$Z\"");
int32_t FreeImageExport(TImageContainer* Image) {
    // Counted on each call, also for null or static pixels, so a test can compare the number of
    // calls with the number of loads.
    ++TestPluginFrees;
    if (Image->Pixels != Small) std::free(Image->Pixels);
    Image->Pixels = nullptr;
    return 0;
}
#endif
}
