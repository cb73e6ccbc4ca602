// The services tests run inside the program's own application class on the offscreen
// platform, with settings and data folders of their own so the user's files are never touched.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>

#include "services/Application.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    testing::InitGoogleTest(&argc, argv);
    QTemporaryDir settings(QDir::tempPath() + "/vellumix-services-XXXXXX");
    if (!settings.isValid()) return 2;
    setenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit().constData(), 1);
    setenv("XDG_CONFIG_DIRS", (settings.path() + "/machine").toLocal8Bit().constData(), 1);
    setenv("XDG_DATA_HOME", (settings.path() + "/data").toLocal8Bit().constData(), 1);
    vellumix::TApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
