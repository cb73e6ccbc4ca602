// The PNG and MNG reader on arbitrary bytes (the signature tells the two apart), keeping
// the alpha samples as the picture objects ask for them.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "imaging/LinarBitmap.h"
#include "imaging/PNGLoader.h"

using namespace vellumix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    TMemStream file;
    fuzz::Fill(file, Data, Size);
    TPNGLoader loader;
    loader.ReadAlpha = true;
    TLinearBitmap bitmap;
    fuzz::AnswersWithItsErrors([&] { loader.LoadFromStream(file, "png", bitmap); });
    return 0;
}
