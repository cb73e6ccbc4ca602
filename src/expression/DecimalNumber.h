#pragma once
// Reading a decimal number of the expression language: optional "-", digits with an
// optional fractional part, optional exponent ("1.5", ".5", "2.5E-3"). The first "," counts
// as the decimal point ("1,5").
#include <string_view>

namespace vellumix {

// False when Text is no such number, or one beyond the extended range.
bool ReadDecimalNumber(std::string_view Text, long double& Value);

}  // namespace vellumix
