#pragma once
// Numbers shown through a digit pattern such as "0.##": "0" places are always shown,
// "#" places only when significant, the value rounded to the places after the point.
#include <string>

namespace vellumix {

std::string FormatNumberPattern(long double Value, const std::string& Pattern, char DecimalSeparator = '.');

}  // namespace vellumix
