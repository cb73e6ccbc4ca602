#include "expression/widgets/FloatEdit.h"

#include <QLocale>
#include <charconv>
#include <cmath>

#include "expression/widgets/NumberPattern.h"

namespace vellumix {

bool ReadPlainFloat(const std::string& Text, long double& Value) {
    std::string text = Text;
    const size_t comma = text.find(',');
    if (comma != std::string::npos) text[comma] = '.';
    const size_t first = text.find_first_not_of(' '), last = text.find_last_not_of(' ');
    if (first == std::string::npos) return false;
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    if (*begin == '+') ++begin;
    long double value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value, std::chars_format::general);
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
    if (Value == Value_ && Valid()) return;
    Value_ = !(Value <= Max_) ? Max_ : Value < Min_ ? Min_ : Value;
    UpdateText();
}

void TFloatEdit::SetFormatString(const std::string& Value) {
    FormatString_ = Value;
    UpdateText();
}

std::string TFloatEdit::FormatValue(long double Value) const {
    return FormatNumberPattern(Value, FormatString_, DecimalSeparator());
}

void TFloatEdit::SpinUp() {
    SetValue(SpinIncrement_ >= 0 ? Value_ + SpinIncrement_ : Value_ * -SpinIncrement_);
    FinishSpin();
}

void TFloatEdit::SpinDown() {
    SetValue(SpinIncrement_ >= 0 ? Value_ - SpinIncrement_ : Value_ / -SpinIncrement_);
    FinishSpin();
}

bool TFloatEdit::ParseNumber(const std::string& Text, long double& Number) {
    if (SimpleValue) return ReadPlainFloat(Text, Number);
    return EvaluateText(Text, Number);
}

}  // namespace vellumix
