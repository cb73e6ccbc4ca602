/*
 * Formats a number by scaling it to a whole number, printing that and cutting the digits at the
 * point. With "0.##", 3.14159 is scaled to 314 and split into "3" and "14", giving "3.14". Zeros
 * are then trimmed or added as the pattern asks.
 */
#include "expression/widgets/NumberPattern.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace vellumix {

std::string FormatNumberPattern(long double Value, const std::string& Pattern, char DecimalSeparator) {
    if (std::isnan(Value)) return "NAN";
    if (std::isinf(Value)) return Value < 0 ? "-INF" : "INF";
    const size_t point = Pattern.find('.');
    const std::string integerPart = Pattern.substr(0, point);
    const std::string fractionPart = point == std::string::npos ? std::string() : Pattern.substr(point + 1);
    size_t minIntegerDigits = 0;
    for (char c : integerPart) minIntegerDigits += c == '0';
    size_t places = 0, minPlaces = 0;
    for (char c : fractionPart) {
        if (c != '0' && c != '#') continue;
        ++places;
        if (c == '0') minPlaces = places;  // a "0" keeps every place before it as well
    }
    // Rounded in extended precision, halves away from zero, then printed as the whole
    // number of the smallest places.
    const long double scaled = std::round(std::fabs(Value) * std::pow(10.0L, (long double)places));
    // A finite value can still overflow when scaled; it is then shown as infinite.
    if (!std::isfinite(scaled)) return Value < 0 ? "-INF" : "INF";
    // The largest extended value has 4933 digits.
    std::vector<char> buffer(5000);
    std::snprintf(buffer.data(), buffer.size(), "%.0Lf", scaled);
    std::string digits = buffer.data();
    // Pads so that at least one digit is left before the point: 0.05 with two places gives "5",
    // then "005", split into "0" and "05".
    if (digits.size() <= places) digits = std::string(places + 1 - digits.size(), '0') + digits;
    std::string whole = digits.substr(0, digits.size() - places);
    std::string fraction = digits.substr(digits.size() - places);
    while (fraction.size() > minPlaces && fraction.back() == '0') fraction.pop_back();
    // Without a "0" before the point the lone zero is dropped, so "#.##" shows 0.5 as ".5".
    if (whole == "0" && minIntegerDigits == 0 && !fraction.empty()) whole.clear();
    while (whole.size() < minIntegerDigits) whole.insert(0, 1, '0');
    std::string text = whole;
    if (!fraction.empty()) text += DecimalSeparator + fraction;
    if (text.empty()) return std::string(1, '0');
    // A negative value that rounds to zero gets no minus: -0.001 under "0.##" shows "0".
    const bool zero = text.find_first_not_of("0.,") == std::string::npos;
    return Value < 0 && !zero ? "-" + text : text;
}

}  // namespace vellumix
