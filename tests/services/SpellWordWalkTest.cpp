// The word walk: what counts as a word, which codes are stepped over, and how replacements
// change the text while the walk goes on.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "services/SpellWordWalk.h"

namespace vellumix {
namespace {

// Knows a few words; records every word it is asked about and answers from a script.
struct TWalkRecorder {
    std::set<std::string> Known{"the", "dog", "note", "link", "red"};
    std::vector<std::string> Shown;
    std::vector<std::string> Texts;  // the whole text after each replacement
    // Per shown word: empty = go on, "!" = stop, anything else = replace with it.
    std::vector<std::string> Answers;

    // The callbacks hold a pointer to this recorder, so it must outlive the walk and stay where it
    // is.
    TSpellWordWalk Walk(bool SkipSymbols) {
        TSpellWordWalk walk;
        walk.SkipSymbols = SkipSymbols;
        // Words accepted here never reach Ask, so Shown lists unknown words only. The comparison
        // is exact, including case.
        walk.Accept = [this](const std::string& Word) { return Known.count(Word) != 0; };
        walk.Ask = [this](const std::string& Word, std::string& Replacement) {
            // Taken before the word is added, so Answers[0] belongs to the first word shown; words
            // beyond the end of Answers are passed over.
            const size_t index = Shown.size();
            Shown.push_back(Word);
            const std::string answer = index < Answers.size() ? Answers[index] : "";
            if (answer.empty()) return TSpellAnswer::GoOn;
            if (answer == "!") return TSpellAnswer::Stop;
            Replacement = answer;
            return TSpellAnswer::Replace;
        };
        walk.Replaced = [this](const std::string& Text) { Texts.push_back(Text); };
        return walk;
    }
};

TEST(SpellWordWalk, SeparatorsFollowTheByteTable) {
    const std::string separators = std::string("\t .,;:!?'\"()[]-_/@`{}~") + "\x80\x85\x89\x8B\x91\x93\x96\x97\x9B\xA3\xA9\xB0\xBF\xD7\xF7";
    // The cast matters where char is signed: byte 0x80 would otherwise be negative.
    for (char c : separators) EXPECT_TRUE(IsSpellSeparator(uint8_t(c))) << int(uint8_t(c));
    const std::string wordBytes = std::string("aZ09") + "\x8A\x8C\x8E\x9A\x9C\x9E\x9F\xA0\xA1\xA2\xC0\xDF\xE9\xFF";
    for (char c : wordBytes) EXPECT_FALSE(IsSpellSeparator(uint8_t(c))) << int(uint8_t(c));
}

TEST(SpellWordWalk, ReportedWordsWithAndWithoutSymbolSkipping) {
    // Shown lists the words the walk should ask about. The number 2024 is left out in both modes.
    // Codes are stepped over with what belongs to them, such as the quoted font name, the size
    // digits or a symbol run up to its closing code; without that closing code the run takes the
    // rest of the text. In the colour case only the code itself is skipped, so its digits join the
    // next word as 0000FFred.
    const struct {
        const char* Case;
        std::string Text;
        bool SkipSymbols;
        std::vector<std::string> Shown;
    } cases[] = {
        {"plain words", "the dgo ran", true, {"dgo", "ran"}},
        {"symbols skipped", "a X7 NASA McDonald dgo 2024", true, {"dgo"}},
        {"symbols checked", "a X7 NASA McDonald dgo 2024", false, {"a", "X7", "NASA", "McDonald", "dgo"}},
        {"capitalised word is a word", "Dgo", true, {"Dgo"}},
        {"accented letters inside words", "caf\xE9 na\xEFve", true, {"caf\xE9", "na\xEFve"}},
        {"sharp s is lower case", "Stra\xDF" "e gro\xDF STRA\xDF" "E", true, {"Stra\xDF" "e", "gro\xDF"}},
        {"typographic quotes separate", "\x93wrod\x94", true, {"wrod"}},
        {"word before a code", "misspelt\\nthe", true, {"misspelt"}},
        {"font name in quotes", "\\\"Arial Blak\"texxt", true, {"texxt"}},
        {"size digits", "\\12big", true, {"big"}},
        {"symbol run skipped", "the \\Sabgd\\s dgo", true, {"dgo"}},
        {"unclosed symbol run ends text", "dgo \\Sabgd wrod", true, {"dgo"}},
        {"popup note checked", "the\\Nnoet", true, {"noet"}},
        {"link text checked", "the\\Alnik", true, {"lnik"}},
        {"colour digits read as text", "\\C0000FFred", false, {"0000FFred"}},
        {"backslash at the end", "dgo\\", true, {"dgo"}},
        {"empty text", "", true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        TWalkRecorder recorder;
        std::string text = c.Text;
        TSpellWordWalk walk = recorder.Walk(c.SkipSymbols);
        // No answers are scripted, so each walk reaches the end and must leave the text as it was.
        EXPECT_TRUE(walk.Walk(text));
        EXPECT_EQ(recorder.Shown, c.Shown);
        EXPECT_EQ(text, c.Text);
    }
}

TEST(SpellWordWalk, IsSymbolWordRule) {
    // A word is a symbol if it is a single character, has a capital after the first letter or
    // contains anything but letters. So Ab is a word, while aB, a1 and x-y are symbols.
    const struct {
        std::string Word;
        bool Symbol;
    } cases[] = {{"a", true}, {"ab", false}, {"Ab", false}, {"aB", true}, {"AB", true}, {"a1", true},
                 {"\xC9t\xE9", false}, {"\xE9T", true}, {"x-y", true},
                 // \xDF has no upper-case letter of its own in Windows-1252.
                 {"gro\xDF", false}, {"\xDF" "e", false}, {"\xFF" "a", false}, {"a\x9F", true}};
    for (const auto& c : cases) EXPECT_EQ(IsSymbolWord(c.Word), c.Symbol) << c.Word;
}

TEST(SpellWordWalk, ReplacementKeepsTheFollowingCodeAndTheWalkContinuesAfterIt) {
    TWalkRecorder recorder;
    // The empty second answer leaves wrod as it is.
    recorder.Answers = {"misspelled", "", "ok"};
    std::string text = "the mispelt\\nwrod dgo";
    TSpellWordWalk walk = recorder.Walk(true);
    // The first replacement makes the text 3 characters longer (7 to 10), so the walk has to go on
    // from the new end of the word. From the old one it would stop inside misspelled and report
    // its tail.
    EXPECT_TRUE(walk.Walk(text));
    EXPECT_EQ(recorder.Shown, (std::vector<std::string>{"mispelt", "wrod", "dgo"}));
    EXPECT_EQ(text, "the misspelled\\nwrod ok");
    // One entry for each replacement, holding the whole text at that moment; the ignored word adds
    // none.
    EXPECT_EQ(recorder.Texts, (std::vector<std::string>{"the misspelled\\nwrod dgo", "the misspelled\\nwrod ok"}));
}

TEST(SpellWordWalk, ShorterReplacementInTheMiddleAndAtTheEnd) {
    TWalkRecorder recorder;
    // The first answer shortens the text by 4 characters, the second replaces a word that ends it.
    // Neither no nor x is known, yet neither is asked about, so replacements are not checked
    // again.
    recorder.Answers = {"no", "x"};
    std::string text = "abcdef, zzzz";
    TSpellWordWalk walk = recorder.Walk(false);
    EXPECT_TRUE(walk.Walk(text));
    EXPECT_EQ(recorder.Shown, (std::vector<std::string>{"abcdef", "zzzz"}));
    EXPECT_EQ(text, "no, x");
}

TEST(SpellWordWalk, StopEndsTheWalkAtOnce) {
    TWalkRecorder recorder;
    recorder.Answers = {"", "!"};
    std::string text = "one two three";
    TSpellWordWalk walk = recorder.Walk(true);
    // False tells the caller that the walk was stopped; three is never asked about.
    EXPECT_FALSE(walk.Walk(text));
    EXPECT_EQ(recorder.Shown, (std::vector<std::string>{"one", "two"}));
}

}  // namespace
}  // namespace vellumix
