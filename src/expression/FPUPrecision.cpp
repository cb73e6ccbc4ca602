/*
 * Reads and sets the two precision-control bits of the x87 control word on x86 processors, while
 * on others both functions report extended precision and change nothing.
 */
#include "expression/FPUPrecision.h"

#if defined(__i386__) || defined(__x86_64__)
#include <fpu_control.h>
#define VELLUMIX_X87 1
#endif

namespace vellumix {

#ifdef VELLUMIX_X87

namespace {

constexpr fpu_control_t PrecisionMask = _FPU_EXTENDED;  // both precision-control bits

fpu_control_t PrecisionBits(TFPUPrecision Precision) {
    switch (Precision) {
        case fpSingle: return _FPU_SINGLE;
        case fpDouble: return _FPU_DOUBLE;
        case fpExtended: break;
    }
    return _FPU_EXTENDED;
}

}  // namespace

TFPUPrecision GetFPUPrecision() {
    fpu_control_t word;
    _FPU_GETCW(word);
    switch (word & PrecisionMask) {
        case _FPU_SINGLE: return fpSingle;
        case _FPU_DOUBLE: return fpDouble;
        // The remaining pattern of the two bits, 0x100, is reserved and is reported as extended.
        default: return fpExtended;
    }
}

TFPUPrecision SetFPUPrecision(TFPUPrecision Precision) {
    const TFPUPrecision previous = GetFPUPrecision();
    fpu_control_t word;
    _FPU_GETCW(word);
    // Only the precision bits are replaced; the rounding mode and exception masks share this word
    // and must keep their values.
    word = (word & ~PrecisionMask) | PrecisionBits(Precision);
    _FPU_SETCW(word);
    return previous;
}

#else

TFPUPrecision GetFPUPrecision() { return fpExtended; }
TFPUPrecision SetFPUPrecision(TFPUPrecision) { return fpExtended; }

#endif

}  // namespace vellumix
