#pragma once
// --eval: the expression engine as a calculator on the command line.
#include <iosfwd>
#include <string>
#include <vector>

namespace vellumix {

// Evaluates each expression in turn against one fresh symbol table, so that a definition
// in one is seen by the next, and prints each result on its own line as the evaluator
// window shows it. At the first error prints its message (and its 1-based position, when
// it has one) to Errors and returns 1; otherwise 0.
int EvaluateExpressions(const std::vector<std::string>& Expressions, std::ostream& Results, std::ostream& Errors);

}  // namespace vellumix
