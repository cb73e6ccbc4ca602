#pragma once
// The metafile targets: arbitrary bytes loaded as a picture and, when they are one of the
// target's form, played onto a small bitmap stretched and mirrored as picture objects draw.
#include <cstddef>
#include <cstdint>
#include <span>

#include "FuzzObjects.h"
#include "platform/Bitmap.h"
#include "platform/Metafile.h"

namespace vellumix::fuzz {

inline void PlayMetafileBytes(const uint8_t* Data, size_t Size, bool Enhanced) {
    TMetafile metafile;
    AnswersWithItsErrors([&] { metafile.LoadFromBytes(std::span<const uint8_t>(Data, Size)); });
    // Each target keeps to its own form, so that the fuzzer's effort is not shared.
    if (metafile.Empty() || (metafile.Format() == TMetafileFormat::mfEnhanced) != Enhanced) return;
    static TBitmap32 bitmap(64, 48);
    AnswersWithItsErrors([&] {
        metafile.Draw(bitmap.Canvas(), TRect{0, 0, 64, 48});
        metafile.Draw(bitmap.Canvas(), TRect{60, 40, 4, 2});
        metafile.Width();
        metafile.Height();
    });
}

}  // namespace vellumix::fuzz
