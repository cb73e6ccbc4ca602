#pragma once
// The document: pages of up to three layers of objects, and the stencil layer drawn under
// every page.
#include <cstdint>
#include <memory>
#include <string>

#include "core/DynamicLists.h"
#include "model/ObjectList.h"

namespace vellumix {

// Size of a new page: A4 portrait, 210 x 297 mm.
constexpr int32_t DefaultPageWidth = 529200;
constexpr int32_t DefaultPageHeight = 748440;

class TDiagramLayer : public TBaseObjectList {
public:
    const char* ClassName() const override { return "TDiagramLayer"; }

    // -1 for the layers pages and the editor create, 0 for a new document's stencil layer;
    // carried through files, otherwise unused.
    int32_t LayerTag = -1;
};

// Owns its layers; layer 1 always exists once initialised.
class TDiagramPage : public TTypedObjectList<TDiagramLayer> {
public:
    const char* ClassName() const override { return "TDiagramPage"; }

    // Empty: the page is named by its position.
    std::string Title;
    int32_t Width = 0;
    int32_t Height = 0;

    // Leaves one empty layer, sized like Model or as a new A4 page without one.
    void InitPage(const TDiagramPage* Model);
    // The sheet of paper with its shadow; only the editing view draws it.
    void DrawBackground(TCanvas& Canvas, const TDrawContext& Context) const;
    // The stencil layer of the context's document, then every layer bottom up.
    void DrawPage(TCanvas& Canvas, const TDrawContext& Context);
    std::string GetPageTitle(int32_t Index) const;
};

// Owns its pages and the stencil layer.
class TDiagramContainer : public TTypedObjectList<TDiagramPage> {
public:
    TDiagramContainer();
    // Pages first, then the stencil layer.
    ~TDiagramContainer() override;

    const char* ClassName() const override { return "TDiagramContainer"; }

    // Empty: "Arial" at 10 points.
    std::string FontName;
    int32_t FontSize = 0;
    // Zero in new documents; a loaded value is written back unchanged.
    uint32_t Reserved = 0;
    const std::unique_ptr<TDiagramLayer> StencilLayer;

    // One new empty page and an empty stencil layer; the font and Reserved stay.
    void NewDocument();
};

}  // namespace vellumix
