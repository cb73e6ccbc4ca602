#pragma once
// Small helpers for the byte strings the program keeps (Windows-1252 text).
#include <cstdint>
#include <string>
#include <string_view>

namespace vellumix {

// Every "&" doubled, so that a file name shows literally in a menu caption.
std::string EscapeAmpersands(std::string_view S);

// Remove blanks (character 32 only) at the right, the left or both ends.
std::string TrimRightSpaces(std::string_view S);
std::string TrimLeftSpaces(std::string_view S);
std::string TrimSpaces(std::string_view S);

// Replaces every From by To in place.
void ReplaceChar(std::string& S, char From, char To);

// Whether S ends with Tail (exact comparison). Note the order: the tail comes first.
bool EndsWith(std::string_view Tail, std::string_view S);

// S without a trailing "..." (action captions reused as undo hints).
std::string StripEllipsis(std::string_view S);

// Case folding of Windows-1252: ASCII letters, the accented Latin-1 letters and the
// letter pairs of the 0x80..0x9F range (Š/š, Œ/œ, Ž/ž, Ÿ/ÿ). Other bytes are unchanged.
char UpperCaseChar(char C);
char LowerCaseChar(char C);
std::string UpperCase(std::string_view S);
std::string LowerCase(std::string_view S);

// Comparison without regard to case: negative, 0 or positive, ordering by the lower-case
// byte values (a shorter string first on a common prefix).
int CompareText(std::string_view A, std::string_view B);
bool SameText(std::string_view A, std::string_view B);

// Comparison by byte value (unsigned): negative, 0 or positive.
int CompareStr(std::string_view A, std::string_view B);

}  // namespace vellumix
