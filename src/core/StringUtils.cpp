/*
 * Works on text one byte at a time, with Windows-1252 as the code page, and keeps no state between
 * calls. Upper and lower casing rest on a per-byte fold, and the caseless comparison folds both
 * sides with the same lower-casing, so equality and order agree with it. ReplaceChar edits its
 * argument, while the other string functions leave their input alone.
 */
#include "core/StringUtils.h"

#include <algorithm>

namespace vellumix {

namespace {
constexpr std::string_view Ellipsis = "...";

// Where char is signed, bytes from 0x80 up would be negative; this makes the range tests and the
// subtraction in CompareText see 0 to 255.
unsigned char Byte(char C) { return static_cast<unsigned char>(C); }
char Char(unsigned B) { return static_cast<char>(static_cast<unsigned char>(B)); }
}  // namespace

std::string EscapeAmpersands(std::string_view S) {
    std::string result;
    result.reserve(S.size() + static_cast<size_t>(std::count(S.begin(), S.end(), '&')));
    for (char c : S) {
        result += c;
        if (c == '&') result += '&';
    }
    return result;
}

std::string TrimRightSpaces(std::string_view S) {
    const size_t last = S.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string() : std::string(S.substr(0, last + 1));
}

std::string TrimLeftSpaces(std::string_view S) {
    const size_t first = S.find_first_not_of(' ');
    // The npos test covers empty and all-blank input, for which substr(npos) would throw.
    return first == std::string_view::npos ? std::string() : std::string(S.substr(first));
}

std::string TrimSpaces(std::string_view S) { return TrimLeftSpaces(TrimRightSpaces(S)); }

void ReplaceChar(std::string& S, char From, char To) { std::replace(S.begin(), S.end(), From, To); }

bool EndsWith(std::string_view Tail, std::string_view S) { return S.ends_with(Tail); }

std::string StripEllipsis(std::string_view S) {
    // Takes off one ellipsis at most: five trailing dots leave two.
    if (S.ends_with(Ellipsis)) S.remove_suffix(Ellipsis.size());
    return std::string(S);
}

char UpperCaseChar(char C) {
    const unsigned b = Byte(C);
    if (b >= 'a' && b <= 'z') return Char(b - 32);
    // Accented small letters lie 32 above their capitals, so 0xE9 gives 0xC9. 0xF7 is the division
    // sign, not a letter.
    if (b >= 0xE0 && b <= 0xFE && b != 0xF7) return Char(b - 32);
    switch (b) {
        case 0x9A: return Char(0x8A);
        case 0x9C: return Char(0x8C);
        case 0x9E: return Char(0x8E);
        case 0xFF: return Char(0x9F);
        default: return C;
    }
}

char LowerCaseChar(char C) {
    const unsigned b = Byte(C);
    if (b >= 'A' && b <= 'Z') return Char(b + 32);
    // Stops at 0xDE: 0xDF is the sharp s, already lower case, and adding 32 would turn it into
    // 0xFF.
    if (b >= 0xC0 && b <= 0xDE && b != 0xD7) return Char(b + 32);
    switch (b) {
        case 0x8A: return Char(0x9A);
        case 0x8C: return Char(0x9C);
        case 0x8E: return Char(0x9E);
        case 0x9F: return Char(0xFF);
        default: return C;
    }
}

std::string UpperCase(std::string_view S) {
    std::string result(S);
    for (char& c : result) c = UpperCaseChar(c);
    return result;
}

std::string LowerCase(std::string_view S) {
    std::string result(S);
    for (char& c : result) c = LowerCaseChar(c);
    return result;
}

int CompareText(std::string_view A, std::string_view B) {
    const size_t common = std::min(A.size(), B.size());
    for (size_t i = 0; i < common; ++i) {
        // Folding down rather than up decides where signs between the cases sort: "_" comes before
        // "B", as 0x5F - 0x62 is -3.
        const int a = Byte(LowerCaseChar(A[i]));
        const int b = Byte(LowerCaseChar(B[i]));
        if (a != b) return a - b;
    }
    return A.size() < B.size() ? -1 : A.size() > B.size() ? 1 : 0;
}

bool SameText(std::string_view A, std::string_view B) { return A.size() == B.size() && CompareText(A, B) == 0; }

int CompareStr(std::string_view A, std::string_view B) {
    // char_traits<char> compares as unsigned char, which is byte order.
    const int c = A.compare(B);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

}  // namespace vellumix
