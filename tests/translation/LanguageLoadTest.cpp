// Loading the language of the settings at start-up: text translations, compiled modules
// of the right and the wrong version, and the fallbacks with their messages.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "TranslationTestSupport.h"
#include "model/Document.h"
#include "services/DialogTypes.h"
#include "services/ResourceStrings.h"
#include "translation/LanguageModule.h"
#include "translation/VersionInfo.h"

namespace vellumix {
namespace {

using testing::SampleListing;
using testing::TProgramFolder;

// One entry for a string of the program and one for a form key. SMsgDlgError is left out, so it
// can show what an untranslated text gives.
const char* const GermanText = "Warning\tWarnung\tSMsgDlgWarning\r\nOK\tJawohl\tTStyleForm: OKButton.Caption\r\n";

class LanguageLoad : public ::testing::Test {
protected:
    TProgramFolder Folder;

    std::string WriteListing() const { return Folder.WriteProgramListing(); }
    // Compiles GermanText into a module that carries the given version. The high 16 bits of
    // FileVersionMS are the major number, the low 16 bits the minor one. The listing is left in
    // the folder as well.
    void WriteModule(const std::string& Name, uint32_t FileVersionMS) const {
        TTranslationManager tables;
        // The source must not be named like the module plus ".txt": it would then count as a text
        // translation and win over the module under test.
        tables.Load(WriteListing(), Folder.Write("source.txt", GermanText));
        TVersionInfo version = BuiltVersionInfo();
        version.FileVersionMS = FileVersionMS;
        WriteLanguageModule(Folder.Path(Name), tables, version);
    }
    // The texts of the message boxes shown so far, in the order they came.
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const auto& asked : Folder.Dialogs->Asked) texts.push_back(asked.Text);
        return texts;
    }
    // The state after a failed load when none had succeeded before. The setting itself is put back
    // to the default language, so a test has to write it again before its next load.
    void ExpectOwnLanguage() const {
        EXPECT_FALSE(TranslationActive());
        EXPECT_EQ(CurrentLanguage(), DefaultLanguage);
        EXPECT_EQ(Folder.Language(), DefaultLanguage);
        EXPECT_EQ(LoadResString(SMsgDlgWarning), "Warning");
    }
};

TEST_F(LanguageLoad, WithoutLanguageSettingNothingIsLoaded) {
    WriteListing();
    // The file is there and valid, so this shows that a language file alone does not start a load.
    Folder.Write("0407_Deutsch.lrs.txt", GermanText);
    LoadLanguage();
    EXPECT_FALSE(TranslationActive());
    EXPECT_EQ(CurrentLanguage(), DefaultLanguage);
    EXPECT_EQ(Folder.Language(), "(none)");  // not written either
    EXPECT_EQ(LoadResString(SMsgDlgWarning), "Warning");
}

TEST_F(LanguageLoad, TextTranslationAnswersStringLookups) {
    WriteListing();
    Folder.Write("0407_Deutsch.lrs.txt", GermanText);
    // Major 65535, minor 0 is not the program's version. Had the module been read, its version
    // message would show up in the check for no messages below.
    WriteModule("0407_Deutsch.lrs", 0xFFFF0000);  // the text translation wins over any module
    Folder.SetLanguage("0407_Deutsch");
    LoadLanguage();
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(TranslationActive());
    EXPECT_EQ(CurrentLanguage(), "0407_Deutsch");
    EXPECT_EQ(LoadResString(SMsgDlgWarning), "Warnung");
    EXPECT_EQ(LoadResString(SMsgDlgError), "Error");  // untranslated: the listing's text
    // Captions of message boxes go through the same string table and so follow the language too.
    EXPECT_EQ(MsgDlgCaption(TMsgDlgType::mtWarning), std::string("Warnung"));
}

TEST_F(LanguageLoad, ModuleOfTheProgramsVersionIsLoaded) {
    // No text translation is written here, so the load has to take the module.
    WriteModule("0407_Deutsch.lrs", BuiltVersionInfo().FileVersionMS);
    Folder.SetLanguage("0407_Deutsch");
    LoadLanguage();
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(TranslationActive());
    EXPECT_EQ(LoadResString(SMsgDlgWarning), "Warnung");
}

TEST_F(LanguageLoad, FailuresShowTheirMessageAndKeepTheOwnLanguage) {
    const std::string module = Folder.Path("0407_Deutsch.lrs");
    const std::string text = module + ".txt";
    // Adding 1 changes the minor number in the low half, adding 0x10000 the major number in the
    // high half. Either difference is enough for a module to be refused.
    const uint32_t version = BuiltVersionInfo().FileVersionMS;
    const struct {
        const char* What;
        // Puts the case's files in place. It runs inside the loop, after the files of the case
        // before have been removed.
        std::function<void()> Prepare;
        // The beginning of the expected message. Empty means that no message may appear at all.
        std::string Message;
    } cases[] = {
        {"module of another minor version", [&] { WriteModule("0407_Deutsch.lrs", version + 1); },
         "Language file from other program version selected."},
        {"module of another major version", [&] { WriteModule("0407_Deutsch.lrs", version + 0x10000); },
         "Language file from other program version selected."},
        {"module without version", [&] { Folder.Write("0407_Deutsch.lrs", "MZ just some bytes"); },
         "Error loading language file: No version-info was associated with the requested file \"" + module + "\""},
        {"module cut short", [&] {
             // A complete module loses its last five bytes. The load then reports a damaged module
             // and not a missing or foreign version.
             WriteModule("0407_Deutsch.lrs", version);
             const std::string bytes = Folder.Read("0407_Deutsch.lrs");
             Folder.Write("0407_Deutsch.lrs", bytes.substr(0, bytes.size() - 5));
         },
         "Error loading language file: Damaged language module"},
        {"damaged translation", [&] {
             // Without the listing the load would fail on that file instead, as the case after
             // this one shows.
             WriteListing();
             Folder.Write("0407_Deutsch.lrs.txt", "Warning\tWarnung\r\n");
         },
         "Error loading language file: Error reading \"" + text + "\": Missing string ID: Warnung (line 1)\rWarnung"},
        {"translation without listing", [&] { Folder.Write("0407_Deutsch.lrs.txt", GermanText); },
         "Error loading language file: Error reading \"" + Folder.Path("vellumix.drc") + "\": "},
        {"missing file", [] {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // Leftovers would change the next case: an old text translation wins over a module, and an
        // old listing would hide that it is missing.
        for (const char* name : {"0407_Deutsch.lrs", "0407_Deutsch.lrs.txt", "vellumix.drc"})
            std::remove(Folder.Path(name).c_str());
        // Cleared so that the count of messages below belongs to this case alone.
        Folder.Dialogs->Asked.clear();
        Folder.Dialogs->MessageAnswers = {mrOk};
        c.Prepare();
        // Needed in each round, because the failed load before it set the setting back to the
        // default.
        Folder.SetLanguage("0407_Deutsch");
        LoadLanguage();
        ExpectOwnLanguage();
        if (c.Message.empty()) {
            // A language whose file is gone falls back silently, unlike one whose file is damaged.
            EXPECT_TRUE(Messages().empty());
        } else {
            ASSERT_EQ(Messages().size(), 1u);
            // Only the beginning is compared, since the message for the missing listing goes on
            // with a reason that the test does not fix.
            EXPECT_EQ(Messages()[0].substr(0, c.Message.size()), c.Message);
            EXPECT_EQ(Folder.Dialogs->Asked[0].Kind, TMsgDlgType::mtError);
        }
    }
}

TEST_F(LanguageLoad, FailedLoadAfterASuccessfulOneLeavesNoTranslationInForce) {
    WriteListing();
    Folder.Write("0407_Deutsch.lrs.txt", GermanText);
    Folder.SetLanguage("0407_Deutsch");
    LoadLanguage();
    ASSERT_EQ(LoadResString(SMsgDlgWarning), "Warnung");
    // "#XYZ" is not a character code, so reading this file fails as a whole.
    Folder.Write("0407_Deutsch.lrs.txt", "Warning\t#XYZ\tSMsgDlgWarning\r\n");
    Folder.Dialogs->MessageAnswers = {mrOk};
    // The setting is not written again: after the successful load it still names German.
    LoadLanguage();
    // The program's own text is back although TranslationActive stays true. Whoever needs to know
    // the language in force has to ask CurrentLanguage.
    EXPECT_EQ(LoadResString(SMsgDlgWarning), "Warning");
    EXPECT_TRUE(TranslationActive());  // never goes back once a language was loaded
    EXPECT_EQ(CurrentLanguage(), DefaultLanguage);
}

// Untitled pages are named in the language in force, though the model sits below the
// string table; a page's own title stays as it is.
TEST_F(LanguageLoad, UntitledPagesAreNamedInTheLanguage) {
    // Both pages exist before the language is loaded, so the title must be made when it is asked
    // for and not when the page is created.
    TDiagramPage untitled, titled;
    titled.Title = "Overview";
    WriteListing();
    Folder.Write("0407_Deutsch.lrs.txt", "Page %d\tSeite %d\tSPageTitle\r\n");
    Folder.SetLanguage("0407_Deutsch");
    LoadLanguage();
    // The index counts from 0 and the shown number from 1, so index 2 gives page 3.
    EXPECT_EQ(untitled.GetPageTitle(2), "Seite 3");
    EXPECT_EQ(titled.GetPageTitle(2), "Overview");
    ResetTranslation();
    EXPECT_EQ(untitled.GetPageTitle(2), "Page 3");
}

// The program fills a text's placeholders with the values of its own text. A translation
// that asks for others (a string where a number goes, one value too many, a broken "%")
// would read what was never passed: the program's own text stands in for it.
TEST_F(LanguageLoad, TranslationsWithOtherPlaceholdersGiveWayToTheOwnText) {
    const struct {
        TStringID ID;
        const char* Translation;
        // The program's own text for the first four cases, which are refused, and the translation
        // for the other three. A width as in "%5s" still takes a string, and "%%" takes no value,
        // so neither is a reason to refuse.
        const char* Shown;
    } cases[] = {
        {SPageTitle, "Seite %s", "Page %d"},
        {SFilesSelected, "%d Dateien (%d)", "%d files selected"},
        {SGridCaption, "Raster (%", "Grid (%s)"},
        {SOpenFailed, "%n Datei", "The file could not be opened: %s"},
        {SStartFailed, "Programm %5s nicht gestartet", "Programm %5s nicht gestartet"},
        {SValueNotInRange, "Nicht in [%s; %s], 100%%", "Nicht in [%s; %s], 100%%"},
        {SUndoAddObject, "Objekt", "Objekt"},
    };
    std::string text;
    for (const auto& c : cases) {
        // The table is ordered by identifier without gaps, so the distance from FirstStringID is
        // the index of the entry.
        const TStringTableEntry& entry = StringTableEntries()[c.ID - FirstStringID];
        text += std::string(entry.Text) + "\t" + c.Translation + "\t" + entry.Name + "\r\n";
    }
    WriteListing();
    Folder.Write("0407_Deutsch.lrs.txt", text);
    Folder.SetLanguage("0407_Deutsch");
    LoadLanguage();
    // An unfitting placeholder is no error of the file. The load succeeds without a message, and
    // only the text concerned is replaced.
    ASSERT_TRUE(Messages().empty());
    for (const auto& c : cases) EXPECT_EQ(LoadResString(c.ID), c.Shown) << c.Translation;
    // "Seite %s" was refused, so the number 0 + 1 is put into the program's own "Page %d".
    EXPECT_EQ(TDiagramPage().GetPageTitle(0), "Page 1");
}

// A language made for another build of this version may know fewer texts than the
// program; the ones it lacks are the program's own.
TEST_F(LanguageLoad, TextsMissingFromAShorterLanguageAreTheProgramsOwn) {
    // EndStringID is one past the last identifier, so this is the last text, one of the three that
    // the listing below leaves out.
    const auto last = TStringID(EndStringID - 1);
    for (const bool compiled : {true, false}) {
        SCOPED_TRACE(compiled ? "module" : "text translation");
        const std::string listing = Folder.WriteProgramListing(StringTableCount() - 3);
        if (compiled) {
            TTranslationManager tables;
            tables.Load(listing, Folder.Write("source.txt", GermanText));
            WriteLanguageModule(Folder.Path("0407_Deutsch.lrs"), tables, BuiltVersionInfo());
        } else {
            // The module of the first round is still in the folder, but the text translation is
            // preferred to it.
            Folder.Write("0407_Deutsch.lrs.txt", GermanText);
        }
        Folder.SetLanguage("0407_Deutsch");
        LoadLanguage();
        ASSERT_TRUE(Messages().empty());
        EXPECT_EQ(LoadResString(SMsgDlgWarning), "Warnung");
        // The identifier lies beyond the end of the loaded tables. The lookup must answer with the
        // built-in text here, whereas TTranslationManager::Text throws for an identifier out of
        // its range.
        EXPECT_EQ(LoadResString(last), BuiltInString(last));
    }
}

TEST_F(LanguageLoad, NoSettingsStoreIsAnError) {
    SetProgramSetup(nullptr);
    try {
        LoadLanguage();
        // Without this line the test would also pass if nothing were thrown.
        ADD_FAILURE() << "loaded without a store";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), "Setup not assigned");
    }
}

TEST(VersionInformation, ProgramAndModulesCarryTheBuiltVersion) {
    TVersionInfo own;
    // On Linux this path leads to the running program, so the test reads the version from its own
    // executable.
    ReadVersionInfo("/proc/self/exe", own);
    const TVersionInfo built = BuiltVersionInfo();
    EXPECT_EQ(own.FileVersionMS, built.FileVersionMS);
    EXPECT_EQ(own.ProductVersionLS, built.ProductVersionLS);
    EXPECT_EQ(own.ProductName, "Vellumix");
    EXPECT_EQ(own.CompanyName, "Quorvane");
    // Each 32-bit value holds two numbers, the first in its high 16 bits: major and minor in MS,
    // then the third number and the build in LS.
    EXPECT_EQ(VersionText(), FormatMessage("%d.%d.%d (build %d)", int(built.ProductVersionMS >> 16),
                                           int(built.ProductVersionMS & 0xFFFF), int(built.ProductVersionLS >> 16),
                                           int(built.ProductVersionLS & 0xFFFF)));
    TVersionInfo odd = built;
    // The halves are 2, 3, 4 and 5, all different, so halves or fields that were swapped on the
    // way would be noticed.
    odd.FileVersionMS = 0x00020003;
    odd.FileVersionLS = 0x00040005;
    odd.OriginalFilename = "0407_Deutsch.lrs";
    // The second argument is only the file name to be used in messages.
    const TVersionInfo back = DecodeVersionBlock(EncodeVersionBlock(odd), "x");
    EXPECT_EQ(back.FileVersionMS, 0x00020003u);
    EXPECT_EQ(back.FileVersionLS, 0x00040005u);
    EXPECT_EQ(back.OriginalFilename, "0407_Deutsch.lrs");
}

TEST(VersionInformation, DamagedBlocksGiveTheirMessages) {
    std::string block = EncodeVersionBlock(BuiltVersionInfo());
    // Gives the message of the failure, or "(read)" if the block was accepted. Another type of
    // exception is not caught and fails the test.
    const auto message = [](const std::string& Block) {
        try {
            DecodeVersionBlock(Block, "f.lrs");
        } catch (const EVersionInfoError& error) {
            return error.Message();
        }
        return std::string("(read)");
    };
    std::string badSignature = block;
    // One changed byte at offset 4, where the fixed part of the block begins with its signature,
    // is enough to have it refused.
    badSignature[4] = 0;
    EXPECT_EQ(message(""), "No version-info was associated with the requested file \"f.lrs\"");
    EXPECT_EQ(message(badSignature), "An error occurred while reading the FixedFileInfo structure from the file.");
    // Cut within the fixed part, which gives the same message as a bad signature.
    EXPECT_EQ(message(block.substr(0, 40)), "An error occurred while reading the FixedFileInfo structure from the file.");
    // The fixed part takes 52 bytes from offset 4 and so ends at 56. It can be read whole here,
    // and the error comes from what should follow it.
    EXPECT_EQ(message(block.substr(0, 56)),
              "An error occurred while reading the language/charset description in the file.");
    EXPECT_EQ(message(block), "(read)");
}

}  // namespace
}  // namespace vellumix
