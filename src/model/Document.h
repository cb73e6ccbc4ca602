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

    // The layer record: LayerTag, then the list body.
    void SaveToStream(TBaseStream& Stream) const override;
    using TBaseObjectList::LoadFromStream;
    // Takes LayerTag from the record and appends its objects.
    void LoadFromStream(TBaseStream& Stream, int32_t Version) override;

    // A layer record of the selected objects only, in list order; a connector's glued end
    // is written as its target's selection index, or unglued when the target is not
    // selected. The layer itself is left as it was.
    void SaveSelection(TBaseStream& Stream) const;
    // Appends the objects of a layer record of the current version (its tag is skipped)
    // and selects them, also those read before a failure; the objects already in the
    // layer keep their selection.
    void LoadAndSelect(TBaseStream& Stream);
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

    // The page record: Width, Height, Title, the layer count and each layer record.
    void SaveToStream(TBaseStream& Stream) const override;
    // Replaces the page with a page record of the current version.
    void LoadFromStream(TBaseStream& Stream) override;
    // Replaces the page with a page record written in file version Version; each layer is
    // appended before it is read, so a failure keeps the layers read so far.
    virtual void LoadFromStream(TBaseStream& Stream, int32_t Version);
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
    // Frees this document and moves Source's pages, stencil objects, font and Reserved
    // here, leaving Source empty; a document read apart so that a failure costs nothing.
    void TakeOver(TDiagramContainer& Source);
    // A diagram file may hold no pages, or pages without layers, which the editor cannot
    // show: such a document gets one new page and such a page its layer 1, as New makes
    // them.
    void MakeEditable();

    // The diagram file: the header, then the document record compressed. SaveToFile and
    // LoadFromFile save and open diagram files through these.
    void SaveToStream(TBaseStream& Stream) const override;
    // Checks the header before anything changes, then replaces pages, stencil layer, font
    // and Reserved with the file's. A failure after the header leaves what was read so far.
    void LoadFromStream(TBaseStream& Stream) override;
};

}  // namespace vellumix
