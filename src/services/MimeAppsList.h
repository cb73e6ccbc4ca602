#pragma once
// The user's mimeapps.list: which desktop entry opens a MIME type by default. Lines the
// program does not change (comments, other groups, other types) are kept as they were.
#include <optional>
#include <string>
#include <vector>

namespace vellumix {

// $XDG_DATA_HOME, or ~/.local/share when it is unset or not an absolute path.
std::string UserDataFolder();
// $XDG_CONFIG_HOME/mimeapps.list.
std::string UserMimeAppsFile();

extern const char* const DefaultApplicationsGroup;  // "Default Applications"
extern const char* const AddedAssociationsGroup;    // "Added Associations"

class TMimeAppsList {
public:
    // A missing file reads as empty.
    void LoadFromFile(const std::string& FileName);
    // Replaces the file as a whole.
    void SaveToFile(const std::string& FileName) const;
    void LoadFromText(const std::string& Text);
    std::string Text() const;

    // The value of Key in Group, without the group's brackets; none when absent.
    std::optional<std::string> Value(const std::string& Group, const std::string& Key) const;
    // Sets the value, adding the group at the end when it is missing.
    void SetValue(const std::string& Group, const std::string& Key, const std::string& Value);
    void RemoveValue(const std::string& Group, const std::string& Key);

private:
    // Index of the group's header line, or npos.
    size_t FindGroup(const std::string& Group) const;
    // Index of Key's line inside the group starting at Header, or npos.
    size_t FindKey(size_t Header, const std::string& Key) const;

    std::vector<std::string> FLines;
};

// The desktop entries of a list value ("a.desktop;b.desktop;"), in order.
std::vector<std::string> SplitDesktopList(const std::string& Value);

}  // namespace vellumix
