// The metafile reader and player on arbitrary bytes, built twice: as the enhanced metafile
// target (FUZZ_ENHANCED_METAFILE 1) and as the Windows metafile target, placeable or plain
// (0). The bytes are loaded as a picture and, when they are of the target's form, played
// onto a small bitmap, stretched and mirrored as picture objects draw.
#include <cstddef>
#include <cstdint>
#include <span>

#include "FuzzObjects.h"
#include "platform/Bitmap.h"
#include "platform/Metafile.h"

using namespace vellumix;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartOffscreenApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    constexpr bool Enhanced = FUZZ_ENHANCED_METAFILE != 0;
    TMetafile metafile;
    fuzz::AnswersWithItsErrors([&] { metafile.LoadFromBytes(std::span<const uint8_t>(Data, Size)); });
    // Each target keeps to its own form, so that the fuzzer's effort is not shared.
    if (metafile.Empty() || (metafile.Format() == TMetafileFormat::mfEnhanced) != Enhanced) return 0;
    static TBitmap32 bitmap(64, 48);
    fuzz::AnswersWithItsErrors([&] {
        metafile.Draw(bitmap.Canvas(), TRect{0, 0, 64, 48});
        metafile.Draw(bitmap.Canvas(), TRect{60, 40, 4, 2});
        metafile.Width();
        metafile.Height();
    });
    return 0;
}
