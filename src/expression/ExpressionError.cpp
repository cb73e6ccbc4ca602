/*
 * Holds messages of the expression engine and turns a single character into a string for a %s
 * format.
 */
#include "expression/ExpressionError.h"

namespace vellumix {

const char* const SNameExpected = "Name expected";
const char* const SCharacterExpected = "%s expected";

EExpressionError CharacterError(const char* Format, char Character, int32_t Position) {
    return EExpressionError(FormatMessage(Format, std::string(1, Character).c_str()), Position);
}

}  // namespace vellumix
