// The screen resolution: 96 without a display, VELLUMIX_DPI overrides it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Graphics.h"
#include "platform/Screen.h"

namespace vellumix {
namespace {

class ScreenTest : public ::testing::Test {
protected:
    // The environment belongs to the whole process, so a value left behind would reach later
    // tests.
    void TearDown() override { unsetenv("VELLUMIX_DPI"); }
};

TEST_F(ScreenTest, OffscreenIsNinetySixPixelsPerInch) {
    unsetenv("VELLUMIX_DPI");
    EXPECT_EQ(ScreenPixelsPerInch(), 96);
    EXPECT_EQ(ScreenPixelsPerInchY(), 96);
}

TEST_F(ScreenTest, EnvironmentOverridesAndBadValuesAreIgnored) {
    struct Case {
        const char* value;
        int32_t dpi;
    };
    // A value counts only if all of it is a positive number; "72dpi" is ignored, not read as 72.
    for (const Case& c : {Case{"120", 120}, Case{"300", 300}, Case{"0", 96}, Case{"-5", 96}, Case{"abc", 96},
                          Case{"72dpi", 96}, Case{"", 96}}) {
        setenv("VELLUMIX_DPI", c.value, 1);
        EXPECT_EQ(ScreenPixelsPerInchX(), c.dpi) << c.value;
        EXPECT_EQ(ScreenPixelsPerInchY(), c.dpi) << c.value;
    }
}

TEST_F(ScreenTest, FontSizeInPointsFollowsTheScreenResolution) {
    TFont font;
    font.SetSize(10);
    // 10 * 96 / 72 = 13.33 rounds to 13, negative for character height. Back, 13 * 72 / 96 = 9.75
    // rounds to 10.
    EXPECT_EQ(font.Height, -13);
    EXPECT_EQ(font.Size(), 10);
    font.Height = -16;
    EXPECT_EQ(font.Size(), 12);
    // Takes effect at once: 10 * 120 / 72 = 16.67 gives 17.
    setenv("VELLUMIX_DPI", "120", 1);
    font.SetSize(10);
    EXPECT_EQ(font.Height, -17);
    EXPECT_EQ(font.Size(), 10);
}

}  // namespace
}  // namespace vellumix
