/*
 * Checks the words of a document's text objects against a dictionary and, between checks, looks up
 * what is typed into the word field. A check runs inside the start button's click: it descends
 * through layers, groups and texts to TSpellWordWalk, which calls back for each word that needs an
 * answer. The form shows that word and processes events until a handler sets FAnswer, so handlers
 * run in the middle of the walk. FChecking tells them which of the two uses is on.
 */
#include "services/SpellChecker.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include "model/Document.h"
#include "objects/GroupObject.h"
#include "objects/TextObject.h"
#include "platform/TextEncoding.h"
#include "services/CallbackGuard.h"
#include "services/Dialogs.h"
#include "services/MessageText.h"
#include "services/ProgramSetup.h"
#include "services/ResourceStrings.h"
#include "services/SpellWordWalk.h"
#include "services/WaitCursor.h"

namespace vellumix {

namespace {

// The pause between two rounds of message processing while a word waits for an answer.
constexpr unsigned long AnswerPollMilliseconds = 40;

QPushButton* MakeButton(QWidget* Parent, const char* Name, const QString& Caption) {
    auto* button = new QPushButton(Caption, Parent);
    button->setObjectName(QString::fromUtf8(Name));
    // An auto-default button takes Enter while it has the focus; with this off, Enter stays with
    // StartButton, the default set in the constructor.
    button->setAutoDefault(false);
    return button;
}

QLabel* MakeLabel(QWidget* Parent, const char* Name, const QString& Caption) {
    auto* label = new QLabel(Caption, Parent);
    label->setObjectName(QString::fromUtf8(Name));
    return label;
}

}  // namespace

TSpellCheckForm::TSpellCheckForm(TSpellCheckTarget& Target, const std::string& DictionaryPath, QWidget* Parent,
                                 const std::string& SystemDictionaryPath)
    : TStyleForm(Parent), FTarget(Target) {
    setObjectName(QStringLiteral("SpellCheckForm"));
    setWindowTitle(QStringLiteral("Spell check"));

    LookUpLabel = MakeLabel(this, "LookUpLabel", ResourceText(SSpellLookUp));
    WordEdit = new QLineEdit(this);
    WordEdit->setObjectName(QStringLiteral("WordEdit"));
    LookUpLabel->setBuddy(WordEdit);
    auto* label2 = MakeLabel(this, "Label2", "Object:");
    ObjectLabel = MakeLabel(this, "ObjectLabel", "");
    ObjectLabel->setTextFormat(Qt::PlainText);
    auto* label3 = MakeLabel(this, "Label3", "Text:");
    TextLabel = MakeLabel(this, "TextLabel", "");
    TextLabel->setTextFormat(Qt::PlainText);
    TextLabel->setWordWrap(true);
    TextLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    TextLabel->setMinimumHeight(3 * fontMetrics().height());
    auto* label4 = MakeLabel(this, "Label4", "Suggestions:");
    ListBox = new QListWidget(this);
    ListBox->setObjectName(QStringLiteral("ListBox"));
    label4->setBuddy(ListBox);
    auto* label5 = MakeLabel(this, "Label5", "Language:");
    LanguageBox = new QComboBox(this);
    LanguageBox->setObjectName(QStringLiteral("LanguageBox"));
    label5->setBuddy(LanguageBox);
    ActiveLayerOnlyBox = new QCheckBox(QStringLiteral("Check active layer &only"), this);
    ActiveLayerOnlyBox->setObjectName(QStringLiteral("ActiveLayerOnlyBox"));
    SkipSymbolsBox = new QCheckBox(QStringLiteral("Skip symbols"), this);
    SkipSymbolsBox->setObjectName(QStringLiteral("SkipSymbolsBox"));
    SkipSymbolsBox->setToolTip(QStringLiteral("Skip words with numbers, single letters and upper case words"));

    StartButton = MakeButton(this, "StartButton", ResourceText(SSpellStart));
    StartButton->setDefault(true);
    IgnoreAllButton = MakeButton(this, "IgnoreAllButton", "Ignore all");
    AddButton = MakeButton(this, "AddButton", "&Add");
    ReplaceButton = MakeButton(this, "ReplaceButton", "&Replace");
    StopButton = MakeButton(this, "StopButton", "Stop");
    CloseButton = MakeButton(this, "CloseButton", "&Close");
    // These four answer a shown word, so they stay off until PresentWord or WordEditChange turns
    // them on.
    for (QPushButton* button : {IgnoreAllButton, AddButton, ReplaceButton, StopButton}) button->setEnabled(false);

    auto* fields = new QGridLayout();
    fields->addWidget(LookUpLabel, 0, 0);
    fields->addWidget(WordEdit, 0, 1);
    fields->addWidget(label2, 1, 0);
    fields->addWidget(ObjectLabel, 1, 1);
    fields->addWidget(label3, 2, 0, Qt::AlignTop);
    fields->addWidget(TextLabel, 2, 1);
    fields->addWidget(label4, 3, 0, Qt::AlignTop);
    fields->addWidget(ListBox, 3, 1);
    fields->addWidget(label5, 4, 0);
    fields->addWidget(LanguageBox, 4, 1);
    fields->addWidget(ActiveLayerOnlyBox, 5, 1);
    fields->addWidget(SkipSymbolsBox, 6, 1);
    fields->setColumnStretch(1, 1);
    fields->setRowStretch(3, 1);
    auto* buttons = new QVBoxLayout();
    for (QPushButton* button : {StartButton, IgnoreAllButton, AddButton, ReplaceButton, StopButton}) buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(CloseButton);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addLayout(buttons);
    resize(440, 330);

    connect(StartButton, &QPushButton::clicked, this, Guarded([this] { StartButtonClick(); }));
    connect(IgnoreAllButton, &QPushButton::clicked, this, Guarded([this] { IgnoreAllButtonClick(); }));
    connect(AddButton, &QPushButton::clicked, this, Guarded([this] { AddButtonClick(); }));
    connect(ReplaceButton, &QPushButton::clicked, this, Guarded([this] { ReplaceButtonClick(); }));
    connect(StopButton, &QPushButton::clicked, this, Guarded([this] { StopButtonClick(); }));
    connect(CloseButton, &QPushButton::clicked, this, Guarded([this] { done(QDialog::Rejected); }));
    connect(WordEdit, &QLineEdit::textChanged, this, Guarded([this] { WordEditChange(); }));
    // Outside a check the look-up refills the list and so frees the clicked item: the copy
    // then waits until the click has been handled.
    connect(ListBox, &QListWidget::itemClicked, this, Guarded([this] {
        if (FChecking) ListBoxClick();
        else QTimer::singleShot(0, this, Guarded([this] { ListBoxClick(); }));
    }));
    connect(ListBox, &QListWidget::itemDoubleClicked, this, Guarded([this] { ReplaceButtonClick(); }));
    connect(LanguageBox, &QComboBox::currentTextChanged, this, Guarded([this] { LanguageBoxChange(); }));

    FSpellCheck.DictionaryPath = DictionaryPath;
    FSpellCheck.SystemDictionaryPath = SystemDictionaryPath;
    const QSignalBlocker quiet(LanguageBox);
    for (const std::string& name : FSpellCheck.GetDictionaryList()) LanguageBox->addItem(QString::fromStdString(name));
}

TSpellCheckForm::~TSpellCheckForm() = default;

// FormShow runs before each showing, so a form used again starts from the stored settings with no
// changed layers. The result comes from done.
int TSpellCheckForm::exec() {
    FormShow();
    return TStyleForm::exec();
}

void TSpellCheckForm::FormShow() {
    std::string dictionary;
    if (TProgramSetup* settings = ProgramSetup()) {
        settings->ReadStringDef("Dictionary", "", dictionary);
        if (dictionary.empty()) settings->ReadStringDef("Language", "", dictionary);
        ActiveLayerOnlyBox->setChecked(settings->ReadBoolDef("ActiveLayerOnly", false));
        SkipSymbolsBox->setChecked(settings->ReadBoolDef("SkipSymbols", true));
    } else {
        ActiveLayerOnlyBox->setChecked(false);
        SkipSymbolsBox->setChecked(true);
    }
    {
        // A word left from the last showing is still in WordEdit here; an unblocked change of
        // language would look it up.
        const QSignalBlocker quiet(LanguageBox);
        const int index = LanguageBox->findText(QString::fromStdString(dictionary));
        LanguageBox->setCurrentIndex(index >= 0 ? index : 0);
    }
    WordEdit->clear();
    StartButton->setText(ResourceText(SSpellStart));
    FChangedLayers.clear();
    StartButton->setFocus();
}

// Loads the chosen dictionary only when it differs from the current one. Callers run it just
// before they need the dictionary, so choosing a language with an empty word field loads nothing.
void TSpellCheckForm::SwitchDictionary() {
    const std::string wanted = LanguageBox->currentText().toStdString();
    if (FSpellCheck.Dictionary() == wanted) return;
    FSpellCheck.LoadDictionary(wanted);
}

// During a check this button is the ignore answer for the shown word. Without that branch, a click
// handled inside ShowWord's loop would start a second walk within the first.
void TSpellCheckForm::StartButtonClick() {
    if (FChecking) {
        FAnswer = TAnswer::GoOn;
        return;
    }
    RunCheck();
}

void TSpellCheckForm::RunCheck() {
    const QString lookUpText = LookUpLabel->text();
    // Events processed during the walk can delete the form; the pointer then turns null and
    // EndCheck is left out.
    QPointer<TSpellCheckForm> alive(this);
    try {
        TWaitCursor wait;
        // Dictionary and range are fixed for the whole check. SkipSymbolsBox stays usable, and
        // CheckObject reads it anew, so a change counts from the next text object.
        LanguageBox->setEnabled(false);
        ActiveLayerOnlyBox->setEnabled(false);
        repaint();
        SwitchDictionary();
        // Set only after the dictionary has loaded; from here the handlers take input as answers
        // to a shown word.
        FChecking = true;
        bool completed = true;
        if (ActiveLayerOnlyBox->isChecked()) {
            completed = WalkDocumentLayer(FTarget.SpellActiveLayer());
        } else {
            TDiagramContainer& document = FTarget.SpellDocument();
            completed = WalkDocumentLayer(*document.StencilLayer);
            for (int32_t page = 0; completed && page < document.Count(); ++page) {
                FTarget.SpellShowPage(page);
                for (int32_t layer = 0; completed && layer < document[page]->Count(); ++layer)
                    completed = WalkDocumentLayer(*(*document[page])[layer]);
            }
        }
        if (completed)
            MessageDlg(LoadResString(SSpellCheckComplete), TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, 0);
    } catch (...) {
        // The controls are restored before the error travels on, or the dialog would stay in its
        // checking state.
        if (alive) EndCheck(lookUpText);
        throw;
    }
    if (alive) EndCheck(lookUpText);
}

// LookUpText must be the caption saved before the check, since PresentWord overwrites it. The last
// word and its suggestions stay in place for looking up.
void TSpellCheckForm::EndCheck(const QString& LookUpText) {
    FChecking = false;
    ObjectLabel->clear();
    TextLabel->clear();
    LookUpLabel->setText(LookUpText);
    StartButton->setText(ResourceText(SSpellStart));
    for (QPushButton* button : {ReplaceButton, IgnoreAllButton, AddButton, StopButton}) button->setEnabled(false);
    LanguageBox->setEnabled(true);
    ActiveLayerOnlyBox->setEnabled(true);
}

// Notes the layer before descending: WalkLayer calls itself for groups, and a replacement deep
// inside one must still count for the document layer.
bool TSpellCheckForm::WalkDocumentLayer(TBaseObjectList& Layer) {
    FWalkedLayer = &Layer;
    return WalkLayer(Layer);
}

// Goes depth first through nested groups and passes over objects that are neither groups nor
// texts. A false from any depth goes straight up, so no further object is checked.
bool TSpellCheckForm::WalkLayer(TBaseObjectList& Layer) {
    repaint();
    for (int32_t i = 0; i < Layer.Count(); ++i) {
        TBaseObject* object = Layer[i];
        if (auto* group = dynamic_cast<TGroupObject*>(object)) {
            if (!WalkLayer(group->Children)) return false;
        } else if (auto* textObject = dynamic_cast<TTextObject*>(object)) {
            if (!CheckObject(*textObject)) return false;
        }
    }
    return true;
}

// Walks a copy of the text and writes it back after each replacement rather than at the end, so
// words replaced before a Stop stay replaced. The callbacks refer to Object, which must live until
// the walk returns.
bool TSpellCheckForm::CheckObject(TTextObject& Object) {
    TSpellWordWalk walk;
    walk.SkipSymbols = SkipSymbolsBox->isChecked();
    walk.Accept = [this](const std::string& Word) { return FSpellCheck.CheckWord(Word) || FSpellCheck.InSkipList(Word); };
    walk.Ask = [this, &Object](const std::string& Word, std::string& Replacement) {
        switch (ShowWord(Object, Word)) {
            // The field is read after the answer, so it holds the user's typing or the chosen
            // suggestion, converted back to the Windows-1252 bytes the walk works on.
            case TAnswer::Replace: Replacement = EncodeWindows1252(WordEdit->text()); return TSpellAnswer::Replace;
            case TAnswer::Stop: return TSpellAnswer::Stop;
            case TAnswer::GoOn:
            case TAnswer::Waiting: break;
        }
        return TSpellAnswer::GoOn;
    };
    walk.Replaced = [this, &Object](const std::string& NewText) {
        Object.SetText(NewText);
        FTarget.SpellRepaint();
        FChangedLayers.insert(FWalkedLayer);
    };
    std::string text = Object.Text;
    return walk.Walk(text);
}

TSpellCheckForm::TAnswer TSpellCheckForm::ShowWord(TTextObject& Object, const std::string& Word) {
    PresentWord(Object.Name, Object.Text, Word);
    // Reset before OnWordShown, so an answer given by that hook is kept and the loop is skipped.
    FAnswer = TAnswer::Waiting;
    if (OnWordShown) OnWordShown();
    // The interface stays alive through message processing rather than a nested modal
    // dialog; the buttons answer through FAnswer.
    QApplication::restoreOverrideCursor();
    while (FAnswer == TAnswer::Waiting) {
        QApplication::processEvents(QEventLoop::AllEvents);
        // Tested before visibility, so an answer that came in this round is not overwritten by
        // Stop.
        if (FAnswer != TAnswer::Waiting) break;
        // Hidden without an answer (its window closed under it): nobody can answer any
        // more, and waiting on would keep the program from ending.
        if (!isVisible()) {
            FAnswer = TAnswer::Stop;
            break;
        }
        QThread::msleep(AnswerPollMilliseconds);
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    return FAnswer;
}

void TSpellCheckForm::PresentWord(const std::string& ObjectName, const std::string& Text, const std::string& Word) {
    LookUpLabel->setText(ResourceText(SNotInDictionary));
    StartButton->setText(ResourceText(SSpellIgnore));
    // This must come before the button states: a changed text runs WordEditChange, which during a
    // check turns Replace on and Ignore all and Add off.
    WordEdit->setText(DecodeWindows1252(Word));
    IgnoreAllButton->setEnabled(true);
    StopButton->setEnabled(true);
    AddButton->setEnabled(true);
    // Replace stays off until the field changes, by typing or by picking a suggestion.
    ReplaceButton->setEnabled(false);
    ObjectLabel->setText(DecodeWindows1252(ObjectName));
    TextLabel->setText(DecodeWindows1252(Text));
    ListBox->clear();
    for (const std::string& suggestion : FSpellCheck.GetSuggestions(Word)) ListBox->addItem(DecodeWindows1252(suggestion));
}

// An edit disables this button, so the field still holds the word as found. Once it is in the skip
// list, the walk's Accept lets later occurrences pass without a question.
void TSpellCheckForm::IgnoreAllButtonClick() {
    FSpellCheck.AddSkipWord(EncodeWindows1252(WordEdit->text()));
    FAnswer = TAnswer::GoOn;
}

void TSpellCheckForm::AddButtonClick() {
    // The check goes on with the word known even when saving it fails and is reported.
    FAnswer = TAnswer::GoOn;
    FSpellCheck.AddUserWord(EncodeWindows1252(WordEdit->text()));
}

void TSpellCheckForm::ReplaceButtonClick() {
    // A double click on a suggestion comes here too, even between checks; the disabled button then
    // keeps it from counting as an answer.
    if (ReplaceButton->isEnabled()) FAnswer = TAnswer::Replace;
}

void TSpellCheckForm::StopButtonClick() { FAnswer = TAnswer::Stop; }

// During a check an edited word can only serve as a replacement, so Replace comes on while Ignore
// all and Add go off. Between checks each change is a look-up that refills the suggestions.
void TSpellCheckForm::WordEditChange() {
    IgnoreAllButton->setEnabled(false);
    if (FChecking) {
        ReplaceButton->setEnabled(true);
        AddButton->setEnabled(false);
        return;
    }
    SwitchDictionary();
    const QString word = WordEdit->text();
    ListBox->clear();
    for (const std::string& suggestion : FSpellCheck.GetSuggestions(EncodeWindows1252(word)))
        ListBox->addItem(DecodeWindows1252(suggestion));
    const QList<QListWidgetItem*> same = ListBox->findItems(word, Qt::MatchExactly | Qt::MatchCaseSensitive);
    ListBox->setCurrentItem(same.isEmpty() ? nullptr : same.first());
}

void TSpellCheckForm::ListBoxClick() {
    // A refill may leave no current item, hence the test. Setting the text runs WordEditChange,
    // which turns Replace on during a check and otherwise looks the word up.
    if (QListWidgetItem* item = ListBox->currentItem()) WordEdit->setText(item->text());
}

// The box is disabled during a check, so this takes the look-up branch, which also loads the new
// dictionary.
void TSpellCheckForm::LanguageBoxChange() {
    if (!WordEdit->text().isEmpty()) WordEditChange();
}

void TSpellCheckForm::StoreSettings() {
    TProgramSetup* settings = ProgramSetup();
    if (!settings) return;
    settings->WriteString("Dictionary", LanguageBox->currentText().toStdString());
    settings->WriteBool("SkipSymbols", SkipSymbolsBox->isChecked());
    settings->WriteBool("ActiveLayerOnly", ActiveLayerOnlyBox->isChecked());
}

void TSpellCheckForm::done(int) {
    // Closing during a check stops it; the walk unwinds once control returns to it.
    if (FChecking) FAnswer = TAnswer::Stop;
    StoreSettings();
    // The passed result is ignored: even the Close button, which passes Rejected, yields Accepted
    // once words were replaced, since those changes are already in the document.
    TStyleForm::done(FChangedLayers.empty() ? QDialog::Rejected : QDialog::Accepted);
}

}  // namespace vellumix
