/*
 * Fills a list with the languages found in the program's folder, preselects one and stores the
 * user's choice. The constructor builds the list, OKButtonClick refuses an empty selection, and
 * done writes the setting and reloads the language before the dialog closes. The list shows names,
 * while the codes that the setting holds travel in the items' data. The dialog can be built
 * without a settings store, but ShowLanguageSelector insists on one.
 */
#include "translation/LanguageSelector.h"

#include <QDir>
#include <QHBoxLayout>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include "services/CallbackGuard.h"
#include "services/Dialogs.h"
#include "services/MessageText.h"
#include "services/ProgramSetup.h"
#include "services/ResourceStrings.h"
#include "translation/TranslationTools.h"

namespace vellumix {

namespace {

// The code of each entry rides with it, as the list's user data.
constexpr int CodeRole = Qt::UserRole;

// The language name of a code's first four characters read as a hexadecimal locale
// identifier; empty when they are none.
std::string CodeLanguageName(const std::string& Code) {
    // Code "0409" is read as 0x0409, or 1033. A shorter code, or one that is no hexadecimal
    // number, gives no name, and the callers then fall back.
    if (Code.size() < 4) return {};
    bool ok = false;
    const int32_t locale = QString::fromStdString(Code.substr(0, 4)).toInt(&ok, 16);
    return ok ? LanguageName(locale) : std::string();
}

QString SystemLanguageName() {
    const QString name = QLocale::languageToString(QLocale::system().language());
    // Cuts off an addition in brackets; without one indexOf gives -1, and left then returns the
    // whole name.
    return name.left(name.indexOf(QStringLiteral(" (")));
}

}  // namespace

TLanguageSelectorForm::TLanguageSelectorForm(QWidget* Parent) : TStyleForm(Parent) {
    setObjectName("LanguageSelectorForm");
    setWindowTitle("Select program language");
    ListBox = new QListWidget(this);
    ListBox->setObjectName("ListBox");
    OKButton = new QPushButton("OK", this);
    OKButton->setObjectName("OKButton");
    OKButton->setDefault(true);
    CancelButton = new QPushButton("Cancel", this);
    CancelButton->setObjectName("CancelButton");
    connect(OKButton, &QPushButton::clicked, this, Guarded([this] { OKButtonClick(); }));
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(ListBox, &QListWidget::itemDoubleClicked, this, Guarded([this] { OKButtonClick(); }));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ListBox);
    layout->addLayout(buttons);
    resize(260, 240);
    if (parentWidget() != nullptr) setWindowModality(Qt::WindowModal);

    // Both kinds of language file count, one entry each.
    const QStringList files = QDir(QString::fromStdString(ProgramFolder())).entryList({"*.lrs*"}, QDir::Files);
    auto add = [this](const std::string& Code, const std::string& Name) {
        // The list as parent inserts and owns the item. A code without a known name is shown as
        // the code itself.
        auto* item = new QListWidgetItem(DecodeMessageText(Name.empty() ? Code : Name), ListBox);
        item->setData(CodeRole, QString::fromStdString(Code));
    };
    for (const QString& file : files) {
        const std::string code = file.left(file.indexOf('.')).toStdString();
        add(code, CodeLanguageName(code));
    }
    // The default language is added without a file, so the list has at least this entry.
    add(DefaultLanguage, LanguageName(0x0409));
    ListBox->sortItems();

    std::string setting;
    TProgramSetup* setup = ProgramSetup();
    const bool stored = setup != nullptr && setup->ReadString("Language", setting);
    const std::string settingName = stored ? CodeLanguageName(setting) : std::string();
    // A stored code with a known name decides the preselection, otherwise the system's language
    // does; when that name is not in the list, English is tried.
    QString wanted = QString::fromStdString(settingName);
    if (settingName.empty()) wanted = SystemLanguageName();
    QList<QListWidgetItem*> found = ListBox->findItems(wanted, Qt::MatchExactly);
    if (found.isEmpty()) found = ListBox->findItems(QString::fromStdString(LanguageName(1033)), Qt::MatchExactly);
    if (!found.isEmpty()) ListBox->setCurrentItem(found.first());
}

std::string TLanguageSelectorForm::SelectedCode() const {
    const QListWidgetItem* item = ListBox->currentItem();
    // An item can be current without being selected, so both are tested.
    return item == nullptr || !item->isSelected() ? std::string() : item->data(CodeRole).toString().toStdString();
}

void TLanguageSelectorForm::OKButtonClick() {
    if (SelectedCode().empty()) {
        MessageDlg(LoadResString(SNoLanguageSelected), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0);
        return;
    }
    accept();
}

// Accepting and cancelling both come through here, so Result decides whether anything is stored.
void TLanguageSelectorForm::done(int Result) {
    const std::string code = SelectedCode();
    TProgramSetup* setup = ProgramSetup();
    if (Result == QDialog::Accepted && setup != nullptr && !code.empty()) {
        std::string current;
        // With nothing stored the default counts as current, so confirming it writes nothing and
        // shows no message.
        setup->ReadStringDef("Language", DefaultLanguage, current);
        if (code != current) {
            setup->WriteString("Language", code);
            LoadLanguage();
            if (TranslationActive())
                MessageDlg(LoadResString(SRestartProgram), TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, 0);
        }
    }
    TStyleForm::done(Result);
}

void ShowLanguageSelector(bool Always) {
    if (ProgramSetup() == nullptr) throw Exception(LoadResString(SSetupNotAssigned));
    TLanguageSelectorForm form;
    // The constructor has filled the list by now; fewer than two entries leave nothing to choose.
    if (!Always && form.ListBox->count() < 2) return;
    form.exec();
}

}  // namespace vellumix
