// Form texts found by key up the form classes, applied to real widgets, and the
// language selection dialog.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "TranslationTestSupport.h"
#include "support/ModalAnswer.h"
#include "translation/LanguageSelector.h"
#include "translation/TranslationManager.h"

namespace vellumix {
namespace {

using testing::SampleListing;
using testing::TProgramFolder;

// A key is looked up as class name, colon and key for one class of the chain after the other, and
// the first class that has it answers. The cases below also pin down which lookups must find
// nothing.
TEST(FormKeys, AreWalkedUpTheFormClasses) {
    TTranslationManager tables;
    tables.ReadListing({"BEGIN"});
    tables.Names.SetSorted(true);
    // Each text is its own key in angle brackets, so a result shows which class's entry answered.
    for (const char* key : {"TStyleForm: OKButton.Caption", "TLanguageSelectorForm: CancelButton.Caption",
                            "TStyleForm: CancelButton.Caption", "TForm: Form.Caption", "TStyleForm: HelpButton.Hint"})
        tables.SetTranslation(key, std::string("<") + key + ">");
    // The order matters: the form's own class comes first and its ancestors follow, so a derived
    // form can override an inherited text.
    const std::vector<std::string> chain{"TLanguageSelectorForm", "TStyleForm", "TForm"};
    const struct {
        // True when the key belongs to the form itself. The object's name is then replaced by the
        // class name without its "T": for "TStyleForm" the key tried is "TStyleForm:
        // StyleForm.Caption", for "TForm" it is "TForm: Form.Caption".
        bool IsForm;
        const char* Key;
        const char* Found;
    } cases[] = {
        {false, "OKButton.Caption", "<TStyleForm: OKButton.Caption>"},               // from the ancestor
        {false, "CancelButton.Caption", "<TLanguageSelectorForm: CancelButton.Caption>"},  // own class first
        {true, "LanguageSelectorForm.Caption", "<TForm: Form.Caption>"},  // each class spells the form its way
        {false, "LanguageSelectorForm.Caption", nullptr},  // a component's key is not renamed
        {false, "HelpButton.Caption", nullptr},
        {false, "HelpButton.Hint", "<TStyleForm: HelpButton.Hint>"},
    };
    for (const auto& c : cases) {
        const auto found = tables.FindFormText(chain, c.IsForm, c.Key);
        if (c.Found) {
            EXPECT_EQ(found.value_or("(none)"), c.Found) << c.Key;
        } else {
            EXPECT_FALSE(found.has_value()) << c.Key;
        }
    }
    // The tables do hold this key, but only for two classes outside this chain, so the search must
    // come back empty.
    EXPECT_FALSE(tables.FindFormText({"TOther", "TForm"}, false, "CancelButton.Caption").has_value());
}

// A small dialog with each kind of text the program's forms have.
class TSampleForm : public TStyleForm {
public:
    // The object names set here become the middle part of the keys, as in "TSampleForm:
    // NameEdit.Hint". The widgets are children of the form and are deleted with it, so the member
    // pointers hold only as long as the form lives.
    TSampleForm() {
        setObjectName("SampleForm");
        setWindowTitle("Sample");
        Name = new QLineEdit(this);
        Name->setObjectName("NameEdit");
        Name->setPlaceholderText("Your name");
        Name->setToolTip("Who you are");
        Units = new QComboBox(this);
        Units->setObjectName("UnitsBox");
        // The whole list goes under one key, UnitsBox.Items.Strings, with #013#010 after each
        // item.
        Units->addItems({"Millimeters", "Inches"});
        Action = new QAction("Open...", this);
        Action->setObjectName("OpenAction");
        // The action's hint is kept in a dynamic property, and the translated hint is read back
        // from the same place.
        Action->setProperty("Hint", "Open a file");
        auto* layout = new QFormLayout(this);
        // QFormLayout makes the label itself and gives it no object name. Its key comes from the
        // field beside it: NameEdit gives NameEditLabel.
        layout->addRow("Name:", Name);
        layout->addRow(Units);
        Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        layout->addRow(Buttons);
        Unnamed = new QPushButton("Unnamed", this);
    }
    QLineEdit* Name;
    QComboBox* Units;
    QAction* Action;
    QDialogButtonBox* Buttons;
    QPushButton* Unnamed;
};

TEST(FormTranslation, TranslatedFormShowsTheTranslationFilesTexts) {
    TProgramFolder folder;
    folder.Write("vellumix.drc", SampleListing);
    // The columns are original text, translation and key. The first may stay empty, because
    // entries are matched by their key and not by the original text.
    folder.Write("0407_Deutsch.lrs.txt",
                 "Sample\tMuster\tTStyleForm: StyleForm.Caption\r\n"
                 "\tIhr Name\tTSampleForm: NameEdit.TextHint\r\n"
                 "\tWer Sie sind\tTSampleForm: NameEdit.Hint\r\n"
                 "\tIhr Name:\tTSampleForm: NameEditLabel.Caption\r\n"
                 "\tMillimeter#013#010Zoll#013#010\tTSampleForm: UnitsBox.Items.Strings\r\n"
                 "\t#214ffnen...\tTSampleForm: OpenAction.Caption\r\n"
                 "\tEine Datei #246ffnen\tTSampleForm: OpenAction.Hint\r\n"
                 "\tAbbrechen\tTStyleForm: CancelButton.Caption\r\n"
                 "\tUnbenannt\tTSampleForm: .Caption\r\n");
    // The setting has to be written before LoadLanguage reads it, and the load has to come before
    // the form is polished, or the form would keep its own texts.
    folder.SetLanguage("0407_Deutsch");
    LoadLanguage();
    ASSERT_TRUE(TranslationActive());
    TSampleForm form;
    form.grab();  // forms are translated when they are first polished
    // Found through the ancestor: the file has no caption under TSampleForm, only "TStyleForm:
    // StyleForm.Caption".
    EXPECT_EQ(form.windowTitle(), "Muster");
    EXPECT_EQ(form.Name->placeholderText(), "Ihr Name");
    EXPECT_EQ(form.Name->toolTip(), "Wer Sie sind");
    // The form keeps no pointer to the label, so it is reached through the layout by its field.
    auto* label = qobject_cast<QLabel*>(static_cast<QFormLayout*>(form.layout())->labelForField(form.Name));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Ihr Name:");
    EXPECT_EQ(form.Units->itemText(0), "Millimeter");
    EXPECT_EQ(form.Units->itemText(1), "Zoll");
    // The file's #214 is hexadecimal D6, which is the same letter in Windows-1252 and in Unicode.
    EXPECT_EQ(form.Action->text(), "\u00D6ffnen...");
    EXPECT_EQ(form.Action->property("Hint").toString(), "Eine Datei \u00F6ffnen");
    EXPECT_EQ(form.Buttons->button(QDialogButtonBox::Cancel)->text(), "Abbrechen");
    // The file has no entry for this button, so it keeps the text Qt gave it. That wording can
    // differ by platform, hence only the check that it is not empty.
    EXPECT_NE(form.Buttons->button(QDialogButtonBox::Ok)->text(), "");
    EXPECT_EQ(form.Unnamed->text(), "Unnamed");  // nameless objects have no key
}

TEST(FormTranslation, FormsKeepTheirTextsAfterAFailedLoad) {
    TProgramFolder folder;
    folder.Write("vellumix.drc", SampleListing);
    folder.Write("0407_Deutsch.lrs.txt", "Sample\tMuster\tTSampleForm: SampleForm.Caption\r\n");
    folder.SetLanguage("0407_Deutsch");
    // This load succeeds and leaves German tables behind, which the second load must put out of
    // use.
    LoadLanguage();
    // The same language damaged: its tables were read once, but no longer count.
    folder.Write("0407_Deutsch.lrs.txt", "Sample\tMuster\tTSampleForm: SampleForm.Caption\r\nbroken\r\n");
    folder.SetLanguage("0407_Deutsch");
    // The failing load reports itself in a message box, and this is the answer it gets.
    folder.Dialogs->MessageAnswers = {mrOk};
    // The line "broken" has no tab and therefore no key. That fails the whole file, including the
    // good line before it.
    LoadLanguage();
    TSampleForm form;
    form.grab();
    // "Muster" here would mean that the tables of the first load were still applied.
    EXPECT_EQ(form.windowTitle(), "Sample");
}

TEST(FormTranslation, TemplateListsEveryKeyForTheTranslator) {
    TSampleForm form;
    // Each line has the text, an empty column for the translation and the key. The keys carry the
    // form's own class, even for the Cancel button, whose translation may also stand under an
    // ancestor.
    const std::string lines = FormTextTemplate(form);
    // Lines are searched for one by one, so their order and further lines are left open.
    for (const char* line : {"Sample\t\tTSampleForm: SampleForm.Caption\r\n", "Your name\t\tTSampleForm: NameEdit.TextHint\r\n",
                             "Name:\t\tTSampleForm: NameEditLabel.Caption\r\n",
                             "Millimeters#013#010Inches#013#010\t\tTSampleForm: UnitsBox.Items.Strings\r\n",
                             "Open a file\t\tTSampleForm: OpenAction.Hint\r\n",
                             "Cancel\t\tTSampleForm: CancelButton.Caption\r\n"})
        EXPECT_NE(lines.find(line), std::string::npos) << line;
    EXPECT_EQ(lines.find("Unnamed"), std::string::npos);
}

// The folder holds German both as a text translation and as a module, French as a module only, a
// module whose prefix is no language code, and a file that must not be listed.
class LanguageSelector : public ::testing::Test {
protected:
    TProgramFolder Folder;
    void SetUp() override {
        Folder.WriteProgramListing();
        Folder.Write("0407_Deutsch.lrs.txt", "Warning\tWarnung\tSMsgDlgWarning\r\n");
        // The contents are no real module. That is enough for the list, which still shows the
        // file, but loading it would fail.
        Folder.Write("0407_Deutsch.lrs", "module");
        Folder.Write("040C_Francais.lrs", "module");
        Folder.Write("XY_Klingon.lrs", "module");
        Folder.Write("readme.txt", "not a language");
    }
    static std::vector<std::string> Entries(const TLanguageSelectorForm& Form) {
        std::vector<std::string> texts;
        for (int i = 0; i < Form.ListBox->count(); ++i) texts.push_back(Form.ListBox->item(i)->text().toStdString());
        return texts;
    }
};

TEST_F(LanguageSelector, ListsEveryLanguageFileAndSelectsTheSetting) {
    Folder.SetLanguage("040C_Francais");
    TLanguageSelectorForm form;
    EXPECT_EQ(form.windowTitle(), "Select program language");
    // English needs no file, being the program's own language. German appears twice, once for each
    // of its files, and "XY" is not hexadecimal, so that file is shown under its own name.
    EXPECT_EQ(Entries(form), (std::vector<std::string>{"English", "French", "German", "German", "XY_Klingon"}));
    EXPECT_EQ(form.SelectedCode(), "040C_Francais");
    Folder.SetLanguage("zz");  // not hexadecimal: the user's locale, else English
    TLanguageSelectorForm fallback;
    // Which entry is chosen depends on the locale of the machine, so the test asks only that there
    // is one.
    EXPECT_FALSE(fallback.SelectedCode().empty());
}

TEST_F(LanguageSelector, OkLoadsTheChosenLanguageAndAsksForARestart) {
    TLanguageSelectorForm form;
    // Takes away the selection made by the constructor, so that the first click on OK finds
    // nothing chosen.
    form.ListBox->setCurrentRow(-1);
    form.ListBox->clearSelection();
    // One answer for the "No language selected" message and one for the restart notice.
    Folder.Dialogs->MessageAnswers = {mrOk, mrOk};
    // Shown without a modal loop, so the test can go on to click and look at the form.
    form.show();
    QTest::mouseClick(form.OKButton, Qt::LeftButton);
    ASSERT_EQ(Folder.Dialogs->Asked.size(), 1u);
    EXPECT_EQ(Folder.Dialogs->Asked[0].Text, "No language selected");
    EXPECT_TRUE(form.isVisible());  // stays open
    form.ListBox->setCurrentRow(2);  // German, the text translation beside its module
    QTest::mouseClick(form.OKButton, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(Folder.Language(), "0407_Deutsch");
    // The module beside the translation is not loadable, so success also shows that the text
    // translation was used.
    EXPECT_TRUE(TranslationActive());
    ASSERT_EQ(Folder.Dialogs->Asked.size(), 2u);
    EXPECT_EQ(Folder.Dialogs->Asked[1].Text, "Program must be restarted for changes to take effect.");
    EXPECT_EQ(Folder.Dialogs->Asked[1].Kind, TMsgDlgType::mtInformation);
}

TEST_F(LanguageSelector, FirstRunShowsNoDialogWithoutLanguageFiles) {
    for (const char* name : {"0407_Deutsch.lrs.txt", "0407_Deutsch.lrs", "040C_Francais.lrs", "XY_Klingon.lrs"})
        std::remove(Folder.Path(name).c_str());
    ShowLanguageSelector(false);  // would block in its own loop if it were shown
    bool shown = false;
    // This has to be set up before the call below, which does not return until the dialog is
    // closed. The reject() inside ends that loop.
    testing::AnswerNextModal([&shown](QWidget& Modal) {
        shown = dynamic_cast<TLanguageSelectorForm*>(&Modal) != nullptr;
        static_cast<QDialog&>(Modal).reject();
    });
    // With true the dialog comes up even though no language file is left.
    ShowLanguageSelector(true);
    EXPECT_TRUE(shown);
    SetProgramSetup(nullptr);
    // Without a settings store the call throws instead of opening the dialog.
    EXPECT_THROW(ShowLanguageSelector(true), Exception);
}

}  // namespace
}  // namespace vellumix
