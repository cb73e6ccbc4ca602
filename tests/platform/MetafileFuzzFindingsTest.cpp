// Metafiles the fuzzer once broke the player with: each plays, or raises the metafile's own
// error, drawn straight and mirrored as picture objects draw them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/Bitmap.h"
#include "platform/Metafile.h"

namespace vellumix {
namespace {

// Reads each listed fuzz file whole, loads it into a fresh metafile and draws it twice onto one
// small bitmap. Only EMetafileError counts as an orderly refusal, and the outcome is compared with
// the table's Plays flag. An exception of another type passes the catch and fails the test.
std::vector<uint8_t> FuzzInput(const std::string& Name) {
    std::ifstream in(std::string(VELLUMIX_TEST_DATA) + "/fuzz/" + Name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(MetafileFuzzFindings, PlayOrRaiseTheMetafileError) {
    const struct {
        const char* Name;
        bool Plays;
    } cases[] = {
        {"emf-world-transform-beyond-int-range.emf", true},
        {"emf-line-along-the-end-of-the-range.emf", true},
        {"emf-mapping-clip-spanning-the-range.emf", true},
        {"emf-text-stretched-along-one-axis.emf", true},
        {"emf-pixel-at-the-end-of-the-range.emf", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<uint8_t> bytes = FuzzInput(c.Name);
        // A stream that could not be opened yields no bytes rather than an error, so a misplaced
        // data file is caught here.
        ASSERT_FALSE(bytes.empty());
        TBitmap32 bitmap(64, 48);
        bool played = true;
        try {
            TMetafile metafile;
            metafile.LoadFromBytes(bytes);
            metafile.Draw(bitmap.Canvas(), TRect{0, 0, 64, 48});
            // Left 60 exceeds right 4 and top 40 exceeds bottom 2, so both axes are reversed.
            metafile.Draw(bitmap.Canvas(), TRect{60, 40, 4, 2});
        } catch (const EMetafileError&) {
            played = false;
        }
        EXPECT_EQ(played, c.Plays);
    }
}

}  // namespace
}  // namespace vellumix
