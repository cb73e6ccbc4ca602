// The slide show (a page twice as wide as high on a 4:3 screen) and the editor's preview
// mode, which shows every layer of the page on white as it prints.
#include <QAction>
#include <QApplication>

#include "editor/MainForm.h"
#include "editor/SlideShowForm.h"
#include "model/PageRendering.h"
#include "objects/ObjectClassRegistration.h"
#include "objects/ShapeObject.h"
#include "tour/Tour.h"

namespace vellumix::tour {

namespace {

constexpr int32_t Mm = UnitsPerMillimetre;

void AddBox(TDiagramLayer& Layer, std::unique_ptr<TBaseObject> Shape, const TRect& Millimetres,
            const std::string& Text, TColor Fill) {
    Shape->Bounds = TRect{Millimetres.Left * Mm, Millimetres.Top * Mm, Millimetres.Right * Mm, Millimetres.Bottom * Mm};
    static_cast<TTextObject&>(*Shape).Text = Text;
    Shape->SetProperty(piFillColor, Fill);
    Layer.Add(std::move(Shape));
}

// A wide page with a title box in the stencil and shapes on two layers.
void FillWidePage(TDiagramContainer& Document) {
    Document.NewDocument();
    TDiagramPage& page = *Document[0];
    page.Width = 400 * Mm;
    page.Height = 200 * Mm;
    AddBox(*Document.StencilLayer, TRectangleObject::CreateDefault(nullptr), {10, 10, 390, 30}, "Quarterly review",
           RGB(0xDD, 0xEE, 0xFF));
    AddBox(*page[0], TEllipseObject::CreateDefault(nullptr), {40, 70, 160, 150}, "Plan", RGB(0xFF, 0xF4, 0xCC));
    page.Add(new TDiagramLayer);
    AddBox(*page[1], TRectangleObject::CreateDefault(nullptr), {240, 70, 360, 150}, "Result", RGB(0xE0, 0xF5, 0xE0));
}

// The document lives as long as the show that pages through it.
struct TWideDocument {
    TDiagramContainer Document;
    TWideDocument() { FillWidePage(Document); }
};

class TWideSlideShow : private TWideDocument, public TSlideShowForm {
public:
    TWideSlideShow() : TSlideShowForm(Document, DocumentFont(Document), 0) {}
};

std::unique_ptr<QWidget> PreviewMode() {
    std::unique_ptr<TMainForm> form = ShownMainWindow();
    FillWidePage(form->Document);
    form->SetActivePage(0);
    // Editing layer 1 would hide layer 2; the preview shows both.
    form->Action("PrintPreviewAction")->trigger();
    QApplication::processEvents();
    return form;
}

}  // namespace

void AddPrintingSteps(TTour& Tour) {
    Tour.Add("slide-show", [] {
        RegisterAllObjectClasses();
        return std::make_unique<TWideSlideShow>();
    });
    Tour.Add("preview-mode", [] { return PreviewMode(); });
}

}  // namespace vellumix::tour
