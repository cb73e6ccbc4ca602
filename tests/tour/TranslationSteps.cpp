// The program in German: the main window, its File menu and the options dialog as a
// German user sees them, and the language selection dialog.
#include "editor/EditorDialogs.h"
#include "editor/MainForm.h"
#include "editor/VellumixSetup.h"
#include "objects/ObjectClassRegistration.h"
#include "services/ProgramSetup.h"
#include "services/ProgramSetupRegistry.h"
#include "tour/Tour.h"
#include "translation/LanguageSelector.h"
#include "translation/TranslationTools.h"

namespace vellumix::tour {

namespace {

// German from the module the build compiled beside the program; it stays in force for
// the rest of the tour, so these views come last.
void UseGerman() {
    if (CurrentLanguage() == "0407_Deutsch") return;
    if (!ProgramSetup()) SetProgramSetup(std::make_unique<TProgramSetupRegistry>("Software\\Quorvane\\Vellumix", false));
    ProgramSetup()->WriteBool("ShowPleaseSupport", false);
    ProgramSetup()->WriteString("Language", "0407_Deutsch");
    SetProgramPath(VELLUMIX_PROGRAM_DIR "/vellumix");
    LoadLanguage();
}

TEditorDialogs& Desktop() {
    static TQtEditorDialogs dialogs;
    return dialogs;
}

std::unique_ptr<TMainForm> GermanMainWindow() {
    UseGerman();
    RegisterAllObjectClasses();
    auto form = std::make_unique<TMainForm>(Desktop(), std::vector<std::string>{});
    form->resize(1024, 700);
    return form;
}

}  // namespace

void AddTranslationSteps(TTour& Tour) {
    Tour.Add("language-selector", [] {
        UseGerman();
        return std::make_unique<TLanguageSelectorForm>();
    });
    Tour.Add("german-main-window", [] { return GermanMainWindow(); });
    Tour.Add("german-file-menu", [] { return DroppedMenu(GermanMainWindow(), "FileMenuAction"); });
    Tour.Add("german-options-dialog", [] {
        UseGerman();
        return std::make_unique<TVellumixSetupForm>(TVellumixSetup{}, nullptr);
    });
}

}  // namespace vellumix::tour
