#pragma once
// A fresh folder for one test's settings files.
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

}  // namespace vellumix::testing
