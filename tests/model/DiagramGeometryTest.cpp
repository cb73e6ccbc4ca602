// Sizes of pictures placed at their own size, in diagram units.
#include <gtest/gtest.h>

#include "model/DiagramGeometry.h"

namespace vellumix {
namespace {

TEST(DiagramGeometry, MetafileFramesBecomeUnitsAndSaturateAtTheInt32Range) {
    const struct {
        int32_t Hundredths;
        int32_t Units;
    } cases[] = {
        {0, 0},
        {100, 2520},
        {-100, -2520},
        {1, 25},                      // 25.2
        {85217605, 2147483646},       // the last frame inside the range
        {85217606, INT32_MAX},        // 2147483671.2
        {INT32_MAX, INT32_MAX},       // a hostile frame of some 21 kilometres
        {INT32_MIN, INT32_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(HundredthsToUnits(c.Hundredths), c.Units) << c.Hundredths;
}

}  // namespace
}  // namespace vellumix
