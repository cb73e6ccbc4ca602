// The spell-check dialog driven through its buttons: the words it stops at, replacements
// with the automatic name following, Ignore all, Add, Stop, the look-up mode and the
// settings it keeps.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QCheckBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>

#include "../support/ScriptedDialogs.h"
#include "SettingsTestSupport.h"
#include "model/Document.h"
#include "objects/GroupObject.h"
#include "objects/ShapeObject.h"
#include "objects/TextObject.h"
#include "services/ProgramSetupRegistry.h"
#include "services/ResourceStrings.h"
#include "services/SpellChecker.h"

namespace vellumix {
namespace {

// Ends in a slash because file names are appended to it directly.
const std::string DictionaryFolder = std::string(VELLUMIX_TEST_DATA) + "/dictionaries/";

// Stands in for the window that owns the document: it hands the dialog a document held in memory
// and records page changes and repaints for the tests to check.
class TTestTarget : public TSpellCheckTarget {
public:
    TDiagramContainer Document;
    int32_t ActivePage = 0;
    std::vector<int32_t> PagesShown;
    int32_t Repaints = 0;

    TDiagramContainer& SpellDocument() override { return Document; }
    // Follows ActivePage, so after SpellShowPage this is the first layer of the page just shown.
    TDiagramLayer& SpellActiveLayer() override { return *(*Document[ActivePage])[0]; }
    void SpellShowPage(int32_t Index) override {
        ActivePage = Index;
        PagesShown.push_back(Index);
    }
    void SpellRepaint() override { ++Repaints; }
};

// What the dialog showed for one word.
struct TShownWord {
    // Word, Object and Text are copied from the dialog's edit field and labels at the moment it
    // stops. The defaulted comparison lets whole lists of stops be compared in one check.
    std::string Word;
    std::string Object;
    std::string Text;
    bool operator==(const TShownWord&) const = default;
};

// GoogleTest finds this by argument type when it prints a failed comparison, so it must stay in
// the namespace of TShownWord.
void PrintTo(const TShownWord& Shown, std::ostream* Out) { *Out << Shown.Word << " in " << Shown.Object; }

using TUserAction = std::function<void(TSpellCheckForm&)>;

// While a check runs, the Start button carries the label Ignore, so both meanings share one
// button.
void Ignore(TSpellCheckForm& Form) { Form.StartButton->click(); }
void IgnoreAll(TSpellCheckForm& Form) { Form.IgnoreAllButton->click(); }
void Stop(TSpellCheckForm& Form) { Form.StopButton->click(); }
void AddWord(TSpellCheckForm& Form) { Form.AddButton->click(); }
// Word is captured by value because the action runs later, from the dialog's event loop.
TUserAction TypeAndReplace(const std::string& Word) {
    return [Word](TSpellCheckForm& Form) {
        // The text has to change first: Replace is disabled when a word is shown, and click() does
        // nothing on a disabled button.
        Form.WordEdit->setText(QString::fromStdString(Word));
        Form.ReplaceButton->click();
    };
}
// Double-clicks the suggestion Word in the list.
TUserAction ReplaceBySuggestion(const std::string& Word) {
    return [Word](TSpellCheckForm& Form) {
        const QList<QListWidgetItem*> items = Form.ListBox->findItems(QString::fromStdString(Word), Qt::MatchExactly);
        if (items.isEmpty()) {
            ADD_FAILURE() << Word << " is not among the suggestions";
            // Gives the waiting check an answer; without one the modal dialog would never return
            // and the test would hang.
            Form.StopButton->click();
            return;
        }
        // The rectangle is in viewport coordinates, so the clicks go to the viewport and not to
        // the list itself.
        const QRect at = Form.ListBox->visualItemRect(items.first());
        // The single click only copies the suggestion into the edit field and enables Replace; the
        // double click below does the replacing.
        QTest::mouseClick(Form.ListBox->viewport(), Qt::LeftButton, {}, at.center());
        EXPECT_EQ(Form.WordEdit->text().toStdString(), Word);
        EXPECT_TRUE(Form.ReplaceButton->isEnabled());
        QTest::mouseDClick(Form.ListBox->viewport(), Qt::LeftButton, {}, at.center());
        // Whatever the click did, the check must not wait for ever.
        if (Form.Checking() && !Form.ReplaceButton->isEnabled()) Form.StopButton->click();
    };
}

// Settings, dictionaries and user data all live in temporary folders, and message boxes are
// answered by Script. A test fills Target, makes a form and passes RunCheck the actions a user
// would take; Shown then lists the stops in order.
class SpellCheckForm : public ::testing::Test {
protected:
    void SetUp() override {
        SetProgramSetup(std::make_unique<TProgramSetupRegistry>("Software\\Quorvane\\SpellTest", false, FSettings.path().toStdString()));
        // Works on copies, so that tests can put files of their own beside the dictionaries.
        for (const QString& name : QDir(QString::fromStdString(DictionaryFolder)).entryList(QDir::Files))
            QFile::copy(QString::fromStdString(DictionaryFolder) + name, FDictionaries.filePath(name));
        ProgramSetup()->WriteString("Dictionary", "en_TEST");
        // Creates the first page and layer that Layer(0) refers to.
        Target.Document.NewDocument();
    }
    void TearDown() override { SetProgramSetup(nullptr); }

    std::string DictionaryPath() const { return FDictionaries.path().toStdString() + "/"; }

    std::unique_ptr<TSpellCheckForm> MakeForm() {
        return std::make_unique<TSpellCheckForm>(Target, DictionaryPath(), nullptr, "");
    }

    // The new object is handed to the list and never deleted here; the returned pointer is only
    // for checking it afterwards.
    TTextObject* AddText(TBaseObjectList& Layer, const std::string& Text) {
        auto* object = new TTextObject(Text);
        Layer.Add(object);
        return object;
    }
    TDiagramLayer& Layer(int32_t Page, int32_t Index = 0) { return *(*Target.Document[Page])[Index]; }

    // Shows the dialog, presses Start (then Close), and answers each shown word with the
    // next action, through the dialog's own wait for an answer. Gives the modal result.
    int RunCheck(TSpellCheckForm& Form, std::deque<TUserAction> Actions) {
        // The handler owns a copy of Actions and is mutable so that it can take them off the
        // front, one a word.
        Form.OnWordShown = [this, &Form, Actions]() mutable {
            Shown.push_back({Form.WordEdit->text().toStdString(), Form.ObjectLabel->text().toStdString(),
                             Form.TextLabel->text().toStdString()});
            EXPECT_EQ(Form.LookUpLabel->text().toStdString(), "Not in dictionary:");
            EXPECT_EQ(Form.StartButton->text().toStdString(), "&Ignore");
            EXPECT_FALSE(Form.ReplaceButton->isEnabled());
            // Once the actions run out, every further word is ignored, so an empty list means
            // ignoring them all.
            TUserAction action = Actions.empty() ? TUserAction(Ignore) : Actions.front();
            if (!Actions.empty()) Actions.pop_front();
            // Deferred so that the click arrives when this handler has returned and the dialog is
            // waiting for its answer.
            QTimer::singleShot(0, &Form, [action, &Form] { action(Form); });
        };
        // Queued before exec() and run by its event loop. The click on Start returns only when the
        // check is over, because the dialog waits inside it; Close then ends exec().
        QTimer::singleShot(0, &Form, [&Form] {
            Form.StartButton->click();
            Form.CloseButton->click();
        });
        // Answers the completion message. It is added after answers a test has queued itself, so
        // those are used first.
        Script->MessageAnswers.push_back(mrOk);
        return Form.exec();
    }
    bool CompletionShown() const {
        for (const auto& asked : Script->Asked)
            if (asked.Text == BuiltInString(SSpellCheckComplete)) return true;
        return false;
    }

    QTemporaryDir FSettings, FDictionaries;
    testing::TDataHomeScope DataHome;
    testing::TDialogsScope Script;
    TTestTarget Target;
    std::vector<TShownWord> Shown;
};

TEST_F(SpellCheckForm, ReplacingAWordChangesTheTextTheAutomaticNameAndTheResult) {
    // The doubled backslash puts a two-character code, a backslash and an n, into the text, not a
    // line break.
    TTextObject* object = AddText(Layer(0), "Helo wrold\\nthe dgo");
    // The name is the text's first 16 characters without codes.
    ASSERT_EQ(object->Name, "Helo wroldthe dg");
    auto form = MakeForm();
    const int result = RunCheck(*form, {ReplaceBySuggestion("Hello"), Ignore, TypeAndReplace("doggy")});
    // Each stop shows the state after the earlier replacements. With Hello the first line grows to
    // 11 characters, so the 16-character name keeps only 5 of the second, "the d". The later
    // change to doggy lies beyond that and leaves the name alone.
    EXPECT_EQ(Shown, (std::vector<TShownWord>{{"Helo", "Helo wroldthe dg", "Helo wrold\\nthe dgo"},
                                              {"wrold", "Hello wroldthe d", "Hello wrold\\nthe dgo"},
                                              {"dgo", "Hello wroldthe d", "Hello wrold\\nthe dgo"}}));
    EXPECT_EQ(object->Text, "Hello wrold\\nthe doggy");
    EXPECT_EQ(object->Name, "Hello wroldthe d");
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_TRUE(CompletionShown());
    // One repaint for each of the two replacements; the ignored word causes none.
    EXPECT_EQ(Target.Repaints, 2);
    // After the check the dialog is back in look-up mode.
    EXPECT_EQ(form->StartButton->text().toStdString(), "&Start");
    EXPECT_EQ(form->LookUpLabel->text().toStdString(), "&Look up:");
    EXPECT_TRUE(form->ObjectLabel->text().isEmpty());
    for (QPushButton* button : {form->ReplaceButton, form->IgnoreAllButton, form->AddButton, form->StopButton})
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
    EXPECT_TRUE(form->LanguageBox->isEnabled());
}

TEST_F(SpellCheckForm, WalksStencilThenEveryPageAndLayerIncludingGroupsAndShapes) {
    AddText(*Target.Document.StencilLayer, "stencilword");
    auto* group = new TGroupObject();
    AddText(group->Children, "groupword");
    Layer(0).Add(group);
    auto* shape = new TRectangleObject();
    shape->SetText("shapeword");
    Layer(0).Add(shape);
    auto* page = new TDiagramPage();
    // Page 1 gets its layer 0 here, so the layer added below has index 1.
    page->InitPage(Target.Document[0]);
    Target.Document.Add(page);
    page->Add(new TDiagramLayer());
    AddText(Layer(1), "pageword repeatword");
    AddText(Layer(1, 1), "repeatword layerword");
    auto form = MakeForm();
    // The fifth action answers repeatword with Ignore all, so its second occurrence, on the next
    // layer, is passed over. The sixth word, layerword, gets the default Ignore.
    const int result = RunCheck(*form, {Ignore, Ignore, Ignore, Ignore, IgnoreAll});
    std::vector<std::string> words;
    for (const TShownWord& shown : Shown) words.push_back(shown.Word);
    EXPECT_EQ(words, (std::vector<std::string>{"stencilword", "groupword", "shapeword", "pageword", "repeatword",
                                               "layerword"}));
    // Each page is shown once, and the stencil layer causes no page change.
    EXPECT_EQ(Target.PagesShown, (std::vector<int32_t>{0, 1}));
    // Nothing was replaced, so the result is Rejected although the check ran to its end.
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_TRUE(CompletionShown());
}

TEST_F(SpellCheckForm, ActiveLayerOnlyWalksThatLayer) {
    AddText(*Target.Document.StencilLayer, "stencilword");
    AddText(Layer(0), "activeword");
    ProgramSetup()->WriteBool("ActiveLayerOnly", true);
    auto form = MakeForm();
    RunCheck(*form, {});
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Word, "activeword");
    // The active layer is already in view, so no page is shown.
    EXPECT_TRUE(Target.PagesShown.empty());
}

TEST_F(SpellCheckForm, StopEndsWithoutTheCompletionMessageAndWithoutChange) {
    AddText(Layer(0), "one two three");
    auto form = MakeForm();
    // Stop answers "two", so "three" is never reached.
    const int result = RunCheck(*form, {Ignore, Stop});
    EXPECT_EQ(Shown.size(), 2u);
    EXPECT_FALSE(CompletionShown());
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_FALSE(form->Checking());
    EXPECT_FALSE(form->StopButton->isEnabled());
}

// Its window gone without an answer (the main window closed under it), the check stops
// instead of waiting for ever and keeping the program from ending.
TEST_F(SpellCheckForm, AHiddenDialogStopsTheCheckItWaitsIn) {
    AddText(Layer(0), "one two three");
    auto form = MakeForm();
    RunCheck(*form, {[](TSpellCheckForm& Form) { Form.hide(); }});
    EXPECT_EQ(Shown.size(), 1u);
    EXPECT_FALSE(CompletionShown());
    EXPECT_FALSE(form->Checking());
}

TEST_F(SpellCheckForm, StopAfterAReplacementStillReturnsOK) {
    TTextObject* object = AddText(Layer(0), "one two");
    auto form = MakeForm();
    // The result tells whether the text was changed, not whether the check was completed.
    EXPECT_EQ(RunCheck(*form, {TypeAndReplace("won"), Stop}), QDialog::Accepted);
    EXPECT_EQ(object->Text, "won two");
}

TEST_F(SpellCheckForm, AddedWordsAreKnownAndSavedAtOnce) {
    AddText(Layer(0), "Quorvane and quorvane");
    auto form = MakeForm();
    // The lower-case quorvane at the end is not shown, so adding the capitalised word covers it
    // too.
    RunCheck(*form, {AddWord});
    EXPECT_EQ(Shown.size(), 2u);  // "and" is not in the test dictionary
    EXPECT_EQ(Shown[0].Word, "Quorvane");
    EXPECT_EQ(Shown[1].Word, "and");
    // The form is still alive when this file is read, so the word was saved when it was added and
    // not at closing.
    QFile user(QString::fromStdString(DataHome.Path() + "/vellumix/en_TEST.user.dic"));
    ASSERT_TRUE(user.open(QIODevice::ReadOnly));
    EXPECT_EQ(user.readAll().toStdString(), "vellumix\nQuorvane\n");
}

// A word that cannot be saved is reported through the error reporter; the check goes on
// with the word known.
TEST_F(SpellCheckForm, AWordThatCannotBeSavedIsReportedAndTheCheckGoesOn) {
    AddText(Layer(0), "Quorvane and quorvane");
    auto form = MakeForm();
    // A plain file where a folder is needed: no user dictionary can be created beneath it.
    QFile blocker(FDictionaries.filePath("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    form->SpellCheck().UserDictionaryPath = DictionaryPath() + "blocked";
    // Meant for the error message, which comes before the completion message that RunCheck
    // provides for.
    Script->MessageAnswers.push_back(mrOk);
    RunCheck(*form, {AddWord});
    ASSERT_EQ(Shown.size(), 2u);
    EXPECT_EQ(Shown[1].Word, "and");
    ASSERT_EQ(Script->Asked.size(), 2u);
    EXPECT_EQ(Script->Asked[0].Kind, TMsgDlgType::mtError);
    EXPECT_NE(Script->Asked[0].Text.find(DictionaryPath() + "blocked/en_TEST.user.dic"), std::string::npos)
        << Script->Asked[0].Text;
    EXPECT_TRUE(CompletionShown());
}

TEST_F(SpellCheckForm, SkipSymbolsSettingDecidesAboutCodesAndCapitals) {
    // Each of the four counts as a symbol: capitals after the first letter in NASA and McDonald, a
    // digit in X7, and a single letter. Skipping therefore shows none of them, and checking shows
    // all 4.
    AddText(Layer(0), "NASA X7 a McDonald");
    for (bool skip : {true, false}) {
        SCOPED_TRACE(skip);
        Shown.clear();
        ProgramSetup()->WriteBool("SkipSymbols", skip);
        auto form = MakeForm();
        RunCheck(*form, {});
        EXPECT_EQ(Shown.size(), skip ? 0u : 4u);
    }
}

TEST_F(SpellCheckForm, SettingsAreReadAtShowAndStoredAtClose) {
    // With no dictionary stored, the dialog falls back to the program language, here fr_TEST.
    ProgramSetup()->WriteString("Dictionary", "");
    ProgramSetup()->WriteString("Language", "fr_TEST");
    ProgramSetup()->WriteBool("SkipSymbols", false);
    auto form = MakeForm();
    EXPECT_EQ(form->LanguageBox->count(), 2);
    // Runs inside exec(), after the dialog has been shown and has read its settings.
    QTimer::singleShot(0, form.get(), [&] {
        EXPECT_EQ(form->LanguageBox->currentText().toStdString(), "fr_TEST");
        EXPECT_FALSE(form->SkipSymbolsBox->isChecked());
        form->LanguageBox->setCurrentText("en_TEST");
        form->ActiveLayerOnlyBox->setChecked(true);
        form->CloseButton->click();
    });
    form->exec();
    // The default is the opposite of the expected value, so a setting that was never stored fails
    // the check. SkipSymbols below does the same.
    EXPECT_EQ(ProgramSetup()->ReadBoolDef("ActiveLayerOnly", false), true);
    std::string dictionary;
    ProgramSetup()->ReadStringDef("Dictionary", "", dictionary);
    EXPECT_EQ(dictionary, "en_TEST");
    EXPECT_FALSE(ProgramSetup()->ReadBoolDef("SkipSymbols", true));
}

TEST_F(SpellCheckForm, LookUpListsSuggestionsAndFollowsTheLanguage) {
    auto form = MakeForm();
    // Start is never pressed, so the dialog stays in look-up mode and the list follows the edit
    // field.
    QTimer::singleShot(0, form.get(), [&] {
        QTest::keyClicks(form->WordEdit, "wrold");
        EXPECT_FALSE(form->ListBox->findItems("world", Qt::MatchExactly).isEmpty());
        // The list offers world but not the typed wrold, so nothing in it is selected.
        EXPECT_EQ(form->ListBox->currentItem(), nullptr);
        // A click copies the suggestion, and the look-up of it selects it.
        const QRect at = form->ListBox->visualItemRect(form->ListBox->findItems("world", Qt::MatchExactly).first());
        QTest::mouseClick(form->ListBox->viewport(), Qt::LeftButton, {}, at.center());
        // Lets pending events run before the field is read.
        QTest::qWait(20);
        EXPECT_EQ(form->WordEdit->text().toStdString(), "world");
        form->WordEdit->setText("cafe");
        // The text stays cafe; the change of language alone must refresh the list with suggestions
        // from the French dictionary.
        form->LanguageBox->setCurrentText("fr_TEST");
        EXPECT_FALSE(form->ListBox->findItems(QString::fromUtf8("caf\xC3\xA9"), Qt::MatchExactly).isEmpty());
        form->CloseButton->click();
    });
    form->exec();
}

// With the English dictionary the desktop installs, a real misspelling is found and the
// first suggestion replaces it.
TEST_F(SpellCheckForm, EnglishDictionaryFindsAndReplacesAMisspelling) {
    if (!QFile::exists("/usr/share/hunspell/en_US.dic")) GTEST_SKIP() << "hunspell-en-us is not installed";
    ProgramSetup()->WriteString("Dictionary", "en_US");
    TTextObject* object = AddText(Layer(0), "The quick brown fox jumsp over the lazy dog");
    // Leaves the last two arguments at their defaults, unlike MakeForm, because en_US is not among
    // the copied test dictionaries.
    auto form = std::make_unique<TSpellCheckForm>(Target, DictionaryPath());
    const int result = RunCheck(*form, {ReplaceBySuggestion("jumps")});
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Word, "jumsp");
    EXPECT_EQ(object->Text, "The quick brown fox jumps over the lazy dog");
    // The first 16 characters end in a space, which the name does not keep.
    EXPECT_EQ(object->Name, "The quick brown");
    EXPECT_EQ(result, QDialog::Accepted);
}

}  // namespace
}  // namespace vellumix
