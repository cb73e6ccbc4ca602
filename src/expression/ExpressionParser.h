#pragma once
// The one-pass parser and calculator behind EvaluateExpression: an operand stack with one
// entry per precedence level, numbers, symbol references and definitions.
#include <cstdint>
#include <string>

namespace vellumix {

class TSymbolTable;

class TExpressionParser {
public:
    TExpressionParser(const std::string& Text, TSymbolTable& Table) : FText(Text), FTable(Table) {}

    // Parses from the current position up to and including the ")" or ";" that ends the
    // expression (or past the end of the text) and returns its value.
    long double ParseExpression();

    int32_t Position() const { return FPosition; }

private:
    int Char() const;
    void SkipWhitespace();
    // Steps over Character, which must stand at the position.
    void Require(char Character);

    long double ParseOperand();
    long double ParseNumber();
    long double ParseHexadecimal();
    long double ParseSymbol();
    void ParseDefinition();
    // The text of a stored definition, from the position up to the next ";" (consumed).
    std::string StoredExpression(int32_t& DefinedAt);

    const std::string& FText;
    TSymbolTable& FTable;
    int32_t FPosition = 1;
};

}  // namespace vellumix
