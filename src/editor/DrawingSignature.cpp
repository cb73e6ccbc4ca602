#include "editor/DrawingSignature.h"

#include "core/HashStream.h"
#include "model/Document.h"
#include "objects/GroupObject.h"
#include "objects/InheritedLayerObject.h"
#include "objects/LineObject.h"

namespace vellumix {

namespace {

// Inherited layers may show pages that inherit again; past this depth the drawing stops
// meeting new objects in any document a person builds.
constexpr int32_t MaxInheritanceDepth = 8;

void AddObject(THashStream& Hash, const TBaseObject& Object, int32_t PageIndex, const TDrawContext& Context,
               int32_t Depth);

void AddLayer(THashStream& Hash, const TBaseObjectList& Layer, int32_t PageIndex, const TDrawContext& Context,
              int32_t Depth) {
    Hash.WriteValue(uint64_t(Layer.Count()));
    for (const TBaseObject* object : Layer) AddObject(Hash, *object, PageIndex, Context, Depth);
}

// What an inherited layer shows depends on another page: its size maps it onto the box,
// its title fills the title codes of its texts, and its layer's objects are drawn.
void AddInheritedSource(THashStream& Hash, const TInheritedLayerObject& Object, int32_t PageIndex,
                        const TDrawContext& Context, int32_t Depth) {
    const int64_t page = int64_t{PageIndex} + Object.PageOffset;
    const TDiagramContainer* document = Context.Container;
    if (document == nullptr || page < 0 || page >= document->Count() || Depth >= MaxInheritanceDepth) {
        Hash.WriteValue(0);
        return;
    }
    const TDiagramPage& source = *document->Items(int32_t(page));
    Hash.WriteValue(uint64_t(uint32_t(source.Width)) << 32 | uint32_t(source.Height));
    const std::string title = source.GetPageTitle(int32_t(page));
    Hash.Write(title.data(), int32_t(title.size()));
    if (Object.LayerIndex >= 0 && Object.LayerIndex < source.Count())
        AddLayer(Hash, *source[Object.LayerIndex], int32_t(page), Context, Depth + 1);
}

void AddObject(THashStream& Hash, const TBaseObject& Object, int32_t PageIndex, const TDrawContext& Context,
               int32_t Depth) {
    const uint8_t type = Object.TypeCode();
    Hash.Write(&type, 1);
    Object.SaveToStream(Hash);
    uint8_t state = Object.Selected ? 1 : 0;
    if (const auto* connector = dynamic_cast<const TBaseConnectorObject*>(&Object)) {
        if (connector->GlueOf(StartEnd).Object) state |= 2;
        if (connector->GlueOf(FinishEnd).Object) state |= 4;
    }
    Hash.Write(&state, 1);
    if (const auto* inherited = dynamic_cast<const TInheritedLayerObject*>(&Object))
        AddInheritedSource(Hash, *inherited, PageIndex, Context, Depth);
    else if (const auto* group = dynamic_cast<const TGroupObject*>(&Object))
        // The members' records are in the group's; what they show from other pages is not.
        for (const TBaseObject* member : group->Children) {
            if (const auto* inner = dynamic_cast<const TInheritedLayerObject*>(member))
                AddInheritedSource(Hash, *inner, PageIndex, Context, Depth);
            else if (dynamic_cast<const TGroupObject*>(member))
                AddObject(Hash, *member, PageIndex, Context, Depth);
        }
}

}  // namespace

uint64_t ObjectSignature(const TBaseObject& Object, const TDrawContext& Context) {
    THashStream hash;
    AddObject(hash, Object, Context.PageIndex, Context, 0);
    return hash.Digest();
}

void AddLayerSignature(THashStream& Hash, const TBaseObjectList& Layer, const TDrawContext& Context) {
    AddLayer(Hash, Layer, Context.PageIndex, Context, 0);
}

}  // namespace vellumix
