#pragma once
// The recently used diagrams, newest first, each with its entry in the Open button's
// drop-down menu. At most five are kept.
#include <functional>
#include <string>
#include <vector>

class QAction;
class QMenu;

namespace vellumix {

constexpr int MaxRecentFiles = 5;

class TRecentFiles {
public:
    struct TEntry {
        std::string Path;
        QAction* Item = nullptr;  // owned by the menu
    };

    TRecentFiles(QMenu& Menu, std::function<void(const std::string&)> OnClick);

    // A path already listed (letter case aside) moves to the front and its menu entry
    // keeps its caption and place until the next rebuild; a new one goes to the front and
    // the menu is rebuilt.
    void Add(const std::string& Path);
    // Drops entries beyond the fifth with their menu entries, renumbers the others
    // (the oldest is 1) and gives entries without one a new menu entry at the end.
    void UpdateMenu();
    // Each entry enabled when its file exists or lies on removable or network media.
    void UpdateEnabled();

    // One path per line, newest first, as the settings keep them.
    std::string Text() const;
    void SetText(const std::string& Text);

    const std::vector<TEntry>& Entries() const { return Items; }

private:
    QMenu& Menu;
    std::function<void(const std::string&)> OnClick;
    std::vector<TEntry> Items;
};

// Paths on removable or network media, whose files are not looked for.
bool IsRemovablePath(const std::string& Path);

// The file name without folder and extension, as titles and menu captions show it.
std::string DisplayName(const std::string& Path);

}  // namespace vellumix
