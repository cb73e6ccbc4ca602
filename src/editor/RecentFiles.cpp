/*
 * Keeps a list of paths, newest first, and mirrors it in menu actions whose click hands the path
 * to OnClick. Add and SetText change the list; UpdateMenu creates, numbers and removes the
 * actions. SetText leaves its entries without actions, so UpdateMenu has to run before
 * UpdateEnabled, which uses each action unchecked.
 */
#include "editor/RecentFiles.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

#include "core/StringUtils.h"
#include "services/CallbackGuard.h"
#include "services/MessageText.h"
#include "services/ResourceStrings.h"

namespace vellumix {

// Only the last extension is cut: "plan.v2.vlm" gives "plan.v2".
std::string DisplayName(const std::string& Path) {
    return QFileInfo(QString::fromStdString(Path)).completeBaseName().toStdString();
}

bool IsRemovablePath(const std::string& Path) {
    // The root must stand at the very start of the path: "/media/usb/a.vlm" matches,
    // "/home/media/a.vlm" does not.
    for (const char* root : {"/media/", "/run/media/", "/mnt/", "/net/", "//"})
        if (Path.rfind(root, 0) == 0) return true;
    return false;
}

TRecentFiles::TRecentFiles(QMenu& Menu, std::function<void(const std::string&)> OnClick)
    : Menu(Menu), OnClick(std::move(OnClick)) {}

void TRecentFiles::Add(const std::string& Path) {
    for (size_t i = 0; i < Items.size(); ++i) {
        // Linux file names differ by case: "A.vlm" and "a.vlm" are two files.
        if (Items[i].Path != Path) continue;
        // The copy carries the action pointer along, so the moved entry keeps its menu entry.
        TEntry entry = Items[i];
        Items.erase(Items.begin() + std::ptrdiff_t(i));
        Items.insert(Items.begin(), entry);
        return;
    }
    Items.insert(Items.begin(), TEntry{Path, nullptr});
    UpdateMenu();
}

void TRecentFiles::UpdateMenu() {
    // Running from the oldest entry to the newest lets surplus ones be erased without shifting
    // those still to visit, and adds new actions oldest first. With six entries, index 5 is
    // dropped, then index 4 gets number 5 - 4 = 1 and index 0 gets 5.
    for (size_t i = Items.size(); i-- > 0;) {
        if (i >= size_t(MaxRecentFiles)) {
            delete Items[i].Item;
            Items.erase(Items.begin() + std::ptrdiff_t(i));
            continue;
        }
        // Doubled "&" show a file name literally instead of marking an accelerator.
        const std::string caption =
            std::to_string(Items.size() - i) + " " + EscapeAmpersands(DisplayName(Items[i].Path));
        if (!Items[i].Item) {
            Items[i].Item = Menu.addAction(QString());
            QAction* item = Items[i].Item;
            // The action is looked up at click time because positions in Items change; an index
            // captured here would go stale.
            QObject::connect(item, &QAction::triggered, Guarded([this, item] {
                for (const TEntry& entry : Items)
                    if (entry.Item == item) {
                        // The handler may rebuild the list; it gets its own copy of the path.
                        const std::string path = entry.Path;
                        OnClick(path);
                        // The handler may have changed Items, so the loop must not go on.
                        return;
                    }
            }));
        }
        Items[i].Item->setText(QString::fromStdString(caption));
        const QString hint =
            ResourceText(SOpenRecentHint).replace(QStringLiteral("%s"), QString::fromStdString(Items[i].Path));
        Items[i].Item->setStatusTip(hint);
        Items[i].Item->setToolTip(hint);
    }
}

void TRecentFiles::UpdateEnabled() {
    // Removable and network media are not asked (a sleeping drive or server would stall
    // the menu); they are recognised by where the desktop mounts them.
    for (const TEntry& entry : Items)
        entry.Item->setEnabled(!entry.Path.empty() && (IsRemovablePath(entry.Path) ||
                                                       QFileInfo::exists(QString::fromStdString(entry.Path))));
}

std::string TRecentFiles::Text() const {
    std::string text;
    for (const TEntry& entry : Items) text += entry.Path + "\n";
    return text;
}

// Replaces the list and deletes the old menu actions. Blank lines are skipped, a trailing carriage
// return is cut, and the last line needs no line break. The limit on entries is applied later, by
// UpdateMenu.
void TRecentFiles::SetText(const std::string& Text) {
    for (const TEntry& entry : Items) delete entry.Item;
    Items.clear();
    size_t start = 0;
    while (start < Text.size()) {
        size_t end = Text.find('\n', start);
        if (end == std::string::npos) end = Text.size();
        std::string line = Text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) Items.push_back(TEntry{line, nullptr});
        start = end + 1;
    }
}

}  // namespace vellumix
