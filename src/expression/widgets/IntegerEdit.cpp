/*
 * Reads, steps and shows whole numbers of 32 bits. ParseNumber takes either a plain integer or an
 * expression whose result lies close enough to a whole number. The spin steps compute in 64 bits,
 * saturate to 32 and then let SetValue clamp to the field's range.
 */
#include "expression/widgets/IntegerEdit.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vellumix {

namespace {
// How far an evaluated result may lie from a whole number and still count as one.
constexpr long double IntegerTolerance = 1e-4L;

int32_t Saturate(int64_t Value) {
    return int32_t(std::clamp<int64_t>(Value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
}  // namespace

// Accepts outer spaces, one sign, an optional "$" and then digits up to the end, so "-$10" gives
// -16. Value stays untouched on failure.
bool ReadPlainInteger(const std::string& Text, int32_t& Value) {
    size_t at = Text.find_first_not_of(' ');
    size_t end = Text.find_last_not_of(' ');
    if (at == std::string::npos) return false;
    bool negative = false;
    if (Text[at] == '-' || Text[at] == '+') negative = Text[at++] == '-';
    int base = 10;
    if (at <= end && Text[at] == '$') {
        base = 16;
        ++at;
    }
    // A sign or "$" without digits is no number.
    if (at > end) return false;
    int64_t magnitude = 0;
    for (; at <= end; ++at) {
        const char c = Text[at];
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return false;
        // The limit is tested after each digit, so the 64-bit magnitude cannot overflow however
        // long the text is. The decimal limit is one above the largest int32_t, to let -2147483648
        // through.
        magnitude = magnitude * base + digit;
        // Hexadecimal may spell a negative number through its top bit, as "$FFFFFFFF" = -1.
        if (magnitude > (base == 16 ? int64_t(0xFFFFFFFF) : int64_t(0x80000000))) return false;
    }
    // Only unsigned hexadecimal is taken as a bit pattern. With a minus sign it is a magnitude and
    // must pass the range test below, so "-$FFFFFFFF" fails.
    if (base == 16 && !negative) {
        Value = int32_t(uint32_t(magnitude));
        return true;
    }
    const int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min()) return false;
    Value = int32_t(value);
    return true;
}

TIntegerEdit::TIntegerEdit(QWidget* Parent) : TRangedEdit<int32_t>(Parent) {
    UpdateText();
}

void TIntegerEdit::SetValue(int32_t Value) {
    FValue = Value > FMax ? FMax : Value < FMin ? FMin : Value;
    UpdateText();
}

void TIntegerEdit::SpinUp() {
    // In 64 bits neither the sum, the product nor the negated step can overflow. At 2147483647, a
    // step of 1 saturates and stays there.
    const int64_t step = FSpinIncrement;
    SetValue(Saturate(step >= 0 ? FValue + step : int64_t(FValue) * -step));
    FinishSpin();
}

void TIntegerEdit::SpinDown() {
    // With an increment of -2, 7 steps down to 3 and -7 to -3.
    const int64_t step = FSpinIncrement;
    // C++ division truncates toward zero, as the factor step asks.
    SetValue(Saturate(step >= 0 ? FValue - step : int64_t(FValue) / -step));
    FinishSpin();
}

bool TIntegerEdit::ParseNumber(const std::string& Text, long double& Number) {
    if (SimpleValue) {
        int32_t value = 0;
        if (!ReadPlainInteger(Text, value)) return false;
        Number = value;
        return true;
    }
    long double result = 0;
    if (!EvaluateText(Text, result) || std::isnan(result)) return false;
    if (std::isinf(result)) {
        Number = result;  // beyond every bound: clamped like any number out of range
        return true;
    }
    // 4.99995 is 0.00005 away from 5 and becomes 5; 5.01 is refused.
    const long double whole = std::round(result);
    if (std::fabs(result - whole) > IntegerTolerance) return false;
    Number = whole;
    return true;
}

std::string TIntegerEdit::ValueText() const {
    return std::to_string(FValue);
}

}  // namespace vellumix
