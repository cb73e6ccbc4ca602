/*
 * Checks the way from a filter text to the path a file dialog returns. The filter text is split
 * into entries, which become Qt name filters and supply the extension for a name typed without
 * one. The dialog tests first inspect dialogs that are created but not shown, then run whole calls
 * in which a prepared answer operates the modal dialog. That answer has to be set up before the
 * call, since the call returns only once the dialog is closed.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include "services/FileDialogFilter.h"
#include "services/FileDialogs.h"
#include "services/QtDialogs.h"
#include "support/ModalAnswer.h"

namespace vellumix {
namespace {

using testing::AnswerNextModal;

// Descriptions and patterns alternate between the bars, which makes three entries here; semicolons
// separate the patterns of one entry.
const std::string PictureFilter = "PNG image (*.png)|*.png|JPEG image (*.jpg;*.jpeg)|*.jpg;*.jpeg|All files|*.*";

// The result counts from 1, and 0 means that no entry names the extension. Upper and lower case
// are alike, and "*.*" does not count as a match, so "gif" gives 0.
TEST(FileDialogFilter, ExtensionChoosesTheEntryThatListsIt) {
    const std::pair<const char*, int32_t> cases[] = {
        {"png", 1}, {"PNG", 1}, {"jpg", 2}, {"jpeg", 2}, {"Jpeg", 2}, {"gif", 0}, {"", 0},
    };
    for (const auto& [extension, entry] : cases)
        EXPECT_EQ(FilterIndexOfExtension(PictureFilter, extension), entry) << extension;
    // The entries' descriptions count like their patterns: the match's entry is found by
    // the separators before it.
    EXPECT_EQ(FilterIndexOfExtension("Diagram|*.vlm|Template palette (*.vlt)|*.vlt", "vlt"), 2);
}

TEST(FileDialogFilter, FilterTextSplitsIntoEntries) {
    const std::vector<TFilterEntry> entries = ParseFileFilter(PictureFilter);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].Description, "JPEG image (*.jpg;*.jpeg)");
    EXPECT_EQ(entries[1].Patterns, (std::vector<std::string>{"*.jpg", "*.jpeg"}));
    EXPECT_TRUE(ParseFileFilter("").empty());
    // A description with no pattern after it makes no entry at all.
    EXPECT_TRUE(ParseFileFilter("Description without patterns").empty());
}

TEST(FileDialogFilter, EntriesBecomeQtNameFilters) {
    // The added entry has commas in its description and a semicolon in its patterns. The expected
    // text has spaces, so the list in brackets is rebuilt from the patterns and not repeated after
    // the old one.
    const std::vector<TFilterEntry> entries = ParseFileFilter(PictureFilter + "|Pictures (*.png, *.jpg)|*.png;*.jpg");
    const std::vector<std::string> expected = {"PNG image (*.png)", "JPEG image (*.jpg *.jpeg)", "All files (*.*)",
                                               "Pictures (*.png *.jpg)"};
    ASSERT_EQ(entries.size(), expected.size());
    for (size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(QtNameFilter(entries[i]), expected[i]);
}

TEST(FileDialogFilter, NameTypedWithoutExtensionGetsTheSelectedEntrysOne) {
    const std::vector<TFilterEntry> entries = ParseFileFilter(PictureFilter);
    struct Case {
        const char* Typed;
        size_t Entry;
        const char* Default;
        const char* Result;
    };
    // Entry counts from 0 here. The chosen entry's first pattern wins over Default, as in the
    // second case, where jpg beats png; Default serves only for "*.*", and if it is empty too the
    // name stays as typed. A dot in a folder name or at the start of a file name does not make an
    // extension.
    const Case cases[] = {
        {"/home/ann/plan", 0, "jpg", "/home/ann/plan.png"},
        {"/home/ann/plan", 1, "png", "/home/ann/plan.jpg"},
        {"/home/ann/plan", 2, "png", "/home/ann/plan.png"},  // "*.*" names no extension
        {"/home/ann/plan", 2, "", "/home/ann/plan"},
        {"/home/ann/plan.gif", 0, "png", "/home/ann/plan.gif"},
        {"/home/ann.d/plan", 0, "", "/home/ann.d/plan.png"},
        {"/home/ann/.plan", 0, "", "/home/ann/.plan.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithFilterExtension(c.Typed, entries[c.Entry], c.Default), c.Result) << c.Typed << " " << c.Entry;
}

TEST(SaveFileDialog, CurrentNamePreselectsItsFilterEntryAndDefaultSuffix) {
    QTemporaryDir folder;
    const std::tuple<const char*, int, const char*> cases[] = {
        {"picture.png", 0, "png"},
        {"picture.jpg", 1, "jpg"},
        {"picture.gif", 0, "png"},  // no entry lists it: the first stays selected
    };
    for (const auto& [name, entry, suffix] : cases) {
        const auto dialog = CreateSaveFileDialog(folder.filePath(name).toStdString(), PictureFilter, ofOverwritePrompt);
        // Makes Qt use its own dialog instead of the platform's, so the state read below is that
        // of Qt's widgets.
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        EXPECT_EQ(dialog->selectedNameFilter(), dialog->nameFilters()[entry]) << name;
        EXPECT_EQ(dialog->defaultSuffix(), suffix) << name;
        EXPECT_EQ(dialog->directory().absolutePath(), folder.path());
        // ofOverwritePrompt must leave Qt's question before overwriting switched on.
        EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    }
}

TEST(SaveFileDialog, AFolderStartsWithAnEmptyNameTheGivenTitleAndTheEntryOfTheDefaultExtension) {
    QTemporaryDir folder;
    // The slash at the end marks the path as a folder with no file name, so the default extension
    // jpg picks the entry, the second one.
    const auto dialog = CreateSaveFileDialog(folder.path().toStdString() + "/", PictureFilter, ofOverwritePrompt,
                                             TSaveDialogStart{"Export page", "jpg"});
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    EXPECT_EQ(dialog->windowTitle(), "Export page");
    EXPECT_EQ(dialog->selectedNameFilter(), dialog->nameFilters()[1]);
    EXPECT_EQ(dialog->defaultSuffix(), "jpg");
    // With no name entered, Qt may report the folder itself as the selection, so both answers are
    // accepted.
    EXPECT_TRUE(dialog->selectedFiles().isEmpty() || QFileInfo(dialog->selectedFiles().first()).isDir());
    // A name with an extension of its own still chooses by it.
    const auto named = CreateSaveFileDialog(folder.filePath("plan.png").toStdString(), PictureFilter,
                                            ofOverwritePrompt, TSaveDialogStart{"", "jpg"});
    named->setOption(QFileDialog::DontUseNativeDialog);
    EXPECT_EQ(named->selectedNameFilter(), named->nameFilters()[0]);
}

TEST(SaveFileDialog, TypedNameGetsTheExtensionOfTheChosenEntry) {
    QTemporaryDir folder;
    const std::string start = folder.path().toStdString() + "/drawing.png";
    TQtDialogs dialogs;
    std::string path = start;
    // The dialog opens with drawing.png and so with the PNG entry; the answer switches to JPEG
    // before it enters a name without an extension.
    AnswerNextModal([](QWidget& Modal) {
        auto* dialog = qobject_cast<QFileDialog*>(&Modal);
        ASSERT_NE(dialog, nullptr);
        dialog->selectNameFilter(dialog->nameFilters()[1]);
        // Selecting the filter from code does not send this signal as a user's choice would, so it
        // is sent by hand for whatever listens to it.
        emit dialog->filterSelected(dialog->nameFilters()[1]);
        dialog->selectFile("export");
        // QFileDialog declares accept as protected, so it is called by name through the
        // meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    EXPECT_TRUE(dialogs.SaveFileDialog(path, PictureFilter, 0, {}));
    EXPECT_EQ(path, folder.path().toStdString() + "/export.jpg");

    path = start;
    // Closing the window counts as cancelling: the call returns false and must leave the caller's
    // path as it was.
    AnswerNextModal([](QWidget& Modal) { Modal.close(); });
    EXPECT_FALSE(dialogs.SaveFileDialog(path, PictureFilter, 0, {}));
    EXPECT_EQ(path, start);
}

TEST(OpenFileDialog, PathChoosesFolderAndPreselectedName) {
    QTemporaryDir folder;
    const std::string base = folder.path().toStdString();
    const auto inFolder = CreateOpenFileDialog(base + "/", "Diagram (*.vlm)|*.vlm", ofFileMustExist);
    EXPECT_EQ(inFolder->directory().absolutePath().toStdString(), base);
    EXPECT_EQ(inFolder->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(inFolder->nameFilters(), QStringList{"Diagram (*.vlm)"});

    // The part after the last slash is a file name, so the dialog opens in the folder before it,
    // though plan.vlm does not exist.
    const auto multiple = CreateOpenFileDialog(base + "/plan.vlm", "Diagram (*.vlm)|*.vlm", ofAllowMultiSelect);
    multiple->setOption(QFileDialog::DontUseNativeDialog);
    EXPECT_EQ(multiple->directory().absolutePath().toStdString(), base);
    EXPECT_EQ(multiple->fileMode(), QFileDialog::ExistingFiles);
}

TEST(OpenFileDialog, SeveralChosenFilesComeBackOneALine) {
    QTemporaryDir folder;
    // Opening for writing creates the empty files; the dialog accepts only names that exist in
    // this mode.
    for (const char* name : {"a.vlm", "b.vlm"}) QFile(folder.filePath(name)).open(QIODevice::WriteOnly);
    std::string path = folder.path().toStdString() + "/";
    AnswerNextModal([](QWidget& Modal) {
        auto* dialog = qobject_cast<QFileDialog*>(&Modal);
        ASSERT_NE(dialog, nullptr);
        // Several names are given as quoted strings with spaces between them, the form Qt's name
        // field uses for a multiple selection.
        dialog->selectFile("\"a.vlm\" \"b.vlm\"");
        QMetaObject::invokeMethod(dialog, "accept");
    });
    TQtDialogs dialogs;
    EXPECT_TRUE(dialogs.OpenFileDialog(path, "Diagram|*.vlm", ofAllowMultiSelect));
    // The full paths are joined by a line break, with none after the last, so a caller can split
    // the result at each break.
    EXPECT_EQ(path, folder.filePath("a.vlm").toStdString() + "\n" + folder.filePath("b.vlm").toStdString());
}

}  // namespace
}  // namespace vellumix
