/*
 * Spell checking on top of a Hunspell object, with words passing in and out as Windows-1252 and
 * converted to the loaded dictionary's encoding at each call. LoadDictionary must run first: it
 * finds the file pair, creates the Hunspell object, notes its encoding and then feeds it the
 * user's words. Checks and suggestions use that object, while the skip list is kept apart from it
 * and survives a change of dictionary. User words are held twice, in a list that is written to
 * disk and in lower case inside Hunspell.
 */
#include "services/HunspellCheck.h"

#include <hunspell.hxx>

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <fstream>
#include <optional>

#include "core/SafeFile.h"
#include "core/Streams.h"
#include "core/StringUtils.h"
#include "platform/TextEncoding.h"
#include "services/MimeAppsList.h"
#include "services/ResourceStrings.h"

namespace vellumix {

namespace {

// Marks files such as "en_US.user.dic", which would otherwise be listed as the dictionary "en_US".
const char* const UserDictionaryInfix = ".user.";

// Hunspell names encodings as "ISO8859-1"; Qt knows Latin-1 by other names.
std::optional<QStringConverter::Encoding> ConverterFor(const std::string& Name) {
    // An empty name counts as Latin-1. A name Qt does not know gives no value, and both converters
    // below then fall back to UTF-8.
    const std::string upper = UpperCase(Name);
    if (upper.empty() || upper == "ISO8859-1" || upper == "ISO-8859-1") return QStringConverter::Latin1;
    if (upper == "UTF-8") return QStringConverter::Utf8;
    return QStringConverter::encodingForName(Name.c_str());
}

// An empty folder stays empty; adding the slash would turn it into the root folder.
std::string WithSlash(const std::string& Folder) {
    if (Folder.empty() || Folder.back() == '/') return Folder;
    return Folder + "/";
}

// A word longer than this is no word; Hunspell would refuse it anyway.
constexpr size_t MaxWordLength = 100;

}  // namespace

const char* const DefaultSystemDictionaryPath = "/usr/share/hunspell/";

std::string DefaultUserDictionaryPath() { return UserDataFolder() + "/vellumix/"; }

THunspellCheck::THunspellCheck() = default;
THunspellCheck::~THunspellCheck() = default;

// The name is cut at the first dot, so "en_US.dic" gives "en_US", and it counts only when
// "en_US.aff" lies in the same folder. A folder that does not exist simply yields no entries.
std::vector<std::string> THunspellCheck::GetDictionaryList() const {
    std::vector<std::string> names;
    for (const std::string& folder : {DictionaryPath, SystemDictionaryPath}) {
        if (folder.empty()) continue;
        const QDir dir(QString::fromStdString(folder));
        for (const QFileInfo& file : dir.entryInfoList({"*.dic"}, QDir::Files | QDir::Readable)) {
            const std::string fileName = file.fileName().toStdString();
            if (fileName.find(UserDictionaryInfix) != std::string::npos) continue;
            const std::string name = fileName.substr(0, fileName.find('.'));
            if (name.empty() || !QFileInfo::exists(dir.filePath(QString::fromStdString(name + ".aff")))) continue;
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end(), [](const std::string& A, const std::string& B) { return CompareText(A, B) < 0; });
    // unique drops only neighbouring duplicates, so it relies on the sort before it. A dictionary
    // present in both folders is then offered once.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// The first folder that has the file wins, and an empty result means neither has it.
std::string THunspellCheck::FindDictionaryFile(const std::string& Name, const std::string& Ext) const {
    for (const std::string& folder : {DictionaryPath, SystemDictionaryPath}) {
        if (folder.empty()) continue;
        const std::string path = WithSlash(folder) + Name + Ext;
        if (QFileInfo(QString::fromStdString(path)).isFile()) return path;
    }
    return {};
}

std::string THunspellCheck::UserDictionaryFile() const { return WithSlash(UserDictionaryPath) + FDictionary + ".user.dic"; }

// With DictionaryPath "/opt/dict" and the dictionary "en_US" this is "/opt/dict/en_US.user.dic".
// The result is empty when both folders are empty, and LoadDictionary then skips the read.
std::string THunspellCheck::FormerUserDictionaryFile() const {
    const std::string& folder = DictionaryPath.empty() ? SystemDictionaryPath : DictionaryPath;
    return folder.empty() ? std::string() : WithSlash(folder) + FDictionary + ".user.dic";
}

// Merges one UTF-8 file into the user words. FHunspell and FEncoding must already be set, since
// each new word is added to Hunspell in the dictionary's encoding. A file that cannot be opened
// adds nothing.
void THunspellCheck::ReadUserWords(const std::string& FileName) {
    std::ifstream user(FileName, std::ios::binary);
    std::string line;
    while (std::getline(user, line)) {
        // getline leaves the carriage return of a CRLF line ending, which would otherwise become
        // part of the word.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.size() > MaxWordLength) continue;
        const std::string word = EncodeWindows1252(QString::fromUtf8(line.data(), qsizetype(line.size())));
        // A word found in both user dictionaries is kept once, and reading the same file twice
        // changes nothing.
        if (std::find(FUserWords.begin(), FUserWords.end(), word) != FUserWords.end()) continue;
        FUserWords.push_back(word);
        FHunspell->add(ToDictionary(LowerCase(word)));
    }
}

// The old state is dropped before anything can fail, so a name that is not found leaves no words
// or Hunspell object of the previous dictionary behind. FDictionary keeps the requested name even
// then.
void THunspellCheck::LoadDictionary(const std::string& Name) {
    FHunspell.reset();
    FUserWords.clear();
    FModified = false;
    FDictionary = Name;
    // Names come from the list above; anything with a path in it is none of ours.
    if (Name.empty() || Name.find('/') != std::string::npos) return;
    const std::string aff = FindDictionaryFile(Name, ".aff"), dic = FindDictionaryFile(Name, ".dic");
    if (aff.empty() || dic.empty()) return;
    FHunspell = std::make_unique<Hunspell>(aff.c_str(), dic.c_str());
    // Must be set before the user words are read, because ToDictionary picks its encoder by it.
    FEncoding = FHunspell->get_dict_encoding();
    // Words from the former file join the same list without setting FModified, so they reach the
    // current user dictionary with the next save.
    const std::string former = FormerUserDictionaryFile();
    if (!former.empty()) ReadUserWords(former);
    ReadUserWords(UserDictionaryFile());
}

std::string THunspellCheck::ToDictionary(const std::string& Word) const {
    QStringEncoder encoder(ConverterFor(FEncoding).value_or(QStringConverter::Utf8));
    const QByteArray bytes = encoder.encode(DecodeWindows1252(Word));
    return bytes.toStdString();
}

std::string THunspellCheck::FromDictionary(const std::string& Word) const {
    QStringDecoder decoder(ConverterFor(FEncoding).value_or(QStringConverter::Utf8));
    const QString text = decoder.decode(QByteArray::fromStdString(Word));
    return EncodeWindows1252(text);
}

// The length limit counts Windows-1252 bytes, one per character: a word of 100 is still checked,
// one of 101 is reported as unknown.
bool THunspellCheck::CheckWord(const std::string& Word) const {
    if (!FHunspell || Word.empty() || Word.size() > MaxWordLength) return false;
    // Hunspell applies its own case rules: a word known in lower case is also known
    // capitalised or in capitals, and proper names keep their capital.
    if (FHunspell->spell(ToDictionary(Word))) return true;
    // Second try for odd capitals: when "hOuse" is refused, "house" is looked up. A word already
    // in lower case is not asked for twice.
    const std::string lower = LowerCase(Word);
    return lower != Word && FHunspell->spell(ToDictionary(lower));
}

std::vector<std::string> THunspellCheck::GetSuggestions(const std::string& Word) const {
    std::vector<std::string> result;
    if (!FHunspell || Word.empty() || Word.size() > MaxWordLength) return result;
    for (const std::string& suggestion : FHunspell->suggest(ToDictionary(Word)))
        result.push_back(FromDictionary(suggestion));
    return result;
}

// Both sides are lowered, so skipping "Foo" also skips "FOO" and "foo".
bool THunspellCheck::InSkipList(const std::string& Word) const { return FSkipList.count(LowerCase(Word)) != 0; }

void THunspellCheck::AddSkipWord(const std::string& Word) {
    if (!Word.empty()) FSkipList.insert(LowerCase(Word));
}

// Line breaks are refused because the file holds one word a line, and a break inside a word would
// come back as two words at the next load.
void THunspellCheck::AddUserWord(const std::string& Word) {
    if (Word.empty() || Word.size() > MaxWordLength || Word.find_first_of("\r\n") != std::string::npos) return;
    if (std::find(FUserWords.begin(), FUserWords.end(), Word) == FUserWords.end()) {
        FUserWords.push_back(Word);
        FModified = true;
    }
    // Known in lower case, a word is also known capitalised and in capitals.
    if (FHunspell) FHunspell->add(ToDictionary(LowerCase(Word)));
    // FModified also stays set after a failed save, so this call retries the write even when Word
    // was already in the list.
    if (FModified) SaveUserDictionary();
}

// Does nothing without a dictionary name, as the file is named after it. A failed write is
// rethrown with a message for the user.
void THunspellCheck::SaveUserDictionary() {
    if (FDictionary.empty()) return;
    try {
        // A folder that cannot be made shows as the file that cannot be written.
        QDir().mkpath(QString::fromStdString(UserDictionaryPath));
        WriteFileSafely(UserDictionaryFile(), [this](TBaseStream& Stream) {
            for (const std::string& word : FUserWords) {
                // Stored as UTF-8 whatever the dictionary's encoding is, which matches how
                // ReadUserWords decodes it.
                const QByteArray line = DecodeWindows1252(word).toUtf8() + '\n';
                Stream.Write(line.constData(), int32_t(line.size()));
            }
        });
    } catch (const Exception& error) {
        throw Exception(FormatMessage(LoadResString(SUserWordNotSaved).c_str(), error.Message().c_str()));
    }
    // Reached only after a complete write; an exception leaves the flag set.
    FModified = false;
}

}  // namespace vellumix
