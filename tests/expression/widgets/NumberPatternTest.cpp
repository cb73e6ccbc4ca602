#include <gtest/gtest.h>

#include <numbers>

#include "expression/widgets/NumberPattern.h"

namespace vellumix {
namespace {

struct TPatternCase {
    long double Value;
    const char* Pattern;
    const char* Expected;
};

TEST(NumberPattern, ShowsRequiredAndSignificantPlaces) {
    const TPatternCase cases[] = {
        {std::numbers::pi_v<long double>, "0.##", "3.14"},
        {2.5L, "0.##", "2.5"},
        {2.0L, "0.##", "2"},
        {2.999L, "0.##", "3"},      // rounding carries into the whole part
        {2.005001L, "0.##", "2.01"},
        {0.25L, "0.00", "0.25"},
        {0.5L, "0.000", "0.500"},
        {7.0L, "00.0#", "07.0"},
        {0.5L, "#.##", ".5"},        // no "0" before the point: no leading zero
        {0.0L, "#.##", "0"},
        {-1.25L, "0.#", "-1.3"},    // halves away from zero
        {-0.001L, "0.##", "0"},     // no minus sign on a value that shows as zero
        {1234567.0L, "0", "1234567"},
        {12.75L, "0", "13"},
    };
    for (const TPatternCase& c : cases)
        EXPECT_EQ(FormatNumberPattern(c.Value, c.Pattern), c.Expected) << double(c.Value) << " " << c.Pattern;
}

TEST(NumberPattern, UsesTheGivenSeparator) {
    EXPECT_EQ(FormatNumberPattern(1.5L, "0.##", ','), "1,5");
}

}  // namespace
}  // namespace vellumix
