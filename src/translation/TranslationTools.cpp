#include "translation/TranslationTools.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <memory>

#include "model/PageTitleFormat.h"
#include "services/Dialogs.h"
#include "services/ProgramFiles.h"
#include "services/ProgramSetup.h"
#include "services/ResourceStrings.h"
#include "services/StyleForm.h"
#include "translation/LanguageModule.h"
#include "translation/TranslationManager.h"
#include "translation/VersionInfo.h"

namespace vellumix {

namespace {

enum class TSource { BuiltIn, Text, Module };

struct TState {
    std::string CurrentLanguage = DefaultLanguage;
    bool TranslationActive = false;
    std::unique_ptr<TTranslationManager> Manager;
    std::unique_ptr<TTranslationManager> Module;
    TSource Source = TSource::BuiltIn;
    std::string ProgramPath;
    bool LookupInstalled = false;
};

TState& State() {
    static TState state;
    return state;
}

// The tables in force, or null while the program's own texts are.
const TTranslationManager* ActiveTables() {
    switch (State().Source) {
        case TSource::Text: return State().Manager.get();
        case TSource::Module: return State().Module.get();
        case TSource::BuiltIn: break;
    }
    return nullptr;
}

// The values a printf format takes, in order: each conversion with its length modifier
// ("%ld", "%-5.2s" give "ld s"); flags, width and precision are left out, "%%" takes
// none. A "*" (a value more) or a "%" that ends the text counts as a broken conversion.
std::string FormatConversions(const std::string& Text) {
    std::string conversions;
    size_t i = Text.find('%');
    while (i != std::string::npos) {
        if (i + 1 < Text.size() && Text[i + 1] == '%') {
            i = Text.find('%', i + 2);
            continue;
        }
        const size_t modifier = Text.find_first_not_of("0123456789.-+ #'", i + 1);
        const size_t end = modifier == std::string::npos ? modifier : Text.find_first_not_of("hlLqjzt", modifier);
        if (end == std::string::npos || Text[modifier] == '*') return conversions + "?";
        conversions += Text.substr(modifier, end + 1 - modifier) + " ";
        i = Text.find('%', end + 1);
    }
    return conversions;
}

const std::string& LookupString(int32_t ID) {
    const TTranslationManager* tables = ActiveTables();
    // What a language of another build lacks is the program's own text.
    if (tables == nullptr || !tables->HasText(ID)) return BuiltInString(ID);
    const std::string& text = tables->Text(ID);
    // The program formats its texts with the values of its own text; a translation that
    // asks for other values would read what was never passed, so the program's own
    // text stands in for it.
    if (ID >= FirstStringID && ID < EndStringID && text.find('%') != std::string::npos &&
        FormatConversions(text) != FormatConversions(BuiltInString(ID)))
        return BuiltInString(ID);
    return text;
}

void InstallLookups() {
    if (State().LookupInstalled) return;
    State().LookupInstalled = true;
    SetStringLookup(LookupString);
    SetPageTitleFormat([] { return LoadResString(SPageTitle); });
    TStyleForm::SetTranslationHook([](TStyleForm& Form) { TranslateForm(Form); });
}

void ShowError(const std::string& Text) {
    MessageDlg(Text, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0);
}

bool FileExists(const std::string& Path) { return QFileInfo(QString::fromStdString(Path)).isFile(); }

// What a module must share with the program: the major and minor file version.
uint32_t MajorMinor(const TVersionInfo& Info) { return Info.FileVersionMS; }

const TVersionInfo& OwnVersion() {
    static const TVersionInfo built = BuiltVersionInfo();
    return ProgramVersionInfo().FileVersionMS != 0 ? ProgramVersionInfo() : built;
}

// Loads File as the program's compiled language module; false after the message.
bool LoadModule(const std::string& File) {
    TVersionInfo version;
    ReadVersionInfo(File, version);
    if (MajorMinor(version) != MajorMinor(OwnVersion())) {
        ShowError(LoadResString(SLanguageOtherVersion));
        return false;
    }
    State().Module = ReadLanguageModule(File);
    InstallLookups();
    State().Source = TSource::Module;
    return true;
}

}  // namespace

const std::string& CurrentLanguage() { return State().CurrentLanguage; }

bool TranslationActive() { return State().TranslationActive; }

const TTranslationManager* TranslationManager() { return State().Manager.get(); }

const TTranslationManager* ActiveTranslation() { return ActiveTables(); }

void LoadTextTranslation(const std::string& TranslationFile, const std::string& ListingFile) {
    if (!State().Manager) State().Manager = std::make_unique<TTranslationManager>();
    std::string listing = ListingFile;
    if (listing.empty()) {
        const QFileInfo program(QString::fromStdString(ProgramPath()));
        listing = ProgramFolder() + program.completeBaseName().toStdString() + ".drc";
    }
    State().Source = TSource::BuiltIn;  // half-read tables never answer
    State().Manager->Load(listing, TranslationFile);
    InstallLookups();
    State().Source = TSource::Text;
}

void LoadLanguage() {
    TProgramSetup* setup = ProgramSetup();
    if (setup == nullptr) throw Exception(LoadResString(SSetupNotAssigned));
    TState& state = State();
    setup->ReadStringDef("Language", DefaultLanguage, state.CurrentLanguage);
    if (state.CurrentLanguage == DefaultLanguage) return;
    const std::string file = ProgramFolder() + state.CurrentLanguage + ".lrs";
    bool success = false;
    std::string tried;
    try {
        if (FileExists(file + ".txt")) {
            tried = file + ".txt";
            LoadTextTranslation(file + ".txt", "");
            success = true;
        } else {
            tried = file;
            success = LoadModule(file);
        }
    } catch (const Exception& error) {
        // A missing language file falls back without a word.
        if (FileExists(tried)) ShowError(LoadResString(SErrorLoadingLanguage) + error.Message());
    }
    if (success) {
        state.TranslationActive = true;
        return;
    }
    setup->WriteString("Language", DefaultLanguage);
    state.CurrentLanguage = DefaultLanguage;
    state.Source = TSource::BuiltIn;
}

void TranslateForm(QWidget& Form) {
    if (const TTranslationManager* tables = ActiveTables()) tables->TranslateForm(Form);
}

std::string ProgramPath() {
    if (!State().ProgramPath.empty()) return State().ProgramPath;
    return QCoreApplication::applicationFilePath().toStdString();
}

std::string ProgramFolder() {
    return ProgramDataFolder(QFileInfo(QString::fromStdString(ProgramPath())).absolutePath().toStdString() + "/");
}

void SetProgramPath(const std::string& Path) { State().ProgramPath = Path; }

std::string LanguageName(int32_t LocaleID) {
    // Windows primary language identifiers (the low ten bits) of the languages Qt names.
    static const std::pair<int32_t, QLocale::Language> Languages[] = {
        {0x01, QLocale::Arabic},    {0x02, QLocale::Bulgarian}, {0x03, QLocale::Catalan},
        {0x04, QLocale::Chinese},   {0x05, QLocale::Czech},     {0x06, QLocale::Danish},
        {0x07, QLocale::German},    {0x08, QLocale::Greek},     {0x09, QLocale::English},
        {0x0A, QLocale::Spanish},   {0x0B, QLocale::Finnish},   {0x0C, QLocale::French},
        {0x0D, QLocale::Hebrew},    {0x0E, QLocale::Hungarian}, {0x0F, QLocale::Icelandic},
        {0x10, QLocale::Italian},   {0x11, QLocale::Japanese},  {0x12, QLocale::Korean},
        {0x13, QLocale::Dutch},     {0x14, QLocale::NorwegianBokmal}, {0x15, QLocale::Polish},
        {0x16, QLocale::Portuguese}, {0x18, QLocale::Romanian}, {0x19, QLocale::Russian},
        {0x1A, QLocale::Croatian},  {0x1B, QLocale::Slovak},    {0x1D, QLocale::Swedish},
        {0x1E, QLocale::Thai},      {0x1F, QLocale::Turkish},   {0x22, QLocale::Ukrainian},
        {0x24, QLocale::Slovenian}, {0x25, QLocale::Estonian},  {0x26, QLocale::Latvian},
        {0x27, QLocale::Lithuanian}, {0x2A, QLocale::Vietnamese},
    };
    for (const auto& [primary, language] : Languages)
        if (primary == (LocaleID & 0x3FF)) {
            const QString name = QLocale::languageToString(language);
            return name.left(name.indexOf(QStringLiteral(" ("))).toStdString();
        }
    return {};
}

void ResetTranslation() {
    TState& state = State();
    state.CurrentLanguage = DefaultLanguage;
    state.TranslationActive = false;
    state.Manager.reset();
    state.Module.reset();
    state.Source = TSource::BuiltIn;
}

}  // namespace vellumix
