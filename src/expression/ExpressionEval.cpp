/*
 * Runs the parser over a text inside one nesting level, after charging the text's length to the
 * shared work budget.
 */
#include "expression/ExpressionEval.h"

#include <limits>

#include "expression/EvaluationLimits.h"
#include "expression/ExpressionParser.h"

namespace vellumix {

long double EvaluateExpression(const std::string& Text, TSymbolTable* Table) {
    if (Text.empty()) throw EExpressionError("Expression is empty", 0);
    // Made before any work is charged, since the outermost level resets the budget.
    const TEvaluationNesting nesting(0);
    TSymbolTable& table = Table != nullptr ? *Table : *SymbolTable;
    long double result;
    try {
        if (Text.size() >= size_t(std::numeric_limits<int32_t>::max())) AddEvaluationWork(MaxEvaluationWork, 0);
        AddEvaluationWork(static_cast<int64_t>(Text.size()), 0);
        TExpressionParser parser(Text, table);
        result = parser.ParseExpression();
    } catch (...) {
        // Whatever the parts made of it, a spent budget ends the whole evaluation.
        if (nesting.Outermost() && EvaluationLimitReached()) throw EExpressionError(STooComplex, 0);
        throw;
    }
    // A part of the expression may have caught the budget error and returned a number, which must
    // not pass as a result.
    if (nesting.Outermost() && EvaluationLimitReached()) throw EExpressionError(STooComplex, 0);
    return result;
}

}  // namespace vellumix
