#pragma once
// File dialog filters in the program's form "Description|*.a;*.b|Description|*.c", and
// the rules that pick an entry and an extension from them.
#include <cstdint>
#include <string>
#include <vector>

namespace vellumix {

struct TFilterEntry {
    std::string Description;
    std::vector<std::string> Patterns;
};

std::vector<TFilterEntry> ParseFileFilter(const std::string& Filter);

// The extension of a file name without its dot ("png"), empty when the name has none.
std::string FileNameExtension(const std::string& FileName);

// The 1-based entry whose text holds "*." + Extension, compared in upper case: one more
// than half the number of "|" before the first match. 0 when nothing matches.
int32_t FilterIndexOfExtension(const std::string& Filter, const std::string& Extension);

// The extension an entry's first pattern gives a name ("*.png" gives "png"); empty for
// patterns such as "*.*" or "*" that name none.
std::string FilterEntryExtension(const TFilterEntry& Entry);

// A name typed without an extension gets the selected entry's, or DefaultExtension when
// the entry names none.
std::string WithFilterExtension(const std::string& FileName, const TFilterEntry& Selected,
                                const std::string& DefaultExtension);

// The entry as Qt's file dialog shows it: "Description (*.a *.b)".
std::string QtNameFilter(const TFilterEntry& Entry);

}  // namespace vellumix
