// The processor's rounding precision: switched and restored, and seen in evaluations.
#include <gtest/gtest.h>

#include "expression/ExpressionEval.h"
#include "expression/FPUPrecision.h"

namespace vellumix {
namespace {

#if defined(__i386__) || defined(__x86_64__)

// 1 + 2^-60 exists in extended precision only.
TEST(FPUPrecision, DecidesTheRoundingOfEvaluations) {
    TSymbolTable table;
    const TFPUPrecision original = SetFPUPrecision(fpDouble);
    EXPECT_EQ(GetFPUPrecision(), fpDouble);
    EXPECT_EQ(EvaluateExpression("(1+2^-60)-1", &table), 0);
    EXPECT_EQ(SetFPUPrecision(fpExtended), fpDouble);
    EXPECT_EQ(GetFPUPrecision(), fpExtended);
    EXPECT_EQ(EvaluateExpression("(1+2^-60)-1", &table), 0x1p-60L);
    SetFPUPrecision(fpSingle);
    EXPECT_EQ(GetFPUPrecision(), fpSingle);
    EXPECT_EQ(EvaluateExpression("(1+2^-30)-1", &table), 0);
    SetFPUPrecision(original);
    EXPECT_EQ(GetFPUPrecision(), original);
}

#endif

}  // namespace
}  // namespace vellumix
