#pragma once
// Evaluation of the calculator language every number field of the program accepts: for
// example "2^10+$FF" or ":f(x)=x^2-2; num.root(f(x), x)". The text is parsed and computed
// in one pass, in extended precision; definitions in it change the table.
#include <string>

#include "expression/ExpressionError.h"
#include "expression/SymbolTable.h"

namespace vellumix {

// Table nullptr means the program-wide SymbolTable. Raises EExpressionError, or for a fault
// of "+" or "-" the bare EMathError.
long double EvaluateExpression(const std::string& Text, TSymbolTable* Table = nullptr);

// True while the evaluation that is running has used up its work budget: it then fails
// however its parts handle errors (the solvers pass this one on).
bool EvaluationLimitReached();

}  // namespace vellumix
