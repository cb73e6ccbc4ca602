// An enhanced metafile written by a converter (pstoedit through libEMF) from a PostScript
// drawing plays with the geometry and colours Ghostscript renders the same drawing with.
// The converter keeps no page: it writes points as pixels of its reference device and
// frames the drawing's bounding box, so the picture is played at 96 pixels per inch
// (the bounds times 4/3) and placed on the page by two shapes.
#include "MetafileFileSupport.h"

namespace vellumix {
namespace {

const TRegion kRegions[] = {
    {"blue rectangle", RGB(0, 0, 255), {20, 20, 150, 125}, 1},
    {"red disc", RGB(255, 0, 0), {170, 15, 295, 125}, 2},
    {"black outline", RGB(0, 0, 0), {15, 15, 155, 130}, 1},
    {"green rim", RGB(0, 160, 0), {170, 15, 295, 125}, 2},
    {"yellow triangle", RGB(255, 255, 0), {300, 15, 395, 125}, 2},
    {"orange dashed line", RGB(255, 128, 0), {10, 130, 390, 145}, 2},
    {"wide purple line", RGB(128, 0, 128), {15, 160, 170, 275}, 3},  // round ends here, flat there
    // The converter spaces the letters itself, and fonts differ between the renderers.
    {"sans text", RGB(0, 0, 128), {180, 160, 300, 195}, 8},
    {"serif text", RGB(128, 0, 0), {180, 195, 300, 230}, 8},
    {"turned text", RGB(0, 128, 0), {175, 225, 245, 280}, 10},
    {"winding star", RGB(0, 191, 191), {315, 230, 380, 290}, 2},
    {"even-odd star", RGB(191, 0, 191), {250, 230, 310, 290}, 2},
};

class ConverterMetafile : public ::testing::Test {
protected:
    void SetUp() override {
        metafile_.LoadFromBytes(MetafileFileBytes("shapes.emf"));
        reference_ = ReferenceImage("shapes-reference.png");
        ASSERT_FALSE(reference_.Empty());
        const TEmfHeader& header = metafile_.EmfHeader();
        int32_t width = Round((header.Bounds.Right - header.Bounds.Left + 1) * 4 / 3.0);
        int32_t height = Round((header.Bounds.Bottom - header.Bounds.Top + 1) * 4 / 3.0);
        played_ = Render(metafile_, width, height);
        offset_ = PlacementOffset(reference_, played_, std::span(kRegions).first(2), 120);
    }

    TMetafile metafile_;
    TBitmap32 reference_, played_;
    TPoint offset_;
};

TEST_F(ConverterMetafile, DrawsEveryPartWhereGhostscriptDrawsIt) {
    // The drawing's box begins 14 points from the page's left edge and 16 from its top.
    EXPECT_NEAR(offset_.X, -19, 2);
    EXPECT_NEAR(offset_.Y, -21, 2);
    ExpectPartsWhereTheReferenceHasThem(reference_, played_, kRegions, offset_);
}

TEST_F(ConverterMetafile, FillsTheStarsByTheirRules) {
    for (int region : {10, 11}) {
        SCOPED_TRACE(kRegions[region].Name);
        TRect star = BoxIn(reference_, kRegions[region].Colour, kRegions[region].PageWindow);
        TPoint centre{(star.Left + star.Right) / 2, (star.Top + star.Bottom) / 2 + 2};
        bool filled = region == 10;
        auto near = [&](TColor c) {
            TColor want = kRegions[region].Colour;
            return std::abs(GetRValue(c) - GetRValue(want)) < 40 && std::abs(GetGValue(c) - GetGValue(want)) < 40 &&
                   std::abs(GetBValue(c) - GetBValue(want)) < 40;
        };
        EXPECT_EQ(near(reference_.Pixel(centre.X, centre.Y)), filled);
        EXPECT_EQ(near(played_.Pixel(centre.X + offset_.X, centre.Y + offset_.Y)), filled);
    }
}

TEST_F(ConverterMetafile, DrawsTheWideDashedPenSolidAsTheScreenDoes) {
    // The converter asks for a dashed pen two units wide, which the screen draws solid.
    TRect theirs = BoxIn(reference_, RGB(255, 128, 0), kRegions[5].PageWindow);
    TRect ours = BoxIn(played_, RGB(255, 128, 0), Shifted(kRegions[5].PageWindow, offset_));
    EXPECT_GT(OrangeRuns(reference_, (theirs.Top + theirs.Bottom) / 2), 20);
    EXPECT_EQ(OrangeRuns(played_, (ours.Top + ours.Bottom) / 2), 1);
}

TEST_F(ConverterMetafile, TurnsTheTurnedText) {
    TRect box = BoxIn(played_, RGB(0, 128, 0), Shifted(kRegions[9].PageWindow, offset_));
    // Thirty degrees up: the word rises by about half its length.
    EXPECT_GT(box.Height(), box.Width() * 4 / 10);
}

}  // namespace
}  // namespace vellumix
