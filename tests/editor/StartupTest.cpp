// The command line, the settings the window keeps between runs, the help commands and
// the recovery of unsaved work after a crash.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QScopeGuard>
#include <QSplitter>
#include <QTest>
#include <QTreeWidget>
#include <functional>

#include "EditorTestSupport.h"
#include "editor/AutoRecovery.h"
#include "editor/IdleEventMulticast.h"
#include "model/TemplateObjects.h"
#include "services/CallbackGuard.h"
#include "services/ErrorReporter.h"

namespace vellumix {
namespace {

using Startup = EditorTest;

std::string SavePalette(const std::string& Path) {
    TTemplateSheet palette;
    palette.SaveToFile(Path);
    return Path;
}

TEST_F(Startup, CommandLineCases) {
    const std::string diagram = WriteDiagram("plan.vlm", "Plan");
    const std::string spaced = WriteDiagram("my big plan.vlm", "Spaced");
    const std::string palette = SavePalette(Path("mine.vlt"));
    const struct {
        const char* Case;
        std::vector<std::string> Arguments;
        std::string FileName;
        std::string PageTitle;
        bool DefaultPalette;
    } cases[] = {
        {"none", {}, "", "Page 1", true},
        {"first run", {"*"}, "", "Page 1", true},
        {"a diagram", {diagram}, diagram, "Plan", true},
        {"a palette", {palette}, "", "Page 1", false},
        {"unquoted path with spaces", {Path("my"), "big", "plan.vlm"}, spaced, "Spaced", true},
        {"diagram and palette", {diagram, palette}, diagram, "Plan", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        ResetScripts();
        TMainForm& form = Start(c.Arguments);
        EXPECT_EQ(form.FileName, c.FileName);
        ASSERT_EQ(form.Document.Count(), 1);
        EXPECT_EQ(form.Document[0]->Title.empty() ? "Page 1" : form.Document[0]->Title, c.PageTitle);
        EXPECT_EQ(form.StatusPanels[1]->text().toStdString(), c.PageTitle);
        EXPECT_EQ(form.Palette.Count() > 0, c.DefaultPalette);
        EXPECT_EQ(form.Modified, 0);
        EXPECT_TRUE(Script().Errors().empty());
        Form.reset();
    }
}

TEST_F(Startup, AFileThatCannotBeOpenedGivesANewDiagramAndTheError) {
    TMainForm& form = Start({Path("nowhere.vlm")});
    EXPECT_EQ(form.Document.Count(), 1);
    EXPECT_EQ(form.FileName, "");
    EXPECT_EQ(Title(), "Vellumix");
    ASSERT_EQ(Script().Errors().size(), 1u);
    EXPECT_NE(Script().Errors()[0].find("nowhere.vlm"), std::string::npos) << Script().Errors()[0];
}

TEST_F(Startup, PlacementTreeWidthAndSupportChoiceAreKeptBetweenRuns) {
    Desktop.OnExecute = [](QWidget& Dialog) {
        // The user unticks "Show this message on startup" and continues.
        if (auto* box = Dialog.findChild<QCheckBox*>("ShowBox")) box->setChecked(false);
        return true;
    };
    TMainForm& form = Start();
    EXPECT_EQ(Desktop.Executed, std::vector<std::string>{"PleaseSupportForm"});
    form.move(40, 30);
    form.resize(800, 600);
    form.Splitter1->setSizes({200, 500});
    form.close();
    Form.reset();
    EXPECT_EQ(Settings().ReadIntegerDef("WidthHeight", 0), (600 << 16) | 800);
    EXPECT_EQ(Settings().ReadIntegerDef("TreeWidth", 0), 200);

    ResetScripts();
    TMainForm& again = Start();
    EXPECT_TRUE(Desktop.Executed.empty());  // the support message stays away
    EXPECT_EQ(again.size(), QSize(800, 600));
    EXPECT_EQ(again.TreeView->width(), 200);
    EXPECT_TRUE(again.Action("ShowTreeAction")->isChecked());
}

// The support dialog is modal: while the user reads it, its event loop goes idle and the
// window's idle update runs before the rest of the first show has.
TEST_F(Startup, TheWindowBearsIdleTurnsWhileTheSupportDialogIsShown) {
    Desktop.OnExecute = [this](QWidget&) {
        Form->InvalidateActions();
        IdleTurn();
        return true;
    };
    TMainForm& form = Start();
    EXPECT_EQ(Desktop.Executed, std::vector<std::string>{"PleaseSupportForm"});
    EXPECT_TRUE(Script().Errors().empty()) << Script().Errors()[0];
    EXPECT_TRUE(form.isVisible());
}

TEST_F(Startup, APlacementBeyondTheScreenIsIgnoredWhileTheSizeApplies) {
    Settings().WriteInteger("TopLeft", int32_t((uint32_t(10) << 16) | 30000));
    Settings().WriteInteger("WidthHeight", (500 << 16) | 700);
    TMainForm& form = Start();
    EXPECT_NE(form.x(), 30000);
    EXPECT_EQ(form.size(), QSize(700, 500));
}

TEST_F(Startup, F1OpensTheGuideWhenInstalledAndTheAboutBoxOtherwise) {
    TMainForm& form = Start();
    EXPECT_FALSE(form.Action("HelpFileAction")->isVisible());
    QTest::keyClick(&form, Qt::Key_F1);
    EXPECT_EQ(Desktop.Executed.back(), "AboutBox");
    Form.reset();

    QDir().mkpath(QString::fromStdString(Path("program/guide")));
    QFile guide(QString::fromStdString(Path("program/guide/index.html")));
    ASSERT_TRUE(guide.open(QIODevice::WriteOnly));
    guide.close();
    ResetScripts();
    TMainForm& helped = Start();
    EXPECT_TRUE(helped.Action("HelpFileAction")->isVisible());
    QTest::keyClick(&helped, Qt::Key_F1);
    EXPECT_EQ(Desktop.Files, std::vector<std::string>{Path("program/guide/index.html")});
    EXPECT_EQ(std::count(Desktop.Executed.begin(), Desktop.Executed.end(), "AboutBox"), 0);
    EXPECT_TRUE(Script().Errors().empty());
}

// Where no browser shows the guide, F1 says where it lies: whether the desktop's opener
// cannot start, or ends later without having found a program for it.
TEST_F(Startup, F1WithoutABrowserSaysWhereTheGuideIs) {
    QDir().mkpath(QString::fromStdString(Path("program/guide")));
    QFile guide(QString::fromStdString(Path("program/guide/index.html")));
    ASSERT_TRUE(guide.open(QIODevice::WriteOnly));
    guide.close();
    const std::string message = "The user's guide is " + Path("program/guide/index.html") +
                                ", but no browser could be started to show it.";
    const std::function<bool(std::function<void()>)> openers[] = {
        [](std::function<void()>) { return false; },
        [](std::function<void()> OnNotShown) {
            QTimer::singleShot(0, Guarded(OnNotShown));
            return true;
        },
    };
    for (const auto& opener : openers) {
        ResetScripts();
        Desktop.OnOpenFile = opener;
        TMainForm& form = Start();
        QTest::keyClick(&form, Qt::Key_F1);
        IdleTurn();
        EXPECT_EQ(Script().Errors(), std::vector<std::string>{message});
        Form.reset();
    }
}

TEST_F(Startup, RecoveredWorkIsOfferedAfterACrash) {
    // What a crashed editor leaves: its copy and the name of the file it belonged to, with
    // nobody holding its lock.
    const std::string original = WriteDiagram("report.vlm", "Saved");
    const std::string folder = UserSettingsFolder() + "/Quorvane/Recovery/";
    QDir().mkpath(QString::fromStdString(folder));
    TDiagramContainer unsaved;
    unsaved.NewDocument();
    unsaved[0]->Title = "Unsaved";
    unsaved.SaveToFile(folder + "1-1.vlm");
    QFile note(QString::fromStdString(folder + "1-1.txt"));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write(original.c_str());
    note.close();

    Script().Answer(mrYes);
    TMainForm& form = Start();
    ASSERT_EQ(Script().Questions().size(), 1u);
    EXPECT_NE(Script().Questions()[0].find(original), std::string::npos);
    EXPECT_EQ(form.Document[0]->Title, "Unsaved");
    EXPECT_EQ(form.FileName, original);
    EXPECT_NE(form.Modified, 0);
    EXPECT_FALSE(form.FileLoaded);  // saving asks where; the user's file is not replaced unasked
    EXPECT_FALSE(QFile::exists(QString::fromStdString(folder + "1-1.vlm")));
    TDiagramContainer kept;
    kept.LoadFromFile(original);
    EXPECT_EQ(kept[0]->Title, "Saved");
    // The recovered work lives on in this editor's own copy, so that a crash before the
    // next periodic write loses nothing.
    const QStringList copies = QDir(QString::fromStdString(folder)).entryList({"*.vlm"});
    ASSERT_EQ(copies.size(), 1);
    TDiagramContainer own;
    own.LoadFromFile(folder + copies[0].toStdString());
    EXPECT_EQ(own[0]->Title, "Unsaved");
    Script().Answer(mrNo);
    form.close();
    EXPECT_TRUE(QDir(QString::fromStdString(folder)).entryList({"*.vlm"}).isEmpty());
}

TEST_F(Startup, ARecoveryCopyThatCannotBeWrittenIsReportedOnce) {
    // A file where the recovery folder belongs: no copy can be written, whoever runs.
    const QString folder = QString::fromStdString(UserSettingsFolder() + "/Quorvane/Recovery");
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(folder).absolutePath()));
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const auto removeBlocker = qScopeGuard([&blocker] { blocker.remove(); });

    TMainForm& form = Start({WriteDiagram("work.vlm")});
    form.Modified = 1;
    Script().Answer(mrOk);
    for (int tick = 0; tick < 3; ++tick) form.UpdateRecoveryCopy();  // what the periodic write does
    const std::vector<std::string> warnings = Script().Of(TMsgDlgType::mtWarning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind("Unsaved changes cannot be kept in a recovery copy, so a crash would lose them: ", 0),
              0u)
        << warnings[0];
    EXPECT_GT(warnings[0].size(), 80u) << "the reason follows";
}

TEST_F(Startup, ARunningEditorKeepsItsRecoveryCopyUntilItClosesCleanly) {
    TMainForm& form = Start({WriteDiagram("work.vlm")});
    form.Modified = 1;
    form.UpdateRecoveryCopy();  // what the periodic write does
    const std::string folder = UserSettingsFolder() + "/Quorvane/Recovery/";
    EXPECT_EQ(QDir(QString::fromStdString(folder)).entryList({"*.vlm"}).size(), 1);
    // Another editor started meanwhile does not take a copy whose owner still runs.
    EXPECT_TRUE(TAutoRecovery(folder).FindOrphans().empty());
    Script().Answer(mrNo);
    form.close();
    EXPECT_TRUE(QDir(QString::fromStdString(folder)).entryList({"*.vlm"}).isEmpty());
}

// The idle dispatcher calls its subscribers from the last to the first and survives
// subscribers that remove themselves or others while it runs.
TEST(IdleEventMulticast, CallsSubscribersLastFirstAndToleratesRemovalDuringTheCall) {
    std::vector<int> calls;
    int owners[3] = {};
    TIdleEventMulticast::Subscribe([&](void*) { calls.push_back(0); }, nullptr, &owners[0]);
    TIdleEventMulticast::Subscribe([&](void*) { calls.push_back(1); }, nullptr, &owners[1]);
    TIdleEventMulticast::Subscribe(
        [&](void*) {
            calls.push_back(2);
            TIdleEventMulticast::RemoveOwner(&owners[2]);
            TIdleEventMulticast::RemoveOwner(&owners[1]);
        },
        nullptr, &owners[2]);
    IdleTurn();  // the loop may go idle more than once in it
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], 2);
    // The removed subscriber is skipped at once, the remover runs only once.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), 0), std::ptrdiff_t(calls.size() - 1));
    TIdleEventMulticast::RemoveOwner(&owners[0]);
    EXPECT_FALSE(TIdleEventMulticast::Exists());
}

TEST(IdleEventMulticast, AFailingSubscriberIsReportedAndTheOthersStillRun) {
    testing::TDialogsScope dialogs;
    InstallErrorReporter();
    int owners[2] = {};
    int calls = 0;
    TIdleEventMulticast::Subscribe([&](void*) { ++calls; }, nullptr, &owners[0]);
    TIdleEventMulticast::Subscribe([](void*) { throw EListError("List index out of bounds (7)"); }, nullptr, &owners[1]);
    dialogs->MessageAnswers = {mrOk};
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] { TIdleEventMulticast::RemoveOwner(&owners[1]); });
    QTimer::singleShot(5, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_FALSE(dialogs->Asked.empty());
    EXPECT_EQ(dialogs->Asked[0].Text, "List index out of bounds (7).");
    EXPECT_GE(calls, 1);
    TIdleEventMulticast::RemoveOwner(&owners[0]);
}

}  // namespace
}  // namespace vellumix
