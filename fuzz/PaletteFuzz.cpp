// Opening a template palette file of arbitrary bytes with every object class registered,
// then laying it out and writing its list body as the palette window does after a load.
#include <cstddef>
#include <cstdint>

#include "FuzzObjects.h"
#include "model/TemplateObjects.h"

using namespace vellumix;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::RegisterObjectClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    TMemStream file;
    fuzz::Fill(file, Data, Size);
    TTemplateSheet sheet;
    fuzz::AnswersWithItsErrors([&] { sheet.LoadFromStream(file); });
    fuzz::AnswersWithItsErrors([&] {
        sheet.Relayout();
        TMemStream body;
        sheet.TBaseObjectList::SaveToStream(body);
    });
    return 0;
}
