#pragma once
// The rendered slides of a slide show around the one shown (the previous, the current and
// the next page), and the rules for moving between them: a step reuses its neighbour, a
// jump discards everything kept.
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/Bitmap.h"

namespace vellumix {

class TSlideCache {
public:
    // Renders page Index (0-based) as a slide.
    using TRenderSlide = std::function<TBitmap32(int32_t Index)>;

    // Count pages, starting on page Start (clamped into them).
    TSlideCache(int32_t Count, int32_t Start, TRenderSlide Render);

    int32_t Index() const { return FIndex; }
    int32_t Count() const { return FCount; }
    bool CanGoForward() const { return FIndex < FCount - 1; }
    bool CanGoBack() const { return FIndex > 0; }

    // The slide shown, rendered now when it is not kept.
    const TBitmap32& Current();

    // Each returns true when the slide shown changed (then the window repaints and the
    // pause before pre-rendering starts again), false when there was nowhere to go.
    bool Next();
    bool Previous();
    bool First();
    bool Last();
    // Page is the 1-based number the user answered: a neighbour is a step, any other page
    // a jump.
    bool GoToPage(int32_t Page);

    // Renders the next slide ahead of time, when there is one and it is not kept yet.
    void PrerenderNext();
    // Forgets every rendered slide, as when the window changes size.
    void Discard();

    // Which slides are kept rendered.
    bool HasPrevious() const { return FPrevious.has_value(); }
    bool HasCurrent() const { return FCurrent.has_value(); }
    bool HasNext() const { return FNext.has_value(); }

private:
    bool JumpTo(int32_t Index);

    int32_t FCount;
    int32_t FIndex;
    TRenderSlide FRender;
    std::optional<TBitmap32> FPrevious, FCurrent, FNext;
};

}  // namespace vellumix
