#pragma once
// The rounding precision of the processor's extended arithmetic. The main window runs the
// program in double precision; the evaluator window switches to full extended precision
// while it is open. Numbers stay extended in both cases: only the significand's rounding
// changes. Processors without an x87 unit keep their one precision.
#include <cstdint>

namespace vellumix {

enum TFPUPrecision : uint8_t { fpSingle, fpDouble, fpExtended };

TFPUPrecision GetFPUPrecision();
// Sets the precision and returns the one it replaces, for restoring it later.
TFPUPrecision SetFPUPrecision(TFPUPrecision Precision);

}  // namespace vellumix
