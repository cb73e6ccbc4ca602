/*
 * Finds the program's folders from where its executable is, preferring an installed folder that
 * exists and otherwise falling back to the executable's own folder.
 */
#include "services/ProgramFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace vellumix {

// The install rules define them.
const char* const InstalledDataFolder = VELLUMIX_DATA_FROM_EXECUTABLE;
const char* const InstalledLibraryFolder = VELLUMIX_LIBRARIES_FROM_EXECUTABLE;

namespace {

// ExecutableFolder must end in '/', as Relative is appended directly. "/usr/bin/" with
// "../share/vellumix" becomes "/usr/share/vellumix"; cleanPath leaves no trailing slash, so one is
// added.
std::string InstalledOrBeside(const std::string& ExecutableFolder, const char* Relative) {
    const QString installed = QDir::cleanPath(QString::fromStdString(ExecutableFolder + Relative));
    return QFileInfo(installed).isDir() ? installed.toStdString() + "/" : ExecutableFolder;
}

}  // namespace

std::string ExecutableFolder() { return QCoreApplication::applicationDirPath().toStdString() + "/"; }

std::string ProgramDataFolder(const std::string& ExecutableFolder) {
    return InstalledOrBeside(ExecutableFolder, InstalledDataFolder);
}

std::string ProgramLibraryFolder(const std::string& ExecutableFolder) {
    return InstalledOrBeside(ExecutableFolder, InstalledLibraryFolder);
}

}  // namespace vellumix
