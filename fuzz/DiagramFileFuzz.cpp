// Opening a diagram file of arbitrary bytes with every object class registered, then
// writing the records of what was read, as the editor may do with a partly read document.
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
        TMemStream records;
        for (const TDiagramPage* page : document) page->SaveToStream(records);
        document.StencilLayer->SaveToStream(records);
    });
    return 0;
}
