// The editor in German, from the language module the build compiles: menus, hints,
// dialogs and messages, and a translation that keeps up with the window's texts.
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <set>
#include <sstream>

#include "EditorTestSupport.h"
#include "editor/TextEditor.h"
#include "editor/VellumixSetup.h"
#include "expression/SymbolBinding.h"
#include "expression/SymbolTable.h"
#include "expression/widgets/ExpressionEvalForm.h"
#include "expression/widgets/ExpressionPlotForm.h"
#include "model/Document.h"
#include "services/DialogTypes.h"
#include "imaging/IconList.h"
#include "services/FormatAssociateForm.h"
#include "services/IconSelectionForm.h"
#include "services/ResourceStrings.h"
#include "services/SpellChecker.h"
#include "translation/TranslationManager.h"
#include "translation/TranslationTools.h"

namespace vellumix {
namespace {

class GermanWindow : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        SetProgramPath(VELLUMIX_PROGRAM_DIR "/vellumix");
        Settings().WriteString("Language", "0407_Deutsch");
        Settings().WriteBool("ShowPleaseSupport", false);
        LoadLanguage();
        ASSERT_TRUE(TranslationActive());
        ASSERT_EQ(CurrentLanguage(), "0407_Deutsch");
    }
    void TearDown() override {
        EditorTest::TearDown();
        ResetTranslation();
        SetProgramPath("");
    }
};

TEST_F(GermanWindow, MenusActionsAndHintsAreGerman) {
    TMainForm& main = Start();
    QMenu* file = main.menuBar()->findChild<QMenu*>("FileMenuAction");
    ASSERT_NE(file, nullptr);
    // The window adds its own accelerator marks to whatever texts it has.
    EXPECT_EQ(file->title().remove('&'), "Datei");
    EXPECT_EQ(main.Action("OpenAction")->text().remove('&'), "\u00D6ffnen...");
    EXPECT_EQ(main.Action("EditLayer1Action")->text().remove('&'), "Ebene 1");
    // Hints of their own are translated; the others follow the translated caption.
    EXPECT_EQ(main.Action("ExportAction")->toolTip(), "Seite als Bild oder Metadatei exportieren");
    EXPECT_EQ(main.Action("OpenAction")->statusTip(), "\u00D6ffnen");
    EXPECT_EQ(main.Action("Rotate90Action")->toolTip(),
              "Ausgew\u00E4hlte Objekte gegen den Uhrzeigersinn drehen. Nicht alle Objektarten unterst\u00FCtzen dies.");
    EXPECT_EQ(main.SaveButton->text(), "Speichern");
}

TEST_F(GermanWindow, DialogsAndMessagesAreGerman) {
    TMainForm& main = Start();
    std::map<std::string, std::string> shown;
    Desktop.OnExecute = [&shown](QWidget& Dialog) {
        Dialog.grab();  // translated when first polished, as when it is shown
        shown["caption"] = Dialog.windowTitle().toStdString();
        shown["language"] = Dialog.findChild<QPushButton*>("LanguageButton")->text().toStdString();
        shown["cancel"] = Dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->text().toStdString();
        return false;
    };
    QTest::keyClick(&main, Qt::Key_F9);
    EXPECT_EQ(shown["caption"], "Optionen");
    EXPECT_EQ(shown["language"], "Programmsprache festlegen");
    EXPECT_EQ(shown["cancel"], "Abbrechen");
    EXPECT_EQ(MsgDlgCaption(TMsgDlgType::mtConfirmation), std::string("Best\xE4tigen"));
    EXPECT_EQ(MsgDlgButtonCaption(TMsgDlgBtn::mbCancel), std::string("Abbrechen"));
    EXPECT_EQ(LoadResString(SReloadQuestion), "Neu laden und \xC4nderungen verwerfen?");
}

// Every text the window is built with has its German key, so that a caption added to
// the window without a translation fails here.
TEST_F(GermanWindow, TranslationCoversEveryTextOfTheWindowAndOptions) {
    const std::set<std::string> notLanguage = {
        "TMainForm: MainForm.Caption",         // the program's name
        "TMainForm: ZoomBox.Items.Strings",    // percentages
        "TMainForm: InternetHelpAction.Hint",  // web addresses
        "TMainForm: SupportAction.Hint",       "TMainForm: StatusPanel1.Caption",
        "TVellumixSetupForm: GridBox.Caption",  // follows the unit
    };
    ResetTranslation();  // the template lists the English texts
    TMainForm main(Desktop, {});
    TVellumixSetupForm options(TVellumixSetup{}, nullptr);
    SetProgramPath(VELLUMIX_PROGRAM_DIR "/vellumix");
    LoadLanguage();
    const TTranslationManager* german = ActiveTranslation();
    std::vector<std::string> missing;
    std::istringstream lines(FormTextTemplate(main) + FormTextTemplate(options));
    for (std::string line; std::getline(lines, line);) {
        const std::string key = line.substr(line.rfind('\t') + 1, line.size() - line.rfind('\t') - 2);
        if (notLanguage.count(key) != 0 || key.find("OKButton") != std::string::npos ||
            key.find("CancelButton") != std::string::npos)
            continue;
        const std::string rest = key.substr(key.find(':') + 2);
        if (!(german && german->Names.IndexOf(key) >= 0) &&
            !(german && german->Names.IndexOf("TStyleForm: " + rest) >= 0))
            missing.push_back(key);
    }
    EXPECT_TRUE(missing.empty()) << "untranslated: " << ::testing::PrintToString(missing);
}

// The spell-check dialog needs a document only once it checks.
class NoDocument : public TSpellCheckTarget {
public:
    TDiagramContainer Document;
    TDiagramContainer& SpellDocument() override { return Document; }
    TDiagramLayer& SpellActiveLayer() override { return *(*Document[0])[0]; }
    void SpellShowPage(int32_t) override {}
    void SpellRepaint() override {}
};

TFont EditorFont() {
    TFont font;
    font.Name = "Arial";
    font.SetSize(12);
    return font;
}

// Every text these dialogs are built with has its German key; texts that are no language
// (numbers, text codes, file patterns) or are put together in code are left out.
TEST_F(GermanWindow, TranslationCoversTheTextEvaluatorSpellAssociationAndIconDialogs) {
    const std::set<std::string> notLanguage = {
        "TTextEditorForm: LabelCode1.Caption",  "TTextEditorForm: LabelCode2.Caption",
        "TExpressionPlotForm: MinEdit.Caption", "TExpressionPlotForm: MaxEdit.Caption",
        "TExpressionPlotForm: ExpressionPlotForm.Caption",  // holds the expression
        "TFormatAssociateForm: TypeBox0.Caption",           // the caller's file types
        "TIconSelectionForm: SelectBox.Items.Strings",      // the file's image sizes
        "TIconSelectionForm: ColorPanel.Caption",           // the colour as a number
    };
    ResetTranslation();  // the template lists the English texts
    TTextEditorForm text("", EditorFont(), nullptr);
    TSymbolTable table;
    TExpressionEvalForm evaluator(table, nullptr);
    TSymbolBinding variable(table, "x", 0);
    TExpressionPlotForm plot("x", variable, table, nullptr);
    NoDocument target;
    TSpellCheckForm spell(target, "", nullptr, "");
    TFormatAssociateForm associations("Diagram (*.vlm)|*.vlm|", {0}, false, false);
    TIconList icons;
    icons.Add(16, 16, 4);
    TIconSelectionForm icon(icons, 0xFF00FF, nullptr);
    SetProgramPath(VELLUMIX_PROGRAM_DIR "/vellumix");
    LoadLanguage();
    const TTranslationManager* german = ActiveTranslation();
    std::string lines;
    for (QWidget* form : std::initializer_list<QWidget*>{&text, &evaluator, &plot, &spell, &associations, &icon})
        lines += FormTextTemplate(*form);
    std::string missing;
    std::istringstream stream(lines);
    for (std::string line; std::getline(stream, line);) {
        const std::string key = line.substr(line.rfind('\t') + 1, line.size() - line.rfind('\t') - 2);
        const std::string rest = key.substr(key.find(':') + 2);
        if (notLanguage.count(key) != 0) continue;
        if (!(german && german->Names.IndexOf(key) >= 0) && !(german && german->Names.IndexOf("TStyleForm: " + rest) >= 0))
            missing += "\n  " + key + " (" + line.substr(0, line.find('\t')) + ")";
    }
    EXPECT_TRUE(missing.empty()) << "untranslated:" << missing;
}

TEST_F(GermanWindow, TextEditorAndSpellCheckShowInGerman) {
    TTextEditorForm text("", EditorFont(), nullptr);
    text.grab();  // translated when first polished, as when it is shown
    EXPECT_EQ(text.windowTitle(), "Text bearbeiten");
    EXPECT_EQ(text.Label2->text(), "Text des Objekts eingeben:");
    EXPECT_EQ(text.OKButton->toolTip(), "Strg+Eingabe");
    // The descriptions stay beside their codes, row by row.
    const QStringList codes = text.LabelCode1->text().split('\n');
    const QStringList descriptions = text.LabelDescription1->text().split('\n');
    ASSERT_EQ(descriptions.size(), codes.size());
    EXPECT_EQ(descriptions[codes.indexOf("\\n")], "Neue Zeile");
    EXPECT_EQ(descriptions[codes.indexOf("\\\\")], "\\");
    EXPECT_EQ(text.LabelDescription2->text().split('\n').size(), text.LabelCode2->text().split('\n').size());

    NoDocument target;
    TSpellCheckForm spell(target, "", nullptr, "");
    spell.grab();
    EXPECT_EQ(spell.windowTitle(), "Rechtschreibpr\u00FCfung");
    EXPECT_EQ(spell.IgnoreAllButton->text(), "Alle ignorieren");
    EXPECT_EQ(spell.AddButton->text(), "&Hinzuf\u00FCgen");
    EXPECT_EQ(spell.CloseButton->text(), "S&chlie\u00DFen");
}

}  // namespace
}  // namespace vellumix
