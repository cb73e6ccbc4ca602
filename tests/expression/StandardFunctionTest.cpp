// The built-in functions: values, descriptions, domain errors and the random generator.
#include <gtest/gtest.h>

#include <cmath>

#include "expression/ExpressionTestSupport.h"
#include "expression/RandomGenerator.h"

namespace vellumix {
namespace {

using test::Error;
using test::Inf;
using test::Value;

constexpr long double Pi = 3.14159265358979323851L;
// Tight enough to need extended precision: neighbouring double values near 1 lie about 2.2e-16
// apart, so a result that passed through a double would usually miss it.
constexpr long double Near = 1e-17L;

// A tolerance of 0 asks for the exact value. Halves round to the even neighbour, so 2.5 gives 2
// and -3.5 gives -4. fac accepts arguments very close to a whole number, and 1754 is the last one
// whose factorial fits. bin rounds its argument first and then reads the decimal digits as bits:
// 1010.6 becomes 1011, which is 11. round is limited to the signed 64-bit range, about 9.22e18, so
// 1e19 is invalid.
TEST(StandardFunctions, ComputeTheirValues) {
    test::ExpectAll({
        {"sin(pi/6)", Value(0.5L, Near)},
        {"cos(pi)", Value(-1, Near)},
        {"tan(pi/4)", Value(1, Near)},
        {"cot(pi/4)", Value(1, Near)},
        {"arctan(1)", Value(Pi / 4, Near)},
        {"arcsin(1)", Value(Pi / 2, Near)},
        {"arcsin(-0.5)", Value(-Pi / 6, Near)},
        {"arccos(-1)", Value(Pi, Near)},
        {"arccos(0.5)", Value(Pi / 3, Near)},
        {"sinh(1)", Value((std::exp(1.0L) - std::exp(-1.0L)) / 2, Near)},
        {"cosh(0)", Value(1)},
        {"tanh(1)", Value(0.76159415595576488812L, Near)},
        {"arccosh(cosh(2))", Value(2, 1e-15L)},
        {"arcsinh(sinh(-3))", Value(-3, 1e-15L)},
        {"arctanh(0.5)", Value(0.54930614433405484570L, Near)},
        {"arctanh(1)", Value(Inf)},
        {"arctanh(-1+1e-17)", Value(-Inf)},
        {"log10(1000)", Value(3, Near)},
        {"log2(1/8)", Value(-3, Near)},
        {"ln(e^2)", Value(2, Near)},
        {"sqrt(16)", Value(4)},
        {"exp(1)", Value(std::exp(1.0L), 0)},
        {"abs(-2.5)", Value(2.5)},
        {"ceil(1.2)", Value(2)},
        {"ceil(-1.2)", Value(-1)},
        {"floor(-1.2)", Value(-2)},
        {"floor(1e30)", Value(1e30L, 0)},
        {"frac(-2.75)", Value(-0.75)},
        {"round(-2.5)", Value(-2)},
        {"round(-3.5)", Value(-4)},
        {"round(2.4999)", Value(2)},
        {"fac(20)", Value(2432902008176640000.0L, 0)},
        {"fac(1.9999999)", Value(2)},
        {"fac(1754) > 1e4930", Value(1)},
        {"bin(0)", Value(0)},
        {"bin(-0.3)", Value(0)},
        {"bin(1111111111111111)", Value(65535)},
        {"bin(1010.6)", Value(11)},
        {"inf", Value(Inf)},
        {"kb*Mb", Value(1073741824)},
        // Domain errors surface through the function rule, one position back.
        {"sqrt(-1)", Error("Invalid floating point operation", 8)},
        {"ln(-1)", Error("Invalid floating point operation", 6)},
        {"log10(0)", Error("Floating point division by zero", 8)},
        {"exp(100000)", Error("Floating point overflow", 11)},
        {"cot(0)", Error("Floating point division by zero", 6)},
        {"arcsin(2)", Error("Invalid floating point operation", 9)},
        {"tanh(20000)", Error("Floating point overflow", 11)},
        {"sin(inf)", Error("Invalid floating point operation", 8)},
        {"round(1e19)", Error("Invalid floating point operation", 11)},
        {"round(inf)", Error("Invalid floating point operation", 10)},
        {"fac(-1)", Error("Undefined", 7)},
        {"fac(1755)", Error("Floating point overflow", 9)},
        {"fac(inf)", Error("Floating point overflow", 8)},
        {"bin(-101)", Error("Invalid binary number", 9)},
        {"bin(1e30)", Error("Max 16 bits in binary number", 9)},
        {"bin(inf)", Error("Invalid binary number", 8)},
    });
}

TEST(StandardFunctions, CarryTheirDescriptions) {
    const TSymbolTable table;
    const struct {
        const char* Name;
        const char* Description;
    } cases[] = {
        {"sin", ""},
        {"arctanh", ""},
        {"log10", "Base 10 logarithm"},
        {"log2", "Base 2 logarithm"},
        {"ln", "Base e logarithm"},
        {"sqrt", "Square root"},
        {"exp", "e^x"},
        {"fac", "x!"},
        {"abs", "|x|"},
        {"ceil", "Rounds up toward positive infinity"},
        {"floor", "Rounds toward negative infinity"},
        {"round", "Round to nearest integer"},
        {"frac", "Fractional part of real number"},
        {"rand", "Random number in [0;x["},
        {"randn", "Gaussian random number, StdDev=x"},
        {"bin", "Convert binary number"},
    };
    for (const auto& c : cases) {
        // The cast gives null for a missing name as well as for a symbol of another class, so the
        // assertion below covers both before the pointer is used.
        const auto* function = dynamic_cast<const TStandardFunction*>(table.FindSymbol(c.Name));
        ASSERT_NE(function, nullptr) << c.Name;
        EXPECT_EQ(function->Description, c.Description) << c.Name;
    }
    const struct {
        const char* Name;
        const char* Parameters;
        const char* Description;
    } solvers[] = {
        {"num.argmin", "expression,x", "Find x that minimizes expression"},
        {"num.min", "expression,x", "Minimum value for expression in x"},
        {"num.root", "expression,x", "Root of expression in x"},
        {"num.solve", "equation,x", "Solve equation in x"},
    };
    // Solvers belong to another class than the functions above and hand out their parameter list
    // and description through methods that fill a string given by the caller.
    for (const auto& s : solvers) {
        const auto* function = dynamic_cast<const TSymbolicFunction*>(table.FindSymbol(s.Name));
        ASSERT_NE(function, nullptr) << s.Name;
        std::string text;
        function->GetParameters(text);
        EXPECT_EQ(text, s.Parameters);
        // The string still holds the parameter list at this point, so the comparison passes only
        // if the method replaces the content and does not append to it.
        function->GetDescription(text);
        EXPECT_EQ(text, s.Description);
    }
}

TEST(StandardFunctions, RandomNumbersRepeatFromTheSameSeed) {
    TSymbolTable table;
    // The generator is shared by the whole program, and earlier evaluations may have advanced it,
    // so the seed is set before each of the two draws that must match.
    RandomGenerator.SetSeed(TRandomGenerator::DefaultSeed);
    const long double first = EvaluateExpression("rand(10)", &table);
    RandomGenerator.SetSeed(TRandomGenerator::DefaultSeed);
    EXPECT_EQ(EvaluateExpression("rand(10)", &table), first);

    // With 4000 draws the uniform mean has a standard error of about 2.89/63.2 = 0.046, so the
    // tolerance of 0.3 is more than six times that. The seed set above also fixes the sequence, so
    // the outcome does not change from run to run. A smaller count would need wider tolerances.
    constexpr int Count = 4000;
    // The extremes start at the opposite ends of the range, so the first draw already replaces
    // them and any draw outside the range shows up in the checks.
    long double uniformSum = 0, normalSum = 0, normalSquares = 0, low = 10, high = 0;
    for (int i = 0; i < Count; ++i) {
        const long double u = EvaluateExpression("rand(10)", &table);
        low = std::min(low, u);
        high = std::max(high, u);
        uniformSum += u;
        const long double n = EvaluateExpression("randn(2)", &table);
        normalSum += n;
        normalSquares += n * n;
    }
    EXPECT_GE(low, 0);
    // The upper end is excluded, as the description of rand promises, so this comparison is strict
    // while the one for the lower end is not.
    EXPECT_LT(high, 10);
    EXPECT_NEAR(double(uniformSum / Count), 5, 0.3);
    EXPECT_NEAR(double(normalSum / Count), 0, 0.15);
    // This is the root mean square around zero, not around the sample mean. It stands for the
    // standard deviation only because the mean was just found to be close to 0.
    EXPECT_NEAR(double(std::sqrt(normalSquares / Count)), 2, 0.15);
}

}  // namespace
}  // namespace vellumix
