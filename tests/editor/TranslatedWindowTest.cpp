// The editor in German, from the language module the build compiles: menus, hints,
// dialogs and messages, and a translation that keeps up with the window's texts.
#include <QDialogButtonBox>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <set>
#include <sstream>

#include "EditorTestSupport.h"
#include "editor/VellumixSetup.h"
#include "services/DialogTypes.h"
#include "services/ResourceStrings.h"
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

}  // namespace
}  // namespace vellumix
