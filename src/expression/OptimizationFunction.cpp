/*
 * Evaluates the solver functions by running the expression text again and again with different
 * values of its variable. Evaluate splits the arguments, rewrites an equation as a difference,
 * binds the variable to num.Guess and hands over to Minimize. Roots are found by minimizing the
 * magnitude of the expression, so all four modes share one search. The binding lasts until
 * Evaluate returns or throws, and each trial only changes the bound number.
 */
#include "expression/OptimizationFunction.h"

#include <cmath>
#include <limits>

#include "expression/ExpressionEval.h"
#include "expression/ExpressionText.h"
#include "expression/SymbolBinding.h"

namespace vellumix {

namespace {

const char* const SGuessUndefined = "Guess undefined";
const char* const SUnableToEvaluateGuess = "Unable to evaluate guess: ";
const char* const SNoSolution = "No solution found, try changing starting guess";
const char* const SExtraEqualFound = "Extra = found";

constexpr int MaxRounds = 5000;
constexpr long double RootTolerance = 1e-5L;

// Values that are zero or infinite for practical purposes are made exactly so: 1e-120 becomes 0
// and -1e120 becomes negative infinity.
long double Clamped(long double Result) {
    if (std::fabs(Result) < 1e-100L) return 0;
    if (Result > 1e100L) return std::numeric_limits<long double>::infinity();
    if (Result < -1e100L) return -std::numeric_limits<long double>::infinity();
    return Result;
}

}  // namespace

void TOptimizationFunction::GetParameters(std::string& Parameters) const {
    Parameters = Mode == omSolve ? "equation,x" : "expression,x";
}

void TOptimizationFunction::GetDescription(std::string& Description) const {
    switch (Mode) {
        case omArgMin: Description = "Find x that minimizes expression"; return;
        case omMin: Description = "Minimum value for expression in x"; return;
        case omRoot: Description = "Root of expression in x"; return;
        default: Description = "Solve equation in x"; return;
    }
}

TVariableArguments ReadVariableArguments(const std::string& Text, int32_t& Position) {
    TVariableArguments arguments;
    arguments.Start = Position;
    int32_t at = Position;
    // Depth counts open parentheses, so in "f(a,b)*x,x" the comma inside f is skipped and the
    // second one splits. A ")" at depth 0 closes the solver's own call, which means the comma is
    // absent.
    for (int depth = 0;; ++at) {
        const int c = CharAt(Text, at);
        if (c == EndOfText || (c == ')' && --depth < 0)) throw CharacterError(SCharacterExpected, ',', at);
        if (c == '(') ++depth;
        if (c == ',' && depth == 0) break;
    }
    arguments.Expression = Text.substr(static_cast<size_t>(arguments.Start - 1), static_cast<size_t>(at - arguments.Start));
    ++at;
    SkipWhitespace(Text, at);
    if (!IsIdentifierStart(CharAt(Text, at))) throw EExpressionError(SNameExpected, at);
    arguments.VariableStart = at;
    arguments.Variable = ReadIdentifier(Text, at);
    Position = at;
    return arguments;
}

long double TOptimizationFunction::Evaluate(const std::string& Text, int32_t& Position, TSymbolTable& Table) {
    TVariableArguments arguments = ReadVariableArguments(Text, Position);
    const int32_t start = arguments.Start;
    const int32_t variableStart = arguments.VariableStart;
    const std::string& variable = arguments.Variable;
    std::string& expression = arguments.Expression;

    auto* guess = dynamic_cast<TSymbolValue*>(Table.FindSymbol("num.Guess"));
    if (guess == nullptr) throw EExpressionError(SGuessUndefined, Position);
    int32_t errorBase = start;
    if (Mode == omSolve) {
        // An equation l = r becomes the root problem (l)-(r).
        const size_t equal = expression.find('=');
        if (equal == std::string::npos) throw CharacterError("%s not found", '=', variableStart - 2);
        // The parentheses keep each side whole: "x=1+2" becomes "(x)-(1+2)", where a bare "x-1+2"
        // would change the sign of the 2.
        std::string difference = "(";
        difference.append(expression, 0, equal).append(")-(").append(expression, equal + 1).append(")");
        expression = std::move(difference);
        const size_t extra = expression.find('=');
        if (extra != std::string::npos) throw EExpressionError(SExtraEqualFound, start + static_cast<int32_t>(extra) + 1);
        // Text right of the "=" sits three characters further on after the rewrite: in "x=2" the 2
        // is third, in "(x)-(2)" sixth.
        errorBase = start - 3;
    }
    TSymbolBinding binding(Table, variable, guess->Number);
    return Clamped(Minimize(expression, binding, Table, errorBase, Position));
}

long double TOptimizationFunction::Minimize(const std::string& Expression, TSymbolBinding& Variable,
                                            TSymbolTable& Table, int32_t ErrorBase, int32_t VariableEnd) const {
    const bool magnitude = Mode == omRoot || Mode == omSolve;
    const auto f = [&](long double X) {
        Variable.SetValue(X);
        const long double value = EvaluateExpression(Expression, &Table);
        return magnitude ? std::fabs(value) : value;
    };
    long double x0 = Variable.Value();
    long double f0;
    try {
        f0 = f(x0);
    } catch (const EExpressionError& error) {
        // Without a value at the starting guess there is nothing to compare trials with, so this
        // failure ends the search.
        throw EExpressionError(SUnableToEvaluateGuess + error.Message(), ErrorBase + error.ErrorPos);
    }
    // A trial that fails counts as no better than the best so far.
    const auto trial = [&](long double X) {
        try {
            return f(X);
        } catch (const Exception&) {
            // An exhausted evaluation limit must end the search rather than count as one more bad
            // trial.
            if (EvaluationLimitReached()) throw;
            return f0;
        }
    };
    long double step = 1;
    for (int round = 0; round < MaxRounds; ++round) {
        long double x = x0 + step;
        // The step has become too small to change x0, so the search has converged. An expression
        // that keeps falling never gets here and is stopped by MaxRounds.
        if (x == x0) break;
        long double f1 = trial(x);
        if (f1 < f0) {
            x0 = x;
            f0 = f1;
            step *= 1.1L;
            continue;
        }
        x = x0 - step;
        f1 = trial(x);
        if (f1 < f0) {
            x0 = x;
            f0 = f1;
            // A negative step makes the next round try the direction that just succeeded first.
            step *= -1.1L;  // the search turns round
        } else {
            step /= 2;
        }
    }
    if (Mode == omMin) return f0;
    // The search may settle in a minimum above zero, as for x^2+1; the tolerance applies to the
    // expression's magnitude, not to the error in x.
    if (magnitude && f0 > RootTolerance) throw EExpressionError(SNoSolution, VariableEnd);
    return x0;
}

}  // namespace vellumix
