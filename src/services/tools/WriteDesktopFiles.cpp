// Writes the desktop files the install puts under share/ for every user: the icons, the
// menu entry, the thumbnailer and the MIME packages, each starting the program by its name
// on the PATH. Usage: vellumix_desktop_files FOLDER
#include <QGuiApplication>
#include <cstdio>

#include "core/Exceptions.h"
#include "services/DesktopIntegration.h"

int main(int argc, char** argv) {
    // Icons are painted, which needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "Usage: vellumix_desktop_files FOLDER\n");
        return 2;
    }
    try {
        vellumix::WriteDesktopFiles(arguments[1].toStdString(), "vellumix");
    } catch (const vellumix::Exception& error) {
        std::fprintf(stderr, "%s\n", error.Message().c_str());
        return 1;
    }
    return 0;
}
