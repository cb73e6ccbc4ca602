// Pasting whatever another program put on the clipboard under the private format: the
// length, then a selection record, into a layer that already holds objects; then what
// Paste does with the objects (moved by the grid and around the mouse) and a copy of
// them pasted again.
#include <cstddef>
#include <cstdint>
#include <span>

#include "FuzzObjects.h"
#include "model/Document.h"
#include "model/SelectionBlock.h"
#include "objects/TextObject.h"

using namespace vellumix;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::RegisterObjectClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    TDiagramLayer layer;
    layer.Add(std::make_unique<TTextObject>("present"));
    layer.Items(0)->Bounds = TRect{0, 0, 1000, 1000};
    fuzz::AnswersWithItsErrors([&] { LoadSelectionBlock(std::span(Data, Size), layer); });
    fuzz::AnswersWithItsErrors([&] {
        TPoint delta{};
        layer.MoveSelection(2520, 2520, delta, 0, TPoint{1, 1}, -1);
        TRect extent;
        layer.GetSelectionExtent(extent);
        const TPoint centre{int32_t((int64_t(extent.Left) + extent.Right) / 2),
                            int32_t((int64_t(extent.Top) + extent.Bottom) / 2)};
        layer.MoveSelection(ClampToInt32(int64_t(-centre.X)), ClampToInt32(int64_t(-centre.Y)), delta, 0,
                            TPoint{2520, 2520}, 0);
        const std::vector<uint8_t> copy = MakeSelectionBlock(SaveSelectionRecord(layer));
        layer.DeselectAll();
        LoadSelectionBlock(copy, layer);
        layer.DeleteSelected();
    });
    return 0;
}
