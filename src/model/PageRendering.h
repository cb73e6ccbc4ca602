#pragma once
// Drawing one page of a document on its own, as page export and the plug-in image do:
// the stencil layer, then the page's layers, without the sheet and its shadow.
#include <cstdint>

#include "model/Document.h"
#include "platform/Bitmap.h"

namespace vellumix {

// Whole-page images larger than this are refused before any memory is taken; an A4 page
// exported at the highest resolution (about 557 megapixels) still fits.
constexpr int64_t MaxPageImagePixels = int64_t(1) << 30;
// The same for pages drawn at screen resolution for another program, which holds the image
// twice while it is converted: 128 megapixels are a page of metres at screen resolution.
constexpr int64_t MaxScreenPageImagePixels = int64_t(1) << 27;

// The document's default font, or "Arial" at 10 points when it names none.
TFont DocumentFont(const TDiagramContainer& Document);

// A context for drawing page PageIndex at the given resolution from the page's top-left
// corner.
TDrawContext PageContext(TDiagramContainer& Document, int32_t PageIndex, double PixelsPerInchX,
                         double PixelsPerInchY, TDrawMode Mode);

// The page drawn on a white bitmap of Width x Height pixels.
TBitmap32 RenderPage(TDiagramContainer& Document, const TDrawContext& Context, int32_t Width, int32_t Height);

}  // namespace vellumix
