/*
 * Shows one layer of a page, found by its offset from the page being drawn, scaled into the
 * object's box. The constructor or a stream supplies the two numbers of the reference, and Draw
 * resolves them afresh on each call, so no pointer to the page is kept. The found layer is drawn
 * with a changed copy of the context.
 */
#include "objects/InheritedLayerObject.h"

#include "core/Exceptions.h"
#include "core/StreamUtils.h"
#include "model/Document.h"

namespace vellumix {

namespace {
// Clears the drawing flag on every way out of the drawing.
class TDrawingScope {
public:
    // Clearing the flag instead of restoring its old value is enough, because Draw returns early
    // when it is already set.
    explicit TDrawingScope(bool& Flag) : FFlag(Flag) { FFlag = true; }
    ~TDrawingScope() { FFlag = false; }
    TDrawingScope(const TDrawingScope&) = delete;
    TDrawingScope& operator=(const TDrawingScope&) = delete;

private:
    bool& FFlag;
};

// Offset 2 with layer index 0 gives "Page p+2 layer 1"; a negative offset brings its own minus
// sign, and 0 leaves nothing after the p.
std::string ReferenceName(int32_t PageOffset, int32_t LayerIndex) {
    const std::string page = PageOffset > 0 ? "+" + std::to_string(PageOffset)
                             : PageOffset < 0 ? std::to_string(PageOffset)
                                              : std::string();
    return FormatMessage("Page p%s layer %d", page.c_str(), LayerIndex + 1);
}
}  // namespace

TInheritedLayerObject::TInheritedLayerObject(int32_t PageOffset, const TDiagramPage* Page, int32_t LayerIndex)
    : PageOffset(PageOffset), LayerIndex(LayerIndex) {
    Name = ReferenceName(PageOffset, LayerIndex);
    if (Page != nullptr) Bounds = TRect{0, 0, Page->Width, Page->Height};
}

std::unique_ptr<TBaseObject> TInheritedLayerObject::CreateDefault(const TBaseObject* Defaults) {
    auto object = std::make_unique<TInheritedLayerObject>(0, nullptr, 0);
    if (Defaults != nullptr) object->Assign(Defaults);
    return object;
}

void TInheritedLayerObject::SaveToStream(TBaseStream& Stream) const {
    TPictureObject::SaveToStream(Stream);
    WriteInt32(Stream, PageOffset);
    WriteInt32(Stream, LayerIndex);
}

void TInheritedLayerObject::LoadFromStream(TBaseStream& Stream, int32_t Version) {
    TPictureObject::LoadFromStream(Stream, Version);
    PageOffset = ReadInt32(Stream);
    LayerIndex = ReadInt32(Stream);
}

uint32_t TInheritedLayerObject::GetPropertyMask() const {
    // Goes past the picture class to the base mask, so nothing the picture class adds is included.
    return TBaseObject::GetPropertyMask() | PropertyBit(piBounds);
}

std::unique_ptr<TBaseObject> TInheritedLayerObject::Clone() const {
    auto copy = std::make_unique<TInheritedLayerObject>(PageOffset, nullptr, LayerIndex);
    copy->Bounds = Bounds;
    return copy;
}

void TInheritedLayerObject::Draw(TCanvas& Canvas, const TDrawContext& Context, int32_t HitColor) {
    if (Drawing) return;
    // Summed in 64 bits so that an extreme offset cannot overflow before the range test; page 0
    // with offset -1 gives -1 and is skipped.
    const int64_t page = int64_t{Context.PageIndex} + PageOffset;
    TDiagramContainer* document = Context.Container;
    if (document != nullptr && page >= 0 && page < document->Count()) {
        const TDiagramPage& source = *(*document)[static_cast<int32_t>(page)];
        // A page without extent cannot be mapped onto the box.
        if (LayerIndex >= 0 && LayerIndex < source.Count() && source.Width > 0 && source.Height > 0) {
            const TDrawingScope scope(Drawing);
            TDrawContext inner = Context;
            if (inner.Mode == dmEdit) inner.Mode = dmView;
            inner.HitMap = nullptr;
            inner.OffsetX += Round(Bounds.Left * Context.ScaleX);
            inner.OffsetY += Round(Bounds.Top * Context.ScaleY);
            // A box 500 wide showing a page 1000 wide at scale 0.2 gives 0.1.
            inner.ScaleX = Context.ScaleX * Width() / source.Width;
            inner.ScaleY = Context.ScaleY * Height() / source.Height;
            // References inside the shown layer count their offsets from that layer's page, not
            // from the outer one.
            inner.PageIndex = static_cast<int32_t>(page);
            source[LayerIndex]->DrawObjects(Canvas, inner);
        }
    }
    TBaseObject::Draw(Canvas, Context, HitColor);
}

}  // namespace vellumix
