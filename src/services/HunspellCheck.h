#pragma once
// The spell-check component on Hunspell: the dictionaries of a folder and of the system's
// folder, checking and suggestions, the list of words ignored for this session and the
// user's own dictionary in the user's data folder. Words are Windows-1252 bytes, as in
// diagram texts.
#include <memory>
#include <set>
#include <string>
#include <vector>

class Hunspell;

namespace vellumix {

extern const char* const DefaultSystemDictionaryPath;  // "/usr/share/hunspell/"
// "$XDG_DATA_HOME/vellumix/" (~/.local/share/vellumix/ by default).
std::string DefaultUserDictionaryPath();

class THunspellCheck {
public:
    THunspellCheck();
    ~THunspellCheck();
    THunspellCheck(const THunspellCheck&) = delete;
    THunspellCheck& operator=(const THunspellCheck&) = delete;

    // The configured folder; its dictionaries come before the system's of the same name.
    std::string DictionaryPath;
    // Where the desktop installs dictionaries; empty for none.
    std::string SystemDictionaryPath = DefaultSystemDictionaryPath;
    // Where the user dictionary (Dictionary + ".user.dic") is written, a folder the user
    // can write to wherever the dictionaries lie. Its words are read together with those
    // of a user dictionary in DictionaryPath (the system's folder without one), where
    // earlier versions kept it.
    std::string UserDictionaryPath = DefaultUserDictionaryPath();

    // The names of the dictionaries found (an .aff and a .dic file; the name is the file
    // name up to its first dot), sorted, each once; user dictionaries are not listed.
    std::vector<std::string> GetDictionaryList() const;
    // The loaded dictionary's name, empty before the first load.
    const std::string& Dictionary() const { return FDictionary; }
    // Loads the dictionary Name and its user dictionary; an unknown name leaves no
    // dictionary loaded, so that every word is unknown.
    void LoadDictionary(const std::string& Name);

    bool CheckWord(const std::string& Word) const;
    std::vector<std::string> GetSuggestions(const std::string& Word) const;
    bool InSkipList(const std::string& Word) const;
    void AddSkipWord(const std::string& Word);
    // Known at once and saved at once. When the user dictionary cannot be written the word
    // stays known until the program ends, is saved with the next word added, and an
    // Exception tells the user.
    void AddUserWord(const std::string& Word);

    // The user dictionary has words not yet saved.
    bool Modified() const { return FModified; }
    // Writes the user dictionary, one word a line, replacing the file as a whole.
    void SaveUserDictionary();

private:
    std::string FindDictionaryFile(const std::string& Name, const std::string& Ext) const;
    std::string UserDictionaryFile() const;
    std::string FormerUserDictionaryFile() const;
    void ReadUserWords(const std::string& FileName);
    // Between diagram bytes and the dictionary's own encoding.
    std::string ToDictionary(const std::string& Word) const;
    std::string FromDictionary(const std::string& Word) const;

    std::unique_ptr<Hunspell> FHunspell;
    std::string FDictionary;
    std::string FEncoding;
    std::set<std::string> FSkipList;   // lower case
    std::vector<std::string> FUserWords;
    bool FModified = false;
};

}  // namespace vellumix
