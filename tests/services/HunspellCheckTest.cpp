// The spell-check component on the dictionaries of the test data: listing, checking in
// both dictionary encodings, the skip list and the user dictionary.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

#include "SettingsTestSupport.h"
#include "core/CoreTestSupport.h"
#include "services/HunspellCheck.h"

namespace vellumix {
namespace {

const std::string DictionaryFolder = std::string(VELLUMIX_TEST_DATA) + "/dictionaries/";

// A writable copy of the test dictionaries, so that user dictionaries can be saved.
class HunspellCheck : public ::testing::Test {
protected:
    void SetUp() override {
        for (const QString& name : QDir(QString::fromStdString(DictionaryFolder)).entryList(QDir::Files))
            QFile::copy(QString::fromStdString(DictionaryFolder) + name, FFolder.filePath(name));
        Check.DictionaryPath = FFolder.path().toStdString() + "/";
        Check.SystemDictionaryPath.clear();
    }
    std::string Folder() const { return FFolder.path().toStdString() + "/"; }

    QTemporaryDir FFolder;
    THunspellCheck Check;
};

TEST_F(HunspellCheck, ListsDictionariesWithAffixFilesButNoUserDictionaries) {
    EXPECT_EQ(Check.GetDictionaryList(), (std::vector<std::string>{"en_TEST", "fr_TEST"}));
    // The system's folder adds its own; a name in both is listed once.
    QTemporaryDir system;
    for (const char* file : {"de_TEST.aff", "de_TEST.dic", "en_TEST.aff", "en_TEST.dic"})
        QFile::copy(FFolder.filePath("en_TEST.dic"), system.filePath(file));
    Check.SystemDictionaryPath = system.path().toStdString();
    EXPECT_EQ(Check.GetDictionaryList(), (std::vector<std::string>{"de_TEST", "en_TEST", "fr_TEST"}));
}

TEST_F(HunspellCheck, ChecksWordsInEitherCaseAndInTheDictionarysEncoding) {
    Check.LoadDictionary("en_TEST");
    EXPECT_EQ(Check.Dictionary(), "en_TEST");
    for (const char* known : {"world", "World", "WORLD", "vellumix"}) EXPECT_TRUE(Check.CheckWord(known)) << known;
    for (const char* unknown : {"wrold", "", "caf\xE9"}) EXPECT_FALSE(Check.CheckWord(unknown)) << unknown;
    const std::vector<std::string> suggestions = Check.GetSuggestions("wrold");
    EXPECT_NE(std::find(suggestions.begin(), suggestions.end(), "world"), suggestions.end());

    Check.LoadDictionary("fr_TEST");
    EXPECT_TRUE(Check.CheckWord("caf\xE9"));
    EXPECT_TRUE(Check.CheckWord("Caf\xC9"));
    EXPECT_FALSE(Check.CheckWord("world"));
    const std::vector<std::string> french = Check.GetSuggestions("cafe");
    EXPECT_NE(std::find(french.begin(), french.end(), "caf\xE9"), french.end());
}

TEST_F(HunspellCheck, AnUnknownDictionaryKnowsNoWord) {
    for (const char* name : {"xx_NONE", "../dictionaries/en_TEST", "orphan"}) {
        Check.LoadDictionary(name);
        EXPECT_FALSE(Check.CheckWord("world")) << name;
        EXPECT_TRUE(Check.GetSuggestions("wrold").empty()) << name;
    }
}

TEST_F(HunspellCheck, SkipListIgnoresCase) {
    EXPECT_FALSE(Check.InSkipList("Qwerty"));
    Check.AddSkipWord("qwERty");
    EXPECT_TRUE(Check.InSkipList("QWERTY"));
}

// Words added are saved at once, together with those a user dictionary beside the
// dictionaries (where earlier versions kept it) still holds, into the user's data folder.
TEST_F(HunspellCheck, AddedWordsAreSavedAtOnceInTheUsersDataFolderAndKnownAfterReloading) {
    const testing::TDataHomeScope data;
    THunspellCheck check;
    check.DictionaryPath = Folder();
    check.SystemDictionaryPath.clear();
    check.LoadDictionary("en_TEST");
    check.AddUserWord("Glyphport");
    check.AddUserWord("na\xEFve");
    EXPECT_TRUE(check.CheckWord("Glyphport"));
    EXPECT_FALSE(check.Modified());
    const std::string saved = data.Path() + "/vellumix/en_TEST.user.dic";
    EXPECT_EQ(testing::TSettingsFolder::ReadText(saved), "vellumix\nGlyphport\nna\xC3\xAFve\n");
    EXPECT_EQ(testing::TSettingsFolder::ReadText(Folder() + "en_TEST.user.dic"), "vellumix\n");

    THunspellCheck again;
    again.DictionaryPath = Folder();
    again.SystemDictionaryPath.clear();
    again.UserDictionaryPath = data.Path() + "/vellumix";
    again.LoadDictionary("en_TEST");
    for (const char* word : {"Glyphport", "na\xEFve", "vellumix"}) EXPECT_TRUE(again.CheckWord(word)) << word;
    again.LoadDictionary("fr_TEST");
    EXPECT_FALSE(again.CheckWord("Glyphport"));
}

// Where the user dictionary cannot be written the user is told; the word is known anyway
// until the program ends, and saved with the next word that can be.
TEST_F(HunspellCheck, AWordThatCannotBeSavedIsReportedAndStaysKnown) {
    testing::TSettingsFolder::WriteText(Folder() + "blocked", "a file where the folder should be");
    Check.UserDictionaryPath = Folder() + "blocked/words";
    Check.LoadDictionary("en_TEST");
    EXPECT_EQ(MessageOf([&] { Check.AddUserWord("Glyphport"); }),
              "The word is known until the program ends, but could not be saved: Error opening \"" + Folder() +
                  "blocked/words/en_TEST.user.dic\" - Not a directory");
    EXPECT_TRUE(Check.CheckWord("Glyphport"));
    EXPECT_TRUE(Check.Modified());

    Check.UserDictionaryPath = Folder() + "writable";
    Check.AddUserWord("Rastermind");
    EXPECT_EQ(testing::TSettingsFolder::ReadText(Folder() + "writable/en_TEST.user.dic"),
              "vellumix\nGlyphport\nRastermind\n");
}

}  // namespace
}  // namespace vellumix
