/*
 * Parses and computes an expression in one pass over FText, without a syntax tree. ParseExpression
 * keeps a small operator stack and gets its operands from ParseOperand, which branches to numbers,
 * symbols or a nested ParseExpression, while ParseDefinition changes FTable as soon as a
 * definition is read. They share FPosition, the 1-based place of the next unread character. An
 * expression ends at ")", ";" or the end of the text and steps past it, so callers do not skip
 * that character themselves.
 */
#include "expression/ExpressionParser.h"

#include "expression/DecimalNumber.h"
#include "expression/EvaluationLimits.h"
#include "expression/ExpressionError.h"
#include "expression/ExpressionOperators.h"
#include "expression/ExpressionText.h"
#include "expression/SymbolTable.h"

namespace vellumix {

namespace {

const char* const SValueExpected = "Value expected";
const char* const SOperatorExpected = "Operator expected";
const char* const SInvalidNumberFormat = "Invalid number format";
const char* const SEqualOrParenthesisExpected = "= or ( expected";
const char* const SExpressionEmpty = "Expression is empty";

EExpressionError UnexpectedCharacter(int Character, int32_t Position) {
    return EExpressionError(std::string("Unexpected character: ") + char(Character), Position);
}

int HexDigitValue(int C) {
    if (IsDigit(C)) return C - '0';
    if (C >= 'A' && C <= 'F') return C - 'A' + 10;
    if (C >= 'a' && C <= 'f') return C - 'a' + 10;
    return -1;
}

}  // namespace

int TExpressionParser::Char() const { return CharAt(FText, FPosition); }

void TExpressionParser::SkipWhitespace() { vellumix::SkipWhitespace(FText, FPosition); }

void TExpressionParser::Require(char Character) {
    if (Char() != static_cast<unsigned char>(Character)) throw CharacterError(SCharacterExpected, Character, FPosition);
    ++FPosition;
}

long double TExpressionParser::ParseExpression() {
    const TEvaluationNesting nesting(FPosition);
    // Levels strictly increase upwards, so one entry per level (0 to 5) is enough.
    struct TEntry {
        char Operator;
        long double Value;
    } stack[6];
    int top = 0;
    // The 0 at the bottom lets a leading sign work as an ordinary operator: -2^2 is 0 - 2^2, which
    // is -4.
    stack[0] = {'\0', 0};
    char pending = '+';
    bool pushed = false;
    const auto reduce = [&](int Level) {
        // Equal levels are applied left to right: 8-3-2 is 3 and 2^3^2 is 64. In 1+2*3 the second
        // + stays on the stack when * arrives, so the final reduce computes 2*3 = 6 and then 1+6 =
        // 7.
        for (; OperatorPrecedence(stack[top].Operator) >= Level; --top)
            stack[top - 1].Value = ApplyOperator(stack[top].Operator, stack[top - 1].Value, stack[top].Value, FPosition);
    };

    SkipWhitespace();
    for (;;) {
        const int c = Char();
        if (c == ':') {
            ++FPosition;
            ParseDefinition();
            SkipWhitespace();
        } else {
            if (OperatorPrecedence(c) > 0) {
                if (!pushed && c != '+' && c != '-') throw UnexpectedCharacter(c, FPosition);
                ++FPosition;
                SkipWhitespace();
                pending = static_cast<char>(c);
            } else if (pushed) {
                throw EExpressionError(SOperatorExpected, FPosition);
            }
            const long double operand = ParseOperand();
            reduce(OperatorPrecedence(pending));
            stack[++top] = {pending, operand};
            pushed = true;
        }
        SkipWhitespace();
        const int next = Char();
        if (next == EndOfText || next == ')' || next == ';') break;
    }
    if (!pushed) throw EExpressionError(SValueExpected, FPosition);
    reduce(1);
    ++FPosition;
    return stack[0].Value;
}

long double TExpressionParser::ParseOperand() {
    AddEvaluationWork(1, FPosition);
    const int c = Char();
    // A "-" here belongs to the number, since ParseExpression has already taken the operator: in
    // 2*-3 the operand is "-3".
    if (c == '$' || c == ',' || c == '-' || c == '.' || IsDigit(c)) return ParseNumber();
    if (c == '(') {
        ++FPosition;
        return ParseExpression();
    }
    if (IsIdentifierStart(c)) return ParseSymbol();
    if (c == EndOfText) throw EExpressionError(SValueExpected, FPosition);
    throw UnexpectedCharacter(c, FPosition);
}

long double TExpressionParser::ParseNumber() {
    if (Char() == '$') return ParseHexadecimal();
    const int32_t start = FPosition;
    ++FPosition;  // the first character is always part of the run
    for (;;) {
        const int c = Char();
        const int previous = CharAt(FText, FPosition - 1);
        // The run takes in everything number-like, so that 1.5.2 fails as a whole instead of being
        // split. A sign belongs to it only right after an E: 2E-3 is one number, while 2-3 stops
        // at the "-".
        if (IsDigit(c) || c == '.' || c == ',' || c == 'E' || c == 'e' ||
            ((c == '+' || c == '-') && (previous == 'E' || previous == 'e')))
            ++FPosition;
        else
            break;
    }
    const std::string_view run(FText.data() + start - 1, static_cast<size_t>(FPosition - start));
    long double value;
    if (!ReadDecimalNumber(run, value)) throw EExpressionError(SInvalidNumberFormat, FPosition);
    return value;
}

// "$" and up to eight significant hexadecimal digits, a 32-bit two's-complement integer.
long double TExpressionParser::ParseHexadecimal() {
    ++FPosition;
    const int32_t first = FPosition;
    uint32_t value = 0;
    int significant = 0;
    for (int digit; (digit = HexDigitValue(Char())) >= 0; ++FPosition) {
        // Leading zeros are not counted, so $0000000001 is 1. A ninth significant digit pushes the
        // first one out of value, but the count then rejects the number. $FF is 255 and $FFFFFFFF,
        // read as signed, is -1.
        if (significant > 0 || digit != 0) ++significant;
        value = (value << 4) | static_cast<uint32_t>(digit);
    }
    if (FPosition == first || significant > 8) throw EExpressionError(SInvalidNumberFormat, FPosition);
    return static_cast<int32_t>(value);
}

long double TExpressionParser::ParseSymbol() {
    const std::string name = ReadIdentifier(FText, FPosition);
    TSymbol* symbol = FTable.FindSymbol(name);
    if (symbol == nullptr) throw EExpressionError("Undefined symbol: " + name, FPosition);
    switch (symbol->Kind) {
        case skValue:
            if (auto* value = dynamic_cast<TSymbolValue*>(symbol)) return value->Number;
            break;
        case skExpression:
            if (auto* expression = dynamic_cast<TSymbolExpression*>(symbol)) {
                const TSymbolUse use(symbol);
                return expression->Evaluate(FTable);
            }
            break;
        case skFunction:
            if (auto* function = dynamic_cast<TSymbolFunction*>(symbol)) {
                Require('(');
                const TSymbolUse use(symbol);
                try {
                    const long double argument = ParseExpression();
                    return function->Evaluate(FTable, argument);
                } catch (const Exception& error) {
                    // EExpressionError is caught here as well and gets this position. Once the
                    // argument has been read, FPosition has passed its end, so FPosition - 1 is
                    // the ")".
                    throw EExpressionError(error.Message(), FPosition - 1);
                }
            }
            break;
        case skSymbolic:
            if (auto* function = dynamic_cast<TSymbolicFunction*>(symbol)) {
                Require('(');
                SkipWhitespace();
                const TSymbolUse use(symbol);
                long double result;
                try {
                    // Unlike skFunction, this kind reads its own arguments from the text, so it
                    // can take them unevaluated. It must leave FPosition before the closing ")",
                    // with nothing but whitespace between.
                    result = function->Evaluate(FText, FPosition, FTable);
                } catch (const EExpressionError&) {
                    throw;
                } catch (const Exception& error) {
                    throw EExpressionError(error.Message(), FPosition - 1);
                }
                SkipWhitespace();
                Require(')');
                return result;
            }
            break;
    }
    throw EExpressionError("Unknown symbol type: " + name, FPosition);
}

void TExpressionParser::ParseDefinition() {
    SkipWhitespace();
    if (!IsIdentifierStart(Char())) throw EExpressionError(SNameExpected, FPosition);
    const std::string name = ReadIdentifier(FText, FPosition);
    // A new name moves the names after it: a long text of definitions in falling order
    // would otherwise cost time by the square of its length.
    int32_t index;
    // Eight moved names cost one unit, so a new name ahead of 8000 others costs 1000. Redefining a
    // name is not charged here.
    if (!FTable.Find(name, index)) AddEvaluationWork((FTable.Count() - index) / 8, FPosition);
    SkipWhitespace();
    int32_t definedAt = 0;
    switch (Char()) {
        case '=': {
            ++FPosition;
            // Computed before the symbol is set, so :a=a+1 uses the old a. The number is fixed
            // now, while the forms with parentheses store their text for evaluation at use.
            const long double value = ParseExpression();
            FTable.SetSymbol(name, new TSymbolValue(value));
            return;
        }
        case '(':
            ++FPosition;
            SkipWhitespace();
            if (Char() == ')') {
                ++FPosition;
                SkipWhitespace();
                Require('=');
                SkipWhitespace();
                // A statement of its own, because this call fills in definedAt and C++ leaves the
                // order of constructor arguments open.
                std::string expression = StoredExpression(definedAt);
                FTable.SetSymbol(name, new TSymbolExpression(std::move(expression), definedAt));
                return;
            }
            if (IsIdentifierStart(Char())) {
                std::string parameter = ReadIdentifier(FText, FPosition);
                SkipWhitespace();
                Require(')');
                SkipWhitespace();
                Require('=');
                SkipWhitespace();
                std::string expression = StoredExpression(definedAt);
                FTable.SetSymbol(name, new TExpressionFunction(std::move(expression), std::move(parameter), definedAt));
                return;
            }
            throw EExpressionError(SNameExpected, FPosition);
        default: throw EExpressionError(SEqualOrParenthesisExpected, FPosition);
    }
}

std::string TExpressionParser::StoredExpression(int32_t& DefinedAt) {
    DefinedAt = FPosition;
    const size_t start = static_cast<size_t>(FPosition - 1);
    // The first ";" ends the body, even inside parentheses, and the body's syntax is not checked
    // here. In ":f(x)=x^2 ; f(3)" DefinedAt is 7, the ";" has index 10, and FPosition becomes 12,
    // the space after it.
    size_t end = FText.find(';', start);
    if (end == std::string::npos) {
        end = FText.size();
        FPosition = static_cast<int32_t>(end) + 1;
    } else {
        FPosition = static_cast<int32_t>(end) + 2;  // past the ";"
    }
    std::string expression = FText.substr(start, end - start);
    while (!expression.empty() && IsWhitespace(static_cast<unsigned char>(expression.back()))) expression.pop_back();
    if (expression.empty()) throw EExpressionError(SExpressionEmpty, DefinedAt);
    // Replacing one character by one keeps the length, so an offset in the stored text still
    // matches the same offset from DefinedAt.
    for (char& c : expression)
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    return expression;
}

}  // namespace vellumix
