#pragma once
// The numeric field for whole numbers.
#include <cstdint>

#include "expression/widgets/ValueEdit.h"

namespace vellumix {

class TIntegerEdit : public TValueEdit {
public:
    explicit TIntegerEdit(QWidget* Parent = nullptr);

    int32_t Value() const { return Value_; }
    int32_t Min() const { return Min_; }
    int32_t Max() const { return Max_; }
    // Positive: added or taken away per step; negative: a factor; 0: no spin buttons.
    int32_t SpinIncrement() const { return SpinIncrement_; }
    // Each clamps the value into the range and shows it, without raising OnChangeValue.
    void SetValue(int32_t Value);
    void SetMin(int32_t Value);
    void SetMax(int32_t Value);
    void SetSpinIncrement(int32_t Value);

    void SpinUp() override;
    void SpinDown() override;

protected:
    bool ParseNumber(const std::string& Text, long double& Number) override;
    long double LowerBound() const override { return Min_; }
    long double UpperBound() const override { return Max_; }
    long double NumberValue() const override { return Value_; }
    void StoreNumber(long double Number) override { Value_ = int32_t(Number); }
    std::string ValueText() const override;

private:
    int32_t Value_ = 0;
    int32_t Min_ = 0;
    int32_t Max_ = 100;
    int32_t SpinIncrement_ = 0;
};

// Reads a plain integer: decimal, or "$" and hexadecimal; false when Text is none or
// does not fit 32 bits.
bool ReadPlainInteger(const std::string& Text, int32_t& Value);

}  // namespace vellumix
