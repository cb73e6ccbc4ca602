// The spell checker and the file-association dialog as the main window runs them: from
// the Diagram menu's command, the first-run command line and the options dialog.
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "EditorTestSupport.h"
#include "objects/TextObject.h"
#include "services/FormatAssociateForm.h"
#include "services/SpellChecker.h"

namespace vellumix {
namespace {

using SpellAndAssociationCommands = EditorTest;

const char* const NoDictionaries = "No dictionaries installed or dictionary path not set in the Options dialog.";

TEST_F(SpellAndAssociationCommands, WithoutDictionariesTheCommandSaysSo) {
    TMainForm& form = Start();
    form.SystemDictionaryPath.clear();
    form.Setup.DictionaryPath = Path("empty/");
    form.Action("SpellCheckAction")->trigger();
    EXPECT_EQ(Script().Errors(), std::vector<std::string>{NoDictionaries});
    EXPECT_EQ(form.SpellCheckForm, nullptr);
}

// The check as the user runs it from the menu: each word shown is replaced by Word.
void ReplaceEveryWordBy(TScriptedDesktop& Desktop, const QString& Word) {
    Desktop.OnExecute = [Word](QWidget& Dialog) {
        auto* spell = dynamic_cast<TSpellCheckForm*>(&Dialog);
        if (!spell) return false;
        spell->OnWordShown = [spell, Word] {
            QTimer::singleShot(0, spell, [spell, Word] {
                spell->WordEdit->setText(Word);
                spell->ReplaceButton->click();
            });
        };
        QTimer::singleShot(0, spell, [spell] {
            spell->StartButton->click();
            spell->CloseButton->click();
        });
        return spell->exec() == QDialog::Accepted;
    };
}

// A replacement outside the edited layer is no step of that layer's history, which then
// no longer leads back to the saved state.
TEST_F(SpellAndAssociationCommands, AReplacementOutsideTheEditedLayerMarksTheDocumentModifiedAndResetsTheHistory) {
    TMainForm& form = Start();
    form.SystemDictionaryPath.clear();
    form.Setup.DictionaryPath = std::string(VELLUMIX_TEST_DATA) + "/dictionaries/";
    Settings().WriteString("Dictionary", "en_TEST");
    auto* object = new TTextObject("the wrold");
    form.Document.StencilLayer->Add(object);
    form.UndoCount = 2;
    ReplaceEveryWordBy(Desktop, "world");
    Script().Answer(mrOk);
    form.Action("SpellCheckAction")->trigger();
    EXPECT_EQ(object->Text, "the world");
    EXPECT_EQ(object->Name, "the world");
    EXPECT_EQ(form.Modified, 1);
    EXPECT_EQ(form.UndoCount, 0);
    ASSERT_FALSE(Script().Asked.empty());
    EXPECT_EQ(Script().Asked.back().Text, "Spell check complete.");
    // The dialog is kept for the next use, and made anew for another dictionary folder.
    TSpellCheckForm* kept = form.SpellCheckForm.get();
    ASSERT_NE(kept, nullptr);
    Desktop.OnExecute = nullptr;
    form.Action("SpellCheckAction")->trigger();
    EXPECT_EQ(form.SpellCheckForm.get(), kept);
    form.Setup.DictionaryPath = Path("empty/");
    form.Action("SpellCheckAction")->trigger();
    EXPECT_EQ(form.SpellCheckForm, nullptr);
}

// Replacements in the edited layer are one step of its history, after the steps before.
TEST_F(SpellAndAssociationCommands, ReplacementsInTheEditedLayerAreOneStepToUndo) {
    TMainForm& form = Start();
    form.SystemDictionaryPath.clear();
    form.Setup.DictionaryPath = std::string(VELLUMIX_TEST_DATA) + "/dictionaries/";
    Settings().WriteString("Dictionary", "en_TEST");
    TDiagramLayer& layer = form.GetActiveLayer();
    layer.Add(new TTextObject("the wrold"));
    form.RecordChange("add text", true);
    ReplaceEveryWordBy(Desktop, "world");
    Script().Answer(mrOk);
    form.Action("SpellCheckAction")->trigger();
    EXPECT_EQ(static_cast<TTextObject*>(layer[0])->Text, "the world");
    EXPECT_EQ(form.Modified, 2);
    EXPECT_EQ(form.Action("UndoAction")->text().remove('&').toStdString(), "Undo Spell checker");
    IdleTurn();  // the commands' states follow the history when idle
    form.Action("UndoAction")->trigger();
    ASSERT_EQ(layer.Count(), 1);
    EXPECT_EQ(static_cast<TTextObject*>(layer[0])->Text, "the wrold");
    EXPECT_EQ(form.Modified, 1);
    EXPECT_EQ(form.Action("UndoAction")->text().remove('&').toStdString(), "Undo add text");
}

TEST_F(SpellAndAssociationCommands, FirstRunOffersEveryTypeCheckedWithSkip) {
    std::vector<std::string> captions;
    Desktop.OnExecute = [&captions](QWidget& Dialog) {
        auto* associate = dynamic_cast<TFormatAssociateForm*>(&Dialog);
        if (!associate) return false;
        for (const auto& type : associate->TypeBoxes()) {
            captions.push_back(type.Box->text().toStdString());
            EXPECT_TRUE(type.Box->isChecked());
        }
        EXPECT_EQ(associate->CancelButton->text().toStdString(), "Skip");
        EXPECT_EQ(associate->windowTitle().toStdString(), "Associate file formats with Vellumix");
        return false;
    };
    Start({"*"});
    EXPECT_EQ(captions, (std::vector<std::string>{"Diagram (*.vlm)", "Diagram template palette (*.vlt)"}));
    EXPECT_EQ(Form->Document.Count(), 1);
}

TEST_F(SpellAndAssociationCommands, OptionsDialogOpensTheAssociationsWithoutPreselection) {
    TMainForm& form = Start();
    bool shown = false;
    Desktop.OnExecute = [&shown](QWidget& Dialog) {
        if (auto* associate = dynamic_cast<TFormatAssociateForm*>(&Dialog)) {
            shown = true;
            EXPECT_EQ(associate->CancelButton->text().toStdString(), "Cancel");
            return false;
        }
        auto* button = Dialog.findChild<QPushButton*>("FileFormatAssociationsButton");
        if (!button) return false;
        EXPECT_TRUE(button->isEnabled());
        button->click();
        return false;
    };
    form.Action("OptionsAction")->trigger();
    EXPECT_TRUE(shown);
}

}  // namespace
}  // namespace vellumix
