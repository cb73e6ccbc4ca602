// The program's own files are found beside its executable in a build folder, and in the
// install's data and library folders when it runs installed.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "services/ProgramFiles.h"

namespace vellumix {
namespace {

TEST(ProgramFiles, BesideTheExecutableInABuildAndInTheInstallsFoldersWhenInstalled) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const std::string build = root.filePath("build/src/app/").toStdString();
    const std::string installedProgram = root.filePath("prefix/bin/").toStdString();
    for (const std::string& folder : {build, installedProgram}) ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    const QString data = QDir::cleanPath(QString::fromStdString(installedProgram + InstalledDataFolder));
    const QString libraries = QDir::cleanPath(QString::fromStdString(installedProgram + InstalledLibraryFolder));
    ASSERT_TRUE(QDir().mkpath(data));
    ASSERT_TRUE(QDir().mkpath(libraries));

    EXPECT_EQ(ProgramDataFolder(build), build);
    EXPECT_EQ(ProgramLibraryFolder(build), build);
    EXPECT_EQ(ProgramDataFolder(installedProgram), data.toStdString() + "/");
    EXPECT_EQ(ProgramLibraryFolder(installedProgram), libraries.toStdString() + "/");
    // Both live under the prefix, apart from the executable.
    EXPECT_TRUE(data.startsWith(root.filePath("prefix/share/")));
    EXPECT_TRUE(libraries.startsWith(root.filePath("prefix/lib")));
}

}  // namespace
}  // namespace vellumix
