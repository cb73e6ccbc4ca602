/*
 * Reads a diagram from memory, keeps the document and its pixel size at the viewer resolution, and
 * draws its first page on request. The constructor either throws or leaves a document whose first
 * page has a positive size, which lets Render divide by the page's sides. One lock for the process
 * is held while a document is read, drawn or freed. It is not recursive, so code that holds it
 * must not make, draw or destroy another picture.
 */
#include "plugin/DiagramPicture.h"

#include <QGuiApplication>
#include <algorithm>
#include <cstring>
#include <mutex>

#include "core/BufStream.h"
#include "core/MathUtils.h"
#include "core/MemStream.h"
#include "core/StreamUtils.h"
#include "model/DiagramFile.h"
#include "model/PageRendering.h"
#include "objects/ObjectClassRegistration.h"

namespace vellumix {

const char* const SViewerFileTooLarge = "The file is too large to be a diagram";
const char* const SViewerUnknownFailure = "The diagram could not be drawn";

namespace {

// Viewers load pictures on several threads at once; the object registry, the text and
// picture caches and the hatch brush are shared by every document.
std::mutex& ModelLock() {
    static std::mutex lock;
    return lock;
}

struct TPixelSize {
    int64_t Width;
    int64_t Height;
    bool operator==(const TPixelSize&) const = default;
};

const char* const SNoPage = "The diagram has no page to show";
const char* const SPictureSize = "A picture of %d x %d pixels cannot be drawn";
const char* const SNeedsApplication = "Diagrams are drawn only in programs with a Qt GUI application";

TPixelSize PageSize(const TDiagramPage& Page, const TDrawContext& Context) {
    return {Round64(Page.Width * Context.ScaleX), Round64(Page.Height * Context.ScaleY)};
}

// Thumbnails scale the page alike in both directions so that its longer side spans Side
// pixels, and keep every side between one pixel and Side.
TDrawContext ThumbnailContext(TDiagramContainer& Document, int32_t Side, TPixelSize& Size) {
    const TDiagramPage& page = *Document[0];
    // The longer side sets one resolution for both directions: with Side 200, a page twice as wide
    // as high comes out at 200 x 100.
    const double pixelsPerInch = double(Side) * UnitsPerInch / std::max(page.Width, page.Height);
    const TDrawContext context = PageContext(Document, 0, pixelsPerInch, pixelsPerInch, dmOutput);
    const TPixelSize rounded = PageSize(page, context);
    // A very long page can round to nothing: 1000 to 1 at Side 100 gives a short side of 0.1,
    // which becomes 1.
    Size = {std::clamp<int64_t>(rounded.Width, 1, Side), std::clamp<int64_t>(rounded.Height, 1, Side)};
    return context;
}

}  // namespace

TDiagramPicture::TDiagramPicture(const uint8_t* Data, size_t Size) {
    // Comes before the narrowing of Size to int32_t below.
    if (Size > size_t(MaxViewerFileBytes)) throw Exception(SViewerFileTooLarge);
    // Declared before the document, so that when a check below throws, the half-read document is
    // freed with the lock still held.
    std::lock_guard<std::mutex> lock(ModelLock());
    RegisterAllObjectClasses();
    auto document = std::make_unique<TDiagramContainer>();
    // Through the buffering files are read with, so that damaged bytes end in the messages
    // the program gives for a damaged file.
    constexpr int32_t ReadAheadBytes = 65536;
    auto bytes = std::make_unique<TMemBlockStream>(const_cast<uint8_t*>(Data), false, int32_t(Size));
    const TStreamChain stream(new TBufferedStream(ReadAheadBytes, bytes.get(), 0));
    // Released only once the buffered stream exists; had making it thrown, the unique_ptr would
    // still free the memory stream.
    bytes.release();
    document->LoadFromStream(*stream);
    if (document->Count() == 0) throw Exception(SNoPage);
    const TDiagramPage& page = *(*document)[0];
    if (page.Width <= 0 || page.Height <= 0) throw Exception(SNoPage);
    const TPixelSize size = PageSize(page, PageContext(*document, 0, ViewerPixelsPerInch, ViewerPixelsPerInch, dmOutput));
    // A page with area can still round to zero pixels, such as a side of 0.4.
    if (size.Width <= 0 || size.Height <= 0) throw Exception(SNoPage);
    // Capped, not refused: a huge page can still be drawn at a smaller size.
    FWidth = int32_t(std::min<int64_t>(size.Width, INT32_MAX));
    FHeight = int32_t(std::min<int64_t>(size.Height, INT32_MAX));
    FDocument = std::move(document);
}

TDiagramPicture::~TDiagramPicture() {
    std::lock_guard<std::mutex> lock(ModelLock());
    // Freed here by hand, as the member's own destruction would come after the lock is released.
    FDocument.reset();
}

QImage TDiagramPicture::Render(int32_t Width, int32_t Height) {
    if (Width <= 0 || Height <= 0 || int64_t(Width) * Height > MaxScreenPageImagePixels)
        throw Exception(FormatMessage(SPictureSize, Width, Height));
    // The cast also gives null for a plain QCoreApplication, not just for none.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        throw Exception(SNeedsApplication);
    std::lock_guard<std::mutex> lock(ModelLock());
    TDiagramContainer& document = *FDocument;
    const TDiagramPage& page = *document[0];
    const TPixelSize wanted{Width, Height};
    TDrawContext context = PageContext(document, 0, ViewerPixelsPerInch, ViewerPixelsPerInch, dmOutput);
    // For a page of 800 x 401 pixels, 800 x 401 keeps the viewer resolution, 200 x 100 matches the
    // thumbnail and keeps equal scales, and 200 x 150 gets a separate scale for each direction.
    if (wanted != TPixelSize{FWidth, FHeight}) {
        TPixelSize thumbnail{};
        context = ThumbnailContext(document, std::max(Width, Height), thumbnail);
        if (thumbnail != wanted)
            context = PageContext(document, 0, double(Width) * UnitsPerInch / page.Width,
                                  double(Height) * UnitsPerInch / page.Height, dmOutput);
    }
    return RenderPage(document, context, Width, Height).Image();
}

bool TDiagramPicture::HasSignature(const uint8_t* Data, size_t Size) {
    // The size is tested first, so shorter data is never compared.
    return Size >= sizeof DiagramSignature && std::memcmp(Data, DiagramSignature, sizeof DiagramSignature) == 0;
}

}  // namespace vellumix
