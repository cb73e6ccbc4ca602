// The numeric edit tests run inside a widget application on the offscreen platform, with
// a settings folder of their own so the user's settings are never touched.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    testing::InitGoogleTest(&argc, argv);
    QTemporaryDir settings(QDir::tempPath() + "/vellumix-numedit-XXXXXX");
    if (!settings.isValid()) return 2;
    setenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit().constData(), 1);
    setenv("XDG_CONFIG_DIRS", (settings.path() + "/machine").toLocal8Bit().constData(), 1);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
