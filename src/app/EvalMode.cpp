/*
 * Evaluates expressions in order through one symbol table and stops at the first that fails. The
 * FPU precision is switched for the run and put back before the function returns.
 */
#include "app/EvalMode.h"

#include <ostream>

#include "expression/ExpressionEval.h"
#include "expression/FPUPrecision.h"
#include "expression/FormatResult.h"

namespace vellumix {

int EvaluateExpressions(const std::vector<std::string>& Expressions, std::ostream& Results, std::ostream& Errors) {
    // As in the evaluator window: full extended precision.
    const TFPUPrecision previous = SetFPUPrecision(fpExtended);
    TSymbolTable table;
    int status = 0;
    for (const std::string& expression : Expressions) {
        try {
            Results << FormatResultLine(EvaluateExpression(expression, &table)) << '\n';
        } catch (const EExpressionError& error) {
            Errors << error.Message();
            // Position 0 means that the error has none.
            if (error.ErrorPos != 0) Errors << " (position " << error.ErrorPos << ')';
            Errors << '\n';
            status = 1;
        } catch (const Exception& error) {
            Errors << error.Message() << '\n';
            status = 1;
        }
        if (status != 0) break;
    }
    // Results printed before a failing expression are kept.
    Results.flush();
    SetFPUPrecision(previous);
    return status;
}

}  // namespace vellumix
