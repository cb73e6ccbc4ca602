/*
 * Sets up a drawing context for one page and renders it to a bitmap. PageContext leaves the
 * offsets at zero and HitMap null, and it borrows Document, which must outlive the context.
 */
#include "model/PageRendering.h"

namespace vellumix {

namespace {
constexpr int32_t DefaultFontPoints = 10;
const char* const DefaultFontName = "Arial";
}  // namespace

TFont DocumentFont(const TDiagramContainer& Document) {
    TFont font;
    // The name decides for both settings: without one, FontSize is ignored even if it is set.
    if (Document.FontName.empty()) {
        font.Name = DefaultFontName;
        font.SetSize(DefaultFontPoints);
    } else {
        font.Name = Document.FontName;
        font.SetSize(Document.FontSize);
    }
    return font;
}

TDrawContext PageContext(TDiagramContainer& Document, int32_t PageIndex, double PixelsPerInchX,
                         double PixelsPerInchY, TDrawMode Mode) {
    TDrawContext context;
    context.ScaleX = PixelsPerInchX / UnitsPerInch;
    context.ScaleY = PixelsPerInchY / UnitsPerInch;
    context.Mode = Mode;
    context.Font = DocumentFont(Document);
    context.PageIndex = PageIndex;
    context.Container = &Document;
    return context;
}

TBitmap32 RenderPage(TDiagramContainer& Document, const TDrawContext& Context, int32_t Width, int32_t Height) {
    TBitmap32 bitmap(Width, Height);
    // DrawPage draws no sheet, so the white paper has to come from here.
    bitmap.Fill(clWhite);
    Document[Context.PageIndex]->DrawPage(bitmap.Canvas(), Context);
    return bitmap;
}

}  // namespace vellumix
