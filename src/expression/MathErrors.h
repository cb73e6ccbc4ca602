#pragma once
// The processor's floating-point faults as exceptions. Division by zero, overflow and
// invalid operations are errors; underflow and inexact results are not.
#include <cstdint>

#include "core/Exceptions.h"

namespace vellumix {

class EMathError : public Exception {
public:
    using Exception::Exception;
};

class EZeroDivide : public EMathError {
public:
    EZeroDivide();
};

class EOverflow : public EMathError {
public:
    EOverflow();
};

class EInvalidOp : public EMathError {
public:
    EInvalidOp();
};

enum TFloatingPointFault : uint8_t { fpfNone, fpfInvalid, fpfZeroDivide, fpfOverflow };

// Clears the processor's sticky fault flags; what FloatingPointFault() reports afterwards
// happened after this call.
void ClearFloatingPointFaults();
// The fault raised since the last clear. An invalid operation is reported last: it is what
// the infinity of an earlier division by zero or overflow leads to (tanh(20000) overflows).
TFloatingPointFault FloatingPointFault();
// The message the user reads for a fault ("" for fpfNone).
const char* FaultMessage(TFloatingPointFault Fault);
// Raises the exception of a fault (none for fpfNone).
void RaiseFloatingPointFault(TFloatingPointFault Fault);

// Calls Function with fresh fault flags and raises the fault it caused, if any. The call
// goes through a pointer, so that no part of it moves out from between the flag accesses.
long double CheckedCall(long double (*Function)(long double), long double X);

}  // namespace vellumix
