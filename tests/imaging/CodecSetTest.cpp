/*
 * Checks that a TCodecSet works with codecs of its own, apart from the ones PNGLoader() and
 * ICOLoader() share across the program. The tests change a shared codec, load a file through a set
 * and compare the two sides. Settings reach the set when it is constructed, so the order of
 * changing, constructing and restoring matters.
 */
#include <gtest/gtest.h>

#include "imaging/CodecSet.h"
#include "imaging/ICOLoader.h"
#include "imaging/PNGLoader.h"

namespace vellumix {
namespace {

const std::string PngSuite = std::string(VELLUMIX_TEST_DATA) + "/pngsuite/png/";

// What one file leaves in a codec stays in that codec: a set's PNG codec carries the
// gamma of the file it read, the program's codec keeps its own.
TEST(CodecSet, StateOfAFileReadThroughTheSetStaysInTheSetsCodec) {
    TPNGLoader& shared = PNGLoader();
    const double sharedGamma = shared.Gamma;
    // A value unlike the file's 0.35, so a write to the wrong codec would show.
    shared.Gamma = 0.77;
    TCodecSet codecs;
    TLinearBitmap bitmap;
    TBitmapLoader& used = codecs.LoadFromFile(PngSuite + "g03n2c08.png", bitmap);
    EXPECT_TRUE(bitmap.Present);
    EXPECT_EQ(bitmap.Width, 32);
    // Must hold before the static_cast below, which does not check the type.
    ASSERT_NE(dynamic_cast<TPNGLoader*>(&used), nullptr);
    EXPECT_NE(&used, &shared);
    EXPECT_DOUBLE_EQ(static_cast<TPNGLoader&>(used).Gamma, 0.35);
    EXPECT_DOUBLE_EQ(shared.Gamma, 0.77);
    shared.Gamma = sharedGamma;
}

TEST(CodecSet, IconsAreReadWithoutAskingOnTheProgramsTransparentColour) {
    struct TCountingSelector : TIconSelector {
        int Asked = 0;
        bool Select(const TIconList&, int&, uint32_t&) override {
            ++Asked;
            return false;
        }
    } selector;
    TICOLoader& shared = ICOLoader();
    const uint32_t sharedColor = shared.TransparentColor;
    shared.TransparentColor = 0x00FF00;
    shared.Silent = false;
    shared.Selector = &selector;
    // Constructed while the shared colour is green; the restoring below comes before the load, so
    // green can only have come from a copy taken here.
    TCodecSet codecs;
    shared.Silent = true;
    // The selector is a local object, so the shared codec must not keep its address past this
    // test.
    shared.Selector = nullptr;
    shared.TransparentColor = sharedColor;

    TLinearBitmap bitmap;
    codecs.LoadFromFile(std::string(VELLUMIX_TEST_DATA) + "/codecs/bugcatcher.ico", bitmap);
    EXPECT_TRUE(bitmap.Present);
    EXPECT_EQ(selector.Asked, 0);
    const TICOLoader* own = nullptr;
    // Finds the set's icon codec by type among its loaders.
    for (int i = 0; i < codecs.Loaders().Count(); ++i)
        if (auto* icons = dynamic_cast<const TICOLoader*>(codecs.Loaders()[i])) own = icons;
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, &shared);
    EXPECT_EQ(own->TransparentColor, 0x00FF00u);
}

TEST(CodecSet, UnknownExtensionsFailAsInTheProgramsRegistry) {
    TCodecSet codecs;
    TLinearBitmap bitmap;
    // The path does not exist either, so this exception type shows that the extension is judged
    // before a missing file is reported.
    EXPECT_THROW(codecs.LoadFromFile("/nonexistent/picture.xyz", bitmap), EUnsupportedFileFormat);
}

}  // namespace
}  // namespace vellumix
