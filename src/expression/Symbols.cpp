/*
 * Evaluates the stored definitions and standard functions of the symbol table. A definition is
 * marked busy while its text is evaluated, so one that reaches itself again stops with an error
 * instead of recursing without end. Standard functions need no such mark.
 */
#include "expression/Symbols.h"

#include "expression/ExpressionError.h"
#include "expression/ExpressionEval.h"
#include "expression/MathErrors.h"
#include "expression/SymbolBinding.h"

namespace vellumix {

namespace {

const char* const SRecursiveReference = "Recursive reference";

// Busy for the time of one evaluation, cleared on every exit.
class TBusy {
public:
    explicit TBusy(bool& Flag) : FFlag(Flag) {
        // Throwing here skips the destructor, so the outer evaluation's flag stays set.
        if (FFlag) throw EExpressionError(SRecursiveReference, 0);
        FFlag = true;
    }
    ~TBusy() { FFlag = false; }
    TBusy(const TBusy&) = delete;
    TBusy& operator=(const TBusy&) = delete;

private:
    bool& FFlag;
};

}  // namespace

long double TSymbolExpression::Evaluate(TSymbolTable& Table) {
    const TBusy busy(Busy);
    return EvaluateExpression(Expression, &Table);
}

long double TStandardFunction::Evaluate(TSymbolTable&, long double X) { return CheckedCall(Func, X); }

long double TExpressionFunction::Evaluate(TSymbolTable& Table, long double X) {
    // Tested before the binding is made, so a recursive call fails without binding the parameter
    // again.
    if (Busy) throw EExpressionError(SRecursiveReference, 0);
    const TSymbolBinding binding(Table, Parameter, X);
    const TBusy busy(Busy);
    return EvaluateExpression(Expression, &Table);
}

}  // namespace vellumix
