#pragma once
// The character classes of expression texts. Positions are 1-based; a position past the
// end sees EndOfText, which belongs to no class.
#include <cstdint>
#include <string>

namespace vellumix {

constexpr int EndOfText = -1;

inline int CharAt(const std::string& Text, int32_t Position) {
    return Position >= 1 && static_cast<size_t>(Position) <= Text.size() ? static_cast<unsigned char>(Text[Position - 1])
                                                                          : EndOfText;
}

inline bool IsWhitespace(int C) { return C == '\t' || C == '\n' || C == '\r' || C == ' '; }
inline bool IsDigit(int C) { return C >= '0' && C <= '9'; }
inline bool IsLetter(int C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z'); }
inline bool IsIdentifierStart(int C) { return IsLetter(C) || C == '_'; }
// "num.Guess" is one identifier.
inline bool IsIdentifierChar(int C) { return IsIdentifierStart(C) || IsDigit(C) || C == '.'; }

inline void SkipWhitespace(const std::string& Text, int32_t& Position) {
    while (IsWhitespace(CharAt(Text, Position))) ++Position;
}

// The identifier starting at Position (which the caller has seen to start one); Position
// ends after it.
inline std::string ReadIdentifier(const std::string& Text, int32_t& Position) {
    const int32_t start = Position;
    while (IsIdentifierChar(CharAt(Text, Position))) ++Position;
    return Text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(Position - start));
}

}  // namespace vellumix
