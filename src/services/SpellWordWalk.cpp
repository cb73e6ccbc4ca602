/*
 * Splits a formatted text into words byte by byte and asks about those that pass no test. Walk
 * gathers a word until a separator, a backslash or the end; CheckPending then tests it and puts
 * any replacement into the same text. Accept and Ask must be set before a walk, while Replaced may
 * stay empty.
 */
#include "services/SpellWordWalk.h"

#include "core/StringUtils.h"

namespace vellumix {

bool IsSpellSeparator(uint8_t Byte) {
    return Byte <= 47 || (Byte >= 58 && Byte <= 64) || (Byte >= 91 && Byte <= 96) || (Byte >= 123 && Byte <= 137) ||
           Byte == 139 || (Byte >= 145 && Byte <= 153) || Byte == 155 || (Byte >= 163 && Byte <= 191) ||
           Byte == 215 || Byte == 247;
}

namespace {

// Sharp s has no upper-case letter of its own in Windows-1252, so it is its own upper
// case without being a capital.
constexpr char SharpS = '\xDF';

}  // namespace

bool IsSymbolWord(const std::string& Word) {
    if (Word.size() < 2) return true;
    for (size_t i = 0; i < Word.size(); ++i) {
        const char c = Word[i];
        if (c >= '0' && c <= '9') return true;
        // The first character is exempt: "Paris" is a word, but "PDF" is a symbol because of its
        // D.
        if (i > 0 && c != SharpS && UpperCaseChar(c) == c) return true;
    }
    return false;
}

bool TSpellWordWalk::CheckPending(std::string& Text, std::string& Word, size_t& End) {
    std::string word;
    word.swap(Word);
    // An empty word also ends here, so separators in a row ask nothing.
    if (word.find_first_not_of("0123456789") == std::string::npos) return true;
    if (SkipSymbols && IsSymbolWord(word)) return true;
    if (Accept(word)) return true;
    std::string replacement = word;
    switch (Ask(word, replacement)) {
        case TSpellAnswer::GoOn: return true;
        case TSpellAnswer::Stop: return false;
        case TSpellAnswer::Replace: break;
    }
    Text.replace(End - word.size(), word.size(), replacement);
    // In "teh cat" End is 3; replacing "teh" with "their" moves it to 3 - 3 + 5 = 5, the blank
    // again, so the new word is not checked.
    End = End - word.size() + replacement.size();
    if (Replaced) Replaced(Text);
    return true;
}

bool TSpellWordWalk::Walk(std::string& Text) {
    std::string word;
    size_t p = 0;
    while (p < Text.size()) {
        const uint8_t ch = uint8_t(Text[p]);
        if (ch == '\\') {
            if (!CheckPending(Text, word, p)) return false;
            ++p;  // onto the code character
            if (p < Text.size()) {
                const char code = Text[p];
                if (code == '"') {
                    const size_t close = Text.find('"', p + 1);
                    p = close == std::string::npos ? Text.size() : close;
                } else if (code >= '0' && code <= '9') {
                    while (p + 1 < Text.size() && Text[p + 1] >= '0' && Text[p + 1] <= '9') ++p;
                } else if (code == 'S') {
                    // Symbol-font letters are no words; an unclosed run ends the text.
                    const size_t close = Text.find("\\s", p + 1);
                    if (close == std::string::npos) return true;
                    p = close + 1;
                }
            }
        } else if (IsSpellSeparator(ch)) {
            if (!CheckPending(Text, word, p)) return false;
        } else {
            word += char(ch);
        }
        ++p;
    }
    // Checks a word that runs to the end of the text. After an unclosed quote p lies past the end,
    // but the word is then empty and p goes unused.
    return CheckPending(Text, word, p);
}

}  // namespace vellumix
