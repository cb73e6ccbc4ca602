#include "services/ProgramFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace vellumix {

namespace {

// Relative paths from the install's executable folder; the install rules define them.
std::string InstalledOrBeside(const std::string& ExecutableFolder, const char* Relative) {
    const QString installed = QDir::cleanPath(QString::fromStdString(ExecutableFolder + Relative));
    return QFileInfo(installed).isDir() ? installed.toStdString() + "/" : ExecutableFolder;
}

}  // namespace

std::string ExecutableFolder() { return QCoreApplication::applicationDirPath().toStdString() + "/"; }

std::string ProgramDataFolder(const std::string& ExecutableFolder) {
    return InstalledOrBeside(ExecutableFolder, VELLUMIX_DATA_FROM_EXECUTABLE);
}

std::string ProgramLibraryFolder(const std::string& ExecutableFolder) {
    return InstalledOrBeside(ExecutableFolder, VELLUMIX_LIBRARIES_FROM_EXECUTABLE);
}

}  // namespace vellumix
