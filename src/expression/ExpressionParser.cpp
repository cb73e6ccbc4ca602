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

int TExpressionParser::Char() const { return CharAt(Text_, Position_); }

void TExpressionParser::SkipWhitespace() { vellumix::SkipWhitespace(Text_, Position_); }

void TExpressionParser::Require(char Character) {
    if (Char() != static_cast<unsigned char>(Character)) throw CharacterError(SCharacterExpected, Character, Position_);
    ++Position_;
}

long double TExpressionParser::ParseExpression() {
    const TEvaluationNesting nesting(Position_);
    // Levels strictly increase upwards, so one entry per level (0 to 5) is enough.
    struct TEntry {
        char Operator;
        long double Value;
    } stack[6];
    int top = 0;
    stack[0] = {'\0', 0};
    char pending = '+';
    bool pushed = false;
    const auto reduce = [&](int Level) {
        for (; OperatorPrecedence(stack[top].Operator) >= Level; --top)
            stack[top - 1].Value = ApplyOperator(stack[top].Operator, stack[top - 1].Value, stack[top].Value, Position_);
    };

    SkipWhitespace();
    for (;;) {
        const int c = Char();
        if (c == ':') {
            ++Position_;
            ParseDefinition();
            SkipWhitespace();
        } else {
            if (OperatorPrecedence(c) > 0) {
                if (!pushed && c != '+' && c != '-') throw UnexpectedCharacter(c, Position_);
                ++Position_;
                SkipWhitespace();
                pending = static_cast<char>(c);
            } else if (pushed) {
                throw EExpressionError(SOperatorExpected, Position_);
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
    if (!pushed) throw EExpressionError(SValueExpected, Position_);
    reduce(1);
    ++Position_;
    return stack[0].Value;
}

long double TExpressionParser::ParseOperand() {
    AddEvaluationWork(1, Position_);
    const int c = Char();
    if (c == '$' || c == ',' || c == '-' || c == '.' || IsDigit(c)) return ParseNumber();
    if (c == '(') {
        ++Position_;
        return ParseExpression();
    }
    if (IsIdentifierStart(c)) return ParseSymbol();
    if (c == EndOfText) throw EExpressionError(SValueExpected, Position_);
    throw UnexpectedCharacter(c, Position_);
}

long double TExpressionParser::ParseNumber() {
    if (Char() == '$') return ParseHexadecimal();
    const int32_t start = Position_;
    ++Position_;  // the first character is always part of the run
    for (;;) {
        const int c = Char();
        const int previous = CharAt(Text_, Position_ - 1);
        if (IsDigit(c) || c == '.' || c == ',' || c == 'E' || c == 'e' ||
            ((c == '+' || c == '-') && (previous == 'E' || previous == 'e')))
            ++Position_;
        else
            break;
    }
    const std::string_view run(Text_.data() + start - 1, static_cast<size_t>(Position_ - start));
    long double value;
    if (!ReadDecimalNumber(run, value)) throw EExpressionError(SInvalidNumberFormat, Position_);
    return value;
}

// "$" and up to eight significant hexadecimal digits, a 32-bit two's-complement integer.
long double TExpressionParser::ParseHexadecimal() {
    ++Position_;
    const int32_t first = Position_;
    uint32_t value = 0;
    int significant = 0;
    for (int digit; (digit = HexDigitValue(Char())) >= 0; ++Position_) {
        if (significant > 0 || digit != 0) ++significant;
        value = (value << 4) | static_cast<uint32_t>(digit);
    }
    if (Position_ == first || significant > 8) throw EExpressionError(SInvalidNumberFormat, Position_);
    return static_cast<int32_t>(value);
}

long double TExpressionParser::ParseSymbol() {
    const std::string name = ReadIdentifier(Text_, Position_);
    TSymbol* symbol = Table_.FindSymbol(name);
    if (symbol == nullptr) throw EExpressionError("Undefined symbol: " + name, Position_);
    switch (symbol->Kind) {
        case skValue:
            if (auto* value = dynamic_cast<TSymbolValue*>(symbol)) return value->Number;
            break;
        case skExpression:
            if (auto* expression = dynamic_cast<TSymbolExpression*>(symbol)) {
                const TSymbolUse use(symbol);
                return expression->Evaluate(Table_);
            }
            break;
        case skFunction:
            if (auto* function = dynamic_cast<TSymbolFunction*>(symbol)) {
                Require('(');
                const TSymbolUse use(symbol);
                try {
                    const long double argument = ParseExpression();
                    return function->Evaluate(Table_, argument);
                } catch (const Exception& error) {
                    throw EExpressionError(error.Message(), Position_ - 1);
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
                    result = function->Evaluate(Text_, Position_, Table_);
                } catch (const EExpressionError&) {
                    throw;
                } catch (const Exception& error) {
                    throw EExpressionError(error.Message(), Position_ - 1);
                }
                SkipWhitespace();
                Require(')');
                return result;
            }
            break;
    }
    throw EExpressionError("Unknown symbol type: " + name, Position_);
}

void TExpressionParser::ParseDefinition() {
    SkipWhitespace();
    if (!IsIdentifierStart(Char())) throw EExpressionError(SNameExpected, Position_);
    const std::string name = ReadIdentifier(Text_, Position_);
    // A new name moves the names after it: a long text of definitions in falling order
    // would otherwise cost time by the square of its length.
    int32_t index;
    if (!Table_.Find(name, index)) AddEvaluationWork((Table_.Count() - index) / 8, Position_);
    SkipWhitespace();
    int32_t definedAt = 0;
    switch (Char()) {
        case '=': {
            ++Position_;
            const long double value = ParseExpression();
            Table_.SetSymbol(name, new TSymbolValue(value));
            return;
        }
        case '(':
            ++Position_;
            SkipWhitespace();
            if (Char() == ')') {
                ++Position_;
                SkipWhitespace();
                Require('=');
                SkipWhitespace();
                std::string expression = StoredExpression(definedAt);
                Table_.SetSymbol(name, new TSymbolExpression(std::move(expression), definedAt));
                return;
            }
            if (IsIdentifierStart(Char())) {
                std::string parameter = ReadIdentifier(Text_, Position_);
                SkipWhitespace();
                Require(')');
                SkipWhitespace();
                Require('=');
                SkipWhitespace();
                std::string expression = StoredExpression(definedAt);
                Table_.SetSymbol(name, new TExpressionFunction(std::move(expression), std::move(parameter), definedAt));
                return;
            }
            throw EExpressionError(SNameExpected, Position_);
        default: throw EExpressionError(SEqualOrParenthesisExpected, Position_);
    }
}

std::string TExpressionParser::StoredExpression(int32_t& DefinedAt) {
    DefinedAt = Position_;
    const size_t start = static_cast<size_t>(Position_ - 1);
    size_t end = Text_.find(';', start);
    if (end == std::string::npos) {
        end = Text_.size();
        Position_ = static_cast<int32_t>(end) + 1;
    } else {
        Position_ = static_cast<int32_t>(end) + 2;  // past the ";"
    }
    std::string expression = Text_.substr(start, end - start);
    while (!expression.empty() && IsWhitespace(static_cast<unsigned char>(expression.back()))) expression.pop_back();
    if (expression.empty()) throw EExpressionError(SExpressionEmpty, DefinedAt);
    for (char& c : expression)
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    return expression;
}

}  // namespace vellumix
