#pragma once
// --resave and --convert: files read and written again through the program's own readers
// and writers.
#include <string>

namespace vellumix {

// A diagram or palette written again in the current version.
void ResaveFile(const std::string& InFileName, const std::string& OutFileName);

// A picture read and written through the codec registry; formats follow the extensions.
void ConvertPicture(const std::string& InFileName, const std::string& OutFileName);

}  // namespace vellumix
