// Metafiles written by another program (LibreOffice Draw) play with the geometry and
// colours of the PNG that program exported from the same drawing. Fonts differ between
// renderers, so regions are compared by their bounding boxes, not pixel by pixel.
#include "MetafileFileSupport.h"

namespace vellumix {
namespace {

const TRegion Regions[] = {
    {"blue rectangle", RGB(0, 0, 255), {10, 10, 140, 95}, 1},
    {"red ellipse", RGB(255, 0, 0), {140, 10, 285, 110}, 2},
    {"green ellipse outline", RGB(0, 160, 0), {140, 10, 285, 110}, 2},
    {"yellow triangle", RGB(255, 255, 0), {285, 5, 395, 110}, 3},  // a sharp, smoothed tip
    {"orange dashed line", RGB(255, 128, 0), {5, 115, 395, 145}, 2},
    {"wide purple line", RGB(128, 0, 128), {5, 155, 200, 265}, 2},
    {"sans text", RGB(0, 0, 128), {195, 145, 395, 190}, 4},
    {"mono text", RGB(128, 0, 0), {195, 195, 395, 230}, 4},
    {"rotated text", RGB(0, 128, 0), {15, 225, 150, 300}, 5},
    // Both programs smooth the enlarged image: its inner edges blur over a few pixels.
    {"image, green quarter", RGB(0, 160, 0), {290, 222, 395, 300}, 3},
    {"image, blue quarter", RGB(0, 0, 255), {290, 222, 395, 300}, 3},
};

class LibreOfficeMetafile : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        FMetafile.LoadFromBytes(MetafileFileBytes(GetParam()));
        FReference = ReferenceImage("drawing-reference.png");
        ASSERT_FALSE(FReference.Empty());
        FPlayed = Render(FMetafile, FMetafile.Width(), FMetafile.Height());
        // The metafile holds the drawing's bounding box, the PNG the whole page.
        FOffset = PlacementOffset(FReference, FPlayed, std::span(Regions).first(2), 120);
    }

    TMetafile FMetafile;
    TBitmap32 FReference, FPlayed;
    TPoint FOffset;
};

TEST_P(LibreOfficeMetafile, HasTheSizeOfTheDrawing) {
    // The drawing spans about 98.6 x 72.1 mm: 372 x 272 pixels at 96 per inch.
    EXPECT_NEAR(FMetafile.MMWidth(), 9856, 2);
    EXPECT_NEAR(FMetafile.MMHeight(), 7210, 2);
    EXPECT_NEAR(FMetafile.Width(), 372, 1);
    EXPECT_NEAR(FMetafile.Height(), 272, 1);
}

TEST_P(LibreOfficeMetafile, DrawsEveryPartWhereTheProgramDrawsIt) {
    // The drawing's box begins about 15 pixels into the page.
    EXPECT_NEAR(FOffset.X, -15, 2);
    EXPECT_NEAR(FOffset.Y, -15, 2);
    // The picture ends at the drawing's bounding box, which cuts the image's last rows.
    ExpectPartsWhereTheReferenceHasThem(FReference, FPlayed, Regions, FOffset);
}

TEST_P(LibreOfficeMetafile, DashesTheDashedLineAsTheProgramDoes) {
    TRect line = BoxIn(FReference, RGB(255, 128, 0), Regions[4].PageWindow);
    int32_t y = (line.Top + line.Bottom) / 2;
    int32_t theirs = OrangeRuns(FReference, y);
    EXPECT_GT(theirs, 15);
    EXPECT_NEAR(OrangeRuns(FPlayed, y + FOffset.Y), theirs, 1);
}

TEST_P(LibreOfficeMetafile, TurnsTheRotatedText) {
    TRect box = BoxIn(FPlayed, RGB(0, 128, 0), Shifted(Regions[8].PageWindow, FOffset));
    // Thirty degrees up: the words rise by about half their length.
    EXPECT_GT(box.Height(), box.Width() * 4 / 10);
}

TEST_P(LibreOfficeMetafile, IsWrittenBackUnchanged) {
    std::vector<uint8_t> bytes = MetafileFileBytes(GetParam());
    EXPECT_EQ(FMetafile.SaveToBytes(), bytes);
}

INSTANTIATE_TEST_SUITE_P(Metafile, LibreOfficeMetafile, ::testing::Values("drawing.emf", "drawing.wmf"),
                         [](const auto& Info) { return std::string(Info.param).substr(8); });

}  // namespace
}  // namespace vellumix
