/*
 * Checks string helpers for escaping, trimming, replacing, case folding and comparing against
 * fixed expected results, including empty input and bytes above ASCII. Where a test walks a table,
 * its checks are non-fatal, so a failing row is reported with its input and the later rows still
 * run. The tests share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include "core/StringUtils.h"

namespace vellumix {
namespace {

struct Conversion {
    std::string Input;
    std::string Expected;
};

TEST(StringUtils, EscapeAmpersandsDoublesEachAmpersand) {
    const Conversion cases[] = {{"a&&b", "a&&&&b"}, {"&", "&&"}, {"", ""}, {"no ampersand", "no ampersand"}, {"&x&", "&&x&&"}};
    for (const auto& c : cases) EXPECT_EQ(EscapeAmpersands(c.Input), c.Expected) << c.Input;
}

TEST(StringUtils, StripEllipsisRemovesOnlyATrailingEllipsis) {
    // Exactly three dots come off, and only once: "Open...." keeps its first dot, while two dots
    // are left alone.
    const Conversion cases[] = {
        {"Save...", "Save"}, {"Save", "Save"}, {"...", ""}, {"Save..", "Save.."}, {"...Save", "...Save"}, {"Open....", "Open."},
    };
    for (const auto& c : cases) EXPECT_EQ(StripEllipsis(c.Input), c.Expected) << c.Input;
}

TEST(StringUtils, TrimmingRemovesBlanksOnly) {
    struct Case {
        std::string Input, Right, Left, Both;
    };
    // A tab is not a blank here and also stops the trimming: "\ta\t " loses only its last space.
    const Case cases[] = {
        {"  a b  ", "  a b", "a b  ", "a b"},
        {"\ta\t ", "\ta\t", "\ta\t ", "\ta\t"},
        {"   ", "", "", ""},
        {"", "", "", ""},
        {"x", "x", "x", "x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TrimRightSpaces(c.Input), c.Right) << '"' << c.Input << '"';
        EXPECT_EQ(TrimLeftSpaces(c.Input), c.Left) << '"' << c.Input << '"';
        EXPECT_EQ(TrimSpaces(c.Input), c.Both) << '"' << c.Input << '"';
    }
}

TEST(StringUtils, ReplaceCharChangesEveryOccurrenceInPlace) {
    std::string s = "a/b/c/";
    ReplaceChar(s, '/', '\\');
    EXPECT_EQ(s, "a\\b\\c\\");
    ReplaceChar(s, 'z', 'y');
    EXPECT_EQ(s, "a\\b\\c\\");
}

TEST(StringUtils, EndsWithTakesTheTailFirst) {
    EXPECT_TRUE(EndsWith(".vlm", "drawing.vlm"));
    // A tail longer than the text gives false.
    EXPECT_FALSE(EndsWith("drawing.vlm", ".vlm"));
    EXPECT_FALSE(EndsWith(".VLM", "drawing.vlm"));
    EXPECT_TRUE(EndsWith("", "x"));
    EXPECT_TRUE(EndsWith("same", "same"));
}

TEST(StringUtils, CaseFoldingCoversWindows1252Letters) {
    // ASCII, Latin-1 accented letters, and the pairs placed in 0x80..0x9F.
    EXPECT_EQ(UpperCase("abc xyz \xE9t\xE9 \x9A\x9C\x9E\xFF"), "ABC XYZ \xC9T\xC9 \x8A\x8C\x8E\x9F");
    // The distance between partners varies: E9 and C9 differ by 0x20, 9A and 8A by 0x10, so one
    // fixed offset cannot fold them all.
    EXPECT_EQ(LowerCase("ABC XYZ \xC9T\xC9 \x8A\x8C\x8E\x9F"), "abc xyz \xE9t\xE9 \x9A\x9C\x9E\xFF");
    // Multiplication and division signs and sharp s are no letters with a case partner.
    EXPECT_EQ(UpperCase("\xF7\xDF\xB5"), "\xF7\xDF\xB5");
    EXPECT_EQ(LowerCase("\xD7"), "\xD7");
    // These characters border the ASCII letter ranges, which catches off-by-one range checks.
    EXPECT_EQ(UpperCase("1@[`{"), "1@[`{");
}

TEST(StringUtils, ComparisonsWithAndWithoutCase) {
    EXPECT_TRUE(SameText("ABC", "abc"));
    EXPECT_TRUE(SameText("\xC9T\xC9", "\xE9t\xE9"));
    EXPECT_FALSE(SameText("abc", "abcd"));
    // By bytes 'a' (97) would sort after 'A' (65); folded, 'c' before 'D' decides.
    EXPECT_LT(CompareText("abc", "ABD"), 0);
    EXPECT_GT(CompareText("b", "A"), 0);
    EXPECT_LT(CompareText("ab", "AB c"), 0);
    EXPECT_EQ(CompareText("Zz", "zZ"), 0);

    // Byte order: upper case before lower case, high bytes after ASCII.
    EXPECT_LT(CompareStr("B", "a"), 0);
    // Bytes must compare as unsigned: E9 is 233, but negative as a signed char.
    EXPECT_GT(CompareStr("\xE9", "z"), 0);
    EXPECT_LT(CompareStr("ab", "abc"), 0);
    EXPECT_EQ(CompareStr("x", "x"), 0);
}

}  // namespace
}  // namespace vellumix
