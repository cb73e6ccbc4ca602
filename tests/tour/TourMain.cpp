// screenshot_tour [FOLDER] [--only TEXT] [--german]: saves a picture of every view into
// FOLDER (the build's tour/ folder by default), or of the views whose names contain TEXT;
// with --german every view shows the German interface.
#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
#include <cstring>
#include <string>

#include "services/Application.h"
#include "tour/Tour.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Pictures are the same on every machine.
    setenv("VELLUMIX_DPI", "96", 0);
    std::string folder = VELLUMIX_TOUR_FOLDER;
    std::string filter;
    bool german = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc)
            filter = argv[++i];
        else if (std::strcmp(argv[i], "--german") == 0)
            german = true;
        else
            folder = argv[i];
    }
    // The user's own settings (which may switch the dialog styling off) stay out of it.
    QTemporaryDir settings(QDir::tempPath() + "/vellumix-tour-XXXXXX");
    setenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit().constData(), 1);
    setenv("XDG_CONFIG_DIRS", (settings.path() + "/machine").toLocal8Bit().constData(), 1);
    vellumix::TApplication app(argc, argv);
    if (german) vellumix::tour::UseGerman();
    vellumix::tour::TTour tour;
    vellumix::tour::AddServicesSteps(tour);
    vellumix::tour::AddNumericEditSteps(tour);
    vellumix::tour::AddEditorSteps(tour);
    vellumix::tour::AddOpenDialogSteps(tour);
    vellumix::tour::AddDesktopSteps(tour);
    vellumix::tour::AddTextEditorSteps(tour);
    vellumix::tour::AddEvaluatorSteps(tour);
    vellumix::tour::AddDrawingSteps(tour);
    vellumix::tour::AddPropertiesSteps(tour);
    vellumix::tour::AddClipboardSteps(tour);
    vellumix::tour::AddObjectCommandSteps(tour);
    vellumix::tour::AddPageSteps(tour);
    vellumix::tour::AddPrintingSteps(tour);
    vellumix::tour::AddTranslationSteps(tour);  // last: German stays in force
    return tour.Run(folder, filter) == 0 ? 0 : 1;
}
