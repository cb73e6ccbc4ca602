// The expression engine on arbitrary text: every input ends with a result or the engine's
// own error message (the floating-point errors of "+" and "-" included), and the table it
// leaves behind still evaluates.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "expression/ExpressionEval.h"
#include "expression/FormatResult.h"

using namespace vellumix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const std::string text(reinterpret_cast<const char*>(Data), Size);
    TSymbolTable table;
    fuzz::AnswersWithItsErrors([&] { FormatResultLine(EvaluateExpression(text, &table)); });
    fuzz::AnswersWithItsErrors([&] { EvaluateExpression("1+x*2", &table); });
    return 0;
}
