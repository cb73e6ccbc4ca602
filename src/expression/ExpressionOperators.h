#pragma once
// The twelve operators of the expression language: their precedence levels and what they
// compute, in extended precision.
#include <cstdint>

namespace vellumix {

// 1 for "|" "&", 2 for "=" "#" ">" "<", 3 for "+" "-", 4 for "/" "*" "%", 5 for "^"; every
// other character is no operator and has level 0.
int OperatorPrecedence(int Character);

// Equal within the tolerance max(min(|a|, |b|) * 1e-16, 1e-16).
bool SameWithinTolerance(long double A, long double B);

// a Operator b. Faults become infinities or errors by the operator's rule: for "*", "/",
// "%" and "^" an EExpressionError at Position, for "+" and "-" the bare EMathError.
long double ApplyOperator(char Operator, long double A, long double B, int32_t Position);

}  // namespace vellumix
