#pragma once
// A diagram's first page as image viewers show it: read from the file's bytes and drawn as
// page export and thumbnails draw it. The gdk-pixbuf loader and the Qt image plug-in share
// it, so every viewer shows the same pixels as `vellumix --export` and `--thumbnail`.
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace vellumix {

class TDiagramContainer;

// The resolution of the picture when the viewer asks for no size, that of `--export`'s default.
constexpr int32_t ViewerPixelsPerInch = 96;
// Larger files are refused before they are read: streams count in 32 bits, and no real
// drawing comes near it.
constexpr int64_t MaxViewerFileBytes = int64_t(1) << 28;

extern const char* const SViewerFileTooLarge;    // "The file is too large to be a diagram"
extern const char* const SViewerUnknownFailure;  // "The diagram could not be drawn"

// Every method may be called from any thread: the reading and drawing code keeps shared
// caches, so calls of all pictures take turns. Drawing needs a QGuiApplication in the process.
class TDiagramPicture {
public:
    // Reads a diagram file held in memory; raises the reader's own error when it is damaged,
    // and "The diagram has no page to show" when its first page is missing or has no area.
    TDiagramPicture(const uint8_t* Data, size_t Size);
    ~TDiagramPicture();
    TDiagramPicture(const TDiagramPicture&) = delete;
    TDiagramPicture& operator=(const TDiagramPicture&) = delete;

    // Page 1's size at ViewerPixelsPerInch (either may exceed what Render accepts).
    int32_t Width() const { return FWidth; }
    int32_t Height() const { return FHeight; }

    // Page 1 on white in Width x Height pixels. Its own size is drawn as `--export` draws it,
    // a size whose longer side fits the page as `--thumbnail` rounds it is drawn as that
    // thumbnail, and any other size stretches the page. Sizes beyond the plug-in image
    // limit are refused before memory is taken, and drawing outside a process with a
    // QGuiApplication is refused.
    QImage Render(int32_t Width, int32_t Height);

    // Whether Data starts as diagram files do.
    static bool HasSignature(const uint8_t* Data, size_t Size);

private:
    std::unique_ptr<TDiagramContainer> FDocument;
    int32_t FWidth = 0;
    int32_t FHeight = 0;
};

}  // namespace vellumix
