#pragma once
// What the integer and the real number fields share: a value kept inside [Min, Max] and
// a spin increment (positive: added or taken away per step; negative: a factor; 0: no
// spin buttons).
#include "expression/widgets/ValueEdit.h"

namespace vellumix {

template <class TNumber>
class TRangedEdit : public TValueEdit {
public:
    using TValueEdit::TValueEdit;

    TNumber Value() const { return FValue; }
    TNumber Min() const { return FMin; }
    TNumber Max() const { return FMax; }
    TNumber SpinIncrement() const { return FSpinIncrement; }
    // Moving a bound past the value moves the value along and shows it, without raising
    // OnChangeValue.
    void SetMin(TNumber Value) {
        FMin = Value;
        if (Value > FValue) {
            FValue = Value;
            UpdateText();
        }
    }
    void SetMax(TNumber Value) {
        FMax = Value;
        if (Value < FValue) {
            FValue = Value;
            UpdateText();
        }
    }
    void SetSpinIncrement(TNumber Value) {
        FSpinIncrement = Value;
        SetSpinButtons(Value != 0);
    }

protected:
    long double LowerBound() const override { return FMin; }
    long double UpperBound() const override { return FMax; }
    long double NumberValue() const override { return FValue; }
    // Only numbers inside the range arrive here.
    void StoreNumber(long double Number) override { FValue = TNumber(Number); }

    TNumber FValue = 0;
    TNumber FMin = 0;
    TNumber FMax = 100;
    TNumber FSpinIncrement = 0;
};

}  // namespace vellumix
