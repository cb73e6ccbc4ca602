/*
 * Loads a diagram, renders its first page at a scale derived from the page's size, and saves the
 * bitmap as PNG. The size and page checks come before rendering, and the output is opened only
 * once the bitmap is complete.
 */
#include "app/ThumbnailMode.h"

#include <algorithm>

#include "app/ExportMode.h"
#include "core/MathUtils.h"
#include "core/SafeFile.h"
#include "imaging/LinarBitmap.h"
#include "model/DiagramGeometry.h"
#include "model/DrawContext.h"
#include "model/PageRendering.h"

namespace vellumix {

const char* const SThumbnailSizeRange = "The thumbnail size must be between %d and %d pixels";

void WriteThumbnail(const std::string& FileName, int32_t Size, const std::string& OutFileName) {
    if (Size < MinThumbnailSize || Size > MaxThumbnailSize)
        throw Exception(FormatMessage(SThumbnailSizeRange, MinThumbnailSize, MaxThumbnailSize));
    TDiagramContainer document;
    OnFile(FileName, [&] { document.LoadFromFile(FileName); });
    if (document.Count() == 0) throw Exception(SEmptyPage);
    const TDiagramPage& page = *document[0];
    const int32_t longer = std::max(page.Width, page.Height);
    // Both sides must be positive before the division by the longer one below.
    if (page.Width <= 0 || page.Height <= 0) throw Exception(SEmptyPage);
    // The page drawn as the export draws it, at the resolution that makes its longer side
    // Size pixels.
    const double pixelsPerInch = double(Size) * UnitsPerInch / longer;
    const TDrawContext context = PageContext(document, 0, pixelsPerInch, pixelsPerInch, dmOutput);
    // A very narrow page could round to 0 pixels; it keeps at least 1. The upper limit by Size
    // follows at RenderPage.
    const int32_t width = std::max<int32_t>(1, int32_t(Round(page.Width * context.ScaleX)));
    const int32_t height = std::max<int32_t>(1, int32_t(Round(page.Height * context.ScaleY)));
    TLinearBitmap bitmap;
    bitmap.Assign(RenderPage(document, context, std::min(width, Size), std::min(height, Size)), lpfBGR24);
    WriteFileSafely(OutFileName, [&](TBaseStream& Stream) { bitmap.SaveToStream(Stream, "PNG"); });
}

}  // namespace vellumix
