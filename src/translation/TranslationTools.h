#pragma once
// The language of the user interface: which one is in force, loading it at start-up,
// and the lookups of strings and form texts that follow it.
#include <cstdint>
#include <string>

class QWidget;

namespace vellumix {

class TTranslationManager;

constexpr const char* DefaultLanguage = "0409_English";

// The language code in force ("0409_English" when the program's own texts are).
const std::string& CurrentLanguage();
// True once a language file was loaded; never false again while the program runs.
bool TranslationActive();

// Loads the language of the "Language" setting from the program folder: the text
// translation when there is one, else the compiled module of the program's version. A
// failure is shown and falls back to the program's own texts.
void LoadLanguage();
// Reads a text translation; an empty ListingFile means the program's own listing. On
// success its tables answer every string and form lookup.
void LoadTextTranslation(const std::string& TranslationFile, const std::string& ListingFile);
// The tables of the last text translation read, or null before the first.
const TTranslationManager* TranslationManager();
// The tables in force (a text translation's or a compiled module's), or null while the
// program's own texts are.
const TTranslationManager* ActiveTranslation();

// The form's texts in the language in force; nothing happens while none is. Dialogs
// derived from TStyleForm get this by themselves; other windows call it once built.
void TranslateForm(QWidget& Form);

// The running program's file and the folder of its listing and languages (with a trailing
// slash): the program's own folder in a build, the install's data folder when installed.
// Tests and tools may name another program, whose folder and listing then count.
std::string ProgramPath();
std::string ProgramFolder();
void SetProgramPath(const std::string& Path);

// The English name of a Windows locale identifier's language ("German" for 0x0407);
// empty when the language is unknown.
std::string LanguageName(int32_t LocaleID);

// Back to the program's own texts and a first start's state; for tests.
void ResetTranslation();

}  // namespace vellumix
