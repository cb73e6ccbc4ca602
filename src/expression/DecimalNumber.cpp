#include "expression/DecimalNumber.h"

#include <array>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "expression/ExpressionText.h"

namespace vellumix {

namespace {

// Powers of ten that are exact in the extended format (5^27 < 2^64).
constexpr int MaxExactPower = 27;

constexpr auto PowersOfTen = [] {
    std::array<long double, MaxExactPower + 1> powers{};
    powers[0] = 1;
    for (int i = 1; i <= MaxExactPower; ++i) powers[i] = powers[i - 1] * 10;
    return powers;
}();

// The C locale, whatever locale the program runs in: "." is the decimal point here.
locale_t CLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}

}  // namespace

bool ReadDecimalNumber(std::string_view Text, long double& Value) {
    size_t i = 0;
    const size_t length = Text.size();
    const bool negative = i < length && Text[i] == '-';
    if (negative) ++i;
    uint64_t mantissa = 0;
    int mantissaDigits = 0, digits = 0, fractionDigits = 0;
    bool exact = true;
    const auto digit = [&](char C) {
        ++digits;
        if (mantissaDigits == 0 && C == '0') return;  // leading zeros count for nothing
        if (mantissaDigits == 19) {
            exact = false;
            return;
        }
        mantissa = mantissa * 10 + static_cast<uint64_t>(C - '0');
        ++mantissaDigits;
    };
    for (; i < length && IsDigit(Text[i]); ++i) digit(Text[i]);
    // Only the first comma is a point: "1.5,3" has two points, "1,5,3" a comma left over.
    const size_t comma = Text.find(',');
    const auto point = [&](size_t At) { return Text[At] == '.' || (Text[At] == ',' && At == comma); };
    if (i < length && point(i)) {
        for (++i; i < length && IsDigit(Text[i]); ++i) {
            digit(Text[i]);
            ++fractionDigits;
        }
    }
    if (digits == 0) return false;
    long exponent = 0;
    if (i < length && (Text[i] == 'E' || Text[i] == 'e')) {
        ++i;
        const bool negativeExponent = i < length && Text[i] == '-';
        if (i < length && (Text[i] == '+' || Text[i] == '-')) ++i;
        const size_t first = i;
        for (; i < length && IsDigit(Text[i]); ++i)
            if (exponent < 100000) exponent = exponent * 10 + (Text[i] - '0');
        if (i == first) return false;
        if (negativeExponent) exponent = -exponent;
    }
    if (i != length) return false;

    // Most numbers typed are short: one correctly rounded multiplication or division of
    // two exact values. The rest goes through the C library.
    const long scale = exponent - fractionDigits;
    if (exact && scale >= -MaxExactPower && scale <= MaxExactPower) {
        const long double whole = static_cast<long double>(mantissa);
        Value = scale < 0 ? whole / PowersOfTen[size_t(-scale)] : whole * PowersOfTen[size_t(scale)];
        if (negative) Value = -Value;
        return std::isfinite(Value);
    }
    std::string copy(Text);
    if (comma != std::string_view::npos) copy[comma] = '.';
    Value = strtold_l(copy.c_str(), nullptr, CLocale());
    return std::isfinite(Value);
}

}  // namespace vellumix
