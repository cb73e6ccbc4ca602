#pragma once
// One layer of another page of the same document, shown scaled into the object's box, so
// that a page can reuse a layer drawn elsewhere.
#include <cstdint>
#include <memory>

#include "objects/PictureObject.h"

namespace vellumix {

class TDiagramPage;

class TInheritedLayerObject : public TPictureObject {
public:
    static constexpr uint8_t ClassTypeCode = 12;

    TInheritedLayerObject() = default;
    // Named after the reference ("Page p+1 layer 2"); with a Page, the box is that page's
    // size at the origin.
    TInheritedLayerObject(int32_t PageOffset, const TDiagramPage* Page, int32_t LayerIndex);

    const char* ClassName() const override { return "TInheritedLayerObject"; }

    // Relative to the page being drawn: 0 the same page, -1 the previous one.
    int32_t PageOffset = 0;
    // 0-based layer of that page.
    int32_t LayerIndex = 0;
    // Set while the referenced layer is being drawn, so that a chain of references that
    // leads back here stops instead of recursing.
    bool Drawing = false;

    // A reference to the first layer of the same page, then Defaults assigned when given.
    static std::unique_ptr<TBaseObject> CreateDefault(const TBaseObject* Defaults);

    void SaveToStream(TBaseStream& Stream) const override;
    using TPictureObject::LoadFromStream;
    void LoadFromStream(TBaseStream& Stream, int32_t Version) override;

    uint32_t GetPropertyMask() const override;

    // Made anew from the reference (so the name is formed again) with the same box; link
    // points are not copied.
    std::unique_ptr<TBaseObject> Clone() const override;
    uint8_t TypeCode() const override { return ClassTypeCode; }
    // Draws the referenced layer without editing marks and without hit colours: the
    // object cannot be picked by clicking. A page or layer that does not exist draws
    // nothing.
    void Draw(TCanvas& Canvas, const TDrawContext& Context, int32_t HitColor) override;
};

}  // namespace vellumix
