#pragma once
// The names of the built-in picture formats in the language in force. The codecs, below
// the string table, write them into their file dialog filters in English.
#include <string>

namespace vellumix {

// Filter ("Name (*.a)|*.a|...") with the name of every built-in format in the language
// in force; the names of image plug-ins' formats stay as the plug-ins give them.
std::string TranslatePictureFormatNames(const std::string& Filter);

}  // namespace vellumix
