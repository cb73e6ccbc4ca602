/*
 * Computes scale, offset and pixel size from the extent of the layer's objects, leaving a
 * one-pixel margin; Reduce then shrinks those results without measuring again, so Place comes
 * first.
 */
#include "editor/SelectionPicture.h"

#include <algorithm>

#include "core/MathUtils.h"
#include "platform/Graphics.h"

namespace vellumix {

void TSelectionPicture::Place(double Scale, const TFont& Font) {
    Layer.GetListExtent(Extent);
    Context.ScaleX = Context.ScaleY = Scale;
    Context.Mode = dmOutput;
    Context.Font = Font;
    // With Left 100, Right 300 and Scale 0.5, the offset is -50 + 1 = -49 and the width 100 + 2 =
    // 102.
    Context.OffsetX = RoundClamped(std::nearbyint(-double(Extent.Left) * Scale) + 1);
    Context.OffsetY = RoundClamped(std::nearbyint(-double(Extent.Top) * Scale) + 1);
    Width = RoundClamped(std::nearbyint((double(Extent.Right) - Extent.Left) * Scale) + 2);
    Height = RoundClamped(std::nearbyint((double(Extent.Bottom) - Extent.Top) * Scale) + 2);
}

void TSelectionPicture::Reduce(double Factor) {
    Context.ScaleX /= Factor;
    Context.ScaleY /= Factor;
    Context.OffsetX = RoundClamped(Context.OffsetX / Factor);
    Context.OffsetY = RoundClamped(Context.OffsetY / Factor);
    // A very thin picture still keeps one pixel.
    Width = std::max(1, RoundClamped(Width / Factor));
    Height = std::max(1, RoundClamped(Height / Factor));
}

}  // namespace vellumix
