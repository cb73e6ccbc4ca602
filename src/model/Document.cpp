/*
 * Covers the life of a document in memory: starting a blank one, drawing and titling its pages,
 * and moving its whole content from one container to another. NewDocument and MakeEditable both
 * rely on InitPage to give a new page its size and first layer. The title format is a single
 * setting shared by all documents.
 */
#include "model/Document.h"

#include <vector>

#include "model/PageTitleFormat.h"

namespace vellumix {

namespace {
// The editing view shows the page on a light tint so that white objects stay visible.
constexpr TColor EditPageColor = 0xF0F7F9;
const char* const DefaultPageTitleFormat = "Page %d";

TPageTitleFormat& PageTitleFormat() {
    static TPageTitleFormat format;
    return format;
}
}  // namespace

void SetPageTitleFormat(TPageTitleFormat Format) { PageTitleFormat() = std::move(Format); }

// Removes the layers the page has and leaves one empty layer. Model supplies only the size; its
// layers and title are not copied.
void TDiagramPage::InitPage(const TDiagramPage* Model) {
    Clear();
    Add(new TDiagramLayer);
    Width = Model != nullptr ? Model->Width : DefaultPageWidth;
    Height = Model != nullptr ? Model->Height : DefaultPageHeight;
}

void TDiagramPage::DrawBackground(TCanvas& Canvas, const TDrawContext& Context) const {
    Canvas.Brush.SetSolid(Context.Mode != dmEdit ? clWhite : EditPageColor);
    Canvas.Pen = TPen{TPenStyle::psSolid, clBlack, 0};
    const TPoint topLeft = Context.ModelToDevice(0, 0);
    const TPoint bottomRight = Context.ModelToDevice(Width, Height);
    Canvas.Rectangle(topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y);
    // The shadow is one millimetre wide at the current scale: a ScaleX of 0.001 gives 2.52,
    // rounded to 3 pixels. The lower strip also fills the corner.
    const int32_t shadow = Round(Context.ScaleX * UnitsPerMillimetre);
    Canvas.Brush.SetSolid(clGray);
    Canvas.FillRect(TRect{bottomRight.X, topLeft.Y + shadow, bottomRight.X + shadow, bottomRight.Y});
    Canvas.FillRect(TRect{topLeft.X + shadow, bottomRight.Y, bottomRight.X + shadow, bottomRight.Y + shadow});
}

void TDiagramPage::DrawPage(TCanvas& Canvas, const TDrawContext& Context) {
    // The stencil layer is drawn first, so the page's own objects cover it.
    if (Context.Container != nullptr) Context.Container->StencilLayer->DrawObjects(Canvas, Context);
    for (TDiagramLayer* layer : *this) layer->DrawObjects(Canvas, Context);
}

// Index counts from 0, so an untitled first page becomes "Page 1" by default.
std::string TDiagramPage::GetPageTitle(int32_t Index) const {
    if (!Title.empty()) return Title;
    if (!PageTitleFormat()) return FormatMessage(DefaultPageTitleFormat, Index + 1);
    return FormatMessage(PageTitleFormat()().c_str(), Index + 1);
}

TDiagramContainer::TDiagramContainer() : StencilLayer(std::make_unique<TDiagramLayer>()) {
    StencilLayer->LayerTag = 0;
}

TDiagramContainer::~TDiagramContainer() { Clear(); }

void TDiagramContainer::NewDocument() {
    Clear();
    auto* page = new TDiagramPage;
    Add(page);
    page->InitPage(nullptr);
    StencilLayer->Clear();
}

void TDiagramContainer::TakeOver(TDiagramContainer& Source) {
    Clear();
    // Room is made before any page leaves Source, because from then on the pages are held only by
    // plain pointers, which an exception would lose.
    SetCapacity(Source.Count());
    std::vector<TDiagramPage*> pages(size_t(Source.Count()));
    // Taking pages from the end leaves the indices of the remaining ones unchanged, and the array
    // restores their order for the loop below.
    for (int32_t i = Source.Count(); i-- > 0;) pages[size_t(i)] = Source.Extract(i);
    for (TDiagramPage* page : pages) Add(page);
    StencilLayer->TakeOver(*Source.StencilLayer);
    StencilLayer->LayerTag = Source.StencilLayer->LayerTag;
    FontName = std::move(Source.FontName);
    FontSize = Source.FontSize;
    Reserved = Source.Reserved;
}

void TDiagramContainer::MakeEditable() {
    if (Count() == 0) {
        auto* page = new TDiagramPage;
        Add(page);
        page->InitPage(nullptr);
    }
    // A page created just above already has its layer; this serves pages that were read with none.
    for (TDiagramPage* page : *this)
        if (page->Count() == 0) page->Add(new TDiagramLayer);
}

}  // namespace vellumix
