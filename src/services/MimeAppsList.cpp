/*
 * Edits mimeapps.list as a plain vector of lines, so that a change touches only the line
 * concerned. Loading splits the text into lines, FindGroup and FindKey locate a header and an
 * entry by index, and the value methods read, replace, insert or erase at that index. Saving joins
 * the lines and writes the whole file. Nothing reaches the disk until SaveToFile is called.
 */
#include "services/MimeAppsList.h"

#include <QDir>
#include <fstream>
#include <sstream>

#include "core/SafeFile.h"
#include "core/Streams.h"
#include "core/StringUtils.h"
#include "services/ProgramSetupRegistry.h"

namespace vellumix {

const char* const DefaultApplicationsGroup = "Default Applications";
const char* const AddedAssociationsGroup = "Added Associations";

namespace {

// A relative path counts as unset, so callers test for an empty result only.
std::string AbsoluteEnvironmentFolder(const char* Name) {
    const QString value = qEnvironmentVariable(Name);
    return !value.isEmpty() && QDir::isAbsolutePath(value) ? value.toStdString() : std::string();
}

bool IsGroupHeader(const std::string& Line) { return !Line.empty() && Line.front() == '['; }

// The key of a "key=value" line, blanks around it removed; empty for other lines.
std::string KeyOf(const std::string& Line) {
    if (Line.empty() || Line.front() == '#' || IsGroupHeader(Line)) return {};
    const size_t equals = Line.find('=');
    return equals == std::string::npos ? std::string() : TrimSpaces(Line.substr(0, equals));
}

}  // namespace

std::string UserDataFolder() {
    std::string folder = AbsoluteEnvironmentFolder("XDG_DATA_HOME");
    if (!folder.empty()) return folder;
    const std::string home = AbsoluteEnvironmentFolder("HOME");
    return (home.empty() ? std::string("/tmp") : home) + "/.local/share";
}

std::string UserMimeAppsFile() { return UserSettingsFolder() + "/mimeapps.list"; }

void TMimeAppsList::LoadFromFile(const std::string& FileName) {
    std::ifstream in(FileName, std::ios::binary);
    // If the file cannot be opened, nothing is copied and the text stays empty, which LoadFromText
    // turns into an empty list.
    std::stringstream text;
    text << in.rdbuf();
    LoadFromText(text.str());
}

void TMimeAppsList::SaveToFile(const std::string& FileName) const {
    // Dropping the last section leaves the folder: "/home/user/.config/mimeapps.list" gives
    // "/home/user/.config". It is created first, since a new account may not have it.
    QDir().mkpath(QString::fromStdString(FileName).section('/', 0, -2));
    const std::string text = Text();
    WriteFileSafely(FileName, [&text](TBaseStream& Stream) { Stream.Write(text.data(), int32_t(text.size())); });
}

void TMimeAppsList::LoadFromText(const std::string& Text) {
    FLines.clear();
    std::istringstream in(Text);
    std::string line;
    while (std::getline(in, line)) {
        // Carriage returns are removed here, and Text() ends each line with a plain line feed,
        // also the last one.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        FLines.push_back(line);
    }
}

std::string TMimeAppsList::Text() const {
    std::string text;
    for (const std::string& line : FLines) text += line + '\n';
    return text;
}

// Finds the first group of that name; blanks around the header are ignored.
size_t TMimeAppsList::FindGroup(const std::string& Group) const {
    for (size_t i = 0; i < FLines.size(); ++i)
        if (TrimSpaces(FLines[i]) == "[" + Group + "]") return i;
    return std::string::npos;
}

size_t TMimeAppsList::FindKey(size_t Header, const std::string& Key) const {
    // Stopping at the next header keeps an equal key in a later group from being found.
    for (size_t i = Header + 1; i < FLines.size() && !IsGroupHeader(FLines[i]); ++i)
        if (KeyOf(FLines[i]) == Key) return i;
    return std::string::npos;
}

std::optional<std::string> TMimeAppsList::Value(const std::string& Group, const std::string& Key) const {
    const size_t header = FindGroup(Group);
    if (header == std::string::npos) return std::nullopt;
    const size_t line = FindKey(header, Key);
    if (line == std::string::npos) return std::nullopt;
    // FindKey matches only lines with an equals sign, so find succeeds. The value is all that
    // follows the first one, further equals signs included.
    return TrimSpaces(FLines[line].substr(FLines[line].find('=') + 1));
}

void TMimeAppsList::SetValue(const std::string& Group, const std::string& Key, const std::string& Value) {
    size_t header = FindGroup(Group);
    if (header == std::string::npos) {
        // A blank line sets the new group apart, unless the file is empty or already ends with
        // one.
        if (!FLines.empty() && !FLines.back().empty()) FLines.emplace_back();
        FLines.push_back("[" + Group + "]");
        header = FLines.size() - 1;
    }
    const size_t line = FindKey(header, Key);
    if (line != std::string::npos) {
        FLines[line] = Key + "=" + Value;
        return;
    }
    // New keys go after the group's last entry, before the blank lines that end it.
    size_t end = header + 1;
    while (end < FLines.size() && !IsGroupHeader(FLines[end])) ++end;
    while (end > header + 1 && TrimSpaces(FLines[end - 1]).empty()) --end;
    // With the header at index 0, an entry at 1, a blank at 2 and the next header at 3, end goes
    // from 3 back to 2 and the new key lands right below the entry.
    FLines.insert(FLines.begin() + std::ptrdiff_t(end), Key + "=" + Value);
}

void TMimeAppsList::RemoveValue(const std::string& Group, const std::string& Key) {
    const size_t header = FindGroup(Group);
    if (header == std::string::npos) return;
    const size_t line = FindKey(header, Key);
    if (line != std::string::npos) FLines.erase(FLines.begin() + std::ptrdiff_t(line));
}

std::vector<std::string> SplitDesktopList(const std::string& Value) {
    std::vector<std::string> entries;
    std::string entry;
    // The added semicolon closes the last entry, so "a.desktop; ;b.desktop" gives two entries: the
    // blank one is dropped and the last needs no terminator.
    for (char c : Value + ';') {
        if (c == ';') {
            entry = TrimSpaces(entry);
            if (!entry.empty()) entries.push_back(entry);
            entry.clear();
        } else {
            entry += c;
        }
    }
    return entries;
}

}  // namespace vellumix
