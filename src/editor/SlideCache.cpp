/*
 * Holds up to three rendered slides around an index and shifts them on a single step, so going
 * back and forth needs no new rendering. Missing slides are rendered when Current or PrerenderNext
 * asks for them.
 */
#include "editor/SlideCache.h"

#include <algorithm>
#include <utility>

namespace vellumix {

TSlideCache::TSlideCache(int32_t Count, int32_t Start, TRenderSlide Render)
    : FCount(std::max(Count, 0)), FIndex(std::clamp(Start, 0, std::max(Count - 1, 0))), FRender(std::move(Render)) {}

const TBitmap32& TSlideCache::Current() {
    if (!FCurrent) FCurrent = FRender(FIndex);
    return *FCurrent;
}

bool TSlideCache::Next() {
    if (!CanGoForward()) return false;
    FPrevious = std::move(FCurrent);
    FCurrent = std::move(FNext);
    // A moved-from optional still counts as filled; without the reset, PrerenderNext would take
    // the emptied bitmap for a finished slide.
    FNext.reset();
    ++FIndex;
    return true;
}

bool TSlideCache::Previous() {
    if (!CanGoBack()) return false;
    FNext = std::move(FCurrent);
    FCurrent = std::move(FPrevious);
    FPrevious.reset();
    --FIndex;
    return true;
}

bool TSlideCache::First() {
    if (FIndex == 1) return Previous();
    return FIndex > 1 && JumpTo(0);
}

bool TSlideCache::Last() {
    if (FIndex == FCount - 2) return Next();
    return FIndex < FCount - 2 && JumpTo(FCount - 1);
}

bool TSlideCache::GoToPage(int32_t Page) {
    // Page counts from 1 and FIndex from 0: at index 3, page 3 is the previous slide, page 5 the
    // next, and page 4 is already shown.
    if (Page == FIndex) return Previous();
    if (Page == FIndex + 2) return Next();
    if (Page == FIndex + 1 || Page < 1 || Page > FCount) return false;
    return JumpTo(Page - 1);
}

void TSlideCache::PrerenderNext() {
    if (!FNext && CanGoForward()) FNext = FRender(FIndex + 1);
}

void TSlideCache::Discard() {
    FPrevious.reset();
    FCurrent.reset();
    FNext.reset();
}

bool TSlideCache::JumpTo(int32_t Index) {
    FIndex = Index;
    Discard();
    return true;
}

}  // namespace vellumix
