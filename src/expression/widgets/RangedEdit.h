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

    TNumber Value() const { return Value_; }
    TNumber Min() const { return Min_; }
    TNumber Max() const { return Max_; }
    TNumber SpinIncrement() const { return SpinIncrement_; }
    // Moving a bound past the value moves the value along and shows it, without raising
    // OnChangeValue.
    void SetMin(TNumber Value) {
        Min_ = Value;
        if (Value > Value_) {
            Value_ = Value;
            UpdateText();
        }
    }
    void SetMax(TNumber Value) {
        Max_ = Value;
        if (Value < Value_) {
            Value_ = Value;
            UpdateText();
        }
    }
    void SetSpinIncrement(TNumber Value) {
        SpinIncrement_ = Value;
        SetSpinButtons(Value != 0);
    }

protected:
    long double LowerBound() const override { return Min_; }
    long double UpperBound() const override { return Max_; }
    long double NumberValue() const override { return Value_; }
    // Only numbers inside the range arrive here.
    void StoreNumber(long double Number) override { Value_ = TNumber(Number); }

    TNumber Value_ = 0;
    TNumber Min_ = 0;
    TNumber Max_ = 100;
    TNumber SpinIncrement_ = 0;
};

}  // namespace vellumix
