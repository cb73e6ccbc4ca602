// New, open, save, close and the question that guards unsaved changes on every path,
// driven through the window's commands with the dialogs answered by the test.
#include <QCloseEvent>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QToolButton>

#include "EditorTestSupport.h"
#include "editor/RecentFiles.h"
#include "model/TemplateObjects.h"
#include "objects/ShapeObject.h"

namespace vellumix {
namespace {

// Each test writes small diagrams into the fixture's temporary folder, starts a window on them,
// queues answers in the script and then triggers a command. The answers must be queued first,
// because the dialogs are answered while the command runs. Message answers and file choices wait
// in separate queues, whereas the script's records of questions, errors and save dialogs keep
// growing until the scripts are reset. The checks then compare those records with the window's
// name, title and modified state, and with what a second container reads back from disk.
const char* const SaveQuestion = "Diagram modified, save before closing?";

using DocumentCommands = EditorTest;

// The paths that would lose changes, each answered Cancel, No and Yes.
struct TLossPath {
    // Goes into the trace, and also picks out the one path that may hide the window, so "Close"
    // must keep its spelling here and in the visibility check.
    const char* Name;
    // Queues whatever file choice the command needs, then triggers it; the fixture is passed in so
    // that the table's lambdas need no captures.
    std::function<void(EditorTest&, const std::string& Other)> Run;
    bool OpensOther;  // the command replaces the document with the other diagram
};

// Runs five paths with three answers each, fifteen rounds in all, every one with its own window
// and scripts.
TEST_F(DocumentCommands, EveryPathThatWouldLoseChangesAsksFirst) {
    const std::string other = WriteDiagram("other.vlm", "Other");
    const TLossPath paths[] = {
        {"New", [](EditorTest& T, const std::string&) { T.Form->Action("NewAction")->trigger(); }, false},
        {"Open",
         [](EditorTest& T, const std::string& Other) {
             // If the command stops before its file dialog, this choice stays in the queue; the
             // next round's reset drops it.
             T.Script().ChooseFile(Other);
             T.Form->Action("OpenAction")->trigger();
         },
         true},
        {"Recent file",
         [](EditorTest& T, const std::string&) { T.Form->RecentFiles->Entries().front().Item->trigger(); },
         true},
        {"Dropped diagram",
         [](EditorTest& T, const std::string& Other) { T.DropFiles({Other}); },
         true},
        {"Close", [](EditorTest& T, const std::string&) { T.Form->Action("ExitAction")->trigger(); }, false},
    };
    for (const TLossPath& path : paths) {
        for (const TModalResult answer : {mrCancel, mrNo, mrYes}) {
            SCOPED_TRACE(std::string(path.Name) + " answered " + std::to_string(int(answer)));
            // Written anew in every round, because a Yes saves "Edited" into it and the next
            // round's check for "Mine" would fail.
            const std::string mine = WriteDiagram("mine.vlm", "Mine");
            // Empties the records, so the check for exactly one question sees this round only.
            ResetScripts();
            TMainForm& form = Start({mine});
            // Puts the other diagram at the front of the list, where the "Recent file" path takes
            // its entry.
            form.AddRecentFile(other);
            form.Document[0]->Title = "Edited";  // an edit not saved yet
            // The title was set directly on the page, with no recorded change, so the modified
            // state is set by hand to make the guard ask.
            form.Modified = 1;
            Script().Answer(answer);
            path.Run(*this, other);
            IdleTurn();
            EXPECT_EQ(Script().Questions(), std::vector<std::string>{SaveQuestion});
            const bool proceeded = answer != mrCancel;
            // Only "Close" answered No or Yes hides the window. For "New" answered No, proceeded
            // is true but the name differs, so the window must still be visible.
            EXPECT_EQ(form.isVisible(), !(proceeded && std::string(path.Name) == "Close"));
            if (!proceeded) {
                EXPECT_EQ(form.FileName, mine);
                EXPECT_EQ(form.Modified, 1);
                EXPECT_EQ(Title(), "mine* - Vellumix");
            } else if (path.OpensOther) {
                EXPECT_EQ(form.FileName, other);
                EXPECT_EQ(form.Document[0]->Title, "Other");
                EXPECT_EQ(form.Modified, 0);
            }
            // Yes saved the changes into the user's file before going on.
            TDiagramContainer saved;
            // Reads the file into a separate container, so the check sees what is on disk and not
            // the window's own document.
            saved.LoadFromFile(mine);
            EXPECT_EQ(saved[0]->Title, answer == mrYes ? "Edited" : "Mine");
            // The window was built on the desktop and dialogs that the next reset replaces, so it
            // is freed before them.
            Form.reset();
        }
    }
}

// Closing asks the question, Yes leads to a save, and without a file name the save opens the Save
// as dialog. Cancelling there has to stop the close as well, or the changes would be lost.
TEST_F(DocumentCommands, YesOnANewDiagramThenCancellingSaveAsKeepsTheWindowOpen) {
    TMainForm& form = Start();
    form.Modified = 1;
    Script().Answer(mrYes);
    Script().Cancel();
    form.close();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.Modified, 1);
    // The proposal is empty because a new diagram has no file name yet.
    EXPECT_EQ(Script().SaveProposals, std::vector<std::string>{""});
}

TEST_F(DocumentCommands, SaveAsWritesTheDiagramAndSaveThenWritesWithoutAsking) {
    TMainForm& form = Start();
    const std::string path = Path("drawn.vlm");
    Script().ChooseFile(path);
    QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);  // no file yet: Save asks where
    IdleTurn();
    EXPECT_EQ(Script().SaveFilters, std::vector<std::string>{"Diagram (*.vlm)|*.vlm"});
    EXPECT_EQ(Title(), "drawn - Vellumix");
    EXPECT_TRUE(form.FileLoaded);
    EXPECT_TRUE(form.Action("ReloadAction")->isEnabled());
    ASSERT_EQ(form.RecentFiles->Entries().size(), 1u);
    TDiagramContainer saved;
    saved.LoadFromFile(path);
    EXPECT_EQ(saved.Count(), 1);

    form.Modified = 1;  // as an edit leaves it
    // Asks for the actions to be brought up to date; the button is checked only after the idle
    // turn that follows.
    form.InvalidateActions();
    IdleTurn();
    EXPECT_TRUE(form.SaveButton->isEnabled());
    // With the first save's file gone, finding it again proves that the second save really wrote.
    QFile::remove(QString::fromStdString(path));
    QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
    IdleTurn();
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(path)));
    EXPECT_EQ(form.Modified, 0);
    EXPECT_FALSE(form.SaveButton->isEnabled());
    // The records still hold the first save's dialog, so a size of one means the second save
    // opened none.
    EXPECT_EQ(Script().SaveProposals.size(), 1u);
}

TEST_F(DocumentCommands, ReloadNeedsAFileName) {
    TMainForm& form = Start({WriteDiagram("loaded.vlm")});
    EXPECT_TRUE(form.Action("ReloadAction")->isEnabled());
    form.Action("NewAction")->trigger();
    IdleTurn();
    EXPECT_TRUE(form.FileLoaded);  // New leaves it, so that Save still asks for a name
    // FileLoaded is still true at this point, so that flag alone must not enable Reload.
    EXPECT_FALSE(form.Action("ReloadAction")->isEnabled());
}

TEST_F(DocumentCommands, AFailedSaveShowsTheErrorAndOffersSaveAs) {
    const std::string path = WriteDiagram("kept.vlm");
    TMainForm& form = Start({path});
    form.Modified = 1;
    // The folder disappears under the file: the save cannot write there.
    form.SetFileName(Path("gone/kept.vlm"));
    // One answer is enough: the script records the error report without using up an answer, so
    // this goes to the Save as dialog that follows it.
    Script().Cancel();
    form.Action("SaveAction")->trigger();
    EXPECT_EQ(Script().Errors().size(), 1u);
    EXPECT_EQ(Script().SaveProposals, std::vector<std::string>{Path("gone/kept.vlm")});
    EXPECT_EQ(form.Modified, 1);
}

TEST_F(DocumentCommands, AFailedSaveAsKeepsTheNameAndTheChangesAndAsksAgain) {
    const std::string path = WriteDiagram("kept.vlm");
    TMainForm& form = Start({path});
    form.Modified = 1;
    const std::string nowhere = Path("gone/elsewhere.vlm"), there = Path("there.vlm");
    Script().ChooseFile(nowhere);
    Script().Cancel();
    form.Action("SaveAsAction")->trigger();
    IdleTurn();
    EXPECT_EQ(Script().Errors().size(), 1u);
    // The first dialog proposes the current name and the second the place that just failed, so the
    // user can correct it.
    EXPECT_EQ(Script().SaveProposals, (std::vector<std::string>{path, nowhere}));
    EXPECT_EQ(form.FileName, path);
    EXPECT_EQ(form.Modified, 1);
    EXPECT_EQ(Title(), "kept* - Vellumix");
    for (const auto& entry : form.RecentFiles->Entries()) EXPECT_NE(entry.Path, nowhere);

    // Asked again, the user chooses a place that can be written.
    Script().ChooseFile(nowhere);
    Script().ChooseFile(there);
    form.Action("SaveAsAction")->trigger();
    IdleTurn();
    // Counts both halves of the test: one failure from the cancelled attempt and one from this
    // one.
    EXPECT_EQ(Script().Errors().size(), 2u);
    EXPECT_EQ(form.FileName, there);
    EXPECT_EQ(form.Modified, 0);
    EXPECT_EQ(Title(), "there - Vellumix");
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(there)));
}

// The title marks unsaved changes as the desktop's other programs do, and the mark goes
// with a save or with the undo that returns to what was saved.
TEST_F(DocumentCommands, TheTitleMarksUnsavedChanges) {
    TMainForm& form = Start();
    EXPECT_EQ(Title(), "Vellumix");
    form.GetActiveLayer().Add(TRectangleObject::CreateDefault(nullptr));
    // Adding to the layer directly records nothing by itself; this call makes the step that marks
    // the title and that Undo can take back.
    form.RecordChange("Add", true);
    IdleTurn();
    // Without a file name the mark stands before the program's name; with one it follows the file
    // name.
    EXPECT_EQ(Title(), "*Vellumix");
    Script().ChooseFile(Path("marked.vlm"));
    form.Action("SaveAction")->trigger();
    IdleTurn();
    EXPECT_EQ(Title(), "marked - Vellumix");
    form.GetActiveLayer().Add(TRectangleObject::CreateDefault(nullptr));
    form.RecordChange("Add", true);
    IdleTurn();
    EXPECT_EQ(Title(), "marked* - Vellumix");
    form.Action("UndoAction")->trigger();
    IdleTurn();
    // The first Add is still in the diagram. Going back one step, to the saved state, is enough to
    // clear the mark.
    EXPECT_EQ(Title(), "marked - Vellumix");
}

TEST_F(DocumentCommands, ReloadAsksOnlyWhenThereAreChanges) {
    const std::string path = WriteDiagram("reload.vlm", "Before");
    TMainForm& form = Start({path});
    // Changes the file behind the open window, so the page title tells whether Reload read it
    // again.
    WriteDiagram("reload.vlm", "After");
    form.Action("ReloadAction")->trigger();
    EXPECT_TRUE(Script().Questions().empty());
    EXPECT_EQ(form.Document[0]->Title, "After");

    WriteDiagram("reload.vlm", "Again");
    form.Modified = 1;
    Script().Answer(mrNo);
    form.Action("ReloadAction")->trigger();
    EXPECT_EQ(Script().Questions(), std::vector<std::string>{"Reload and lose changes?"});
    // The file already holds "Again", so "After" shows that No kept the document from being read.
    EXPECT_EQ(form.Document[0]->Title, "After");
    Script().Answer(mrYes);
    form.Action("ReloadAction")->trigger();
    EXPECT_EQ(form.Document[0]->Title, "Again");
    EXPECT_EQ(form.Modified, 0);
}

TEST_F(DocumentCommands, AnUnreadableFileIsReportedAndKeepsTheOpenDiagramsName) {
    const std::string good = WriteDiagram("good.vlm");
    const std::string bad = Path("bad.vlm");
    QFile file(QString::fromStdString(bad));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a diagram at all");
    file.close();
    TMainForm& form = Start({good});
    Script().ChooseFile(bad);
    form.Action("OpenAction")->trigger();
    EXPECT_EQ(Script().Errors(), std::vector<std::string>{"Invalid diagram.\n\n" + bad});
    EXPECT_EQ(form.FileName, good);
    EXPECT_EQ(Title(), "good - Vellumix");
}

TEST_F(DocumentCommands, OpenInNewWindowStartsTheProgramWithThePathAsItsOnlyArgument) {
    TMainForm& form = Start();
    // The space, ampersand and quotes would split or change the path if it passed through a
    // shell's command line.
    const std::string path = Path("with space & \"quote\".vlm");
    Script().ChooseFile(path);
    form.Action("OpenNewAction")->trigger();
    ASSERT_EQ(Desktop.Started.size(), 1u);
    EXPECT_EQ(Desktop.Started[0].first, QCoreApplication::applicationFilePath().toStdString());
    EXPECT_EQ(Desktop.Started[0].second, std::vector<std::string>{path});
    // The chosen diagram belongs to the newly started program, so this window stays without a
    // file.
    EXPECT_EQ(form.FileName, "");
}

TEST_F(DocumentCommands, OpeningADiagramAsksInTheDialogWithThePicturePreview) {
    TMainForm& form = Start();
    for (const char* action : {"OpenAction", "OpenNewAction"}) {
        Script().TextAnswers.push_back({false, ""});
        form.Action(action)->trigger();
        ASSERT_FALSE(Script().Asked.empty()) << action;
        EXPECT_TRUE(Script().Asked.back().PictureDialog) << action;
        EXPECT_EQ(Script().Asked.back().Text, "Diagram (*.vlm)|*.vlm") << action;
    }
    // Cancelling the second command's dialog must not start a program either.
    EXPECT_TRUE(Desktop.Started.empty());
}

TEST_F(DocumentCommands, DroppedPalettesReplaceThePaletteWithoutTouchingTheDiagram) {
    const std::string diagram = WriteDiagram("diagram.vlm");
    TTemplateSheet palette;
    palette.SaveToFile(Path("empty.vlt"));
    TMainForm& form = Start({diagram});
    // The palette must hold something at the start, or the count of zero after the drop would
    // prove nothing.
    ASSERT_GT(form.Palette.Count(), 0);
    // With unsaved changes, a drop that tried to replace the diagram would ask the question.
    form.Modified = 1;
    DropFiles({Path("empty.vlt"), WriteDiagram("second.vlm")});
    EXPECT_EQ(form.Palette.Count(), 0);
    EXPECT_EQ(form.FileName, diagram);  // only the first dropped file counts
    EXPECT_EQ(form.Modified, 1);
    EXPECT_TRUE(Script().Questions().empty());
}

TEST_F(DocumentCommands, ExportAtSixtyFourDpiOfAnA4PageGives529By748Pixels) {
    const std::string diagram = WriteDiagram("a4.vlm");
    TMainForm& form = Start({diagram});
    const std::string out = Path("page.png");
    Script().ChooseFile(out);
    {
        TNumberAnswers resolution({"32*2"});  // number fields take expressions
        form.Action("ExportAction")->trigger();
    }
    // The dialog starts in the diagram's folder with no name and the metafile filter
    // preselected.
    EXPECT_EQ(Script().SaveProposals, std::vector<std::string>{Path("")});
    EXPECT_EQ(Script().SaveStarts.at(0).Title, "Export page");
    EXPECT_EQ(Script().SaveStarts.at(0).DefaultExtension, "emf");
    const std::string& filter = Script().SaveFilters.at(0);
    for (const char* ext : {"png", "emf", "wmf", "pdf", "svg"})
        EXPECT_NE(filter.find(std::string("*.") + ext), std::string::npos) << ext;
    const QImage image(QString::fromStdString(out));
    // A4 is 210 by 297 mm: 210 / 25.4 * 64 is 529.1 and 297 / 25.4 * 64 is 748.3, which gives 529
    // by 748.
    EXPECT_EQ(image.size(), QSize(529, 748));
    EXPECT_EQ(image.pixel(10, 10), qRgb(255, 255, 255));

    // A resolution out of range is refused and asked again; cancelling then writes nothing.
    Script().ChooseFile(Path("low.png"));
    {
        // 30 lies below the lowest allowed value of 64, so the dialog comes back and takes the
        // null, which presses Cancel.
        TNumberAnswers resolution({"30", nullptr});
        form.Action("ExportAction")->trigger();
    }
    EXPECT_EQ(Script().Errors(), std::vector<std::string>{"Value not in allowed range: [64 - 2400]."});
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(Path("low.png"))));

    // Cancelling the resolution ends the command without output.
    Script().ChooseFile(Path("never.png"));
    {
        TNumberAnswers resolution({nullptr});
        form.Action("ExportAction")->trigger();
    }
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(Path("never.png"))));
    // The type chosen last is chosen again.
    EXPECT_EQ(Script().SaveStarts.back().DefaultExtension, "png");
}

// PDF and SVG are drawn at the page's real size: no resolution is asked, and the files
// carry the diagram's name as their title.
TEST_F(DocumentCommands, VectorExportsAskNoResolutionAndAreTitledAfterTheDiagram) {
    TMainForm& form = Start({WriteDiagram("Network plan.vlm")});
    TNumberAnswers none({});  // a resolution dialog would fail the test
    for (const char* name : {"plan.svg", "plan.pdf"}) {
        Script().ChooseFile(Path(name));
        form.Action("ExportAction")->trigger();
    }
    QFile svg(QString::fromStdString(Path("plan.svg")));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QByteArray drawing = svg.readAll();
    EXPECT_TRUE(drawing.contains("<title>Network plan</title>")) << drawing.left(400).toStdString();
    // This is the title Qt's SVG generator writes when none is set.
    EXPECT_FALSE(drawing.contains("Qt SVG Document"));
    QFile pdf(QString::fromStdString(Path("plan.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // Text in a PDF may be stored as UTF-16, so only the key is looked for and not the name
    // itself.
    EXPECT_TRUE(pdf.readAll().contains("/Title"));
    // The second export started from the type of the first.
    EXPECT_EQ(Script().SaveStarts.back().DefaultExtension, "svg");
}

}  // namespace
}  // namespace vellumix
