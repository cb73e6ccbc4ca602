// The enhanced metafile reader and player on arbitrary bytes.
#include "MetafileFuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vellumix::fuzz::StartOffscreenApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    vellumix::fuzz::PlayMetafileBytes(Data, Size, true);
    return 0;
}
