// The Properties dialog on objects of each kind, both of its pages, and the link point
// editor.
#include <QTabWidget>
#include <memory>

#include "editor/EditorDialogs.h"
#include "editor/LinkEditor.h"
#include "editor/PropertyEditor.h"
#include "imaging/LinarBitmap.h"
#include "model/Document.h"
#include "objects/BitmapObject.h"
#include "objects/GroupObject.h"
#include "objects/LineObject.h"
#include "objects/ShapeObject.h"
#include "objects/TextObject.h"
#include "platform/Graphics.h"
#include "tour/Tour.h"

namespace vellumix::tour {

namespace {

// The dialog on Object, which lives as long as the dialog does.
std::unique_ptr<QWidget> PropertiesOf(std::shared_ptr<TBaseObject> Object, int Page) {
    // Shared by the dialogs of all these steps and static, so it outlives each of them.
    static TRefusingEditorDialogs dialogs;
    auto form =
        std::make_unique<TPropertyEditorForm>(*Object, TPropertyEditorEnvironment{dialogs, 0, "", ""}, nullptr);
    form->PageControl->setCurrentIndex(Page);
    // The slot does nothing; its capture is what counts. The connection holds a share of Object
    // until the QObject part of the form is torn down, which happens after the form's own
    // destructor. The form works on a plain reference, so without this the object could die as
    // soon as this function returns.
    QObject::connect(form.get(), &QObject::destroyed, [Object] {});
    return form;
}

std::shared_ptr<TBaseObject> Rectangle() {
    std::shared_ptr<TBaseObject> box = TRectangleObject::CreateDefault(nullptr);
    box->Bounds = TRect{25200, 50400, 126000, 100800};
    // The casts settle the type each property value is passed as: signed for the width, unsigned
    // for the colours.
    box->SetProperty(piLineWidth, int32_t(666));
    box->SetProperty(piFillColor, uint32_t(0x80FFFF));
    box->SetProperty(piTextColor, uint32_t(0x800000));
    return box;
}

}  // namespace

void AddPropertiesSteps(TTour& Tour) {
    Tour.Add("properties-rectangle", [] { return PropertiesOf(Rectangle(), 0); });
    Tour.Add("properties-rectangle-style", [] {
        std::shared_ptr<TBaseObject> box = Rectangle();
        // Set on top of what Rectangle has chosen, so that the style page shows a box whose line
        // has a width but no colour.
        box->SetProperty(piLineColor, uint32_t(clNone));
        return PropertiesOf(box, 1);
    });
    Tour.Add("properties-text", [] {
        // The doubled backslash puts a backslash and the letter n into the text, the program's own
        // code for a line break, not a newline character.
        auto text = std::make_shared<TTextObject>("A note\\nin two lines");
        text->Bounds = TRect{25200, 25200, 100800, 50400};
        text->TextMargin = 1778;
        return PropertiesOf(text, 0);
    });
    Tour.Add("properties-connector-style", [] {
        std::shared_ptr<TBaseObject> line = TConnectorObject::CreateDefault(nullptr);
        line->SetProperty(piLineEnd, int32_t(0x0331));
        line->SetProperty(piLineStyle, int32_t(0x41));
        return PropertiesOf(line, 1);
    });
    Tour.Add("properties-picture", [] {
        TLinearBitmap bitmap;
        bitmap.New(16, 16, lpfBGR24);
        bitmap.Clear(0x3080C0);
        auto picture = std::make_shared<TBitmapObject>(bitmap);
        // The bounds are set apart from the 16 x 16 pixels of the bitmap, so the object's size
        // does not follow from the pixel count.
        picture->Bounds = TRect{0, 0, 80000, 80000};
        return PropertiesOf(picture, 0);
    });
    Tour.Add("properties-group", [] {
        // The layer is only needed to build the group and goes when the lambda returns; the group
        // lives on through its shared pointer.
        TDiagramLayer layer;
        for (int32_t i = 0; i < 2; ++i) {
            std::unique_ptr<TBaseObject> box = TRectangleObject::CreateDefault(nullptr);
            // The first box runs from 0 to 50000 and the second from 60000 to 110000, which leaves
            // a gap of 10000 between them. Both are selected before CreateGroup is given the
            // layer.
            box->Bounds = TRect{i * 60000, 0, i * 60000 + 50000, 40000};
            box->Selected = true;
            layer.Add(std::move(box));
        }
        std::shared_ptr<TBaseObject> group = TGroupObject::CreateGroup(layer);
        group->Name = "Two boxes";
        return PropertiesOf(group, 0);
    });
    Tour.Add("link-point-editor", [] {
        // The coordinates run from 0 to 1: four points in the middle of the sides and one inside,
        // a quarter of the way in from two of them.
        auto form = std::make_unique<TLinkEditorForm>(
            TFloatPointArray{{0.5, 0}, {1, 0.5}, {0.5, 1}, {0, 0.5}, {0.25, 0.25}}, nullptr);
        return form;
    });
}

}  // namespace vellumix::tour
