// Texts meant to break the engine end with an error message or a result, in bounded time
// and memory, and leave the engine fit for the next evaluation.
#include <gtest/gtest.h>

#include <string>

#include "expression/EvaluationLimits.h"
#include "expression/ExpressionTestSupport.h"

namespace vellumix {
namespace {

std::string Repeat(const std::string& Piece, int Count) {
    std::string text;
    text.reserve(Piece.size() * size_t(Count));
    for (int i = 0; i < Count; ++i) text += Piece;
    return text;
}

// Piece(i) for i from 0 to Count - 1, or downwards.
template <class F>
std::string Chain(int Count, F&& Piece, bool Downwards = false) {
    std::string text;
    for (int i = 0; i < Count; ++i) text += Piece(Downwards ? Count - 1 - i : i);
    return text;
}

std::string Call(const char* Name, int Index) { return Name + std::to_string(Index) + "(x)"; }

// ":a000007=8;": names in byte order when the indices rise.
std::string Definition(int Index) {
    std::string number = std::to_string(Index);
    return ":a" + std::string(6 - number.size(), '0') + number + "=" + std::to_string(Index + 1) + ";";
}

TEST(HostileInput, EndsWithAnErrorOrAResult) {
    const std::string megabyteOfParentheses = std::string(1 << 20, '(') + "1";
    const struct {
        const char* Name;
        std::string Text;
        const char* Message;  // nullptr: a result
        long double Value;
    } cases[] = {
        {"a megabyte of parentheses", megabyteOfParentheses, SNestedTooDeeply, 0},
        {"deeply nested arguments", Repeat("sin(", 100000) + "0", SNestedTooDeeply, 0},
        {"deeply nested solvers", Repeat("num.min(", 5000) + "x", ", expected", 0},
        {"a megabyte of sums", Repeat("1+", 1 << 19) + "1", nullptr, (1 << 19) + 1},
        {"a definition calling itself", ":f(x)=f(x)+1; f(1)", "Recursive reference", 0},
        {"definitions calling each other", ":a()=b+1; :b()=a*2; a", "Recursive reference", 0},
        {"a chain of a thousand functions",
         Chain(1000, [](int i) { return ":" + Call("f", i) + "=" + Call("f", i + 1) + ";"; }) + ":f1000(x)=x; f0(1)",
         SNestedTooDeeply, 0},
        {"functions doubling their calls",
         Chain(60, [](int i) { return ":" + Call("g", i) + "=" + Call("g", i + 1) + "+" + Call("g", i + 1) + ";"; }) +
             ":g60(x)=x; g0(1)",
         STooComplex, 0},
        {"solvers inside solvers", "num.min(num.min(num.min(x+y+z, x), y), z)", STooComplex, 0},
        {"ascending definitions", Chain(50000, Definition) + "a049999+a010000", nullptr, 60001},
        {"descending definitions", Chain(50000, Definition, true) + "1", STooComplex, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TSymbolTable table;
        const test::TOutcome outcome = test::Outcome(c.Text, table);
        if (c.Message != nullptr) {
            EXPECT_TRUE(outcome.Failed);
            EXPECT_EQ(outcome.Message, c.Message);
        } else {
            EXPECT_FALSE(outcome.Failed) << outcome;
            EXPECT_EQ(outcome.Value, c.Value);
        }
        // Nothing of the failed evaluation is left over: nesting and work start afresh.
        EXPECT_EQ(EvaluateExpression(std::string(200, '(') + "1+1", &table), 2);
        EXPECT_NEAR(double(EvaluateExpression("num.root(x^2-2, x)", &table)), 1.41421356, 1e-5);
    }
}

}  // namespace
}  // namespace vellumix
