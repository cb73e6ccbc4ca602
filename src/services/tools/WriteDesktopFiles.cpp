// Writes the desktop files the install puts under share/ for every user: the icons, the
// menu entry, the thumbnailer and the MIME packages, each starting the program by its name
// on the PATH. Usage: vellumix_desktop_files FOLDER
#include <QGuiApplication>
#include <cstdio>

#include "core/Exceptions.h"
#include "services/DesktopIntegration.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage: vellumix_desktop_files FOLDER\n");
        return 2;
    }
    char platformOption[] = "-platform", platform[] = "offscreen";
    char* qtArguments[] = {argv[0], platformOption, platform, nullptr};
    int qtCount = 3;
    QGuiApplication application(qtCount, qtArguments);
    try {
        vellumix::WriteDesktopFiles(argv[1], "vellumix");
    } catch (const vellumix::Exception& error) {
        std::fprintf(stderr, "%s\n", error.Message().c_str());
        return 1;
    }
    return 0;
}
