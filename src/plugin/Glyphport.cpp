// The Glyphport image plug-in: lets image viewers open diagram files by rendering their
// first page at the screen's resolution.
#include <QGuiApplication>
#include <sys/stat.h>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "model/PageRendering.h"
#include "objects/ObjectClassRegistration.h"
#include "platform/Screen.h"
#include "plugin/ImageContainer.h"

#define GLYPHPORT_EXPORT __attribute__((visibility("default")))
// The decorated names hold "@@", which linkers read as symbol versions: the library is
// linked with these stand-ins, '$' for '@', and the build renames them (tools/RenameExports).
// The assembler takes such names only in quotes.
#define LOAD_FILTER_STAND_IN "\"?LibGetLoadFilter$$YGPADXZ\""
#define SAVE_FILTER_STAND_IN "\"?LibGetSaveFilter$$YGPADXZ\""
#define LOAD_IMAGE_STAND_IN "\"?LibLoadImage$$YGHPAD0PAUTImageContainer$$$Z\""
#define FREE_IMAGE_STAND_IN "\"?LibFreeImage$$YGHPAUTImageContainer$$$Z\""

namespace vellumix {

namespace {

char LoadFilter[] = "Diagram (*.vlm)|*.vlm";

// Fonts and painting need a GUI application. A host that has its own keeps it; for any
// other host the plug-in makes one on the offscreen platform, by argument, so that the
// host's environment stays as it was.
class TPluginApplication {
public:
    void Ensure() {
        if (QCoreApplication::instance() != nullptr) return;
        FApp = std::make_unique<QGuiApplication>(FArgc, FArgv);
        // Qt registers its own exit-time clean-ups while the application is made; the
        // application has to go before them, at exit or when the plug-in is unloaded.
        std::atexit(Destroy);
    }

private:
    char FName[10] = "Glyphport";
    char FPlatformOption[10] = "-platform";
    char FPlatform[10] = "offscreen";
    char* FArgv[4] = {FName, FPlatformOption, FPlatform, nullptr};
    int FArgc = 3;
    std::unique_ptr<QGuiApplication> FApp;

    static void Destroy();
};

TPluginApplication& PluginApplication() {
    static TPluginApplication application;
    return application;
}

void TPluginApplication::Destroy() { PluginApplication().FApp.reset(); }

bool FileExists(const char* FileName) {
    struct stat status;
    return FileName != nullptr && stat(FileName, &status) == 0;
}

// The page's size in pixels at the context's scale, rounded up; zero when it is empty or
// too large for one image.
bool ImageSize(const TDiagramPage& Page, const TDrawContext& Context, int32_t& Width, int32_t& Height) {
    const double width = std::ceil(Page.Width * Context.ScaleX);
    const double height = std::ceil(Page.Height * Context.ScaleY);
    if (!(width >= 1 && height >= 1) || width * height > double(MaxScreenPageImagePixels)) return false;
    Width = int32_t(width);
    Height = int32_t(height);
    return true;
}

void CopyPixels(const TBitmap32& Bitmap, TImageContainer& Image) {
    auto* pixels = static_cast<uint8_t*>(std::malloc(size_t(Image.Height) * size_t(Image.BytesPerLine)));
    if (pixels == nullptr) throw std::bad_alloc();
    for (int32_t y = 0; y < Image.Height; ++y) {
        const uint8_t* from = Bitmap.ScanLine(y);
        uint8_t* to = pixels + size_t(y) * size_t(Image.BytesPerLine);
        for (int32_t x = 0; x < Image.Width; ++x, from += 4, to += 3) std::memcpy(to, from, 3);
    }
    Image.Pixels = pixels;
}

int32_t LoadImage(const char* FileName, TImageContainer& Image) {
    PluginApplication().Ensure();
    RegisterAllObjectClasses();
    TDiagramContainer document;
    int32_t result = GlyphportOk;
    try {
        if (FileName == nullptr) throw Exception("No file name");
        document.LoadFromFile(FileName);
        if (document.Count() == 0) result = GlyphportBadData;
    } catch (...) {
        result = FileExists(FileName) ? GlyphportBadData : GlyphportCannotOpen;
    }
    Image = TImageContainer{};
    if (result != GlyphportOk) return result;
    try {
        const TDrawContext context =
            PageContext(document, 0, ScreenPixelsPerInchX(), ScreenPixelsPerInchY(), dmView);
        int32_t width = 0, height = 0;
        if (!ImageSize(*document[0], context, width, height)) return GlyphportBadData;
        const TBitmap32 bitmap = RenderPage(document, context, width, height);
        TImageContainer filled{};
        filled.Width = width;
        filled.Height = height;
        filled.BytesPerLine = 3 * width;
        filled.PixelType = GLYPHPORT_PIXEL_TYPE_BGR;
        CopyPixels(bitmap, filled);
        Image = filled;
        return GlyphportOk;
    } catch (...) {
        Image = TImageContainer{};
        return GlyphportBadData;
    }
}

}  // namespace

}  // namespace vellumix

using namespace vellumix;

extern "C" {

GLYPHPORT_EXPORT char* LibGetLoadFilter() { return LoadFilter; }

GLYPHPORT_EXPORT int32_t LibLoadImage(char* FileName, char* /*FileType*/, TImageContainer* Image) {
    if (Image == nullptr) return GlyphportBadData;
    try {
        return vellumix::LoadImage(FileName, *Image);
    } catch (...) {
        *Image = TImageContainer{};
        return GlyphportBadData;
    }
}

GLYPHPORT_EXPORT int32_t LibFreeImage(TImageContainer* Image) {
    if (Image == nullptr) return GlyphportNoRecord;
    std::free(Image->Pixels);
    std::free(Image->Palette);
    Image->Pixels = nullptr;
    Image->Palette = nullptr;
    return GlyphportOk;
}

// One entry point under both filter names, and every export also under the name hosts
// of the original interface look up.
GLYPHPORT_EXPORT char* LibGetSaveFilter() __attribute__((alias("LibGetLoadFilter")));
GLYPHPORT_EXPORT char* DecoratedLoadFilter() __asm__(LOAD_FILTER_STAND_IN)
    __attribute__((alias("LibGetLoadFilter")));
GLYPHPORT_EXPORT char* DecoratedSaveFilter() __asm__(SAVE_FILTER_STAND_IN)
    __attribute__((alias("LibGetLoadFilter")));
GLYPHPORT_EXPORT int32_t DecoratedLoadImage(char*, char*, TImageContainer*) __asm__(LOAD_IMAGE_STAND_IN)
    __attribute__((alias("LibLoadImage")));
GLYPHPORT_EXPORT int32_t DecoratedFreeImage(TImageContainer*) __asm__(FREE_IMAGE_STAND_IN)
    __attribute__((alias("LibFreeImage")));

}
