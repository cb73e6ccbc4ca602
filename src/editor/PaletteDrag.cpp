// Dragging a template from the palette onto the page: the press picks the template, a
// drag carries it, and the drawing area accepts it only from the palette.
#include <QDrag>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>

#include "core/Exceptions.h"
#include "editor/MainForm.h"
#include "editor/PanelFrame.h"
#include "services/ResourceStrings.h"

namespace vellumix {

namespace {

// What a palette drag carries; the object itself stays in PaletteObject.
const char* const PaletteMimeType = "application/x-vellumix-palette-object";

}  // namespace

void TMainForm::TemplateFrameMouseDown(Qt::MouseButton Button, QPoint Point) {
    PaletteObject = Palette.ObjectAt(Point.x(), Point.y(), PaletteContext);
    if (Button == Qt::RightButton) {
        TemplatePopupMenu->popup(TemplateFrame->mapToGlobal(Point));
        return;
    }
    if (!PaletteObject) return;
    StatusPanels[0]->setText(QString::fromLatin1(PaletteObject->Name.c_str()));
    PaletteDragStart = Point;
}

void TMainForm::TemplateScrollBoxMouseDown() { PaletteObject = nullptr; }

void TMainForm::StartPaletteDrag() {
    auto* drag = new QDrag(TemplateFrame);
    auto* data = new QMimeData;
    data->setData(PaletteMimeType, QByteArray::fromStdString(PaletteObject->Name));
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction);
}

bool TMainForm::CanvasFrameDragOver(const QObject* Source, const QMimeData& Data) const {
    return Source == TemplateFrame && Data.hasFormat(PaletteMimeType) && PaletteObject;
}

void TMainForm::CanvasFrameDragDrop(QPoint Point) {
    if (!PaletteObject) return;
    std::unique_ptr<TBaseObject> clone = PaletteObject->Clone();
    TBaseObject* object = clone.get();
    SetActiveObject(object);
    PaletteObject = nullptr;
    TDiagramLayer& layer = GetActiveLayer();
    layer.DeselectAll();
    layer.Add(std::move(clone));
    object->Selected = true;
    const TPoint p = DeviceToModel(Point);
    TPoint delta{0, 0};
    object->MoveHandle(p.X - object->Bounds.Left - object->Width() / 2, p.Y - object->Bounds.Top - object->Height() / 2,
                       delta, 0, TPoint{Setup.GridX, Setup.GridY}, hcBody);
    RecordChange(FormatMessage(LoadResString(SUndoAddObject).c_str(), object->Name.c_str()), true);
    activateWindow();
    setFocus();
}

}  // namespace vellumix
