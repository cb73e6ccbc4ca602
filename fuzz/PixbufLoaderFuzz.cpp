// The gdk-pixbuf loader's own buffering and size handling on arbitrary bytes, fed as a host
// feeds them: in pieces, after asking for a size. Piece and size follow from the input's
// length, so that diagram files serve as seeds unchanged.
#define GDK_PIXBUF_ENABLE_BACKEND
#include <gdk-pixbuf/gdk-pixbuf.h>
#undef GDK_PIXBUF_ENABLE_BACKEND

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" void fill_vtable(GdkPixbufModule* Module);

namespace {

// Negative: the page's own size; a zero side asks for no picture.
struct TAskedSize {
    int Width;
    int Height;
};

void AskSize(int* Width, int* Height, gpointer Data) {
    const auto& asked = *static_cast<const TAskedSize*>(Data);
    if (asked.Width < 0) return;
    *Width = asked.Width;
    *Height = asked.Height;
}

void Prepared(GdkPixbuf* Pixbuf, GdkPixbufAnimation*, gpointer Data) {
    const auto& asked = *static_cast<const TAskedSize*>(Data);
    // A picture of another size than the one asked for is a finding.
    if (asked.Width >= 0 && (gdk_pixbuf_get_width(Pixbuf) != asked.Width || gdk_pixbuf_get_height(Pixbuf) != asked.Height))
        std::abort();
}

void Updated(GdkPixbuf*, int, int, int, int, gpointer) {}

GdkPixbufModule& Loader() {
    static GdkPixbufModule module = [] {
        GdkPixbufModule filled{};
        fill_vtable(&filled);
        return filled;
    }();
    return module;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    GdkPixbufModule& loader = Loader();
    TAskedSize asked = Size % 3 == 0 ? TAskedSize{-1, -1} : TAskedSize{int(Size % 300), int(Size / 3 % 300)};
    const size_t piece = 1 + Size % 61;
    GError* error = nullptr;
    gpointer context = loader.begin_load(AskSize, Prepared, Updated, &asked, &error);
    bool going = context != nullptr;
    for (size_t offset = 0; going && offset < Size; offset += piece)
        going = loader.load_increment(context, Data + offset, guint(std::min(piece, Size - offset)), &error);
    if (context != nullptr) loader.stop_load(context, going ? &error : nullptr);
    g_clear_error(&error);
    return 0;
}
