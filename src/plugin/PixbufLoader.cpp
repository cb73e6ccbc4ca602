// The gdk-pixbuf loader for diagrams: Eye of GNOME, gThumb, Ristretto, GTK's file chooser
// and gdk-pixbuf-thumbnailer open `.vlm` files through it. The bytes are collected as the
// host hands them over, and page 1 is drawn when the last has come.
#define GDK_PIXBUF_ENABLE_BACKEND
#include <gdk-pixbuf/gdk-pixbuf.h>
#undef GDK_PIXBUF_ENABLE_BACKEND

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "core/Exceptions.h"
#include "model/DiagramFile.h"
#include "plugin/DiagramPicture.h"
#include "plugin/OffscreenQtThread.h"

namespace vellumix {

namespace {

const char* const SPixbufOutOfMemory = "Not enough memory to draw the diagram";

// One load, from begin_load to stop_load; owned by the host in between.
struct TPixbufLoad {
    GdkPixbufModuleSizeFunc SizeFunc;
    GdkPixbufModulePreparedFunc PreparedFunc;
    GdkPixbufModuleUpdatedFunc UpdatedFunc;
    gpointer UserData;
    std::vector<uint8_t> Bytes;
    bool Failed = false;  // an error was given; stop_load only frees
};

void SetError(GError** Error, GdkPixbufError Code, const char* Message) {
    g_set_error_literal(Error, GDK_PIXBUF_ERROR, Code, Message);
}

// Runs Body and turns what it throws into the error the host shows: nothing crosses into C.
template <class TBody>
gboolean Answered(GError** Error, TBody&& Body) {
    try {
        Body();
        return TRUE;
    } catch (const Exception& error) {
        SetError(Error, GDK_PIXBUF_ERROR_CORRUPT_IMAGE, error.Message().c_str());
    } catch (const std::bad_alloc&) {
        SetError(Error, GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY, SPixbufOutOfMemory);
    } catch (...) {
        SetError(Error, GDK_PIXBUF_ERROR_FAILED, SViewerUnknownFailure);
    }
    return FALSE;
}

// A picture read, drawn and freed on the thread that owns Qt.
class TQtPicture {
public:
    explicit TQtPicture(const std::vector<uint8_t>& Bytes) {
        TOffscreenQtThread::Instance().Run(
            [&] { FPicture = std::make_unique<TDiagramPicture>(Bytes.data(), Bytes.size()); });
    }
    ~TQtPicture() {
        try {
            TOffscreenQtThread::Instance().Run([this] { FPicture.reset(); });
        } catch (...) {
            // Only while the process ends: the picture is then freed here.
        }
    }
    TQtPicture(const TQtPicture&) = delete;
    TQtPicture& operator=(const TQtPicture&) = delete;

    int32_t Width() const { return FPicture->Width(); }
    int32_t Height() const { return FPicture->Height(); }

    QImage Render(int32_t Width, int32_t Height) {
        QImage image;
        TOffscreenQtThread::Instance().Run(
            [&] { image = FPicture->Render(Width, Height).convertToFormat(QImage::Format_RGB888); });
        return image;
    }

private:
    std::unique_ptr<TDiagramPicture> FPicture;
};

struct TPixbufUnref {
    void operator()(GdkPixbuf* Pixbuf) const { g_object_unref(Pixbuf); }
};

std::unique_ptr<GdkPixbuf, TPixbufUnref> ToPixbuf(const QImage& Image) {
    std::unique_ptr<GdkPixbuf, TPixbufUnref> pixbuf(
        gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, Image.width(), Image.height()));
    if (pixbuf == nullptr) throw std::bad_alloc();
    const size_t stride = size_t(gdk_pixbuf_get_rowstride(pixbuf.get()));
    guchar* pixels = gdk_pixbuf_get_pixels(pixbuf.get());
    for (int y = 0; y < Image.height(); ++y)
        std::memcpy(pixels + size_t(y) * stride, Image.constScanLine(y), size_t(Image.width()) * 3);
    return pixbuf;
}

// The host's size callback may change the size or, with a zero side, ask for none.
void Show(TPixbufLoad& Load) {
    TQtPicture picture(Load.Bytes);
    int width = picture.Width(), height = picture.Height();
    if (Load.SizeFunc != nullptr) Load.SizeFunc(&width, &height, Load.UserData);
    if (width <= 0 || height <= 0) return;
    const auto pixbuf = ToPixbuf(picture.Render(width, height));
    if (Load.PreparedFunc != nullptr) Load.PreparedFunc(pixbuf.get(), nullptr, Load.UserData);
    if (Load.UpdatedFunc != nullptr) Load.UpdatedFunc(pixbuf.get(), 0, 0, width, height, Load.UserData);
}

gpointer BeginLoad(GdkPixbufModuleSizeFunc SizeFunc, GdkPixbufModulePreparedFunc PreparedFunc,
                   GdkPixbufModuleUpdatedFunc UpdatedFunc, gpointer UserData, GError** Error) {
    TPixbufLoad* load = nullptr;
    Answered(Error, [&] { load = new TPixbufLoad{SizeFunc, PreparedFunc, UpdatedFunc, UserData, {}}; });
    return load;
}

gboolean LoadIncrement(gpointer Context, const guchar* Buffer, guint Size, GError** Error) {
    auto& load = *static_cast<TPixbufLoad*>(Context);
    const gboolean result = Answered(Error, [&] {
        if (Size > MaxViewerFileBytes - int64_t(load.Bytes.size())) throw Exception(SViewerFileTooLarge);
        load.Bytes.insert(load.Bytes.end(), Buffer, Buffer + Size);
        // Anything else is refused at its first bytes rather than collected.
        const size_t head = std::min(load.Bytes.size(), sizeof DiagramSignature);
        if (std::memcmp(load.Bytes.data(), DiagramSignature, head) != 0) throw EDiagramFile(SInvalidDiagram);
    });
    load.Failed = !result;
    return result;
}

gboolean StopLoad(gpointer Context, GError** Error) {
    const std::unique_ptr<TPixbufLoad> load(static_cast<TPixbufLoad*>(Context));
    if (load->Failed) return FALSE;
    return Answered(Error, [&] { Show(*load); });
}

}  // namespace

}  // namespace vellumix

extern "C" {

__attribute__((visibility("default"))) void fill_vtable(GdkPixbufModule* Module) {
    Module->begin_load = vellumix::BeginLoad;
    Module->stop_load = vellumix::StopLoad;
    Module->load_increment = vellumix::LoadIncrement;
}

__attribute__((visibility("default"))) void fill_info(GdkPixbufFormat* Info) {
    static char signaturePrefix[] = "\x03VLm";
    static GdkPixbufModulePattern signature[] = {{signaturePrefix, nullptr, 100}, {nullptr, nullptr, 0}};
    static char mimeType[] = "application/x-vellumix-diagram";
    static gchar* mimeTypes[] = {mimeType, nullptr};
    static char extension[] = "vlm";
    static gchar* extensions[] = {extension, nullptr};
    static char name[] = "vlm", description[] = "Vellumix diagram", license[] = "Proprietary";
    Info->name = name;
    Info->signature = signature;
    Info->description = description;
    Info->mime_types = mimeTypes;
    Info->extensions = extensions;
    // Drawn at the size asked for; loads of several threads take turns inside.
    Info->flags = GDK_PIXBUF_FORMAT_SCALABLE | GDK_PIXBUF_FORMAT_THREADSAFE;
    Info->license = license;
}

}
