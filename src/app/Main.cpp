// The vellumix executable: the editor window, or one of the headless modes, which work
// without a display.
#include <QApplication>
#include <QGuiApplication>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/DumpMode.h"
#include "app/EvalMode.h"
#include "app/ExportMode.h"
#include "app/ResaveMode.h"
#include "app/ThumbnailMode.h"
#include "editor/EditorDialogs.h"
#include "editor/MainForm.h"
#include "expression/widgets/PlotFunction.h"
#include "imaging/ICOLoader.h"
#include "imaging/PNGGraphic.h"
#include "objects/ObjectClassRegistration.h"
#include "services/Application.h"
#include "services/DesktopIntegration.h"
#include "services/DialogTypes.h"
#include "services/ErrorReporter.h"
#include "services/IconSelectionDialog.h"
#include "services/ProgramSetupRegistry.h"
#include "translation/TranslationTools.h"
#include "translation/VersionInfo.h"

using namespace vellumix;

namespace {

const char* const SNoDisplay =
    "The editor needs a display (DISPLAY or WAYLAND_DISPLAY is not set); use --export, --dump, --resave, --convert, "
    "--eval, --thumbnail or --install-desktop (see --help) without one.";
const char* const ProgramKey = "Software\\Quorvane\\Vellumix";

// Carries out a headless mode; failures leave as exceptions, which main turns into messages and
// exit code 1. It relies on main having created the application object, which applicationFilePath
// needs.
void Run(const TCommandLine& Line) {
    switch (Line.Mode) {
        case TCommandMode::Export: ExportFile(Line.Input, Line.Page, Line.Dpi, Line.Output); break;
        case TCommandMode::Dump: DumpFile(std::cout, Line.Input); break;
        case TCommandMode::Resave: ResaveFile(Line.Input, Line.Output); break;
        case TCommandMode::Convert: ConvertPicture(Line.Input, Line.Output); break;
        case TCommandMode::Thumbnail: WriteThumbnail(Line.Input, Line.Size, Line.Output); break;
        case TCommandMode::InstallDesktop:
            for (const std::string& file : InstallDesktopIntegration(QCoreApplication::applicationFilePath().toStdString()))
                std::cout << file << '\n';
            break;
        // main answers these modes before it calls Run. They are listed instead of a default, so
        // that a compiler can warn when a new mode has no case here.
        case TCommandMode::Editor:
        case TCommandMode::Eval:
        case TCommandMode::Help:
        case TCommandMode::Version: break;
    }
}

// Qt's notes about the session (no runtime folder, no screen) are no concern of a
// command-line run; its errors still reach standard error.
void QuietMessages(QtMsgType Type, const QMessageLogContext&, const QString& Message) {
    if (Type == QtCriticalMsg || Type == QtFatalMsg) std::cerr << Message.toStdString() << '\n';
}

bool DisplayAvailable() {
    // QT_QPA_PLATFORM counts as well, since it can choose a Qt platform that needs no display
    // server. A variable that is set but empty counts as missing.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

int RunEditor(int argc, char** argv, const std::vector<std::string>& Files) {
    // Tested before the application object exists: Qt ends the process itself when it cannot open
    // a display, and this message would never be seen.
    if (!DisplayAvailable()) {
        std::cerr << SNoDisplay << '\n';
        return 1;
    }
    TApplication application(argc, argv);
    SetApplicationTitle("Vellumix");
    QApplication::setApplicationDisplayName("Vellumix");
    QApplication::setApplicationName("Vellumix");
    SetProgramSetup(std::make_unique<TProgramSetupRegistry>(ProgramKey, false));
    InstallErrorReporter();
    LoadLanguage();
    RegisterAllObjectClasses();
    RegisterPNGGraphics();
    RegisterPlotFunction();
    ICOLoader().Selector = &IconSelectionDialog();
    int result = 0;
    {
        // The inner scope destroys the window first and then the dialogs it was given, both while
        // the program setup and the application object still exist.
        TQtEditorDialogs dialogs;
        TMainForm window(dialogs, Files);
        window.show();
        result = application.exec();
    }
    // Released only after the window is gone, and before the application object is destroyed on
    // return.
    SetProgramSetup(nullptr);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    TCommandLine line;
    try {
        // The program's own name in argv[0] is skipped; the parser sees only the arguments after
        // it.
        line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const Exception& error) {
        std::cerr << error.Message() << '\n' << UsageText;
        return 1;
    }
    // Help and version are answered before any Qt application object is made, so they work without
    // a display.
    if (line.Mode == TCommandMode::Help) {
        std::cout << UsageText;
        return 0;
    }
    if (line.Mode == TCommandMode::Version) {
        std::cout << "Vellumix " << BuiltVersionNumber() << '\n';
        return 0;
    }
    // The calculator needs neither fonts nor painting.
    if (line.Mode == TCommandMode::Eval) return EvaluateExpressions(line.Expressions, std::cout, std::cerr);
    // Branches off before the offscreen platform is chosen below; the editor makes its own
    // application object from the real arguments. Only one such object may exist at a time.
    if (line.Mode == TCommandMode::Editor) return RunEditor(argc, argv, line.Files);
    // Fonts and painting need a GUI application; the headless modes never need a screen.
    std::string program = argc > 0 ? argv[0] : "vellumix";
    // Qt keeps references to the argument count and array, so these strings, the array and qtCount
    // must outlive the application object. The user's arguments are not passed on, and the
    // explicit -platform option takes precedence over QT_QPA_PLATFORM.
    std::string platformOption = "-platform", platform = "offscreen";
    char* qtArguments[] = {program.data(), platformOption.data(), platform.data(), nullptr};
    // Counts the three strings but not the closing null pointer, as argc does.
    int qtCount = 3;
    // Installed before the application object, whose constructor can already print messages.
    qInstallMessageHandler(QuietMessages);
    QGuiApplication application(qtCount, qtArguments);
    RegisterAllObjectClasses();
    RegisterPNGGraphics();
    try {
        // Handlers are tried from top to bottom, so the more specific ones must stay above the
        // general ones to keep their own wording.
        Run(line);
    } catch (const EInternalError& error) {
        // A bug, not a damaged file: say so, so that it is reported rather than worked around.
        std::cerr << "Internal error: " << error.Message() << '\n';
        return 1;
    } catch (const Exception& error) {
        // As command-line tools name the file they failed on.
        const std::string& file = error.FileName();
        // The name is put in front only when the message lacks it, so that it is not printed
        // twice. An error without a file name prints its message alone.
        if (!file.empty() && error.Message().find(file) == std::string::npos) std::cerr << file << ": ";
        std::cerr << error.Message() << '\n';
        return 1;
    } catch (const std::exception& error) {
        // Errors of the standard library, such as a failed allocation, carry no file name to show.
        std::cerr << error.what() << '\n';
        return 1;
    }
    return 0;
}
