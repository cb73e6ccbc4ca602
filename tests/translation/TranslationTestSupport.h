#pragma once
// A program folder of one test: language files written into it, its own settings store,
// scripted dialogs, and the program's own language again when the test ends.
#include <QTemporaryDir>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "services/ProgramSetup.h"
#include "services/ProgramSetupRegistry.h"
#include "services/ResourceStrings.h"
#include "support/ScriptedDialogs.h"
#include "translation/TranslationTools.h"

namespace vellumix::testing {

// A listing of three strings with a gap in the identifiers, as the build writes them.
inline const char* const SampleListing =
    "/* listing */\r\n"
    "#define SFirst 100\r\n"
    "#define SSecond 101\r\n"
    "#define SFifth 104\r\n"
    "STRINGTABLE\r\n"
    "BEGIN\r\n"
    "SFirst,\t\"First\"\r\n"
    "SSecond,\t\"Second\\n\"\r\n"
    "SFifth,\t\"Fifth\"\r\n"
    "END\r\n";

class TProgramFolder {
public:
    TProgramFolder() {
        SetProgramPath(Path("vellumix"));
        SetProgramSetup(std::make_unique<TProgramSetupRegistry>("Software\\Quorvane\\Vellumix", false,
                                                                 Folder.path().toStdString() + "/settings"));
    }
    ~TProgramFolder() {
        ResetTranslation();
        SetProgramPath("");
        SetProgramSetup(nullptr);
    }
    TProgramFolder(const TProgramFolder&) = delete;
    TProgramFolder& operator=(const TProgramFolder&) = delete;

    std::string Path(const std::string& Name) const { return Folder.path().toStdString() + "/" + Name; }
    std::string Write(const std::string& Name, const std::string& Bytes) const {
        std::ofstream(Path(Name), std::ios::binary) << Bytes;
        return Path(Name);
    }
    // The program's real listing, as the build writes it; with a Count, only its first
    // Count strings, as an older build of the same version may have had.
    std::string WriteProgramListing(int32_t Count = StringTableCount()) const {
        std::string listing;
        for (int32_t i = 0; i < Count; ++i)
            listing += FormatMessage("#define %s %d\r\n", StringTableEntries()[i].Name, StringTableEntries()[i].ID);
        listing += "BEGIN\r\n";
        for (int32_t i = 0; i < Count; ++i)
            listing += FormatMessage("%s,\t\"%s\"\r\n", StringTableEntries()[i].Name, StringTableEntries()[i].Text);
        return Write("vellumix.drc", listing);
    }
    std::string Read(const std::string& Name) const {
        std::ifstream in(Path(Name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void SetLanguage(const std::string& Code) const { ProgramSetup()->WriteString("Language", Code); }
    std::string Language() const {
        std::string value;
        ProgramSetup()->ReadStringDef("Language", "(none)", value);
        return value;
    }

    TDialogsScope Dialogs;

private:
    QTemporaryDir Folder;
};

}  // namespace vellumix::testing
