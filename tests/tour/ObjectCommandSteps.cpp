// The Object menu's commands at work (shapes aligned, a connector turned), the palette's
// popup menu and the font dialog of "Default font...".
#include <QAction>
#include <QApplication>
#include <QMenu>

#include "editor/FontDialog.h"
#include "editor/MainForm.h"
#include "objects/LineObject.h"
#include "objects/ShapeObject.h"
#include "objects/TextObject.h"
#include "tour/Tour.h"

namespace vellumix::tour {

namespace {

constexpr int32_t Mm = UnitsPerMillimetre;

void Run(TMainForm& Form, const char* ActionName) {
    Form.Action(ActionName)->trigger();
    QApplication::processEvents();
}

// Three boxes of different widths, first scattered, then aligned on their left edges; a
// line beside them turned by a quarter, standing upright afterwards.
std::unique_ptr<QWidget> AlignedAndRotated() {
    std::unique_ptr<TMainForm> form = ShownMainWindow();
    TDiagramLayer& layer = form->GetActiveLayer();
    const struct {
        TRect Millimetres;
        const char* Text;
    } boxes[] = {{{40, 20, 100, 35}, "Left aligned"}, {{20, 45, 60, 60}, "Short"}, {{55, 70, 125, 85}, "The longest box"}};
    std::vector<TBaseObject*> added;
    for (const auto& box : boxes) {
        auto shape = TRectangleObject::CreateDefault(&form->NewObjectDefaults);
        shape->Bounds = TRect{box.Millimetres.Left * Mm, box.Millimetres.Top * Mm, box.Millimetres.Right * Mm,
                              box.Millimetres.Bottom * Mm};
        static_cast<TTextObject&>(*shape).SetText(box.Text);
        added.push_back(layer.Items(layer.Add(std::move(shape))));
    }
    for (TBaseObject* object : added) object->Selected = true;
    form->SetActiveObject(added.back());
    QApplication::processEvents();
    Run(*form, "AlignLeftAction");

    layer.DeselectAll();
    auto arrow = TArrowObject::CreateDefault(&form->NewObjectDefaults);
    arrow->Bounds = TRect{140 * Mm, 50 * Mm, 190 * Mm, 50 * Mm};
    TBaseObject* line = layer.Items(layer.Add(std::move(arrow)));
    form->SetActiveObject(line);
    QApplication::processEvents();
    Run(*form, "Rotate90Action");
    // As the window's own commands leave it, the tree lists what was added by hand.
    form->RefreshObjectTree();
    return form;
}

// The palette's menu as a right click over a template opens it.
std::unique_ptr<QWidget> PalettePopupMenu() {
    std::unique_ptr<TMainForm> form = ShownMainWindow();
    form->PaletteObject = form->Palette[0];
    form->UpdateActions();
    auto menu = std::make_unique<QMenu>();
    menu->addActions(form->TemplatePopupMenu->actions());
    menu->setDefaultAction(form->TemplatePopupMenu->defaultAction());
    form.release()->setParent(menu.get(), Qt::Window);
    return menu;
}

}  // namespace

void AddObjectCommandSteps(TTour& Tour) {
    Tour.Add("objects-aligned-and-rotated", [] { return AlignedAndRotated(); });
    Tour.Add("palette-popup-menu", [] { return PalettePopupMenu(); });
    Tour.Add("default-font-dialog", [] {
        TFont font;
        font.Name = "Arial";
        font.SetSize(10);
        return std::make_unique<TFontDialog>(font, 5, 255, nullptr);
    });
}

}  // namespace vellumix::tour
