/*
 * Provides the built-in constants and functions and enters them in a symbol table. The functions
 * share one signature, so a constant array can pair each with its name and description, and
 * AddBuiltInSymbols creates a fresh symbol object from every row. Many wrappers leave bad
 * arguments to the floating-point flags or a NaN result, while Factorial, Round and Binary test
 * theirs and throw. Rand and RandN both draw from the shared RandomGenerator, so each call
 * advances the sequence the other sees.
 */
#include "expression/StandardFunctions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "expression/ExpressionOperators.h"
#include "expression/MathErrors.h"
#include "expression/OptimizationFunction.h"
#include "expression/RandomGenerator.h"
#include "expression/SymbolTable.h"

namespace vellumix {

namespace {

const char* const SUndefined = "Undefined";
const char* const SMaxBinaryDigits = "Max 16 bits in binary number";
const char* const SInvalidBinary = "Invalid binary number";

long double Sin(long double X) { return std::sin(X); }
long double Cos(long double X) { return std::cos(X); }
long double Tan(long double X) { return std::tan(X); }
long double Cot(long double X) { return 1 / std::tan(X); }
long double ArcTan(long double X) { return std::atan(X); }
// The sine and cosine of the angle go to atan2, so x = 1 gives atan2(1, 0), which is pi/2. Beyond
// 1 in magnitude the root of a negative number yields NaN.
long double ArcSin(long double X) { return std::atan2(X, std::sqrt(1 - X * X)); }
long double ArcCos(long double X) { return std::atan2(std::sqrt(1 - X * X), X); }
long double Sinh(long double X) { return (std::exp(X) - std::exp(-X)) / 2; }
long double Cosh(long double X) { return (std::exp(X) + std::exp(-X)) / 2; }
long double Tanh(long double X) { return Sinh(X) / Cosh(X); }
// For x >= 1 the second term equals sqrt(x^2 - 1), computed without squaring x; at x = 1 it is 0
// and the result is ln 1 = 0.
long double ArcCosh(long double X) { return std::log(X + (X + 1) * std::sqrt((X - 1) / (X + 1))); }
long double ArcSinh(long double X) { return std::log(X + std::sqrt(X * X + 1)); }

// The poles are answered with infinity before the formula is reached, which at x = 1 would divide
// 2 by 0.
long double ArcTanh(long double X) {
    if (SameWithinTolerance(X, 1)) return std::numeric_limits<long double>::infinity();
    if (SameWithinTolerance(X, -1)) return -std::numeric_limits<long double>::infinity();
    return std::log((1 + X) / (1 - X)) / 2;
}

long double Log10(long double X) { return std::log10(X); }
long double Log2(long double X) { return std::log2(X); }
long double Ln(long double X) { return std::log(X); }
long double Sqrt(long double X) { return std::sqrt(X); }
long double Exp(long double X) { return std::exp(X); }
long double Abs(long double X) { return std::fabs(X); }
long double Ceil(long double X) { return std::ceil(X); }
long double Floor(long double X) { return std::floor(X); }
// Truncation goes toward zero, so the fraction keeps the sign of x: -2.25 gives -0.25.
long double Frac(long double X) { return X - std::trunc(X); }

long double Factorial(long double X) {
    const long double n = std::nearbyint(X);
    // Values within 1e-6 of a whole number count as that number, but anything below zero is
    // refused. Infinity gets past this test, because inf - inf is NaN, and ends in the overflow
    // below.
    if (X < 0 || std::fabs(X - n) > 1e-6L) throw Exception(SUndefined);
    long double product = 1;
    // Bounded: the product leaves the extended range before 1755.
    for (long double factor = 2; factor <= n; ++factor) {
        product *= factor;
        if (std::isinf(product)) throw EOverflow();
    }
    return product;
}

// Ties to even, as a 64-bit integer: beyond that range there is no such integer.
long double Round(long double X) {
    const long double n = std::nearbyint(X);
    // The upper bound is exclusive because the largest 64-bit integer is 2^63 - 1. The negated
    // form refuses NaN as well.
    if (!(n >= -0x1p63L && n < 0x1p63L)) throw EInvalidOp();
    return n;
}

long double Rand(long double X) { return X * RandomGenerator.Next(); }

// The polar method: a point uniform in the unit disc gives a normal deviate.
long double RandN(long double X) {
    long double u, v, s;
    // Points outside the unit disc are drawn again, and so is the centre, where log(s) and the
    // division by s would fail. Each attempt uses two numbers from the generator, so the amount
    // consumed per call varies.
    do {
        u = 2 * RandomGenerator.Next() - 1;
        v = 2 * RandomGenerator.Next() - 1;
        s = u * u + v * v;
    } while (s >= 1 || s == 0);
    // Only u is turned into a deviate; v is dropped, so nothing is carried over to the next call.
    return X * u * std::sqrt(-2 * std::log(s) / s);
}

// The decimal digits of x read as a binary number: bin(1011) is 11.
long double Binary(long double X) {
    // snprintf tells the full length even when the digits do not fit.
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%.0Lf", X);
    // This test must precede building the string, since a longer text may have been cut off in the
    // buffer. The length includes a minus sign, and a fraction has already been rounded away.
    if (length > 16) throw Exception(SMaxBinaryDigits);
    std::string digits(text, static_cast<size_t>(std::max(length, 0)));
    if (digits == "-0") digits = "0";
    long double value = 0;
    for (char digit : digits) {
        if (digit != '0' && digit != '1') throw Exception(SInvalidBinary);
        // Each digit doubles what came before: 1011 runs through 1, 2, 5 and 11.
        value = value * 2 + (digit - '0');
    }
    return value;
}

struct TBuiltInFunction {
    const char* Name;
    TStandardFunc Func;
    const char* Description;
};

// Constant data, so that the program-wide table can be filled before main.
constexpr TBuiltInFunction BuiltInFunctions[] = {
    {"sin", Sin, ""},
    {"cos", Cos, ""},
    {"tan", Tan, ""},
    {"cot", Cot, ""},
    {"arctan", ArcTan, ""},
    {"arcsin", ArcSin, ""},
    {"arccos", ArcCos, ""},
    {"sinh", Sinh, ""},
    {"cosh", Cosh, ""},
    {"tanh", Tanh, ""},
    {"arccosh", ArcCosh, ""},
    {"arcsinh", ArcSinh, ""},
    {"arctanh", ArcTanh, ""},
    {"log10", Log10, "Base 10 logarithm"},
    {"log2", Log2, "Base 2 logarithm"},
    {"ln", Ln, "Base e logarithm"},
    {"sqrt", Sqrt, "Square root"},
    {"exp", Exp, "e^x"},
    {"fac", Factorial, "x!"},
    {"abs", Abs, "|x|"},
    {"ceil", Ceil, "Rounds up toward positive infinity"},
    {"floor", Floor, "Rounds toward negative infinity"},
    {"round", Round, "Round to nearest integer"},
    {"frac", Frac, "Fractional part of real number"},
    {"rand", Rand, "Random number in [0;x["},
    {"randn", RandN, "Gaussian random number, StdDev=x"},
    {"bin", Binary, "Convert binary number"},
};

}  // namespace

// Ownership of every new symbol passes to the table. AddSymbol keeps an entry that already exists,
// so on a table that is not empty these names would not replace earlier definitions.
void AddBuiltInSymbols(TSymbolTable& Table) {
    Table.AddSymbol("pi", new TSymbolValue(3.14159265358979323851L));
    Table.AddSymbol("e", new TSymbolValue(std::exp(1.0L)));
    Table.AddSymbol("inf", new TSymbolValue(std::numeric_limits<long double>::infinity()));
    Table.AddSymbol("kb", new TSymbolValue(1024));
    Table.AddSymbol("Mb", new TSymbolValue(1048576));
    for (const TBuiltInFunction& function : BuiltInFunctions)
        Table.AddSymbol(function.Name, new TStandardFunction(function.Func, function.Description));
    Table.AddSymbol("num.argmin", new TOptimizationFunction(TOptimizationFunction::omArgMin));
    Table.AddSymbol("num.min", new TOptimizationFunction(TOptimizationFunction::omMin));
    Table.AddSymbol("num.root", new TOptimizationFunction(TOptimizationFunction::omRoot));
    Table.AddSymbol("num.solve", new TOptimizationFunction(TOptimizationFunction::omSolve));
    // The solvers look this entry up by its exact name and report "Guess undefined" without it.
    Table.AddSymbol("num.Guess", new TParameterValue(0.500000001L));
}

}  // namespace vellumix
