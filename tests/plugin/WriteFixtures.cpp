// Writes the files the plug-in host test opens: a sample diagram and a text file.
#include <QGuiApplication>
#include <cstdio>
#include <fstream>
#include <string>

#include "app/SampleDiagrams.h"
#include "objects/ObjectClassRegistration.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage: WriteFixtures FOLDER\n");
        return 2;
    }
    // The offscreen platform lets this run without a display. The arguments are arrays because Qt
    // takes them as non-const char pointers.
    char platformOption[] = "-platform", platform[] = "offscreen";
    char* qtArguments[] = {argv[0], platformOption, platform, nullptr};
    // The count leaves out the closing null pointer. QGuiApplication keeps a reference to it, so
    // it must live as long as the application.
    int qtCount = 3;
    QGuiApplication application(qtCount, qtArguments);
    vellumix::RegisterAllObjectClasses();
    const std::string folder = argv[1];
    try {
        vellumix::test::WriteSampleDiagram(folder + "/sample.vlm");
        std::ofstream(folder + "/notes.txt") << "Not a diagram.\n";
    } catch (const vellumix::Exception& error) {
        std::fprintf(stderr, "%s\n", error.Message().c_str());
        return 1;
    }
    return 0;
}
