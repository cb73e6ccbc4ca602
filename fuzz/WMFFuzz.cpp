// The Windows metafile reader and player, placeable or plain, on arbitrary bytes.
#include "MetafileFuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vellumix::fuzz::StartOffscreenApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    vellumix::fuzz::PlayMetafileBytes(Data, Size, false);
    return 0;
}
