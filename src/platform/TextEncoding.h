#pragma once
// Text is kept as the bytes the files hold (Windows-1252, or the Symbol encoding for
// runs in the font "Symbol") and becomes Unicode only where it is drawn or shown.
#include <QString>
#include <string>

namespace vellumix {

QString DecodeWindows1252(const std::string& Bytes);
// Characters Windows-1252 cannot hold become '?'.
std::string EncodeWindows1252(const QString& Text);

// The Adobe Symbol encoding; bytes it leaves unassigned stay as their own code point.
QString DecodeSymbol(const std::string& Bytes);
char16_t SymbolToUnicode(uint8_t Byte);

// Whether a font name selects the Symbol encoding (compared without regard to case).
bool IsSymbolFontName(const std::string& Name);

}  // namespace vellumix
