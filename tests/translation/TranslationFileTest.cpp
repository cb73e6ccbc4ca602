// Reading the string listing and translation files, and decoding their texts.
#include <gtest/gtest.h>

#include "TranslationTestSupport.h"
#include "translation/TranslationManager.h"

namespace vellumix {
namespace {

using testing::SampleListing;
using testing::TProgramFolder;

// A code is "#" and the three characters after it, read as a decimal number: "#066c" gives "B" and
// leaves the "c". Both decoders get the same input, which shows that neither touches what belongs
// to the other.
TEST(TranslationDecoding, CharCodesAndEscapes) {
    const struct {
        std::string Input;
        std::string Codes;    // after DecodeCharCodes
        std::string Escapes;  // after DecodeEscapes of the input
    } cases[] = {
        {"#065", "A", "#065"},
        {"a#066c#067", "aBcC", "a#066c#067"},
        {"#035065", "#065", "#035065"},  // a decoded "#" is not decoded again
        {"Gr#252#223e", "Gr\xFC\xDF" "e", "Gr#252#223e"},
        {"x\\\\y", "x\\\\y", "xy"},  // the second backslash goes as well
        {"a\\nb\\tc\\rd", "a\\nb\\tc\\rd", "a\nb\tc\rd"},
        {"\\q\\\"", "\\q\\\"", "q\""},
        {"end\\", "end\\", "end\\"},  // the last character is never examined
        {"#256", std::string(1, '\0'), "#256"},  // the low eight bits of the code
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeCharCodes(c.Input), c.Codes) << c.Input;
        EXPECT_EQ(DecodeEscapes(c.Input), c.Escapes) << c.Input;
    }
}

// Codes are decoded from the end of the text to its start. In "x#6A#066" the last code becomes "B"
// first, and the text is then "x#6AB", so the next code reads "6AB" and the message shows that
// half-decoded state.
TEST(TranslationDecoding, BadCharCodeSaysWhatWasDecodedSoFar) {
    for (const auto& [input, message] : std::vector<std::pair<std::string, std::string>>{
             {"#6A", "Error decoding \"#6A\"\r'6A' is not a valid integer value"},
             {"x#6A#066", "Error decoding \"x#6AB\"\r'6AB' is not a valid integer value"},
             {"ends#", "Error decoding \"ends#\"\r'' is not a valid integer value"}}) {
        try {
            DecodeCharCodes(input);
            // Reached only if the bad code was accepted, which would otherwise go unnoticed.
            ADD_FAILURE() << input << " decoded";
        } catch (const ETranslationError& error) {
            EXPECT_EQ(error.Message(), message);
        }
    }
}

TEST(TranslationListing, GapsInIdentifiersHoldEmptyTexts) {
    TTranslationManager tables;
    // The defines before BEGIN give the identifiers, the lines after it the texts. Identifiers 100
    // to 104 make five places, of which 102 and 103 have no name.
    tables.ReadListing({"#define SFirst 100", "#define SSecond 101", "#define SFifth 104", "BEGIN",
                        "SFirst,\t\"First\"", "SSecond,\t\"Sec,\tond\"", "SFifth,\t\"\"Fifth\"\""});
    EXPECT_EQ(tables.BaseID, 100);
    // Stops the test here if the count is wrong, before single places are read.
    ASSERT_EQ(tables.Texts.Count(), 5);
    EXPECT_EQ(tables.Text(100), "First");
    EXPECT_EQ(tables.Text(101), "Sec,\tond");  // only the first ", tab" pair separates
    EXPECT_EQ(tables.Text(102), "");
    EXPECT_EQ(tables.Text(103), "");
    EXPECT_EQ(tables.Text(104), "\"Fifth\"");  // taken as it stands
    // Identifiers just outside either end throw. They are not answered with an empty text as a gap
    // is.
    EXPECT_THROW(tables.Text(105), EListError);
    EXPECT_THROW(tables.Text(99), EListError);
    // Names leads from a name to the place in Texts and not to the identifier: 104 - 100 = 4.
    EXPECT_EQ(tables.Names.GetValue(tables.Names.IndexOf("SFifth")), 4);
}

class TranslationFile : public ::testing::Test {
protected:
    TProgramFolder Folder;
    // Declared after Folder because it writes into that folder while the fixture is built. Tests
    // put another path here to load a damaged or missing listing.
    std::string Listing = Folder.Write("vellumix.drc", SampleListing);

    // Writes the translation file anew and reads it into fresh tables, so two loads in one test do
    // not affect each other.
    std::unique_ptr<TTranslationManager> Load(const std::string& Translation) {
        auto tables = std::make_unique<TTranslationManager>();
        tables->Load(Listing, Folder.Write("0407_Deutsch.lrs.txt", Translation));
        return tables;
    }
    // Gives the message of a failed load. "(loaded)" makes a file that was wrongly accepted show
    // up in the comparison.
    std::string LoadError(const std::string& Translation) {
        try {
            Load(Translation);
        } catch (const ETranslationError& error) {
            return error.Message();
        }
        return "(loaded)";
    }
};

TEST_F(TranslationFile, TranslationsReplaceListedTextsAndAddFormTexts) {
    // The form line has two keys after its translation, and both get the text. The blank line is
    // skipped.
    const auto loaded = Load(
        "First\tErste#033\tSFirst\r\n"
        "\r\n"
        "Second\tZweite\\nZeile\tSSecond\r\n"
        "Fifth\t\tSFifth\r\n"  // an empty translation leaves the listing's text
        "OK\tJa\\n#079K\tTLanguageSelectorForm: OKButton.Caption\tTStyleForm: OKButton.Caption\r\n"
        "DefaultCharset\t0\r\n");
    const TTranslationManager& tables = *loaded;
    EXPECT_EQ(tables.Text(100), "Erste!");
    // For a string of the listing the escape "\n" becomes a real line break, unlike in the form
    // texts below.
    EXPECT_EQ(tables.Text(101), "Zweite\nZeile");
    EXPECT_EQ(tables.Text(104), "Fifth");
    EXPECT_EQ(tables.Texts.GetValue(0), tsTranslated);
    // The state tells a text that was really translated from one that only kept the listing's
    // wording.
    EXPECT_EQ(tables.Texts.GetValue(4), tsListed);
    // Keys the listing does not hold are added and decoded for "#" codes only.
    for (const char* key : {"TLanguageSelectorForm: OKButton.Caption", "TStyleForm: OKButton.Caption"}) {
        const int32_t name = tables.Names.IndexOf(key);
        // A missing key gives a negative index, which must not be used for the lookups that
        // follow.
        ASSERT_GE(name, 0) << key;
        const int32_t text = tables.Names.GetValue(name);
        // The backslash and the "n" remain two characters, while #079 has become "O".
        EXPECT_EQ(tables.Texts.Strings(text), "Ja\\nOK") << key;
        EXPECT_EQ(tables.Texts.GetValue(text), tsAdded) << key;
    }
}

TEST_F(TranslationFile, CharacterSetTurnsTextsIntoUnicode) {
    // The character set is given before the text it applies to. In the Cyrillic set the byte CF is
    // the letter U+041F, and the text is held as UTF-8 afterwards.
    const auto loaded = Load("DefaultCharset\t204\r\nFirst\t\xCF\xF0\xE8\xE2\xE5\xF2\tSFirst\r\n");
    EXPECT_EQ(loaded->DefaultCharset, 204);
    EXPECT_EQ(loaded->Text(100), "\u041F\u0440\u0438\u0432\u0435\u0442");  // Cyrillic, as UTF-8
    // Windows-1252 texts stay the program's own bytes.
    EXPECT_EQ(Load("First\tGr\xFC\xDF" "e\tSFirst\r\n")->Text(100), "Gr\xFC\xDF" "e");
}

TEST_F(TranslationFile, DamagedLinesAreReportedWithFileAndRest) {
    const std::string file = Folder.Path("0407_Deutsch.lrs.txt");
    const struct {
        const char* Translation;
        // File, reason and, after "\r", the part of the line not yet read. In the first case
        // "Second" has been taken and "Zweite" is left; in the last one the line was used up, so
        // nothing follows.
        std::string Message;
    } cases[] = {
        {"First\tErste\tSFirst\r\nSecond\tZweite\r\n",
         "Error reading \"" + file + "\": Missing string ID: Zweite (line 2)\rZweite"},
        {"no tab at all\r\n", "Error reading \"" + file + "\": Missing string ID: no tab at all (line 1)\rno tab at all"},
        {"DefaultCharset\tcyr\r\n",
         "Error reading \"" + file + "\": 'cyr' is not a valid integer value\rcyr"},
        {"First\t#6A\tSFirst\r\n",
         "Error reading \"" + file + "\": Error decoding \"#6A\"\r'6A' is not a valid integer value\r"},
    };
    for (const auto& c : cases) EXPECT_EQ(LoadError(c.Translation), c.Message) << c.Translation;
}

TEST_F(TranslationFile, DamagedListingIsReportedWithItsLastLine) {
    Listing = Folder.Write("vellumix.drc", "#define SFirst 100\r\n#define SSecond 1x\r\nBEGIN\r\n");
    // For the listing the message ends with the whole line that was read last, here the one with
    // the bad number.
    EXPECT_EQ(LoadError("First\tErste\tSFirst\r\n"),
              "Error reading \"" + Listing + "\": '1x' is not a valid integer value\r#define SSecond 1x");
    // A listing that ends before every text was given.
    Listing = Folder.Write("vellumix.drc", "#define SFirst 100\r\n#define SSecond 101\r\nBEGIN\r\nSFirst,\t\"F\"\r\n");
    // SSecond has an identifier but no text. This shows only at the end of the file, so the line
    // quoted is the last good one.
    EXPECT_EQ(LoadError(""), "Error reading \"" + Listing + "\": No text for SSecond\rSFirst,\t\"F\"");
    // Identifiers whose gap would fill memory.
    Listing = Folder.Write("vellumix.drc", "#define SFirst 1\r\n#define SSecond 2000000000\r\nBEGIN\r\nSFirst,\t\"F\"\r\nSSecond,\t\"S\"\r\n");
    // Gaps are filled with empty texts, so identifiers 1 and 2000000000 would ask for two billion
    // places. The identifier has to be refused before they are made.
    EXPECT_NE(LoadError("").find("Invalid identifier 2000000000 of SSecond"), std::string::npos);
    Listing = Folder.Path("missing.drc");
    // rfind with position 0 checks only the beginning. The reason after it is left open.
    EXPECT_EQ(LoadError("").rfind("Error reading \"" + Listing + "\": ", 0), 0u);
}

}  // namespace
}  // namespace vellumix
