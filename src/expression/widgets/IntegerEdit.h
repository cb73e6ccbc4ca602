#pragma once
// The numeric field for whole numbers.
#include <cstdint>

#include "expression/widgets/RangedEdit.h"

namespace vellumix {

class TIntegerEdit : public TRangedEdit<int32_t> {
public:
    explicit TIntegerEdit(QWidget* Parent = nullptr);

    // Clamps the value into the range and shows it, without raising OnChangeValue.
    void SetValue(int32_t Value);

    void SpinUp() override;
    void SpinDown() override;

protected:
    bool ParseNumber(const std::string& Text, long double& Number) override;
    std::string ValueText() const override;

};

// Reads a plain integer: decimal, or "$" and hexadecimal; false when Text is none or
// does not fit 32 bits.
bool ReadPlainInteger(const std::string& Text, int32_t& Value);

}  // namespace vellumix
