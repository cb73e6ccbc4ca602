#pragma once
// The error of the expression engine: a message and the 1-based position in the text that
// was being parsed, so that an input field can put the caret where the fault is.
#include <cstdint>
#include <string>

#include "core/Exceptions.h"

namespace vellumix {

class EExpressionError : public Exception {
public:
    // Position 0 means the error has no place in the text.
    EExpressionError(std::string Message, int32_t Position) : Exception(std::move(Message)), ErrorPos(Position) {}

    int32_t ErrorPos;
};

// Messages raised in more than one place.
extern const char* const SNameExpected;
extern const char* const SCharacterExpected;  // "%s expected"

// The error of a message with one character put in ("( expected", "= not found").
EExpressionError CharacterError(const char* Format, char Character, int32_t Position);

}  // namespace vellumix
