// Opening a diagram file of arbitrary bytes with every object class registered, then
// measuring and writing what was read, as the editor does with a partly read document
// (scroll range, undo snapshot).
// The records are written uncompressed: the compressor's tables would cost more than the
// whole read and add nothing about the input.
#include <cstddef>
#include <cstdint>

#include "FuzzObjects.h"
#include "model/Document.h"

using namespace vellumix;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::RegisterObjectClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    TMemStream file;
    fuzz::Fill(file, Data, Size);
    TDiagramContainer document;
    fuzz::AnswersWithItsErrors([&] { document.LoadFromStream(file); });
    fuzz::AnswersWithItsErrors([&] {
        TRect extent;
        for (const TDiagramPage* page : document)
            for (const TDiagramLayer* layer : *page) {
                layer->GetListExtent(extent);
                layer->GetBoundsUnion(extent);
            }
        document.StencilLayer->GetListExtent(extent);
    });
    fuzz::AnswersWithItsErrors([&] {
        TMemStream records;
        for (const TDiagramPage* page : document) page->SaveToStream(records);
        document.StencilLayer->SaveToStream(records);
    });
    return 0;
}
