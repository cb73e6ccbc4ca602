#pragma once
// The program's string table: every message text the user may read that a language can
// replace, by identifier. The build writes the listing of names, identifiers and texts
// beside the program, which translations are matched against.
#include <cstdint>
#include <functional>
#include <string>

namespace vellumix {

// Name, English text. Identifiers ascend in this order from FirstStringID; a text holds
// no line breaks, so that the listing keeps one text a line.
#define VELLUMIX_STRING_TABLE(X)                                                                      \
    X(SMsgDlgWarning, "Warning")                                                                      \
    X(SMsgDlgError, "Error")                                                                          \
    X(SMsgDlgInformation, "Information")                                                              \
    X(SMsgDlgConfirm, "Confirm")                                                                      \
    X(SMsgDlgYes, "&Yes")                                                                             \
    X(SMsgDlgNo, "&No")                                                                               \
    X(SMsgDlgOK, "OK")                                                                                \
    X(SMsgDlgCancel, "Cancel")                                                                        \
    X(SMsgDlgAbort, "&Abort")                                                                         \
    X(SMsgDlgRetry, "&Retry")                                                                         \
    X(SMsgDlgIgnore, "&Ignore")                                                                       \
    X(SMsgDlgAll, "&All")                                                                             \
    X(SMsgDlgNoToAll, "N&o to All")                                                                   \
    X(SMsgDlgYesToAll, "Yes to &All")                                                                 \
    X(SMsgDlgHelp, "&Help")                                                                           \
    X(SSetupNotAssigned, "Setup not assigned")                                                        \
    X(SErrorLoadingLanguage, "Error loading language file: ")                                         \
    X(SLanguageOtherVersion, "Language file from other program version selected.")                    \
    X(SRestartProgram, "Program must be restarted for changes to take effect.")                       \
    X(SNoLanguageSelected, "No language selected")                                                    \
    X(SNoVersionInfo, "No version-info was associated with the requested file \"%s\"")                \
    X(SFixedFileInfoError, "An error occurred while reading the FixedFileInfo structure from the file.") \
    X(STranslationTableError, "An error occurred while reading the language/charset description in the file.") \
    X(SDiagramModified, "Diagram modified, save before closing?")                                     \
    X(SReloadQuestion, "Reload and lose changes?")                                                    \
    X(SStartFailed, "The program could not be started: %s")                                           \
    X(SOpenFailed, "The file could not be opened: %s")                                                \
    X(SColorNone, "None")

enum TStringID : int32_t {
    FirstStringID = 4096,
#define VELLUMIX_STRING_ID(Name, Text) Name,
    BeforeFirstStringID = FirstStringID - 1,
    VELLUMIX_STRING_TABLE(VELLUMIX_STRING_ID)
#undef VELLUMIX_STRING_ID
    EndStringID
};

struct TStringTableEntry {
    const char* Name;
    int32_t ID;
    const char* Text;
};

// The built-in table in identifier order.
const TStringTableEntry* StringTableEntries();
int32_t StringTableCount();

// The text of ID in the language in force: the built-in English text until a language
// redirects the lookup. The reference stays valid until the next language load.
const std::string& LoadResString(int32_t ID);

// The built-in English text, whatever language is in force.
const std::string& BuiltInString(int32_t ID);

using TStringLookup = std::function<const std::string&(int32_t ID)>;
// Installed by the language loader; an empty lookup goes back to the built-in table.
void SetStringLookup(TStringLookup Lookup);

}  // namespace vellumix
