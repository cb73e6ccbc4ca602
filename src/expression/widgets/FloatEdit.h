#pragma once
// The numeric field for real numbers, shown through a digit pattern.
#include "expression/widgets/ValueEdit.h"

namespace vellumix {

class TFloatEdit : public TValueEdit {
public:
    explicit TFloatEdit(QWidget* Parent = nullptr);

    long double Value() const { return Value_; }
    long double Min() const { return Min_; }
    long double Max() const { return Max_; }
    // Positive: added or taken away per step; negative: a factor; 0: no spin buttons.
    long double SpinIncrement() const { return SpinIncrement_; }
    // "0" places always shown, "#" places when significant, as "0.##".
    const std::string& FormatString() const { return FormatString_; }
    // Each clamps the value into the range and shows it, without raising OnChangeValue.
    void SetValue(long double Value);
    void SetMin(long double Value);
    void SetMax(long double Value);
    void SetSpinIncrement(long double Value);
    void SetFormatString(const std::string& Value);

    // The value as the field shows it.
    std::string FormatValue(long double Value) const;

    void SpinUp() override;
    void SpinDown() override;

protected:
    bool ParseNumber(const std::string& Text, long double& Number) override;
    long double LowerBound() const override { return Min_; }
    long double UpperBound() const override { return Max_; }
    long double NumberValue() const override { return Value_; }
    void StoreNumber(long double Number) override { Value_ = Number; }
    std::string ValueText() const override { return FormatValue(Value_); }

private:
    long double Value_ = 0;
    long double Min_ = 0;
    long double Max_ = 100;
    long double SpinIncrement_ = 0;
    std::string FormatString_ = "0.##";
};

// Reads a plain decimal number, the first "," taken as the point; false when Text is
// none.
bool ReadPlainFloat(const std::string& Text, long double& Value);

// The platform's decimal separator where the expression engine accepts it, else ".".
char DecimalSeparator();

}  // namespace vellumix
