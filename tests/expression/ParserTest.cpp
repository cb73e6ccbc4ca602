// Parsing: operators and their levels, leading signs, numbers, definitions, and the
// position every error names.
#include <gtest/gtest.h>

#include "expression/ExpressionTestSupport.h"

namespace vellumix {
namespace {

using test::Error;
using test::ExpectAll;
using test::Inf;
using test::Value;

// Comparisons bind tighter than the logical operators: 1+1=2&2>1 reads as (2=2)&(2>1) and gives 1,
// while a single shared level would end in 1>1 and give 0. Logical results are 0 or 1 whatever the
// operands, so 0|3 is 1 and not 3.
TEST(ExpressionParser, OperatorsApplyByLevelAndFromTheLeft) {
    ExpectAll({
        {"1+2*3", Value(7)},
        {"2*3^2", Value(18)},
        {"8/2/2", Value(2)},
        {"2-3-4", Value(-5)},
        {"2^-1", Value(0.5)},
        {"1<2=1", Value(1)},
        {"1+1=2&2>1", Value(1)},
        {"0|0", Value(0)},
        {"0|3", Value(1)},
        {"2&0", Value(0)},
        {"3#3", Value(0)},
        {"3#4", Value(1)},
        {"2>1", Value(1)},
        {"1>1+1e-17", Value(0)},
        {"inf=inf", Value(1)},
        {"inf>1e4000", Value(1)},
        {"7.5%2", Value(1.5)},
        {"-7.5%2", Value(-1.5)},
        // A leading sign reaches up to the first operator of level 3 or lower.
        {"-2+3", Value(1)},
        {"-2*3+10", Value(4)},
        {"+5", Value(5)},
        {"--2", Value(2)},
        {"- 2^2", Value(-4)},
        {"1 - -2", Value(3)},
        {" ( 1 + 2 ) * ( 3 ) ", Value(9)},
        {"((2))", Value(2)},
    });
}

// Comma and point are both decimal separators, and a second one of either kind is an error.
// Hexadecimal values are signed 32-bit, so $80000000 is negative, and leading zeros do not count
// as excess digits. A decimal too small to represent becomes 0, but one too large is refused
// instead of becoming infinite.
TEST(ExpressionParser, NumbersInDecimalAndHexadecimal) {
    ExpectAll({
        {"1e3", Value(1000)},
        {"1E+3", Value(1000)},
        {"2.5E-3", Value(0.0025L, 1e-20L)},
        {",5", Value(0.5)},
        {".5", Value(0.5)},
        {"5.", Value(5)},
        {"-.5e1", Value(-5)},
        {"0.1", Value(0.1L, 0)},
        {"12345678901234567890123", Value(12345678901234567890123.0L, 1e6L)},
        {"1e-5000", Value(0)},
        {"$ff", Value(255)},
        {"$0000000FF", Value(255)},
        {"$7FFFFFFF", Value(2147483647)},
        {"$80000000", Value(-2147483648.0L)},
        {"1,5,3", Error("Invalid number format", 6)},
        {"1.2.3", Error("Invalid number format", 6)},
        {"1e", Error("Invalid number format", 3)},
        {"1e+", Error("Invalid number format", 4)},
        {"1e5000", Error("Invalid number format", 7)},
        {"-", Error("Value expected", 2)},
        {"2*-", Error("Invalid number format", 4)},
        {"$", Error("Invalid number format", 2)},
        {"$G", Error("Invalid number format", 2)},
        {"2+$", Error("Invalid number format", 4)},
        // The exponent's sign belongs to the number only right after E.
        {"2-1", Value(1)},
        {"2e1-1", Value(19)},
    });
    // Exactly the nearest extended number, as the C library reads it.
    EXPECT_EQ(EvaluateExpression("0.1", nullptr), 0.1L);
    // The literal has more digits than an extended number can hold, and the comparison has no
    // tolerance, so the parser must round it to the same last bit as the compiler does.
    EXPECT_EQ(EvaluateExpression("3.14159265358979323846264338327950288", nullptr), 3.14159265358979323846264338327950288L);
}

// What division by zero, overflow and invalid operations make of each operator.
TEST(ExpressionParser, FloatingPointFaultsFollowTheOperatorsRules) {
    // Overflow in multiplication, division and power turns into an infinity, while % reports its
    // faults as errors. An overflowing power takes the sign of its base, so -10 gives -Inf for the
    // exponents 5001 and 5000 alike. A negative base with a fractional exponent is invalid.
    ExpectAll({
        {"1e3000*1e3000", Value(Inf)},
        {"(-1e3000)*1e3000", Value(-Inf)},
        {"0*inf", Error("Invalid floating point operation", 6)},
        {"(-1)/0", Value(-Inf)},
        {"1e3000/1e-3000", Value(Inf)},
        {"(-1e3000)/1e-3000", Value(-Inf)},
        {"inf/inf", Error("Invalid floating point operation", 8)},
        {"inf/0", Value(Inf)},
        {"1%0", Error("Floating point division by zero", 4)},
        {"inf%2", Error("Invalid floating point operation", 6)},
        {"1e4000%1e-4000", Error("Floating point overflow", 15)},
        {"0^-1", Value(Inf)},
        {"0.5^-100000", Value(Inf)},
        {"10^5000", Value(Inf)},
        {"(-10)^5001", Value(-Inf)},
        {"(-10)^5000", Value(-Inf)},
        {"1e4000^1.5", Value(Inf)},
        {"2^1e10", Value(Inf)},
        {"2^-1e10", Value(0)},
        {"(-8)^(1/3)", Error("Invalid floating point operation", 11)},
        {"1^inf", Error("Invalid floating point operation", 6)},
        {"2^0.5", Value(1.41421356237309504880L, 1e-18L)},
        {"0^0", Value(1)},
        {"0^2.5", Value(0)},
        // The position is where parsing stands when the operator is applied.
        {"0/0 + 1", Error("Invalid floating point operation", 8)},
        {"2*(0/0)", Error("Invalid floating point operation", 7)},
    });
    // "+" and "-" leave the platform's error unconverted.
    for (const char* input : {"inf-inf", "1e4932+1e4932", "abs(1)+(inf-inf)"}) {
        // The third input shows that neither parentheses nor a function call that has already
        // finished converts the error; the fault must arise within the argument itself.
        const test::TOutcome outcome = test::Outcome(input);
        // Both flags matter: an expression error also counts as failed, so checking Failed alone
        // would not notice an unwanted conversion.
        EXPECT_TRUE(outcome.Failed && !outcome.ExpressionError) << input;
    }
    EXPECT_THROW(EvaluateExpression("inf-inf", nullptr), EInvalidOp);
    // Each operand still fits, as the extended range ends near 1.19e4932, but the sum of 2e4932
    // does not, so it is the addition that overflows and not the reading of the numbers.
    EXPECT_THROW(EvaluateExpression("1e4932+1e4932", nullptr), EOverflow);
    // Inside a function's argument it becomes an expression error like any other.
    test::ExpectOutcome("abs(inf-inf)", Error("Invalid floating point operation", 11));
}

// Positions count from 1, and a missing value at the end is placed one past the text: 3 for the
// two characters of "1+". Errors from a function's argument move one back, so sin(1+) names 6
// although the parenthesis stands at 7. Errors in a stored text count within that text, which is
// why :h()=1+; h reports 3.
TEST(ExpressionParser, ErrorsNameWhereTheyAre) {
    ExpectAll({
        {"1+", Error("Value expected", 3)},
        {":x=1;", Error("Value expected", 6)},
        {"()", Error("Unexpected character: )", 2)},
        {"1+)", Error("Unexpected character: )", 3)},
        {"2*:x=1;", Error("Unexpected character: :", 3)},
        {"1 ? 2", Error("Operator expected", 3)},
        {"?", Error("Unexpected character: ?", 1)},
        {"2 (3)", Error("Operator expected", 3)},
        {"x1", Error("Undefined symbol: x1", 3)},
        {"a.b.c + 1", Error("Undefined symbol: a.b.c", 6)},
        {"sin(", Error("Value expected", 4)},
        {"sin(1+)", Error("Unexpected character: )", 6)},
        {": =1", Error("Name expected", 3)},
        {":f(1)=2", Error("Name expected", 4)},
        {":x+1", Error("= or ( expected", 3)},
        {":x 5", Error("= or ( expected", 4)},
        {":f(x=1", Error(") expected", 5)},
        {":f() 5", Error("= expected", 6)},
        {":f(x) 5", Error("= expected", 7)},
        {":f()=  ;1", Error("Expression is empty", 8)},
        {":f(x)=", Error("Expression is empty", 7)},
        {":h()=5; h()", Error("Operator expected", 10)},
        {":h()=1+; h", Error("Value expected", 3)},
        {"sqrt(-1)", Error("Invalid floating point operation", 8)},
        {"2 + ln(0)", Error("Floating point division by zero", 9)},
        {"num.root(x^2-2, x", Error(") expected", 18)},
    });
}

// The definitions build up in one table: b uses the a stored just before it, and x stays in place
// for the check after g has run.
TEST(ExpressionParser, DefinitionsStoreValuesAndTexts) {
    TSymbolTable table;
    test::ExpectOutcome(":a=1;:b=a+1; b*10", Value(20), table);
    test::ExpectOutcome(":c = 2 ) c", Value(2), table);  // ")" ends a value definition too
    test::ExpectOutcome(":h()=5; h", Value(5), table);
    test::ExpectOutcome(":f(x)=x*2; f(f(3))", Value(12), table);
    // The argument is computed before the parameter is bound: it sees the outer x.
    test::ExpectOutcome(":x=10; :g(x)=x*2; g(x+1)", Value(22), table);
    // The parameter of g is also called x, so this would show 11 if the outer symbol were not
    // restored after the call.
    test::ExpectOutcome("x", Value(10), table);

    // Stored texts are trimmed, lose their line breaks and tabs, and keep where they began.
    EXPECT_EQ(EvaluateExpression(":k(y)=\ty\n*2 \r\n;k(4)", &table), 8);
    // The table owns the symbol, so this pointer is good only until k is replaced, removed or the
    // table is reset.
    auto* k = dynamic_cast<TExpressionFunction*>(table.FindSymbol("k"));
    ASSERT_NE(k, nullptr);
    // The tab in front and the blank and line break at the end are trimmed away, while the line
    // break in the middle becomes a space, which keeps the parts on either side separate.
    EXPECT_EQ(k->Expression, "y *2");
    EXPECT_EQ(k->Parameter, "y");
    // Counted from 1 in the input, the tab is character 7 and y is character 8, so the position is
    // that of the first character kept after trimming.
    EXPECT_EQ(k->DefinedAt, 8);
    EXPECT_EQ(EvaluateExpression(":m() = 1+\t2; m", &table), 3);
    // Empty parentheses create a different class from a definition with a parameter, and such a
    // symbol is used by its bare name, without parentheses.
    auto* m = dynamic_cast<TSymbolExpression*>(table.FindSymbol("m"));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Expression, "1+ 2");
    EXPECT_EQ(m->DefinedAt, 8);
}

// Definitions take effect one by one as they are parsed, and a later error does not roll them
// back.
TEST(ExpressionParser, DefinitionsBeforeAnErrorAreKept) {
    TSymbolTable table;
    test::ExpectOutcome(":x=1; :y=x+1; 2+", Error("Value expected", 17), table);
    EXPECT_EQ(EvaluateExpression("x+y", &table), 3);
    // 1/0 gives infinity without an error, and multiplying that by 0 is what fails. The value of w
    // is therefore never complete and nothing is stored under its name, while z is already in the
    // table.
    test::ExpectOutcome(":z=5; :w=1/0*0;", Error("Invalid floating point operation", 15), table);
    EXPECT_EQ(EvaluateExpression("z", &table), 5);
    EXPECT_EQ(table.FindSymbol("w"), nullptr);
}

TEST(ExpressionParser, DefinitionsReplaceBuiltInSymbolsUntilReset) {
    TSymbolTable table;
    // Here sin becomes a plain value, so it is used without an argument and the product is 3*2.
    EXPECT_EQ(EvaluateExpression(":pi=3; :sin=2; pi*sin", &table), 6);
    // Reset drops the user's pi and sin and brings the built-in ones back; without it the next
    // input would fail, since sin is still a value.
    table.Reset();
    EXPECT_NEAR(double(EvaluateExpression("sin(pi/2)", &table)), 1.0, 1e-15);
}

}  // namespace
}  // namespace vellumix
