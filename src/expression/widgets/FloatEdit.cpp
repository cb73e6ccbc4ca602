/*
 * Converts between text and long double for the real-number field. Typed text enters through
 * ParseNumber, as a plain decimal or as an expression depending on SimpleValue. Numbers leave
 * through FormatValue, which applies the digit pattern and the separator. Both spin steps pass
 * through SetValue, so they end inside the range before FinishSpin runs.
 */
#include "expression/widgets/FloatEdit.h"

#include <QLocale>
#include <charconv>
#include <cmath>

#include "expression/widgets/NumberPattern.h"

namespace vellumix {

// Value is written only on success. Only the first comma is turned into a point: "1,5" gives 1.5,
// while "1,2,3" stops at the second comma and fails.
bool ReadPlainFloat(const std::string& Text, long double& Value) {
    std::string text = Text;
    const size_t comma = text.find(',');
    if (comma != std::string::npos) text[comma] = '.';
    const size_t first = text.find_first_not_of(' '), last = text.find_last_not_of(' ');
    if (first == std::string::npos) return false;
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    // from_chars takes a leading minus but no plus.
    if (*begin == '+') ++begin;
    long double value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value, std::chars_format::general);
    // from_chars also reads "inf" and "nan", so the finite test has to refuse them.
    if (error != std::errc() || stop != end || !std::isfinite(value)) return false;
    Value = value;
    return true;
}

char DecimalSeparator() {
    const QString point = QLocale().decimalPoint();
    return point == QStringLiteral(",") ? ',' : '.';
}

TFloatEdit::TFloatEdit(QWidget* Parent) : TRangedEdit<long double>(Parent) {
    UpdateText();
}

void TFloatEdit::SetValue(long double Value) {
    if (Value == FValue && Valid()) return;
    // The negated test sends NaN, which fails every comparison, to FMax.
    FValue = !(Value <= FMax) ? FMax : Value < FMin ? FMin : Value;
    UpdateText();
}

void TFloatEdit::SetFormatString(const std::string& Value) {
    FFormatString = Value;
    UpdateText();
}

std::string TFloatEdit::FormatValue(long double Value) const {
    return FormatNumberPattern(Value, FFormatString, DecimalSeparator());
}

void TFloatEdit::SpinUp() {
    // A factor is stored negated: with -2, the value 3 steps up to 6.
    SetValue(FSpinIncrement >= 0 ? FValue + FSpinIncrement : FValue * -FSpinIncrement);
    FinishSpin();
}

void TFloatEdit::SpinDown() {
    SetValue(FSpinIncrement >= 0 ? FValue - FSpinIncrement : FValue / -FSpinIncrement);
    FinishSpin();
}

bool TFloatEdit::ParseNumber(const std::string& Text, long double& Number) {
    if (SimpleValue) return ReadPlainFloat(Text, Number);
    return EvaluateText(Text, Number);
}

}  // namespace vellumix
