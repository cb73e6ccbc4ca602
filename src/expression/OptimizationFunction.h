#pragma once
// The numeric solvers num.argmin, num.min, num.root and num.solve: a pattern search on one
// variable of an expression, written as name(expression, variable).
#include <cstdint>
#include <string>

#include "expression/Symbols.h"

namespace vellumix {

class TSymbolBinding;

// The arguments "expression, variable" of a function that varies a variable in an
// expression: the text up to the first "," outside parentheses, then a name.
struct TVariableArguments {
    std::string Expression;
    std::string Variable;
    int32_t Start = 0;          // where the expression starts in the text
    int32_t VariableStart = 0;  // where the name starts
};

// Reads them from Text at Position (1-based, after the opening parenthesis) and leaves
// Position after the name. Raises "%s expected" for a missing "," and "Name expected".
TVariableArguments ReadVariableArguments(const std::string& Text, int32_t& Position);

class TOptimizationFunction : public TSymbolicFunction {
public:
    enum TMode : uint8_t { omArgMin = 0, omMin = 1, omRoot = 2, omSolve = 3 };

    explicit TOptimizationFunction(uint8_t Mode = omArgMin) : Mode(Mode) {}
    static TSymbolicFunction* Create() { return new TOptimizationFunction(); }

    long double Evaluate(const std::string& Text, int32_t& Position, TSymbolTable& Table) override;
    void GetParameters(std::string& Parameters) const override;
    void GetDescription(std::string& Description) const override;

    uint8_t Mode;

private:
    // Searches from the variable's value for the smallest value of Expression (of its
    // magnitude in the root modes); returns the best x, or the best value for omMin.
    long double Minimize(const std::string& Expression, TSymbolBinding& Variable, TSymbolTable& Table,
                         int32_t ErrorBase, int32_t VariableEnd) const;
};

}  // namespace vellumix
