// Layout and drawing of arbitrary text in a text object on a small bitmap, with the
// alignments and margin a file may hold: the first two bytes are the horizontal and
// vertical alignment as stored, the next two the margin in units of 16 diagram units, the
// rest the text with its formatting codes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzObjects.h"
#include "objects/TextObject.h"
#include "model/DrawContext.h"
#include "platform/Bitmap.h"

using namespace vellumix;

namespace {

void DrawText(const uint8_t* Data, size_t Size) {
    TTextObject object;
    object.TextXAlign = static_cast<int8_t>(Data[0]);
    object.TextYAlign = static_cast<int8_t>(Data[1]);
    object.TextMargin = static_cast<int16_t>(Data[2] | Data[3] << 8) * 16;
    object.Text.assign(reinterpret_cast<const char*>(Data + 4), Size - 4);
    object.Bounds = TRect{0, 0, 30000, 20000};

    static TBitmap32 screen(100, 70);
    static TBitmap32 hitMap(100, 70);
    hitMap.Fill(HitMapBlank);
    TDrawContext context;
    context.ScaleX = context.ScaleY = 0.003;
    context.Font.Name = "Arial";
    context.Font.SetSize(10);
    context.HitMap = &hitMap;
    context.Mode = dmEdit;
    fuzz::AnswersWithItsErrors([&] {
        object.Draw(screen.Canvas(), context, MakeHitColor(0, 1));
        std::string hint;
        object.GetHint(hint);
        object.SetText(object.Text);
    });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartOffscreenApplication();
    // Font configuration keeps caches from its first use for the life of the process; made
    // here, they are not taken for a leak of the first input.
    const uint8_t warmUp[] = "\0\0\0\0\\Bbold\\b \\Ssymbol\\s \\\"Courier New\"mono";
    DrawText(warmUp, sizeof(warmUp) - 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size >= 4) DrawText(Data, Size);
    return 0;
}
