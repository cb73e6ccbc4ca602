// The recently used diagrams in the Open button's drop-down.
#include <QFile>
#include <QMenu>

#include "EditorTestSupport.h"
#include "editor/RecentFiles.h"

namespace vellumix {
namespace {

// Drives the recent-files list through the main form and checks what its menu shows. Files enter
// the list through OpenAction, AddRecentFile or the paths given to Start. The results are read
// from two views that run in opposite directions: Entries() puts the newest first, while the
// captions give the oldest number 1. A scripted file choice or answer is set before the action
// that needs it is triggered.
std::vector<std::string> Captions(const QMenu& Menu) {
    std::vector<std::string> captions;
    for (QAction* action : Menu.actions()) captions.push_back(action->text().toStdString());
    return captions;
}

using RecentFiles = EditorTest;

TEST_F(RecentFiles, OpeningKeepsFiveDistinctFilesNumberedOldestFirst) {
    TMainForm& form = Start();
    std::vector<std::string> paths;
    // Six files are written but the loop opens only five, which fills the list and leaves f to
    // push one out.
    for (const char* name : {"a.vlm", "b.vlm", "c.vlm", "d.vlm", "e.vlm", "f.vlm"}) paths.push_back(WriteDiagram(name));
    for (int i = 0; i < 5; ++i) {
        Script().ChooseFile(paths[size_t(i)]);
        form.Action("OpenAction")->trigger();
    }
    EXPECT_EQ(Captions(*form.ResentFilesMenu), (std::vector<std::string>{"1 a", "2 b", "3 c", "4 d", "5 e"}));
    // Opening a listed file again keeps one entry and moves it to the front.
    form.AddRecentFile(paths[1]);
    ASSERT_EQ(form.RecentFiles->Entries().size(), 5u);
    EXPECT_EQ(form.RecentFiles->Entries()[0].Path, paths[1]);
    // A sixth distinct file pushes the oldest out of the list and its menu.
    Script().ChooseFile(paths[5]);
    form.Action("OpenAction")->trigger();
    std::vector<std::string> listed;
    for (const auto& entry : form.RecentFiles->Entries()) listed.push_back(entry.Path);
    EXPECT_EQ(listed, (std::vector<std::string>{paths[5], paths[1], paths[4], paths[3], paths[2]}));
    // Numbers follow age but rows stay where they were: b keeps its place ahead of c, yet reads 4
    // because reopening it left only f newer.
    EXPECT_EQ(Captions(*form.ResentFilesMenu), (std::vector<std::string>{"4 b", "1 c", "2 d", "3 e", "5 f"}));
    EXPECT_EQ(form.RecentFiles->Entries()[0].Item->statusTip().toStdString(), "Open " + paths[5]);
}

TEST_F(RecentFiles, NamesThatDifferInCaseAreTwoFiles) {
    TMainForm& form = Start();
    form.AddRecentFile("/drawings/plan.vlm");
    form.AddRecentFile("/drawings/Plan.vlm");
    EXPECT_EQ(Captions(*form.ResentFilesMenu), (std::vector<std::string>{"1 plan", "2 Plan"}));
}

TEST_F(RecentFiles, AmpersandsInNamesShowLiterally) {
    TMainForm& form = Start();
    form.AddRecentFile("/drawings/R&D plan.v2.vlm");
    // Qt menus take a single ampersand as a shortcut mark, so a literal one is doubled. Only the
    // last extension is dropped, hence "plan.v2".
    EXPECT_EQ(Captions(*form.ResentFilesMenu), std::vector<std::string>{"1 R&&D plan.v2"});
}

TEST_F(RecentFiles, TheDropDownDisablesMissingFilesExceptOnRemovableMedia) {
    const std::string present = WriteDiagram("present.vlm");
    TMainForm& form = Start();
    const struct {
        std::string Path;
        bool Enabled;
    } cases[] = {
        {present, true},
        {Path("missing.vlm"), false},
        {"/media/stick/missing.vlm", true},
        {"/run/media/user/disc/missing.vlm", true},
    };
    for (const auto& c : cases) form.AddRecentFile(c.Path);
    // Emitted by hand, as no menu is popped up here; the enabled states are checked after it.
    emit form.ResentFilesMenu->aboutToShow();
    // Without this count, an entry absent from the list would go unchecked in the loops below.
    ASSERT_EQ(form.RecentFiles->Entries().size(), std::size(cases));
    for (const auto& entry : form.RecentFiles->Entries()) {
        for (const auto& c : cases) {
            if (c.Path == entry.Path) {
                EXPECT_EQ(entry.Item->isEnabled(), c.Enabled) << c.Path;
            }
        }
    }
}

TEST_F(RecentFiles, ChoosingTheOpenFileReloadsItAskingFirstWhenModified) {
    const std::string path = WriteDiagram("open.vlm", "Old");
    TMainForm& form = Start({path});
    // Rewritten after the form has loaded it, so the title "New" can come only from a second read.
    WriteDiagram("open.vlm", "New");
    form.Modified = 1;
    Script().Answer(mrYes);
    form.RecentFiles->Entries()[0].Item->trigger();
    EXPECT_EQ(Script().Questions(), std::vector<std::string>{"Reload and lose changes?"});
    EXPECT_EQ(form.Document[0]->Title, "New");
    EXPECT_EQ(form.RecentFiles->Entries().size(), 1u);
}

TEST_F(RecentFiles, TheListSurvivesARestart) {
    const std::string first = WriteDiagram("first.vlm"), second = WriteDiagram("second.vlm");
    Start({first});
    Script().ChooseFile(second);
    Form->Action("OpenAction")->trigger();
    // The first form is closed and destroyed before the next Start, so the new form has to get
    // both entries from what was stored.
    Form->close();
    Form.reset();
    TMainForm& again = Start();
    ASSERT_EQ(again.RecentFiles->Entries().size(), 2u);
    EXPECT_EQ(again.RecentFiles->Entries()[0].Path, second);
    EXPECT_EQ(Captions(*again.ResentFilesMenu), (std::vector<std::string>{"1 first", "2 second"}));
}

}  // namespace
}  // namespace vellumix
