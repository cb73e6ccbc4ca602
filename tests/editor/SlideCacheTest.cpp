// The slides kept around the one shown: steps hand the neighbours on, jumps discard them.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "editor/SlideCache.h"

namespace vellumix {
namespace {

// A cache over Count pages whose slides tell their page by their width (page + 1 pixels),
// recording every page rendered.
struct TSlides {
    std::vector<int32_t> Rendered;
    std::unique_ptr<TSlideCache> Cache;

    TSlides(int32_t Count, int32_t Start)
        : Cache(std::make_unique<TSlideCache>(Count, Start, [this](int32_t Index) {
              Rendered.push_back(Index);
              return TBitmap32(Index + 1, 1);
          })) {}

    // Shown on Start with the previous, current and next slides rendered, as after a step
    // forward and the pause that renders ahead.
    static std::unique_ptr<TSlides> Settled(int32_t Count, int32_t Start) {
        auto slides = std::make_unique<TSlides>(Count, Start > 0 ? Start - 1 : 0);
        slides->Cache->Current();
        slides->Cache->PrerenderNext();
        if (Start > 0) {
            slides->Cache->Next();
            slides->Cache->PrerenderNext();
        }
        slides->Rendered.clear();
        return slides;
    }
    // The page the current slide shows.
    int32_t Shown() { return Cache->Current().Width() - 1; }
};

TEST(SlideCache, StepsHandTheRenderedNeighboursOnAndRenderOnlyWhatIsMissing) {
    TSlides slides(5, 2);
    EXPECT_EQ(slides.Shown(), 2);
    slides.Cache->PrerenderNext();
    slides.Cache->PrerenderNext();  // kept: not rendered twice
    EXPECT_EQ(slides.Rendered, (std::vector<int32_t>{2, 3}));

    ASSERT_TRUE(slides.Cache->Next());
    EXPECT_EQ(slides.Cache->Index(), 3);
    EXPECT_EQ(slides.Shown(), 3);
    EXPECT_TRUE(slides.Cache->HasPrevious());
    EXPECT_FALSE(slides.Cache->HasNext());

    ASSERT_TRUE(slides.Cache->Previous());
    EXPECT_EQ(slides.Shown(), 2);
    EXPECT_TRUE(slides.Cache->HasNext());
    EXPECT_FALSE(slides.Cache->HasPrevious());
    EXPECT_EQ(slides.Rendered, (std::vector<int32_t>{2, 3}));

    // Nothing kept before page 2: the step back renders page 1 when it is shown.
    ASSERT_TRUE(slides.Cache->Previous());
    EXPECT_FALSE(slides.Cache->HasCurrent());
    EXPECT_EQ(slides.Shown(), 1);
    EXPECT_EQ(slides.Rendered, (std::vector<int32_t>{2, 3, 1}));
}

TEST(SlideCache, FirstLastAndGoToPageStepToANeighbourAndJumpElsewhere) {
    enum TOp { Next, Previous, First, Last, GoTo };
    const struct {
        int32_t Count, Start;
        TOp Op;
        int32_t Page;  // for GoTo, as the user typed it
        bool Moved;
        int32_t Index;
        bool Previous, Current, Next;  // kept afterwards
    } cases[] = {
        {6, 0, First, 0, false, 0, false, true, true},
        {6, 1, First, 0, true, 0, false, true, true},  // a step back keeps what it had
        {6, 3, First, 0, true, 0, false, false, false},
        {6, 5, Last, 0, false, 5, true, true, false},
        {6, 4, Last, 0, true, 5, true, true, false},
        {6, 2, Last, 0, true, 5, false, false, false},
        {6, 3, GoTo, 3, true, 2, false, true, true},   // the slide before
        {6, 3, GoTo, 5, true, 4, true, true, false},   // the slide after
        {6, 3, GoTo, 4, false, 3, true, true, true},   // the slide shown
        {6, 3, GoTo, 1, true, 0, false, false, false},
        {6, 3, GoTo, 6, true, 5, false, false, false},
        {6, 3, GoTo, 7, false, 3, true, true, true},
        {6, 0, Previous, 0, false, 0, false, true, true},
        {6, 5, Next, 0, false, 5, true, true, false},
        {1, 0, Next, 0, false, 0, false, true, false},
        {1, 0, Previous, 0, false, 0, false, true, false},
        {1, 0, First, 0, false, 0, false, true, false},
        {1, 0, Last, 0, false, 0, false, true, false},
        {1, 0, GoTo, 1, false, 0, false, true, false},
    };
    for (const auto& c : cases) {
        auto slides = TSlides::Settled(c.Count, c.Start);
        TSlideCache& cache = *slides->Cache;
        bool moved = false;
        switch (c.Op) {
        case Next: moved = cache.Next(); break;
        case Previous: moved = cache.Previous(); break;
        case First: moved = cache.First(); break;
        case Last: moved = cache.Last(); break;
        case GoTo: moved = cache.GoToPage(c.Page); break;
        }
        const std::string label = "op " + std::to_string(c.Op) + " from " + std::to_string(c.Start) + " of " +
                                  std::to_string(c.Count) + " page " + std::to_string(c.Page);
        EXPECT_EQ(moved, c.Moved) << label;
        EXPECT_EQ(cache.Index(), c.Index) << label;
        EXPECT_EQ(cache.HasPrevious(), c.Previous) << label;
        EXPECT_EQ(cache.HasCurrent(), c.Current) << label;
        EXPECT_EQ(cache.HasNext(), c.Next) << label;
        EXPECT_EQ(slides->Shown(), c.Index) << label;
        EXPECT_EQ(slides->Rendered.size(), c.Current ? 0u : 1u) << label;
    }
}

TEST(SlideCache, TheStartIsKeptWithinThePagesAndAnEmptyShowGoesNowhere) {
    EXPECT_EQ(TSlides(3, 7).Cache->Index(), 2);
    EXPECT_EQ(TSlides(3, -1).Cache->Index(), 0);
    TSlides empty(0, 0);
    EXPECT_FALSE(empty.Cache->Next());
    EXPECT_FALSE(empty.Cache->Last());
    EXPECT_FALSE(empty.Cache->GoToPage(1));
    empty.Cache->PrerenderNext();
    EXPECT_TRUE(empty.Rendered.empty());
}

}  // namespace
}  // namespace vellumix
