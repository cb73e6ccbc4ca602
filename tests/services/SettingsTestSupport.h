#pragma once
// A fresh folder for one test's settings files, and one for the user's data files.
#include <QFile>
#include <QTemporaryDir>
#include <fstream>
#include <sstream>
#include <string>

namespace vellumix::testing {

class TSettingsFolder {
public:
    std::string Path() const { return Folder.path().toStdString(); }
    std::string File(const std::string& Name) const { return Path() + "/" + Name; }

    static std::string ReadText(const std::string& FileName) {
        std::ifstream in(FileName, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void WriteText(const std::string& FileName, const std::string& Text) {
        std::ofstream(FileName, std::ios::binary) << Text;
    }

private:
    QTemporaryDir Folder;
};

// XDG_DATA_HOME names a fresh folder while this lives.
class TDataHomeScope {
public:
    TDataHomeScope() : FOld(qgetenv("XDG_DATA_HOME")) { qputenv("XDG_DATA_HOME", QFile::encodeName(Folder.path())); }
    ~TDataHomeScope() { qputenv("XDG_DATA_HOME", FOld); }
    TDataHomeScope(const TDataHomeScope&) = delete;
    TDataHomeScope& operator=(const TDataHomeScope&) = delete;

    std::string Path() const { return Folder.path().toStdString(); }

private:
    QTemporaryDir Folder;
    QByteArray FOld;
};

}  // namespace vellumix::testing
