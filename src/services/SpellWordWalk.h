#pragma once
// The word walk of the spell checker over one formatted text: words are split at
// separators, formatting codes are stepped over, and each word the dictionary does not
// know is handed to the one who asks the user. No widgets: the dialog supplies the checks.
#include <cstdint>
#include <functional>
#include <string>

namespace vellumix {

// Windows-1252 bytes that end a word: controls, blanks, punctuation, symbols, typographic
// quotes and dashes, × and ÷. Digits and letters (also the accented ones) belong to words.
bool IsSpellSeparator(uint8_t Byte);

// With "Skip symbols" on: single letters, words with a digit and words whose later
// characters include one that is its own upper-case form (capitals, inner capitals), ß
// excepted.
bool IsSymbolWord(const std::string& Word);

enum class TSpellAnswer { Replace, GoOn, Stop };

class TSpellWordWalk {
public:
    bool SkipSymbols = true;
    // True when the word needs no attention (known to the dictionary or ignored).
    std::function<bool(const std::string& Word)> Accept;
    // Shows a word the dictionary does not know; on Replace, Replacement holds the new text.
    std::function<TSpellAnswer(const std::string& Word, std::string& Replacement)> Ask;
    // Receives the whole text after each replacement.
    std::function<void(const std::string& NewText)> Replaced;

    // Walks Text (changed by replacements); false when the user stopped the check.
    bool Walk(std::string& Text);

private:
    // Checks the word that ends just before byte index End; false on Stop.
    bool CheckPending(std::string& Text, std::string& Word, size_t& End);
};

}  // namespace vellumix
