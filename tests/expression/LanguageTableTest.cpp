// The language as users meet it: the reference table of inputs and their results, each
// evaluated against a fresh table.
#include <gtest/gtest.h>

#include <cmath>

#include "expression/ExpressionTestSupport.h"

namespace vellumix {
namespace {

using test::Error;
using test::Inf;
using test::Value;

// Rows with Error give a message and a position that counts from 1. Power groups from the left, so
// 2^3^2 is (2^3)^2 = 64. A minus at the start covers the whole power, giving -(2^2) = -4, while a
// minus right after an operator belongs to the number, giving 2*(-2)^2 = 8. That is why 2*-x fails
// as a number.
TEST(ExpressionLanguage, ReferenceInputsGiveTheirResults) {
    test::ExpectAll({
        {"2^3^2", Value(64)},
        {"-2^2", Value(-4)},
        {"2*-2^2", Value(8)},
        {"2*-x", Error("Invalid number format", 4)},
        {"7%3", Value(1, 1e-15L)},
        {"-7%3", Value(-1, 1e-15L)},
        {"1,5+1", Value(2.5)},
        {"$FF", Value(255)},
        {"$FFFFFFFF", Value(-1)},
        {"$123456789", Error("Invalid number format", 11)},
        {"1/0", Value(Inf)},
        {"-1/0", Value(-Inf)},
        {"10^-5000", Value(0)},
        {"0/0", Error("Invalid floating point operation", 4)},
        {"(1+2", Value(3)},
        {"1+2)*3", Value(3)},
        {"1;2", Value(1)},
        {"", Error("Expression is empty", 0)},
        {"   ", Error("Value expected", 4)},
        {"2 3", Error("Operator expected", 3)},
        {"*2", Error("Unexpected character: *", 1)},
        {"sin (1)", Error("( expected", 4)},
        {"PI", Error("Undefined symbol: PI", 3)},
        {"1=1+1e-17", Value(1)},
        {"1<1+1e-17", Value(0)},
        {":x=3; x*2", Value(6)},
        {":f(t)=t^2; f(3)", Value(9)},
        {":g()=g+1; g", Error("Recursive reference", 0)},
        {"fac(0)", Value(1)},
        {"fac(5)", Value(120)},
        {"fac(3.0000001)", Value(6)},
        {"fac(2.5)", Error("Undefined", 8)},
        {"bin(1011)", Value(11)},
        {"bin(12)", Error("Invalid binary number", 7)},
        {"bin(11111111111111111)", Error("Max 16 bits in binary number", 22)},
        {"round(2.5)", Value(2)},
        {"round(3.5)", Value(4)},
        {"num.root(x^2-2, x)", Value(std::sqrt(2.0L), 1e-5L)},
        {"num.solve(x^2=4, x)", Value(2, 1e-5L)},
        {"num.argmin((x-3)^2+1, x)", Value(3, 1e-4L)},
        {"num.min((x-3)^2+1, x)", Value(1, 1e-8L)},
        {"num.root(x^2+1, x)", Error("No solution found, try changing starting guess", 18)},
        {"num.solve(x, x)", Error("= not found", 12)},
    });
}

// One table serves the whole test, so each step relies on the symbols the earlier ones left, and
// reordering them changes the results.
TEST(ExpressionLanguage, DefinitionsStayInTheTable) {
    TSymbolTable table;
    EXPECT_EQ(EvaluateExpression(":x=3; x*2", &table), 6);
    EXPECT_EQ(EvaluateExpression("x", &table), 3);

    // A parameter exists only while its function runs, and an existing symbol of the same
    // name is back afterwards.
    EXPECT_EQ(EvaluateExpression(":f(t)=t^2; f(3)", &table), 9);
    // Calling f(3) bound t to 3 for the duration of the call, and no t existed before it, so none
    // may remain.
    EXPECT_EQ(table.FindSymbol("t"), nullptr);
    // Inside f the parameter t is 4 and gives 16. The outer t must be back before the addition
    // reads it, so the sum is 16 + 7 = 23.
    EXPECT_EQ(EvaluateExpression(":t=7; f(4)+t", &table), 23);
    EXPECT_EQ(EvaluateExpression("t", &table), 7);
}

}  // namespace
}  // namespace vellumix
