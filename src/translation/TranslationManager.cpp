/*
 * Builds the translation tables from two text files and looks texts up in them. Load reads the
 * listing with the program's own names, identifiers and texts, lays the translation over them and
 * then decodes what the translation brought in. Names maps a key to an index in Texts, and each
 * text's value tells whether it was listed, translated or added. Listed texts stand in identifier
 * order, so Text finds one by subtracting BaseID, while FindFormText goes through the names.
 * FLastLine holds the line being read, for error messages.
 */
#include "translation/TranslationManager.h"

#include <QStringDecoder>
#include <limits>

#include "core/Streams.h"

namespace vellumix {

namespace {

const char* const SErrorReading = "Error reading \"%s\": %s\r%s";
const char* const SMissingStringID = "Missing string ID: %s (line %d)";
const char* const SErrorDecoding = "Error decoding \"%s\"\r%s";
const char* const SNotAnInteger = "'%s' is not a valid integer value";
const char* const SNoTextLine = "No text for %s";
const char* const SBadIdentifier = "Invalid identifier %d of %s";
const char* const SFileTooLarge = "File too large";

// A translation never comes near this; it bounds what a damaged file can make us allocate.
constexpr int32_t MaxTextFileSize = 64 * 1024 * 1024;
// Identifiers leave gaps only where strings were removed.
constexpr int32_t MaxIdentifierGap = 65536;

int32_t StrToInt(const std::string& S) {
    size_t i = 0;
    const bool negative = !S.empty() && (S[0] == '-' || S[0] == '+') ? (S[i++] == '-') : false;
    int64_t value = 0;
    if (i == S.size()) throw ETranslationError(FormatMessage(SNotAnInteger, S.c_str()));
    for (; i < S.size(); ++i) {
        if (S[i] < '0' || S[i] > '9') throw ETranslationError(FormatMessage(SNotAnInteger, S.c_str()));
        value = value * 10 + (S[i] - '0');
        // One more than the largest positive value may pass here, since -2147483648 needs it; the
        // test after the sign is applied refuses it without a minus. Stopping early also keeps the
        // 64-bit value from overflowing on long digit strings.
        if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1)
            throw ETranslationError(FormatMessage(SNotAnInteger, S.c_str()));
    }
    value = negative ? -value : value;
    if (value > std::numeric_limits<int32_t>::max()) throw ETranslationError(FormatMessage(SNotAnInteger, S.c_str()));
    return int32_t(value);
}

// The code page behind a font character set; empty for Windows-1252, the program's own.
const char* CharsetEncoding(int32_t Charset) {
    switch (Charset) {
        case 238: return "windows-1250";
        case 204: return "windows-1251";
        case 161: return "windows-1253";
        case 162: return "windows-1254";
        case 177: return "windows-1255";
        case 178: return "windows-1256";
        case 186: return "windows-1257";
        case 163: return "windows-1258";
        case 222: return "windows-874";
        case 128: return "Shift_JIS";
        case 129: return "EUC-KR";
        case 134: return "GBK";
        case 136: return "Big5";
        // A number not listed, 0 included, gets the empty name, and DecodeTexts then converts
        // nothing.
        default: return "";
    }
}

}  // namespace

std::vector<std::string> ReadTextLines(const std::string& FileName) {
    TFileStream file(FileName, sfRead);
    const int32_t size = file.Size();
    if (size > MaxTextFileSize) throw EInOutError(SFileTooLarge);
    std::string bytes(size_t(size), '\0');
    file.Read(bytes.data(), size);
    std::vector<std::string> lines;
    size_t start = 0;
    // Empty lines inside the file are kept, because ReadListing pairs lines with names by position
    // and ReadTranslation reports line numbers. A line break at the very end adds no extra line.
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

std::string DecodeCharCodes(const std::string& S) {
    std::string result = S;
    // Going backwards, the shortening never shifts the part still to be searched, and a decoded #
    // is not taken for a new code. A#066C becomes ABC; at the end of the text one or two digits
    // will do.
    for (size_t i = result.size(); i-- > 0;) {
        if (result[i] != '#') continue;
        const std::string digits = result.substr(i + 1, 3);
        int32_t code = 0;
        try {
            code = StrToInt(digits);
        } catch (const Exception& error) {
            throw ETranslationError(FormatMessage(SErrorDecoding, result.c_str(), error.Message().c_str()));
        }
        result[i] = char(code & 0xFF);
        result.erase(i + 1, digits.size());
    }
    return result;
}

std::string DecodeEscapes(const std::string& S) {
    std::string result = S;
    // The last character is never looked at, so a closing backslash stays.
    for (size_t i = 0; i + 1 < result.size();) {
        if (result[i] != '\\') {
            ++i;
            continue;
        }
        // With the backslash gone, index i holds the character after it: a\nb becomes a, a line
        // feed and b, while \q becomes q.
        result.erase(i, 1);
        if (result[i] == 'n') result[i] = '\n';
        else if (result[i] == 'r') result[i] = '\r';
        else if (result[i] == 't') result[i] = '\t';
    }
    return result;
}

void TTranslationManager::Load(const std::string& ListingFile, const std::string& TranslationFile) {
    try {
        // Cleared first, so that a failure to open the file does not quote a line from an earlier
        // read.
        FLastLine.clear();
        ReadListing(ReadTextLines(ListingFile));
    } catch (const Exception& error) {
        throw ETranslationError(
            FormatMessage(SErrorReading, ListingFile.c_str(), error.Message().c_str(), FLastLine.c_str()));
    }
    try {
        FLastLine.clear();
        ReadTranslation(ReadTextLines(TranslationFile));
        FLastLine.clear();
        DecodeTexts();
    } catch (const Exception& error) {
        throw ETranslationError(
            FormatMessage(SErrorReading, TranslationFile.c_str(), error.Message().c_str(), FLastLine.c_str()));
    }
}

void TTranslationManager::ReadListing(const std::vector<std::string>& Lines) {
    // The names must stay in the order of their definition while they are matched with the texts
    // below.
    Names.SetSorted(false);
    Names.Clear();
    Texts.Clear();
    DefaultCharset = 0;
    BaseID = 0;
    size_t line = 0;
    for (; line < Lines.size() && Lines[line] != "BEGIN"; ++line) {
        const std::string& text = Lines[line];
        FLastLine = text;
        if (text.compare(0, 8, "#define ") != 0) continue;
        const std::string rest = text.substr(8);
        const size_t blank = rest.find(' ');
        const std::string name = rest.substr(0, blank);
        Names.AddValue(name, StrToInt(blank == std::string::npos ? std::string() : rest.substr(blank + 1)));
    }
    ++line;  // past BEGIN
    if (Names.Count() > 0) BaseID = Names.GetValue(0);
    int32_t previous = BaseID;
    for (int32_t i = 0; i < Names.Count(); ++i) {
        const int32_t id = Names.GetValue(i);
        const std::string& name = Names.Strings(i);
        // Identifiers must rise strictly, which also refuses duplicates; the difference is taken
        // in 64 bits so that it cannot overflow.
        if (i > 0 && (id <= previous || int64_t(id) - previous > MaxIdentifierGap))
            throw ETranslationError(FormatMessage(SBadIdentifier, id, name.c_str()));
        // Missing identifiers get empty texts: with 100, 101 and 104 two are added, and 104 lands
        // at index 4, which is 104 minus BaseID.
        if (i > 0)
            for (int32_t gap = previous + 1; gap < id; ++gap) Texts.AddValue("", tsListed);
        previous = id;
        if (line >= Lines.size()) throw ETranslationError(FormatMessage(SNoTextLine, name.c_str()));
        const std::string& text = Lines[line++];
        FLastLine = text;
        const size_t separator = text.find(",\t");
        // Skips the comma, the tab and one opening delimiter; the length below leaves out the
        // closing one, so 100, a comma, a tab and "Open" give Open.
        const size_t first = separator == std::string::npos ? 0 : separator + 3;
        const std::string value = first < text.size() ? text.substr(first, text.size() - first - 1) : std::string();
        // From here on the name's value is its index in Texts, no longer the identifier.
        Names.SetValue(i, Texts.AddValue(value, tsListed));
    }
}

void TTranslationManager::ReadTranslation(const std::vector<std::string>& Lines) {
    Names.SetSorted(true);
    for (size_t i = 0; i < Lines.size(); ++i) {
        const std::string& line = Lines[i];
        if (line.empty()) continue;
        FLastLine = line;
        // Before the first tab stands the English text, there for the translator only.
        const size_t firstTab = line.find('\t');
        std::string rest = firstTab == std::string::npos ? line : line.substr(firstTab + 1);
        const std::string original = firstTab == std::string::npos ? std::string() : line.substr(0, firstTab);
        FLastLine = rest;
        const size_t tab = rest.find('\t');
        // With no key column the line can only set the character set, as DefaultCharset, a tab and
        // 238 do; anything else is an error.
        if (tab == std::string::npos) {
            if (original != "DefaultCharset")
                throw ETranslationError(FormatMessage(SMissingStringID, rest.c_str(), int(i + 1)));
            DefaultCharset = StrToInt(rest);
            continue;
        }
        const std::string translation = rest.substr(0, tab);
        // An untranslated row, such as FormTextTemplate writes, leaves the listed text in place.
        if (translation.empty()) continue;
        rest.erase(0, tab + 1);
        FLastLine = rest;
        size_t start = 0;
        while (true) {
            const size_t next = rest.find('\t', start);
            SetTranslation(rest.substr(start, next == std::string::npos ? std::string::npos : next - start), translation);
            if (next == std::string::npos) break;
            start = next + 1;
        }
    }
}

// A key not yet known, such as that of a form text, is appended behind the listed texts, so their
// indexes do not move. A key given twice keeps the later text.
void TTranslationManager::SetTranslation(const std::string& Key, const std::string& Text) {
    int32_t index = 0;
    if (Names.Find(Key, index)) {
        const int32_t textIndex = Names.GetValue(index);
        Texts.Put(textIndex, Text);
        Texts.SetValue(textIndex, tsTranslated);
    } else {
        Names.AddValue(Key, Texts.AddValue(Text, tsAdded));
    }
}

// Must run once per load, as a second pass would take a decoded # for a code again. Codes are
// resolved before the conversion because they can stand for bytes of the foreign code page.
void TTranslationManager::DecodeTexts() {
    const char* encoding = CharsetEncoding(DefaultCharset);
    QStringDecoder decoder(encoding);
    const bool convert = *encoding != '\0' && decoder.isValid();
    for (int32_t i = 0; i < Texts.Count(); ++i) {
        const int32_t state = Texts.GetValue(i);
        if (state == tsListed) continue;
        std::string text = DecodeCharCodes(Texts.Strings(i));
        if (state == tsTranslated) text = DecodeEscapes(text);
        // Messages and captions read UTF-8 as such, so a foreign code page becomes UTF-8 once.
        if (convert) {
            const QString unicode = decoder.decode(QByteArrayView(text.data(), qsizetype(text.size())));
            text = unicode.toStdString();
        }
        Texts.Put(i, text);
        Texts.SetValue(i, state);
    }
}

const std::string& TTranslationManager::Text(int32_t ID) const { return Texts.Strings(ID - BaseID); }

// Looks from the form's own class towards its ancestors, and the first hit wins. The caption of a
// TOptionsForm is tried as "TOptionsForm: OptionsForm.Caption", then "TStyleForm:
// StyleForm.Caption", then "TForm: Form.Caption"; a child's key stays the same throughout. Class
// names must not be empty, since their first character is cut off to get the form's name.
std::optional<std::string> TTranslationManager::FindFormText(const std::vector<std::string>& ClassChain,
                                                             bool IsForm, std::string Key) const {
    for (size_t i = 0; i < ClassChain.size(); ++i) {
        const std::string& name = ClassChain[i];
        int32_t index = 0;
        if (Names.Find(name + ": " + Key, index)) return Texts.Strings(Names.GetValue(index));
        if (i + 1 == ClassChain.size()) break;
        // A form's own properties go by its name, which each ancestor spells its own way.
        if (IsForm) Key = ClassChain[i + 1].substr(1) + Key.substr(std::min(Key.size(), name.size() - 1));
    }
    return std::nullopt;
}

}  // namespace vellumix
