// The editor's tests run a real QApplication on the offscreen platform, with the settings
// store and the user's data folder in a folder of their own that is removed at the end.
#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>

#include "imaging/PNGGraphic.h"
#include "objects/ObjectClassRegistration.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("VELLUMIX_DPI", "96", 1);
    QTemporaryDir settings;
    if (!settings.isValid()) return 1;
    setenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit().constData(), 1);
    setenv("XDG_DATA_HOME", (settings.path() + "/data").toLocal8Bit().constData(), 1);
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    vellumix::RegisterAllObjectClasses();
    vellumix::RegisterPNGGraphics();
    return RUN_ALL_TESTS();
}
