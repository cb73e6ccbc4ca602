// One codec of the registry on arbitrary bytes, chosen by FUZZ_CODEC_EXT at build time.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "imaging/BitmapLoaders.h"

using namespace vellumix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    TMemStream file;
    fuzz::Fill(file, Data, Size);
    TLinearBitmap bitmap;
    fuzz::AnswersWithItsErrors([&] { BitmapLoaders().FindLoader(FUZZ_CODEC_EXT).LoadFromStream(file, FUZZ_CODEC_EXT, bitmap); });
    return 0;
}
