// An enhanced metafile written by a converter (pstoedit through libEMF) from a PostScript
// drawing plays with the geometry and colours Ghostscript renders the same drawing with.
// The converter keeps no page: it writes points as pixels of its reference device and
// frames the drawing's bounding box, so the picture is played at 96 pixels per inch
// (the bounds times 4/3) and placed on the page by two shapes.
#include "MetafileFileSupport.h"

namespace vellumix {
namespace {

const TRegion Regions[] = {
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
        FMetafile.LoadFromBytes(MetafileFileBytes("shapes.emf"));
        FReference = ReferenceImage("shapes-reference.png");
        ASSERT_FALSE(FReference.Empty());
        const TEmfHeader& header = FMetafile.EmfHeader();
        int32_t width = Round((header.Bounds.Right - header.Bounds.Left + 1) * 4 / 3.0);
        int32_t height = Round((header.Bounds.Bottom - header.Bounds.Top + 1) * 4 / 3.0);
        FPlayed = Render(FMetafile, width, height);
        FOffset = PlacementOffset(FReference, FPlayed, std::span(Regions).first(2), 120);
    }

    TMetafile FMetafile;
    TBitmap32 FReference, FPlayed;
    TPoint FOffset;
};

TEST_F(ConverterMetafile, DrawsEveryPartWhereGhostscriptDrawsIt) {
    // The drawing's box begins 14 points from the page's left edge and 16 from its top.
    EXPECT_NEAR(FOffset.X, -19, 2);
    EXPECT_NEAR(FOffset.Y, -21, 2);
    ExpectPartsWhereTheReferenceHasThem(FReference, FPlayed, Regions, FOffset);
}

TEST_F(ConverterMetafile, FillsTheStarsByTheirRules) {
    for (int region : {10, 11}) {
        SCOPED_TRACE(Regions[region].Name);
        TRect star = BoxIn(FReference, Regions[region].Colour, Regions[region].PageWindow);
        TPoint centre{(star.Left + star.Right) / 2, (star.Top + star.Bottom) / 2 + 2};
        bool filled = region == 10;
        auto near = [&](TColor C) {
            TColor want = Regions[region].Colour;
            return std::abs(GetRValue(C) - GetRValue(want)) < 40 && std::abs(GetGValue(C) - GetGValue(want)) < 40 &&
                   std::abs(GetBValue(C) - GetBValue(want)) < 40;
        };
        EXPECT_EQ(near(FReference.Pixel(centre.X, centre.Y)), filled);
        EXPECT_EQ(near(FPlayed.Pixel(centre.X + FOffset.X, centre.Y + FOffset.Y)), filled);
    }
}

TEST_F(ConverterMetafile, DrawsTheWideDashedPenSolidAsTheScreenDoes) {
    // The converter asks for a dashed pen two units wide, which the screen draws solid.
    TRect theirs = BoxIn(FReference, RGB(255, 128, 0), Regions[5].PageWindow);
    TRect ours = BoxIn(FPlayed, RGB(255, 128, 0), Shifted(Regions[5].PageWindow, FOffset));
    EXPECT_GT(OrangeRuns(FReference, (theirs.Top + theirs.Bottom) / 2), 20);
    EXPECT_EQ(OrangeRuns(FPlayed, (ours.Top + ours.Bottom) / 2), 1);
}

TEST_F(ConverterMetafile, TurnsTheTurnedText) {
    TRect box = BoxIn(FPlayed, RGB(0, 128, 0), Shifted(Regions[9].PageWindow, FOffset));
    // Thirty degrees up: the word rises by about half its length.
    EXPECT_GT(box.Height(), box.Width() * 4 / 10);
}

}  // namespace
}  // namespace vellumix
