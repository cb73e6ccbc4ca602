#pragma once
// The tables of a text translation: the program's string listing with the translated
// texts laid over it, and the texts of forms by key.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "core/StringLists.h"

#include <QString>

class QWidget;

namespace vellumix {

// A damaged listing, translation file or language module.
class ETranslationError : public Exception {
public:
    using Exception::Exception;
};

// The state kept with each text.
enum TTextState : int32_t { tsListed = 0, tsTranslated = 1, tsAdded = 2 };

class TTranslationManager {
public:
    // Name or form key -> index into Texts.
    TStringIntegerList Names;
    // The texts, each with its TTextState. Bytes as in the files; translated texts are
    // UTF-8 when DefaultCharset names a code page other than Windows-1252.
    TStringIntegerList Texts;
    int32_t BaseID = 0;
    int32_t DefaultCharset = 0;

    // Reads both files afresh and decodes; errors are ETranslationError with the
    // "Error reading" message of the file at fault.
    void Load(const std::string& ListingFile, const std::string& TranslationFile);
    // The readers of the two files, each from the lines of its file.
    void ReadListing(const std::vector<std::string>& Lines);
    void ReadTranslation(const std::vector<std::string>& Lines);
    void SetTranslation(const std::string& Key, const std::string& Text);
    void DecodeTexts();

    // The text of a string identifier; outside the table the list's index error.
    const std::string& Text(int32_t ID) const;
    // Whether the table reaches ID: one made for another build may end earlier.
    bool HasText(int32_t ID) const { return ID >= BaseID && int64_t(ID) - BaseID < Texts.Count(); }

    // The form text under Key for the form class chain (most derived first, ending with the
    // base form class), searched up the chain; nothing when no class has it.
    std::optional<std::string> FindFormText(const std::vector<std::string>& ClassChain, bool IsForm,
                                            std::string Key) const;
    // Every translatable text of Form and the objects it owns.
    void TranslateForm(QWidget& Form) const;

private:
    std::string FLastLine;  // what the "Error reading" message shows of the line at fault
};

// Called with each translatable text of a form: the form's class chain, whether the text
// is the form's own, its key and its value; a result replaces the value.
using TFormTextVisitor = std::function<std::optional<QString>(const std::vector<std::string>& ClassChain, bool IsForm,
                                                              const std::string& Key, const QString& Value)>;
void VisitFormTexts(QWidget& Form, const TFormTextVisitor& Visit);
// The lines of a translation file for every text of Form, translations left empty: what
// a translator starts from. Texts in Windows-1252, with "#" codes where needed.
std::string FormTextTemplate(QWidget& Form);

// "#" and three digits give the character of that code; decoded from the end.
std::string DecodeCharCodes(const std::string& S);
// "\n", "\r", "\t" give control characters, a backslash keeps the next character.
std::string DecodeEscapes(const std::string& S);
// The whole file as lines without their line ends.
std::vector<std::string> ReadTextLines(const std::string& FileName);

}  // namespace vellumix
