/*
 * Translates the sticky flags of the floating-point environment into a single fault value, and
 * that value into a message or an exception. The flags accumulate until cleared, so a computation
 * has to be framed as in CheckedCall: clear, compute, then read and raise.
 */
#include "expression/MathErrors.h"

#include <cfenv>

namespace vellumix {

EZeroDivide::EZeroDivide() : EMathError(FaultMessage(fpfZeroDivide)) {}
EOverflow::EOverflow() : EMathError(FaultMessage(fpfOverflow)) {}
EInvalidOp::EInvalidOp() : EMathError(FaultMessage(fpfInvalid)) {}

const char* FaultMessage(TFloatingPointFault Fault) {
    switch (Fault) {
        case fpfInvalid: return "Invalid floating point operation";
        case fpfZeroDivide: return "Floating point division by zero";
        case fpfOverflow: return "Floating point overflow";
        case fpfNone: break;
    }
    return "";
}

void ClearFloatingPointFaults() { std::feclearexcept(FE_ALL_EXCEPT); }

TFloatingPointFault FloatingPointFault() {
    const int raised = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
    // Several flags can be set at once; the first match in this order decides which fault is
    // reported.
    if (raised & FE_DIVBYZERO) return fpfZeroDivide;
    if (raised & FE_OVERFLOW) return fpfOverflow;
    if (raised & FE_INVALID) return fpfInvalid;
    return fpfNone;
}

void RaiseFloatingPointFault(TFloatingPointFault Fault) {
    switch (Fault) {
        case fpfInvalid: throw EInvalidOp();
        case fpfZeroDivide: throw EZeroDivide();
        case fpfOverflow: throw EOverflow();
        case fpfNone: break;
    }
}

long double CheckedCall(long double (*Function)(long double), long double X) {
    ClearFloatingPointFaults();
    // The volatile store completes the calculation before the flags are read.
    volatile long double result = Function(X);
    RaiseFloatingPointFault(FloatingPointFault());
    return result;
}

}  // namespace vellumix
