// Menu entries get accelerator letters of their own, unique within each menu.
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <set>

#include "EditorTestSupport.h"
#include "editor/MenuAccelerators.h"

namespace vellumix {
namespace {

// Checks how menu captions get their accelerator marks, first on the text functions alone and then
// on the menus of a running window. WithAccelerator picks a letter not yet in the list of used
// ones and adds it there, so passing one list through a menu keeps its letters apart. ActionTitle
// goes the other way and turns a caption into plain text. The window test walks the menus
// recursively and looks for repeated letters within each.
TEST(MenuAccelerators, FirstLettersOfWordsArePreferredAndTakenLettersSkipped) {
    const struct {
        const char* Used;
        const char* Caption;
        const char* Marked;
        const char* UsedAfter;
    } cases[] = {
        {"", "Open...", "&Open...", "O"},
        {"O", "Open in new window...", "Open &in new window...", "OI"},
        {"OINW", "Open in new window...", "O&pen in new window...", "OINWP"},  // then any free letter
        {"SA", "Save as...", "Sa&ve as...", "SAV"},
        {"", "Rotate 90\u00B0", "&Rotate 90\u00B0", "R"},
        {"ROTAE", "Rotate 90\u00B0", "Rotate &90\u00B0", "ROTAE9"},
        {"", "Layer &1", "Layer &1", "1"},                 // an entry's own mark is kept
        {"N", "New page", "New &page", "NP"},
        {"OPTINS", "Options", "Options", "OPTINS"},         // nothing free: no mark
        {"", "Fish && chips", "&Fish && chips", "F"},
    };
    for (const auto& c : cases) {
        // The list is both input and output. With "SA" used, both word initials of "Save as..."
        // are taken, so the search goes through the letters to "v" and leaves "SAV".
        QString used = QString::fromUtf8(c.Used);
        const QString marked = WithAccelerator(QString::fromUtf8(c.Caption), used);
        EXPECT_EQ(marked, QString::fromUtf8(c.Marked)) << c.Caption;
        EXPECT_EQ(used, QString::fromUtf8(c.UsedAfter)) << c.Caption;
    }
}

TEST(MenuAccelerators, TitlesLeaveOutTheMarkAndTheEllipsis) {
    const std::pair<const char*, const char*> cases[] = {
        {"&Export page...", "Export page"}, {"Fish && &chips", "Fish & chips"}, {"Layer &1", "Layer 1"},
        {"Any angle...", "Any angle"},      {"Plain", "Plain"},                  {"Ends with &", "Ends with &"},
    };
    // A doubled "&" stands for one visible character and is reduced to it, while a single "&" at
    // the very end marks no letter and stays.
    for (const auto& [caption, title] : cases) EXPECT_EQ(ActionTitle(QString(caption)), QString(title)) << caption;
}

// Every menu of the window, the menu bar first.
void CollectMenus(QWidget& Menu, std::vector<QWidget*>& Menus) {
    // A menu is stored before its submenus are visited, so the widget passed first is also first
    // in the list.
    Menus.push_back(&Menu);
    for (QAction* action : Menu.actions())
        if (action->menu()) CollectMenus(*action->menu(), Menus);
}

using MenuAcceleratorsInTheWindow = EditorTest;

TEST_F(MenuAcceleratorsInTheWindow, EveryMenuHasUniqueAccelerators) {
    TMainForm& form = Start();
    std::vector<QWidget*> menus;
    CollectMenus(*form.menuBar(), menus);
    CollectMenus(*form.TemplatePopupMenu, menus);
    // Guards against a walk that finds hardly any menus and would let the loop below pass without
    // testing much.
    ASSERT_GT(menus.size(), 8u);
    int marked = 0;
    for (QWidget* menu : menus) {
        std::set<QChar> letters;
        for (QAction* action : menu->actions()) {
            const QString text = action->text();
            // An entry may have no mark when all its letters were taken; such entries and
            // separators have nothing to compare.
            if (action->isSeparator() || WithoutAccelerator(text) == text) continue;
            // Matches an "&" followed by another character, so the mark is told apart from a
            // doubled "&"; the letter is at the next position.
            const qsizetype at = text.indexOf(QRegularExpression("&[^&]"));
            ASSERT_GE(at, 0) << text.toStdString();
            // Accelerators ignore case, so "s" and "S" count as the same letter; insert reports
            // false for a repeated one.
            EXPECT_TRUE(letters.insert(text[at + 1].toUpper()).second)
                << menu->objectName().toStdString() << ": " << text.toStdString();
            ++marked;
        }
    }
    // Makes sure that the skipping above did not leave the test without entries.
    EXPECT_GT(marked, 60);
    EXPECT_EQ(form.menuBar()->actions()[0]->text(), "&File");
    EXPECT_EQ(form.Action("NewAction")->text(), "&New...");
    EXPECT_EQ(form.Action("SaveAsAction")->text(), "Save &as...");
    // Hints and the export dialog's caption read the caption without the mark.
    EXPECT_EQ(form.Action("SaveAsAction")->statusTip(), "Save as");
}

}  // namespace
}  // namespace vellumix
