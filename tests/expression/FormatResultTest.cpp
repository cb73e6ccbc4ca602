// How results read: plain decimals or scientific notation, and the hexadecimal and binary
// forms of small whole numbers.
#include <gtest/gtest.h>

#include <limits>

#include "expression/FormatResult.h"

namespace vellumix {
namespace {

// Tables of numbers and the exact text expected for them. FormatResult gives the number alone, and
// FormatResultLine appends hexadecimal and binary forms where the value is close enough to a whole
// number and in range.
constexpr long double Inf = std::numeric_limits<long double>::infinity();

// Size alone does not decide: 1e10 stays plain while 1.5e10 turns scientific, and at the small end
// 0.0001 is plain but 0.00001 is not.
TEST(FormatResult, ChoosesPlainOrScientificNotation) {
    const struct {
        long double X;
        const char* Text;
    } cases[] = {
        {0, "0"},
        {-0.0L, "0"},
        {255, "255"},
        {-1, "-1"},
        {0.5, "0.5"},
        {1.0L / 3, "0.333333333333"},
        {2.0L / 3, "0.666666666667"},
        {0.0001L, "0.0001"},
        {-1234.5L, "-1234.5"},
        {1e10L, "10000000000"},
        {0.00001L, "1.00000000000000E-5"},
        {-0.000012345L, "-1.23450000000000E-5"},
        {1.5e10L, "1.50000000000000E+10"},
        {1e11L, "1.00000000000000E+11"},
        {1.0L / 3 * 1e20L, "3.33333333333333E+19"},
        {1.97926189010501006e4930L, "1.97926189010501E+4930"},
        {Inf, "inf"},
        {-Inf, "-inf"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatResult(c.X), c.Text) << double(c.X);
    EXPECT_EQ(FormatResult(2.5L, ','), "2,5");
    EXPECT_EQ(FormatResult(2.5e-7L, ','), "2,50000000000000E-7");
}

// A value 1e-8 off counts as whole, one 2e-7 off does not. Negatives show as 32-bit two's
// complement, so 2147483648 is already out of range. Binary stops between 255 and 256, and zero
// gets neither form.
TEST(FormatResult, AddsHexadecimalAndBinaryFormsOfWholeNumbers) {
    const struct {
        long double X;
        const char* Text;
    } cases[] = {
        {255, "255     Hex: FF     Bin: 11111111"},
        {256, "256     Hex: 100"},
        {-1, "-1     Hex: FFFFFFFF"},
        {1, "1     Hex: 1     Bin: 00000001"},
        {0.5, "0.5"},
        {0, "0"},
        {-0.9999999999L, "-0.9999999999     Hex: FFFFFFFF"},
        {2.00000001L, "2.00000001     Hex: 2     Bin: 00000010"},
        {2.0000002L, "2.0000002"},
        {2147483647, "2147483647     Hex: 7FFFFFFF"},
        {-2147483648.0L, "-2147483648     Hex: 80000000"},
        {2147483648.0L, "2147483648"},
        {Inf, "inf"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatResultLine(c.X), c.Text) << double(c.X);
}

}  // namespace
}  // namespace vellumix
