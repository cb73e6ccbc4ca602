#pragma once
// The numeric field for real numbers, shown through a digit pattern.
#include "expression/widgets/RangedEdit.h"

namespace vellumix {

class TFloatEdit : public TRangedEdit<long double> {
public:
    explicit TFloatEdit(QWidget* Parent = nullptr);

    // "0" places always shown, "#" places when significant, as "0.##".
    const std::string& FormatString() const { return FFormatString; }
    // Each shows the value anew (clamped into the range), without raising OnChangeValue;
    // setting the value it already has while the text is valid leaves the text alone.
    void SetValue(long double Value);
    void SetFormatString(const std::string& Value);

    // The value as the field shows it.
    std::string FormatValue(long double Value) const;

    void SpinUp() override;
    void SpinDown() override;

protected:
    bool ParseNumber(const std::string& Text, long double& Number) override;
    std::string ValueText() const override { return FormatValue(FValue); }

private:
    std::string FFormatString = "0.##";
};

// Reads a plain decimal number, the first "," taken as the point; false when Text is
// none.
bool ReadPlainFloat(const std::string& Text, long double& Value);

// The platform's decimal separator where the expression engine accepts it, else ".".
char DecimalSeparator();

}  // namespace vellumix
