// The program in German: the main window, its File menu, the options dialog and the
// texts the program builds while it runs as a German user sees them, and the language
// selection dialog.
#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include "core/Exceptions.h"
#include "editor/About.h"
#include "editor/EditorDialogs.h"
#include "editor/MainForm.h"
#include "editor/VellumixSetup.h"
#include "expression/SymbolBinding.h"
#include "expression/SymbolTable.h"
#include "expression/widgets/ExpressionEvalForm.h"
#include "expression/widgets/ExpressionPlotForm.h"
#include "expression/widgets/FloatEdit.h"
#include "objects/ObjectClassRegistration.h"
#include "objects/ShapeObject.h"
#include "services/DialogTypes.h"
#include "services/FormatAssociateForm.h"
#include "services/ProgramSetup.h"
#include "services/ProgramSetupRegistry.h"
#include "services/ResourceStrings.h"
#include "tour/Tour.h"
#include "translation/LanguageSelector.h"
#include "translation/TranslationTools.h"

namespace vellumix::tour {

// German from the module the build compiled beside the program; it stays in force for
// the rest of the tour, so these views come last.
void UseGerman() {
    // The steps each ask for German themselves, so all calls after the first end here.
    if (CurrentLanguage() == "0407_Deutsch") return;
    if (!ProgramSetup()) SetProgramSetup(std::make_unique<TProgramSetupRegistry>("Software\\Quorvane\\Vellumix", false));
    ProgramSetup()->WriteBool("ShowPleaseSupport", false);
    // LoadLanguage takes no arguments: the language name and the program path have to be in place
    // before it is called.
    ProgramSetup()->WriteString("Language", "0407_Deutsch");
    SetProgramPath(VELLUMIX_PROGRAM_DIR "/vellumix");
    LoadLanguage();
}

namespace {

TEditorDialogs& Desktop() {
    // Made on first use and kept until the program ends, so it outlives every window given a
    // reference to it.
    static TQtEditorDialogs dialogs;
    return dialogs;
}

std::unique_ptr<TMainForm> GermanMainWindow() {
    // German has to be in force before the window is constructed, so that its texts are built in
    // that language. The window is returned unshown: TTour::Run, DroppedMenu or GermanObjectTree
    // shows it.
    UseGerman();
    RegisterAllObjectClasses();
    auto form = std::make_unique<TMainForm>(Desktop(), std::vector<std::string>{});
    form->resize(1024, 700);
    return form;
}

// The window with its object tree open beside two shapes, in German.
std::unique_ptr<QWidget> GermanObjectTree() {
    std::unique_ptr<TMainForm> form = GermanMainWindow();
    form->show();
    QApplication::processEvents();
    // The action is a switch, so it is triggered only when the tree is closed; triggering it with
    // the tree open would hide it.
    if (!form->Action("ShowTreeAction")->isChecked()) form->Action("ShowTreeAction")->trigger();
    // The tree lists the edited layer: a few objects under their default names.
    TDiagramLayer& layer = form->GetActiveLayer();
    // In millimetres, and matched to the objects below by index: a further object needs a further
    // rectangle, as the loop counts the objects.
    const TRect places[] = {{30, 20, 90, 40}, {30, 60, 90, 80}};
    std::unique_ptr<TBaseObject> objects[] = {TRectangleObject::CreateDefault(nullptr),
                                              TEllipseObject::CreateDefault(nullptr)};
    for (size_t i = 0; i < std::size(objects); ++i) {
        const TRect& mm = places[i];
        objects[i]->Bounds = {mm.Left * UnitsPerMillimetre, mm.Top * UnitsPerMillimetre,
                              mm.Right * UnitsPerMillimetre, mm.Bottom * UnitsPerMillimetre};
        // The move leaves this array entry null, so the bounds are set before it.
        layer.Add(std::move(objects[i]));
    }
    // The shapes went straight into the layer, past the window's commands, so the canvas and the
    // tree are both told to catch up. Expanding comes last because it acts on the rows the refresh
    // has made.
    form->InvalidateCanvas();
    form->RefreshObjectTree();
    form->TreeView->expandAll();
    return form;
}

std::unique_ptr<QWidget> GermanPlot() {
    UseGerman();
    // Both are static because the form is used after this function returns. The variable is bound
    // to the table and declared after it, so it is also destroyed first.
    static TSymbolTable table;
    static TSymbolBinding variable(table, "x", 0);
    auto form = std::make_unique<TExpressionPlotForm>("x^2", variable, table, nullptr);
    // Over the range from -2 to 2, x^2 falls from 4 to 0 and rises to 4 again, so the whole bowl
    // of the curve lies within the limits.
    form->MinEdit->SetValue(-2);
    form->MaxEdit->SetValue(2);
    return form;
}

}  // namespace

void AddTranslationSteps(TTour& Tour) {
    Tour.Add("language-selector", [] {
        // Each step switches the language itself, since a filter may leave out the ones before it.
        UseGerman();
        return std::make_unique<TLanguageSelectorForm>();
    });
    Tour.Add("german-main-window", [] { return GermanMainWindow(); });
    // The menu is looked up by its object name, which stays the same in every language, unlike its
    // caption.
    Tour.Add("german-file-menu", [] { return DroppedMenu(GermanMainWindow(), "FileMenuAction"); });
    Tour.Add("german-options-dialog", [] {
        UseGerman();
        return std::make_unique<TVellumixSetupForm>(TVellumixSetup{}, nullptr);
    });
    Tour.Add("german-object-tree", GermanObjectTree);
    Tour.Add("german-about-box", [] {
        UseGerman();
        // The format is loaded inside the step, after the switch, so it comes out in German; the
        // names put into it are not translated. The loaded string lasts until the end of the
        // statement, long enough for c_str.
        const std::string credits =
            FormatMessage(LoadResString(SCreditFormat).c_str(), "The Qt Company, the Independent JPEG Group");
        return std::make_unique<TAboutBox>("Vellumix", credits, nullptr);
    });
    Tour.Add("german-associate-formats-first-run", [] {
        UseGerman();
        SetApplicationTitle("Vellumix");
        // Only the captions come from the translated strings. The patterns between the bars are
        // fixed, so the filter means the same in every language.
        const std::string filter =
            LoadResString(SDiagramFiles) + " (*.vlm)|*.vlm|" + LoadResString(STemplateFiles) + " (*.vlt)|*.vlt|";
        return std::make_unique<TFormatAssociateForm>(filter, std::vector<int32_t>{0}, true, true);
    });
    Tour.Add("german-expression-evaluator", [] {
        UseGerman();
        // Static, so that the table is still there when the returned form is shown.
        static TSymbolTable table;
        auto form = std::make_unique<TExpressionEvalForm>(table, nullptr);
        form->ActionRunExecute(false);
        // The expression is entered before the second call, which is to work on it. log10(1000) is
        // 3, a result that is easy to check in the picture.
        form->ExpressionMemo->setPlainText("log10(1000)");
        form->ActionRunExecute(true);
        return form;
    });
    Tour.Add("german-plot", GermanPlot);
}

}  // namespace vellumix::tour
