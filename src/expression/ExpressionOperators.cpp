/*
 * Computes one operator on two extended-precision values and decides what a fault turns into.
 * ApplyOperator is the entry: Divide and Power do the longer arithmetic and report a fault beside
 * their result, and FaultOf derives faults from operands and results. ApplyOperator then answers
 * with an infinity, a zero or an error, depending on the operator. Comparisons and logic give 1 or
 * 0 and raise nothing.
 */
#include "expression/ExpressionOperators.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "expression/ExpressionError.h"
#include "expression/MathErrors.h"

namespace vellumix {

namespace {

constexpr long double Infinity = std::numeric_limits<long double>::infinity();

// Faults are read from the values rather than the processor's flags, so that no compiler
// reordering can lose them: an operation that makes no number of numbers was invalid, and
// one that makes an infinity of finite numbers overflowed.
TFloatingPointFault FaultOf(long double Result, long double A, long double B) {
    if (std::isnan(Result) && !std::isnan(A) && !std::isnan(B)) return fpfInvalid;
    if (std::isinf(Result) && std::isfinite(A) && std::isfinite(B)) return fpfOverflow;
    return fpfNone;
}

long double Bool(bool Value) { return Value ? 1 : 0; }

long double SignedInfinity(bool Positive) { return Positive ? Infinity : -Infinity; }

long double Divide(long double A, long double B, TFloatingPointFault& Fault) {
    if (B == 0) {
        // Zero or NaN over zero is invalid, an infinity over zero stays infinite without a fault,
        // and the rest, such as 5/0, is a division by zero.
        Fault = A == 0 || std::isnan(A) ? fpfInvalid : std::isinf(A) ? fpfNone : fpfZeroDivide;
        return A / B;
    }
    const long double result = A / B;
    Fault = FaultOf(result, A, B);
    return result;
}

// Binary exponentiation by a whole exponent, or exp(b ln a).
long double Power(long double A, long double B, TFloatingPointFault& Fault) {
    Fault = fpfNone;
    if (B == 0) return 1;
    if (A == 0 && B > 0) return 0;
    // The bound keeps the cast to 32 bits exact and the loop to 31 passes at most. For 2^10 the
    // bits of n are 1010, so base runs through 2, 4, 16 and 256, and result is 4 * 256 = 1024.
    if (B == std::trunc(B) && std::fabs(B) <= 2147483647.0L) {
        auto n = static_cast<uint32_t>(std::fabs(B));
        long double result = 1, base = A;
        for (;;) {
            if (n & 1) result *= base;
            n >>= 1;
            if (n == 0) break;
            base *= base;
        }
        // Tested before the sign of B: for 10^-5000 the positive power overflows, and
        // ApplyOperator turns that into 0.
        if (std::isinf(result) && std::isfinite(A)) {
            Fault = fpfOverflow;
            return result;
        }
        if (B > 0) return result;
        if (result == 0) {
            Fault = fpfZeroDivide;
            return Infinity;
        }
        const long double reciprocal = 1 / result;
        Fault = FaultOf(reciprocal, result, 1);
        return reciprocal;
    }
    // Exponents the loop above does not take need the logarithm, which has no real value for a
    // negative number, so (-8)^0.5 ends as an error.
    if (A < 0) {
        Fault = fpfInvalid;
        return std::numeric_limits<long double>::quiet_NaN();
    }
    if (A == 0) {
        Fault = fpfZeroDivide;
        return Infinity;
    }
    const long double logarithm = std::log(A);
    const long double exponent = B * logarithm;
    Fault = FaultOf(exponent, B, logarithm);
    if (Fault != fpfNone) return exponent;
    const long double result = std::exp(exponent);
    Fault = FaultOf(result, exponent, 0);
    return result;
}

}  // namespace

int OperatorPrecedence(int Character) {
    switch (Character) {
        case '|':
        case '&': return 1;
        case '=':
        case '#':
        case '>':
        case '<': return 2;
        case '+':
        case '-': return 3;
        case '/':
        case '*':
        case '%': return 4;
        case '^': return 5;
        // The parser's stack relies on level 0 for the '\0' at its bottom, which stops its
        // reduction.
        default: return 0;
    }
}

bool SameWithinTolerance(long double A, long double B) {
    // Equal values first: the difference of two equal infinities is no number.
    if (A == B) return true;
    // The lower bound matters near zero: 0 and 5e-17 count as equal although the relative part
    // alone would be 0. At 1000000 the tolerance is 1e-10.
    const long double tolerance = std::max(std::min(std::fabs(A), std::fabs(B)) * 1e-16L, 1e-16L);
    return std::fabs(A - B) <= tolerance;
}

long double ApplyOperator(char Operator, long double A, long double B, int32_t Position) {
    TFloatingPointFault fault = fpfNone;
    long double result = 0;
    switch (Operator) {
        case '|': return Bool(A != 0 || B != 0);
        case '&': return Bool(A != 0 && B != 0);
        case '=': return Bool(SameWithinTolerance(A, B));
        case '#': return Bool(!SameWithinTolerance(A, B));
        case '>': return Bool(A > B && !SameWithinTolerance(A, B));
        case '<': return Bool(A < B && !SameWithinTolerance(A, B));
        case '+':
        case '-':
            result = Operator == '+' ? A + B : A - B;
            RaiseFloatingPointFault(FaultOf(result, A, B));
            return result;
        case '*':
            result = A * B;
            fault = FaultOf(result, A, B);
            if (fault == fpfOverflow) return SignedInfinity((A > 0) == (B > 0));
            break;
        case '/':
            result = Divide(A, B, fault);
            if (fault == fpfZeroDivide) return SignedInfinity(A > 0);
            if (fault == fpfOverflow) return SignedInfinity((A > 0) == (B > 0));
            break;
        case '%': {
            // 7 % 4 is the fraction of 1.75 times 4, which is 3, and -7 % 4 is -3. A fault at any
            // step ends as an error, so 5 % 0 raises where 5 / 0 gives infinity.
            const long double quotient = Divide(A, B, fault);
            if (fault != fpfNone) break;
            const long double fraction = quotient - std::trunc(quotient);
            fault = FaultOf(fraction, quotient, 0);
            if (fault != fpfNone) break;
            result = fraction * B;
            fault = FaultOf(result, fraction, B);
            break;
        }
        case '^':
            result = Power(A, B, fault);
            if (fault == fpfZeroDivide) return Infinity;
            if (fault == fpfOverflow) return B > 0 && A != 0 ? SignedInfinity(A > 0) : 0;
            break;
        default: return 0;
    }
    if (fault != fpfNone) throw EExpressionError(FaultMessage(fault), Position);
    return result;
}

}  // namespace vellumix
