// The solvers: what each mode finds, the pattern search's limits, clamping, and the
// positions of their errors.
#include <gtest/gtest.h>

#include <cmath>

#include "expression/ExpressionTestSupport.h"

namespace vellumix {
namespace {

using test::Error;
using test::Inf;
using test::Value;

TEST(Solvers, FindWhatTheirModeAsksFor) {
    test::ExpectAll({
        {":f(x)=x^2-2; num.root(f(x), x)", Value(std::sqrt(2.0L), 1e-5L)},
        {"num.solve(sin(x)=0.5, x)", Value(0.52359877559829887308L, 1e-5L)},
        {"num.solve( (x+1)*2 = 8 , x )", Value(3, 1e-5L)},
        {"num.argmin(cos(y), y)", Value(3.14159265358979323851L, 1e-4L)},
        {"num.min(cos(y), y)", Value(-1, 1e-12L)},
        // The starting guess decides which root is found.
        {"num.root(x^2-4, x)", Value(2, 1e-5L)},
        {":num.Guess=-5; num.root(x^2-4, x)", Value(-2, 1e-5L)},
        // Results beyond 1e100 become infinite, below 1e-100 zero.
        {"num.min(1e150+x*0, x)", Value(Inf)},
        {"num.min(-1e150+x*0, x)", Value(-Inf)},
        {"num.min(1e-150+x*0, x)", Value(0)},
        // Trials that fail count as no better: the search stays where values exist.
        {"num.min(sqrt(x)+1/x, x)", Value(1.88988157484230974L, 1e-6L)},
    });
}

TEST(Solvers, ErrorsNameWhereTheyAre) {
    test::ExpectAll({
        {"num.root(x)", Error(", expected", 11)},
        {"num.root(x", Error(", expected", 11)},
        {"num.root((x,1), x)", Error("Unable to evaluate guess: Operator expected", 13)},
        {"num.root(x, 1)", Error("Name expected", 13)},
        {"num.root(x, )", Error("Name expected", 13)},
        {"num.root(x, x 2)", Error(") expected", 15)},
        {"num.root(1+, x)", Error("Unable to evaluate guess: Value expected", 13)},
        {"num.argmin(y, x)", Error("Unable to evaluate guess: Undefined symbol: y", 14)},
        {"num.solve(x=1+, x)", Error("Unable to evaluate guess: Unexpected character: )", 16)},
        {"num.solve(x=1=2, x)", Error("Extra = found", 18)},
        {"num.solve(x+1, x)", Error("= not found", 14)},
        {"num.root(1, x)", Error("No solution found, try changing starting guess", 14)},
        {":num.Guess()=1; num.root(x, x)", Error("Guess undefined", 30)},
    });

    TSymbolTable table;
    table.RemoveSymbol("num.Guess");
    test::ExpectOutcome("num.root(x, x)", Error("Guess undefined", 14), table);
}

int Evaluations = 0;
long double CountedIdentity(long double X) {
    ++Evaluations;
    return X;
}

// However the expression behaves, a search ends after its round limit: at most one start
// value and two trials per round.
TEST(Solvers, StopAfterTheirRoundLimit) {
    TSymbolTable table;
    table.SetSymbol("counted", new TStandardFunction(CountedIdentity, ""));
    const struct {
        const char* Input;
        int Evaluations;  // exactly, or at most when negative
        test::TExpected Expected;
    } cases[] = {
        // Always better one step further: one trial per round, and x runs off to infinity.
        {"num.argmin(counted(-x), x)", 5001, Value(Inf)},
        // Never settles: a fresh random value at every trial.
        {"num.min(counted(rand(1)), x)", -10001, Value(0, 1)},
        // Never better: the step halves until it no longer changes x.
        {"num.argmin(counted(1)+x*0, x)", -200, Value(0.500000001L, 0)},
    };
    for (const auto& c : cases) {
        Evaluations = 0;
        test::ExpectOutcome(c.Input, c.Expected, table);
        if (c.Evaluations > 0)
            EXPECT_EQ(Evaluations, c.Evaluations) << c.Input;
        else
            EXPECT_LE(Evaluations, -c.Evaluations) << c.Input;
        EXPECT_GT(Evaluations, 50) << c.Input;
    }
}

}  // namespace
}  // namespace vellumix
