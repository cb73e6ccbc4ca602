// The editor's main window with a small diagram, its menus and its dialogs.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>

#include "editor/About.h"
#include "editor/EditorDialogs.h"
#include "editor/MainForm.h"
#include "editor/PleaseSupport.h"
#include "editor/VellumixSetup.h"
#include "objects/LineObject.h"
#include "objects/ObjectClassRegistration.h"
#include "objects/TextObject.h"
#include "objects/ShapeObject.h"
#include "services/ProgramSetup.h"
#include "services/ProgramSetupRegistry.h"
#include "tour/Tour.h"

namespace vellumix::tour {

namespace {

constexpr int32_t Mm = UnitsPerMillimetre;

// The tour runs no dialog of its own and starts nothing.
TEditorDialogs& Desktop() {
    // Static because the windows and dialogs take it by reference and may live on after the step
    // that made them.
    static TRefusingEditorDialogs desktop;
    return desktop;
}

// Adds a shape to the layer, with its bounds given in millimetres and scaled to model units; {30,
// 20, 90, 40} makes a box 60 mm wide and 20 mm high. The layer takes over the shape, so the
// pointer returned is only borrowed.
TBaseObject* AddShape(TDiagramLayer& Layer, std::unique_ptr<TBaseObject> Shape, const TRect& Millimetres,
                      const std::string& Text, TColor Fill) {
    Shape->Bounds = TRect{Millimetres.Left * Mm, Millimetres.Top * Mm, Millimetres.Right * Mm, Millimetres.Bottom * Mm};
    // The cast is unchecked: callers may pass only shapes derived from TTextObject.
    static_cast<TTextObject&>(*Shape).Text = Text;
    Shape->SetProperty(piFillColor, Fill);
    // Add returns the index of the new object, which is looked up again because the unique_ptr has
    // been moved away.
    return Layer.Items(Layer.Add(std::move(Shape)));
}

// The connector joins the layer first and is linked there, next to the two shapes it refers to.
// Both shapes must already be in place.
void Connect(TDiagramLayer& Layer, TBaseObject* From, int32_t FromPoint, TBaseObject* To, int32_t ToPoint) {
    auto* connector =
        static_cast<TBaseConnectorObject*>(Layer.Items(Layer.Add(TConnectorObject::CreateDefault(nullptr))));
    connector->LinkTo(StartEnd, From, FromPoint);
    connector->LinkTo(FinishEnd, To, ToPoint);
}

// A short process on an A4 page, as a first-time user might draw it.
std::string SampleDiagram() {
    // Static so that the folder, and the file in it, last as long as the program; a later call
    // writes the same path again.
    static QTemporaryDir folder;
    const std::string path = folder.filePath("Order process.vlm").toStdString();
    TDiagramContainer document;
    document.NewDocument();
    document.FontName = "Arial";
    document.FontSize = 12;
    document[0]->Title = "Order process";
    TDiagramLayer& layer = *document[0]->Items(0);
    // The order of adding fixes the indexes: this shape is 0 and "Check stock" is 1, which the
    // main-window step counts on when it selects an item.
    TBaseObject* start = AddShape(layer, TEllipseObject::CreateDefault(nullptr), {30, 20, 90, 40}, "Order received",
                                  RGB(0xDD, 0xEE, 0xFF));
    TBaseObject* check = AddShape(layer, TRectangleObject::CreateDefault(nullptr), {30, 60, 90, 80}, "Check stock",
                                  RGB(0xFF, 0xF4, 0xCC));
    TBaseObject* ship = AddShape(layer, TRectangleObject::CreateDefault(nullptr), {30, 100, 90, 120}, "Ship goods",
                                 RGB(0xE0, 0xF5, 0xE0));
    TBaseObject* order = AddShape(layer, TRectangleObject::CreateDefault(nullptr), {120, 60, 180, 80},
                                  "Order from supplier", RGB(0xFF, 0xE0, 0xE0));
    // Link points of shapes: 0 centre, 1 left, 2 right, 3 top, 4 bottom.
    Connect(layer, start, 4, check, 3);
    Connect(layer, check, 4, ship, 3);
    // Both boxes span 60 to 80 mm vertically, so this connector runs level from (90, 70) to (120,
    // 70).
    Connect(layer, check, 2, order, 1);
    document.SaveToFile(path);
    return path;
}

// The program's store on a key of the tour's own, with the start-up message switched off.
void PrepareSettings() {
    // The steps share one store. A second call must leave it alone, or it would replace the store
    // that open windows may be using.
    if (ProgramSetup()) return;
    SetProgramSetup(std::make_unique<TProgramSetupRegistry>("Software\\Quorvane\\Vellumix", false));
    ProgramSetup()->WriteBool("ShowPleaseSupport", false);
}

std::unique_ptr<TMainForm> MainWindow() {
    // Classes and settings come first, because the next statement builds the sample document,
    // saves it and hands its path to the new window.
    RegisterAllObjectClasses();
    PrepareSettings();
    auto form = std::make_unique<TMainForm>(Desktop(), std::vector<std::string>{SampleDiagram()});
    form->resize(1024, 700);
    return form;
}

}  // namespace

void AddEditorSteps(TTour& Tour) {
    Tour.Add("main-window", [] {
        // The page with a 5 mm grid and the "Check stock" box selected, as while editing.
        PrepareSettings();
        // The grid is set before the window is made, so the window finds it from the start. The
        // spacing is stored in model units, hence the factor Mm.
        ProgramSetup()->WriteBool("ShowGrid", true);
        ProgramSetup()->WriteInteger("GridX", 5 * Mm);
        ProgramSetup()->WriteInteger("GridY", 5 * Mm);
        std::unique_ptr<TMainForm> form = MainWindow();
        form->show();
        QApplication::processEvents();
        (*form->Document[0])[0]->Items(1)->Selected = true;
        // The selection was set directly on the object, not through the window, so the canvas has
        // to be told to repaint.
        form->InvalidateCanvas();
        // Later steps use the same store and would otherwise show the grid as well. The spacing
        // stays behind.
        ProgramSetup()->WriteBool("ShowGrid", false);
        return form;
    });
    Tour.Add("main-window-file-menu", [] { return DroppedMenu(MainWindow(), "FileMenuAction"); });
    Tour.Add("options-dialog", [] {
        PrepareSettings();
        // The dialog gets a default-made setup, so its picture does not depend on values that
        // other steps stored.
        return std::make_unique<TVellumixSetupForm>(TVellumixSetup{}, nullptr);
    });
    Tour.Add("about-box", [] {
        return std::make_unique<TAboutBox>(
            "Vellumix",
            "I would like to thank The Qt Company, the Independent JPEG Group, Jean-loup Gailly and Mark Adler and "
            "others for making their software libraries available.",
            nullptr);
    });
    // Made directly, so the ShowPleaseSupport switch in the settings does not keep it from
    // appearing.
    Tour.Add("support-dialog",
             [] { return std::make_unique<TPleaseSupportForm>("Vellumix", "", true, Desktop(), nullptr); });
}

}  // namespace vellumix::tour
