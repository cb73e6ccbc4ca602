#pragma once
// The texts and sizes of the picture preview of the open dialog and of its full view,
// worked out without widgets.
#include <cstdint>
#include <string>

#include "core/Geometry.h"

namespace vellumix {

// "1920 x 1080  (2.07 Mp)": the megapixels with one or two decimals in the decimal
// separator of the user's locale.
std::string PreviewSizeText(int32_t Width, int32_t Height);

// The label for a selection that is not one existing file: "3 files selected" when the
// name lists at least two quoted names, else empty.
std::string SelectionText(const std::string& Name);

struct TPreviewSize {
    int32_t Width = 0;
    int32_t Height = 0;
    bool Reduced = false;
};

// The size an image is shown at in a paint box: reduced to fit, keeping its proportions
// and at least one pixel each way, when it is wider or taller than the box; otherwise its
// own size.
TPreviewSize PreviewImageSize(int32_t ImageWidth, int32_t ImageHeight, int32_t BoxWidth, int32_t BoxHeight);

// The full view's client size for an image of Width × Height once the window system gave
// it ClientWidth × ClientHeight: the side that leaves the image's proportions shrinks.
TPoint FullViewClientSize(int32_t Width, int32_t Height, int32_t ClientWidth, int32_t ClientHeight);

// Where the image goes in a client area of that size: as large as fits with its
// proportions, centred (right and bottom exclusive).
TRect FullViewImageRect(int32_t Width, int32_t Height, int32_t ClientWidth, int32_t ClientHeight);

}  // namespace vellumix
