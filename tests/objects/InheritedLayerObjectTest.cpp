/*
 * Checks an object that shows a layer of another page, found by a page offset and a zero-based
 * layer index. The name, clone and record tests work on the object alone. The drawing tests share
 * a fixture with a two-page document and a red square, draw the object and count pixels on the
 * screen and in the hit map. The context has to carry both the document and the index of the page
 * being drawn, because the offset is resolved against them during the draw.
 */
#include <gtest/gtest.h>

#include "PictureTestSupport.h"
#include "model/Document.h"
#include "objects/BitmapObject.h"
#include "objects/InheritedLayerObject.h"

namespace vellumix {
namespace {

using namespace test;

// The name counts layers from 1 and LayerIndex from 0, so {-12, 2} gives "Page p-12 layer 3". An
// offset of 0 adds no number after the "p".
struct NameCase {
    int32_t PageOffset;
    int32_t LayerIndex;
    const char* Name;
};

class InheritedLayerNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(InheritedLayerNameTest, NamesTheReference) {
    const TInheritedLayerObject object(GetParam().PageOffset, nullptr, GetParam().LayerIndex);
    EXPECT_EQ(object.Name, GetParam().Name);
    // Without a page there is no size to take, so the box stays empty.
    EXPECT_EQ(object.Bounds, TRect{});
}

INSTANTIATE_TEST_SUITE_P(Offsets, InheritedLayerNameTest,
                         ::testing::Values(NameCase{1, 1, "Page p+1 layer 2"}, NameCase{-1, 0, "Page p-1 layer 1"},
                                           NameCase{0, 0, "Page p layer 1"}, NameCase{-12, 2, "Page p-12 layer 3"}));

// Name, Bounds and LinkPoints are all changed before cloning, so that a copied value can be told
// from a rebuilt one: the clone keeps the new Bounds, builds its name again from offset and index,
// and drops the link points.
TEST(InheritedLayerObjectTest, TakesThePageSizeAndClonesWithoutLinkPoints) {
    TDiagramPage page;
    page.InitPage(nullptr);
    TInheritedLayerObject object(2, &page, 0);
    EXPECT_EQ(object.Bounds, (TRect{0, 0, DefaultPageWidth, DefaultPageHeight}));
    object.Name = "renamed";
    object.Bounds = TRect{1, 2, 3, 4};
    object.LinkPoints = {{0.5, 0.5}};
    const auto copy = object.Clone();
    const auto& clone = static_cast<const TInheritedLayerObject&>(*copy);
    EXPECT_EQ(clone.Name, "Page p+2 layer 1");
    EXPECT_EQ(clone.Bounds, object.Bounds);
    EXPECT_EQ(clone.PageOffset, 2);
    EXPECT_EQ(clone.LayerIndex, 0);
    EXPECT_TRUE(clone.LinkPoints.empty());
}

// The two reference numbers come last in the record, offset before layer index. Comparing the
// bytes written after loading covers every stored field at once, Bounds and link points included.
TEST(InheritedLayerObjectTest, RecordHoldsTheReference) {
    TInheritedLayerObject object(-3, nullptr, 1);
    object.Bounds = TRect{1, 2, 3, 4};
    object.LinkPoints = {{0, 1}};
    const std::string record =
        BaseRecordBytes("Page p-3 layer 2", object.Bounds) + LinkPointBytes(object.LinkPoints) + Int32sBytes({-3, 1});
    EXPECT_EQ(RecordOf(object), record);
    TInheritedLayerObject read;
    EXPECT_EQ(LoadRecord(read, record), 0);
    EXPECT_EQ(RecordOf(read), record);
}

// Two pages of 100 × 100 pixels at the context's scale; page 1's first layer holds a red
// square in its top-left quarter.
class InheritedLayerDrawingTest : public DrawingFixture {
protected:
    // Pages of 10000 units at 0.01 pixels per unit take 100 pixels of the 120-pixel screen, which
    // leaves a margin where stray drawing would show.
    InheritedLayerDrawingTest() {
        for (int i = 0; i < 2; ++i) {
            auto* page = new TDiagramPage;
            page->InitPage(nullptr);
            page->Width = page->Height = 10000;
            document.Add(page);
        }
        auto* square = new TBitmapObject;
        square->SetProperty(piFillColor, clRed);
        square->Bounds = TRect{0, 0, 5000, 5000};
        Layer(0).Add(square);
        context.Container = &document;
    }

    TDiagramLayer& Layer(int32_t Page) { return *(*document[Page])[0]; }

    // Draws the page's first layer as the editor draws its active layer.
    void DrawLayer(int32_t Page) {
        context.PageIndex = Page;
        context.Mode = dmEdit;
        Layer(Page).DrawObjects(screen.Canvas(), context);
    }

    TDiagramContainer document;
};

// The box is 5000 units wide for a page of 10000, so the 50-pixel square shrinks to 25 pixels. It
// runs from 20 to 45 with the last pixel included, hence 26 on a side.
TEST_F(InheritedLayerDrawingTest, ShowsTheReferencedLayerScaledIntoTheBoxWithoutHitColours) {
    auto* object = new TInheritedLayerObject(-1, document[0], 0);
    object->Bounds = TRect{2000, 2000, 7000, 7000};
    Layer(1).Add(object);
    DrawLayer(1);
    // Half size, from (20, 20).
    EXPECT_EQ(BoundsOfAllBut(screen, clWhite), (TRect{20, 20, 46, 46}));
    EXPECT_EQ(CountOf(screen, clRed), 26 * 26);
    EXPECT_EQ(CountOf(hitMap, HitMapBlank), 120 * 120);
    EXPECT_FALSE(object->Drawing);
}

TEST_F(InheritedLayerDrawingTest, MapsWidthAndHeightEachByItsOwnScale) {
    // A page twice as wide as high shown in a box of other proportions, on a device whose
    // pixels are not square.
    document[0]->Height = 5000;
    // Across, 5000 units come to 40 pixels, and down, 3000 units come to 27; with the last pixel
    // included that makes 41 × 28.
    Layer(0)[0]->Bounds = TRect{0, 0, 5000, 3000};
    context.ScaleY = 0.015;
    auto* object = new TInheritedLayerObject(-1, nullptr, 0);
    object->Bounds = TRect{2000, 1000, 10000, 4000};
    Layer(1).Add(object);
    DrawLayer(1);
    // Offset (20, 15); 0.01 × 8000 / 10000 pixels per unit across, 0.015 × 3000 / 5000 down.
    EXPECT_EQ(BoundsOfAllBut(screen, clWhite), (TRect{20, 15, 61, 43}));
    EXPECT_EQ(CountOf(screen, clRed), 41 * 28);
}

TEST_F(InheritedLayerDrawingTest, APageOrLayerThatDoesNotExistDrawsNothing) {
    // In turn: a page before the first, a page after the last, a layer after the page's only one,
    // and a negative layer index.
    for (const auto& [offset, layer] : {std::pair{-1, 0}, std::pair{2, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
        SCOPED_TRACE(testing::Message() << offset << " " << layer);
        auto* object = new TInheritedLayerObject(offset, document[0], layer);
        // Clearing removes the red square and the object of the previous round, so any ink left
        // could only come from this reference.
        Layer(0).Clear();
        Layer(0).Add(object);
        screen.Fill(clWhite);
        DrawLayer(0);
        EXPECT_EQ(CountOf(screen, clWhite), 120 * 120);
        EXPECT_EQ(CountOf(hitMap, HitMapBlank), 120 * 120);
    }
}

TEST_F(InheritedLayerDrawingTest, ALayerThatShowsItselfDrawsItsOtherObjectsOnce) {
    auto* object = new TInheritedLayerObject(0, document[0], 0);
    object->Bounds = TRect{6000, 6000, 10000, 10000};
    Layer(0).Add(object);
    DrawLayer(0);
    // The square itself, and once more at 2/5 size in the box; no third copy inside that.
    EXPECT_EQ(BoundsOf(screen, clRed), (TRect{0, 0, 81, 81}));
    EXPECT_EQ(CountOf(screen, clRed), 51 * 51 + 21 * 21);
    // A third copy would start at 60 + 0.4 × 60 = 84 and be 8 pixels wide, so this pixel would be
    // red.
    EXPECT_EQ(screen.Pixel(86, 86), clWhite);
    // Only the square is hittable.
    EXPECT_EQ(BoundsOf(hitMap, 0), (TRect{0, 0, 51, 51}));
    EXPECT_EQ(CountOf(hitMap, 1), 0);
    EXPECT_FALSE(object->Drawing);
}

// The link point at the middle of the box lies at pixel 75, and its mark reaches two pixels to
// each side, 73 to 77.
TEST_F(InheritedLayerDrawingTest, WithoutADocumentOnlyTheLinkPointMarksAreDrawn) {
    auto* object = new TInheritedLayerObject(0, document[0], 0);
    object->Bounds = TRect{5000, 5000, 10000, 10000};
    object->LinkPoints = {{0.5, 0.5}};
    context.Container = nullptr;
    context.Mode = dmEdit;
    object->Draw(screen.Canvas(), context, 3);
    EXPECT_EQ(BoundsOfAllBut(screen, clWhite), (TRect{73, 73, 78, 78}));
    // The object was never added to a layer, so the test has to free it.
    delete object;
}

}  // namespace
}  // namespace vellumix
