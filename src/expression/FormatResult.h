#pragma once
// How results are shown to the user: the evaluator window's result line, its symbol list,
// and the command-line calculator.
#include <string>

namespace vellumix {

// Scientific notation with 15 significant digits when x is not 0 and |x| < 1e-4 or
// |x| > 1e10 ("1.5E-7"), otherwise up to twelve decimals without trailing zeros
// ("0.333333333333"). Infinities read "inf" and "-inf", as they are typed.
std::string FormatResult(long double X, char DecimalSeparator = '.');

// FormatResult, then for a value near a whole number n of the 32-bit range with |x| > 0.5
// "     Hex: " and n in hexadecimal (a negative n as eight digits of two's complement), and
// for 0 <= n < 256 also "     Bin: " and n as eight binary digits.
std::string FormatResultLine(long double X, char DecimalSeparator = '.');

}  // namespace vellumix
