/*
 * Turns a number into display text, choosing between fixed and scientific notation by magnitude,
 * and optionally appends hexadecimal and binary forms of whole values. The digits are produced
 * with a point, and the decimal separator is put in last, so trimming and exponent parsing work on
 * the point alone.
 */
#include "expression/FormatResult.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace vellumix {

namespace {

void DropTrailingZeros(std::string& Digits) {
    const size_t point = Digits.find('.');
    if (point == std::string::npos) return;
    size_t end = Digits.find_last_not_of('0');
    // When all decimals are zeros the point goes too: "2.000000000000" becomes "2".
    if (end == point) --end;
    Digits.erase(end + 1);
}

std::string Scientific(long double X) {
    char text[64];
    std::snprintf(text, sizeof text, "%.14Le", X);
    std::string mantissa(text);
    const size_t e = mantissa.find('e');
    // Reading the exponent as a number drops its padding: "e-07" gives -7 and is written back as
    // "E-7".
    const int exponent = std::atoi(mantissa.c_str() + e + 1);
    // Scientific notation keeps all fifteen digits; only fixed notation drops zeros.
    mantissa.erase(e);
    return mantissa + (exponent < 0 ? "E-" : "E+") + std::to_string(std::abs(exponent));
}

std::string Fixed(long double X) {
    char text[64];
    std::snprintf(text, sizeof text, "%.12Lf", X);
    std::string digits(text);
    DropTrailingZeros(digits);
    if (digits == "-0") digits = "0";  // a tiny negative rounds to no sign
    return digits;
}

}  // namespace

std::string FormatResult(long double X, char DecimalSeparator) {
    if (std::isnan(X)) return "nan";
    if (std::isinf(X)) return X > 0 ? "inf" : "-inf";
    const long double magnitude = std::fabs(X);
    std::string text = X != 0 && (magnitude < 1e-4L || magnitude > 1e10L) ? Scientific(X) : Fixed(X);
    const size_t point = text.find('.');
    if (point != std::string::npos) text[point] = DecimalSeparator;
    return text;
}

std::string FormatResultLine(long double X, char DecimalSeparator) {
    std::string line = FormatResult(X, DecimalSeparator);
    // Written as a negated range test so that NaN also leaves here; it keeps the conversion to
    // int32_t below within range.
    if (!(X >= -2147483648.0L && X <= 2147483647.0L)) return line;
    const long double n = std::nearbyint(X);
    if (std::fabs(X - n) > 1e-7L || std::fabs(X) <= 0.5L) return line;
    const auto whole = static_cast<int32_t>(n);
    char text[40];
    std::snprintf(text, sizeof text, "     Hex: %X", static_cast<uint32_t>(whole));
    line += text;
    // For example, 5 ends in "Hex: 5     Bin: 00000101".
    if (whole >= 0 && whole < 256) {
        line += "     Bin: ";
        for (int bit = 7; bit >= 0; --bit) line += (whole >> bit) & 1 ? '1' : '0';
    }
    return line;
}

}  // namespace vellumix
