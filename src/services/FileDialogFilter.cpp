/*
 * Parses the program's filter text into entries, puts an entry into the form Qt shows, and works
 * out which extension a name has or should get. ParseFileFilter supplies the entries the other
 * functions take, while FilterIndexOfExtension counts separators in the raw text, so its number
 * has to be checked against the parsed list before it is used as a position. Nothing here keeps
 * state or looks at the disk.
 */
#include "services/FileDialogFilter.h"


namespace vellumix {

namespace {

// Empty pieces are kept, also at the ends: "a||b" gives "a", "" and "b", and an empty text gives
// one empty piece. ParseFileFilter needs this to keep descriptions and patterns in step.
std::vector<std::string> Split(const std::string& Text, char Separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = Text.find(Separator, start);
        parts.push_back(Text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

std::string Trimmed(const std::string& Text) {
    const size_t first = Text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return Text.substr(first, Text.find_last_not_of(' ') - first + 1);
}

// Bytes other than a to z stay as they are, so the comparison does not depend on the locale.
std::string UpperAscii(std::string Text) {
    for (char& c : Text)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return Text;
}

std::string BaseName(const std::string& FileName) {
    const size_t slash = FileName.rfind('/');
    return slash == std::string::npos ? FileName : FileName.substr(slash + 1);
}

}  // namespace

std::vector<TFilterEntry> ParseFileFilter(const std::string& Filter) {
    std::vector<TFilterEntry> entries;
    if (Filter.empty()) return entries;
    const std::vector<std::string> parts = Split(Filter, '|');
    // A last part without a partner is dropped, be it the empty one after a closing "|" or a
    // description with no patterns behind it.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        TFilterEntry entry;
        entry.Description = parts[i];
        for (const std::string& pattern : Split(parts[i + 1], ';'))
            if (!Trimmed(pattern).empty()) entry.Patterns.push_back(Trimmed(pattern));
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::string FileNameExtension(const std::string& FileName) {
    const std::string name = BaseName(FileName);
    const size_t dot = name.rfind('.');
    // A leading dot marks a hidden file, not an extension.
    if (dot == std::string::npos || dot == 0) return {};
    return name.substr(dot + 1);
}

int32_t FilterIndexOfExtension(const std::string& Filter, const std::string& Extension) {
    if (Extension.empty()) return 0;
    const std::string text = UpperAscii(Filter);
    const size_t match = text.find("*." + UpperAscii(Extension));
    if (match == std::string::npos) return 0;
    int32_t separators = 0;
    for (size_t i = 0; i < match; ++i)
        if (text[i] == '|') ++separators;
    // Entry n has 2n - 2 bars before its description and 2n - 1 before its patterns, so a match in
    // either part gives the same number: two or three bars both lead to entry 2.
    return separators / 2 + 1;
}

std::string FilterEntryExtension(const TFilterEntry& Entry) {
    if (Entry.Patterns.empty()) return {};
    const std::string& pattern = Entry.Patterns.front();
    // "*.tar.gz" gives "tar.gz", while "*." is too short to name anything.
    if (pattern.size() < 3 || pattern.compare(0, 2, "*.") != 0) return {};
    const std::string extension = pattern.substr(2);
    if (extension.find_first_of("*?[") != std::string::npos) return {};
    return extension;
}

std::string WithFilterExtension(const std::string& FileName, const TFilterEntry& Selected,
                                const std::string& DefaultExtension) {
    if (FileName.empty() || FileName.back() == '/' || !FileNameExtension(FileName).empty()) return FileName;
    std::string extension = FilterEntryExtension(Selected);
    if (extension.empty()) extension = DefaultExtension;
    return extension.empty() ? FileName : FileName + "." + extension;
}

std::string QtNameFilter(const TFilterEntry& Entry) {
    std::string patterns;
    for (const std::string& pattern : Entry.Patterns) patterns += (patterns.empty() ? "" : " ") + pattern;
    // Qt reads the patterns from the parentheses that end the text, so a description
    // that already ends with its own list has it replaced by the real one.
    std::string description = Trimmed(Entry.Description);
    if (!description.empty() && description.back() == ')') {
        // The last parenthesis is the one that counts: "Plan (old) (*.a)" keeps "Plan (old)" and
        // gets the entry's own patterns behind it.
        const size_t open = description.rfind('(');
        if (open != std::string::npos) description = Trimmed(description.substr(0, open));
    }
    if (description.empty()) return patterns;
    return description + " (" + patterns + ")";
}

}  // namespace vellumix
