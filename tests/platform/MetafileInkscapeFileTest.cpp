// A placeable Windows metafile written by Inkscape, whose header counts the placeable header
// in the metafile's size, opens and plays with the geometry and colours of the PNG Inkscape
// drew from the same drawing.
#include "MetafileFileSupport.h"

namespace vellumix {
namespace {

const TRegion InkscapeRegions[] = {
    {"blue rectangle", RGB(0, 0, 255), {10, 10, 150, 110}, 1},
    {"red ellipse", RGB(255, 0, 0), {150, 10, 290, 110}, 2},
    {"yellow triangle", RGB(255, 255, 0), {290, 10, 398, 118}, 3},
    {"green rectangle", RGB(0, 160, 0), {30, 150, 190, 280}, 2},
    {"purple frame", RGB(128, 0, 128), {30, 150, 190, 280}, 2},
    {"orange line", RGB(255, 128, 0), {210, 170, 395, 295}, 2},
};

TEST(InkscapeMetafile, OpensAlthoughItsSizeCountsThePlaceableHeader) {
    const std::vector<uint8_t> bytes = MetafileFileBytes("inkscape-shapes.wmf");
    ASSERT_GT(bytes.size(), 40u);
    // The file as Inkscape writes it: the size in the metafile header covers the whole file.
    const uint32_t sizeWords = bytes[28] | bytes[29] << 8 | bytes[30] << 16 | uint32_t(bytes[31]) << 24;
    ASSERT_EQ(sizeWords * 2, bytes.size());

    TMetafile metafile;
    metafile.LoadFromBytes(bytes);
    EXPECT_FALSE(metafile.Enhanced);
    // The drawing's page is 400 x 300 pixels at 96 per inch.
    EXPECT_NEAR(metafile.Width(), 400, 1);
    EXPECT_NEAR(metafile.Height(), 300, 1);
    EXPECT_EQ(metafile.SaveToBytes(), bytes);
}

TEST(InkscapeMetafile, DrawsEveryPartWhereInkscapeDrawsIt) {
    TMetafile metafile;
    metafile.LoadFromBytes(MetafileFileBytes("inkscape-shapes.wmf"));
    const TBitmap32 reference = ReferenceImage("inkscape-shapes-reference.png");
    ASSERT_EQ(reference.Width(), 400);
    const TBitmap32 played = Render(metafile, metafile.Width(), metafile.Height());
    // Both pictures show the whole page.
    ExpectPartsWhereTheReferenceHasThem(reference, played, InkscapeRegions, {0, 0});
}

}  // namespace
}  // namespace vellumix
