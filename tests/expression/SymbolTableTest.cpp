// The symbol table: order, lookup, replacement and removal, the registered symbolic
// functions, and the state evaluations leave behind (bindings, busy flags) on every exit.
#include <gtest/gtest.h>

#include <vector>

#include "core/CoreTestSupport.h"
#include "expression/ExpressionTestSupport.h"
#include "expression/ExpressionText.h"
#include "expression/OptimizationFunction.h"
#include "expression/SymbolTable.h"

namespace vellumix {
namespace {

using test::Error;
using test::Value;

// Counts its instances, so that a test sees which symbols were freed.
class TCountedValue : public TSymbolValue {
public:
    explicit TCountedValue(long double Number) : TSymbolValue(Number) { ++Alive; }
    ~TCountedValue() override { --Alive; }
    static inline int Alive = 0;
};

// A symbolic function that reads one name as its argument and gives its length; the name
// "fail" raises a plain error, to show how the engine reports errors of such functions.
class TNameLength : public TSymbolicFunction {
public:
    static TSymbolicFunction* Create() { return new TNameLength(); }
    long double Evaluate(const std::string& Text, int32_t& Position, TSymbolTable&) override {
        if (!IsIdentifierStart(CharAt(Text, Position))) throw EExpressionError("Name expected", Position);
        const std::string name = ReadIdentifier(Text, Position);
        if (name == "fail") throw Exception("Cannot measure");
        return static_cast<long double>(name.size());
    }
    void GetParameters(std::string& Parameters) const override { Parameters = "name"; }
    void GetDescription(std::string& Description) const override { Description = "Length of a name"; }
};

class TOddSymbol : public TSymbol {
public:
    TOddSymbol() : TSymbol(9) {}
};

TEST(SymbolTable, StartsWithTheStandardSymbolsSortedByByteValue) {
    const TSymbolTable table;
    const struct {
        const char* Name;
        uint8_t Kind;
    } expected[] = {{"pi", skValue},         {"e", skValue},         {"inf", skValue},        {"kb", skValue},
                    {"Mb", skValue},         {"sin", skFunction},    {"arccosh", skFunction}, {"bin", skFunction},
                    {"randn", skFunction},   {"num.argmin", skSymbolic}, {"num.min", skSymbolic},
                    {"num.root", skSymbolic}, {"num.solve", skSymbolic}, {"num.Guess", skValue}};
    for (const auto& e : expected) {
        const TSymbol* symbol = table.FindSymbol(e.Name);
        ASSERT_NE(symbol, nullptr) << e.Name;
        EXPECT_EQ(symbol->Kind, e.Kind) << e.Name;
    }
    EXPECT_NE(dynamic_cast<const TParameterValue*>(table.FindSymbol("num.Guess")), nullptr);
    EXPECT_EQ(static_cast<const TSymbolValue*>(table.FindSymbol("num.Guess"))->Number, 0.500000001L);
    EXPECT_EQ(static_cast<const TSymbolValue*>(table.FindSymbol("pi"))->Number, 3.14159265358979323851L);
    EXPECT_EQ(static_cast<const TOptimizationFunction*>(table.FindSymbol("num.solve"))->Mode,
              TOptimizationFunction::omSolve);
    // Case-sensitive, upper case first.
    EXPECT_EQ(table.FindSymbol("PI"), nullptr);
    EXPECT_EQ(table.FindSymbol("mb"), nullptr);
    for (int32_t i = 1; i < table.Count(); ++i) EXPECT_LT(table[i - 1], table[i]);
    EXPECT_EQ(table[0], "Mb");
}

TEST(SymbolTable, SetFindRemoveAndReset) {
    TSymbolTable table;
    const int32_t standard = table.Count();
    TCountedValue::Alive = 0;
    auto* first = new TCountedValue(1);
    EXPECT_EQ(table.SetSymbol("answer", first), first);
    EXPECT_EQ(table.FindSymbol("answer"), first);
    auto* second = new TCountedValue(42);
    table.SetSymbol("answer", second);
    EXPECT_EQ(TCountedValue::Alive, 1);  // the replaced symbol is freed
    EXPECT_EQ(EvaluateExpression("answer", &table), 42);
    EXPECT_EQ(table.Count(), standard + 1);

    // The list's own rule: a second entry of a name is ignored.
    table.AddSymbol("answer", new TCountedValue(7));
    EXPECT_EQ(table.FindSymbol("answer"), second);
    EXPECT_EQ(TCountedValue::Alive, 1);

    table.RemoveSymbol("answer");
    EXPECT_EQ(TCountedValue::Alive, 0);
    EXPECT_EQ(table.FindSymbol("answer"), nullptr);
    // A plain error, not an expression error.
    try {
        table.RemoveSymbol("answer");
        ADD_FAILURE() << "no error";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), "Symbol not found");
        EXPECT_EQ(dynamic_cast<const EExpressionError*>(&error), nullptr);
    }

    table.SetSymbol("kept", new TCountedValue(3));
    table.RemoveSymbol("sin");
    table.Reset();
    EXPECT_EQ(TCountedValue::Alive, 0);
    EXPECT_EQ(table.FindSymbol("kept"), nullptr);
    EXPECT_NE(table.FindSymbol("sin"), nullptr);
    EXPECT_EQ(table.Count(), standard);
}

TEST(SymbolTable, RegisteredSymbolicFunctionsJoinEveryTable) {
    ASSERT_NE(SymbolTable, nullptr);
    EXPECT_EQ(SymbolTable->FindSymbol("test.length"), nullptr);
    RegisterSymbolicFunction("test.length", TNameLength::Create);
    // At once in the program-wide table, and in every table made or reset later.
    EXPECT_EQ(EvaluateExpression("test.length( abcd )"), 4);
    TSymbolTable table;
    EXPECT_EQ(EvaluateExpression("1 + test.length(ab)*10", &table), 21);
    table.Reset();
    ASSERT_NE(dynamic_cast<TNameLength*>(table.FindSymbol("test.length")), nullptr);

    test::ExpectOutcome("test.length(ab", Error(") expected", 15), table);
    test::ExpectOutcome("test.length (ab)", Error("( expected", 12), table);
    // Its own expression errors pass unchanged; other errors are placed one back.
    test::ExpectOutcome("test.length(1)", Error("Name expected", 13), table);
    test::ExpectOutcome("test.length(fail)", Error("Cannot measure", 16), table);
}

TEST(SymbolTable, SymbolsOfAnUnknownKindAreRefused) {
    TSymbolTable table;
    table.SetSymbol("odd", new TOddSymbol());
    test::ExpectOutcome("1+odd", Error("Unknown symbol type: odd", 6), table);
}

// Parameters and solver variables are unbound, and busy flags cleared, however the
// evaluation ends.
TEST(SymbolTable, BindingsAndBusyFlagsAreUndoneOnEveryExit) {
    TSymbolTable table;
    EXPECT_EQ(EvaluateExpression(":f(t)=sqrt(t); :h()=sqrt(x); :x=-1; 0", &table), 0);
    const test::TCase cases[] = {
        {"f(-1)", Error("Invalid floating point operation", 5)},
        {"f(4)", Value(2)},
        {"h", Error("Invalid floating point operation", 7)},
        {":x=9; h", Value(3)},
        {"num.root(t^2+1, t)", Error("No solution found, try changing starting guess", 18)},
        {"num.root(sqrt(t)-1/0*0, t)", Error("Unable to evaluate guess: Invalid floating point operation", 24)},
        {"num.root(t-2, t)", Value(2, 1e-5L)},
    };
    for (const auto& c : cases) {
        test::ExpectOutcome(c.Input, c.Expected, table);
        EXPECT_EQ(table.FindSymbol("t"), nullptr) << c.Input;
    }
    // A symbol the name had is back, with its value.
    EXPECT_EQ(EvaluateExpression(":t=5; f(16) + num.root(t-3, t) + t", &table), 4 + 3 + 5);
    test::ExpectOutcome("f(-4)", Error("Invalid floating point operation", 5), table);
    EXPECT_EQ(EvaluateExpression("t", &table), 5);
}

// An evaluation may redefine the very symbol that is running; it finishes on the old
// definition and the new one stays.
TEST(SymbolTable, SymbolsReplacedWhileRunningFinishFirst) {
    TSymbolTable table;
    // A stored text ends at ";", so the inner definitions end at ")".
    test::ExpectOutcome(":f(x)=:f=1)+x*3; f(2)", Value(6), table);
    test::ExpectOutcome("f", Value(1), table);
    test::ExpectOutcome(":g()=:g=5)+7; g", Value(7), table);
    test::ExpectOutcome("g", Value(5), table);
    // The solver's variable redefined by the solved expression: its trials are not seen.
    test::ExpectOutcome("num.min((:x=5)+x^2, x)", Value(25), table);
    EXPECT_EQ(table.FindSymbol("x"), nullptr);
    test::ExpectOutcome("num.root((:num.root=1)+x-1, x)", Value(1, 1e-5L), table);
    test::ExpectOutcome("num.root", Value(1), table);
}

}  // namespace
}  // namespace vellumix
