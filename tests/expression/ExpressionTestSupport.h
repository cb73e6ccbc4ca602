#pragma once
// What the expression tests share: evaluation against a fresh table, and the message and
// position of the error an evaluation ends with.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>

#include "expression/ExpressionEval.h"
#include "expression/MathErrors.h"

namespace vellumix::test {

struct TOutcome {
    bool Failed = false;
    long double Value = 0;
    std::string Message;
    int32_t Position = 0;
    bool ExpressionError = false;  // an EExpressionError rather than another Exception
};

inline TOutcome Outcome(const std::string& Text, TSymbolTable& Table) {
    TOutcome outcome;
    try {
        outcome.Value = EvaluateExpression(Text, &Table);
    } catch (const EExpressionError& error) {
        outcome = {true, 0, error.Message(), error.ErrorPos, true};
    } catch (const Exception& error) {
        outcome = {true, 0, error.Message(), 0, false};
    }
    return outcome;
}

inline TOutcome Outcome(const std::string& Text) {
    TSymbolTable table;
    return Outcome(Text, table);
}

inline std::ostream& operator<<(std::ostream& Out, const TOutcome& Outcome) {
    if (Outcome.Failed) return Out << '"' << Outcome.Message << "\" at " << Outcome.Position;
    return Out << static_cast<double>(Outcome.Value);
}

// Expected: a value (within Tolerance, infinities exactly) or an error with its position.
struct TExpected {
    long double Value = 0;
    const char* Message = nullptr;
    int32_t Position = 0;
    long double Tolerance = 0;
};

inline TExpected Value(long double Number, long double Tolerance = 0) { return {Number, nullptr, 0, Tolerance}; }
inline TExpected Error(const char* Message, int32_t Position) { return {0, Message, Position, 0}; }

inline constexpr long double Inf = INFINITY;

// Checks one row: the input evaluated against Table gives the expected value or error.
inline void ExpectOutcome(const std::string& Input, const TExpected& Expected, TSymbolTable& Table) {
    const TOutcome outcome = Outcome(Input, Table);
    if (Expected.Message != nullptr) {
        EXPECT_TRUE(outcome.Failed) << Input << " gave " << outcome;
        EXPECT_EQ(outcome.Message, Expected.Message) << Input;
        EXPECT_EQ(outcome.Position, Expected.Position) << Input;
    } else if (std::isinf(Expected.Value)) {
        EXPECT_EQ(outcome.Value, Expected.Value) << Input << " gave " << outcome;
    } else {
        EXPECT_FALSE(outcome.Failed) << Input << " gave " << outcome;
        EXPECT_NEAR(double(outcome.Value), double(Expected.Value), double(Expected.Tolerance)) << Input;
    }
}

inline void ExpectOutcome(const std::string& Input, const TExpected& Expected) {
    TSymbolTable table;
    ExpectOutcome(Input, Expected, table);
}

// One row of a table of inputs.
struct TCase {
    const char* Input;
    TExpected Expected;
};

// Every row against a fresh table of its own.
inline void ExpectAll(std::initializer_list<TCase> Cases) {
    for (const TCase& c : Cases) ExpectOutcome(c.Input, c.Expected);
}

// Every row in turn against one table.
inline void ExpectAll(std::initializer_list<TCase> Cases, TSymbolTable& Table) {
    for (const TCase& c : Cases) ExpectOutcome(c.Input, c.Expected, Table);
}

}  // namespace vellumix::test
