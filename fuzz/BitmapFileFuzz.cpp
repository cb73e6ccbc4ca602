// The platform bitmap's stream form (a BMP file) as a linear graphic reads it.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "imaging/LinearGraphic.h"

using namespace vellumix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    TMemStream file;
    fuzz::Fill(file, Data, Size);
    TLinearGraphic graphic;
    fuzz::AnswersWithItsErrors([&] { graphic.LoadFromStream(file); });
    return 0;
}
