// Pasting arbitrary clipboard bytes into a layer that already holds glued objects: the
// record's glue indices are shifted past them, and a damaged index must never reach an
// object that is not there. The layer is then edited as after a paste.
#include <cstddef>
#include <cstdint>

#include "FuzzObjects.h"
#include "objects/TextObject.h"
#include "core/StreamUtils.h"
#include "model/Document.h"

using namespace vellumix;

namespace {

// Two objects already there, one of them selected, so that pasted indices are shifted and
// the old selection must survive the paste.
void PrepareLayer(TDiagramLayer& Layer) {
    Layer.Add(std::make_unique<TTextObject>("present"));
    Layer.Add(std::make_unique<TTextObject>("also present"));
    Layer.Items(0)->Bounds = TRect{0, 0, 1000, 1000};
    Layer.Items(1)->Selected = true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::RegisterObjectClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    TDiagramLayer layer;
    PrepareLayer(layer);
    TMemStream record;
    fuzz::Fill(record, Data, Size);
    fuzz::AnswersWithItsErrors([&] { layer.LoadAndSelect(record); });
    fuzz::AnswersWithItsErrors([&] {
        // Copying the pasted selection again, reordering and deleting it touch every glue
        // link the record made.
        TMemStream copy;
        layer.SaveSelection(copy);
        layer.BringToFront();
        layer.StoreAllLinkIndices();
        TMemStream undo;
        layer.SaveToStream(undo);
        layer.DeleteSelected();
    });
    return 0;
}
