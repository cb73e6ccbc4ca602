// The Object and Diagram menus' commands on the active layer: stacking order, grouping,
// conversion to a polygon or a metafile picture, gluing connectors to the link points
// they touch, and one colour for a whole layer.
#include <memory>
#include <vector>

#include "core/MemStream.h"
#include "editor/EditorDialogs.h"
#include "editor/MainForm.h"
#include "editor/MenuAccelerators.h"
#include "editor/SelectionPicture.h"
#include "model/Document.h"
#include "objects/GroupObject.h"
#include "objects/LineObject.h"
#include "objects/MetafileObject.h"
#include "platform/MetafileRecorder.h"
#include "platform/TextEncoding.h"
#include "services/WaitCursor.h"

namespace vellumix {

namespace {

// Pictures made by Convert to metafile are recorded at this resolution.
constexpr double MetafilePixelsPerInch = 1200;
// One pixel at that resolution, in diagram units: the margin the picture keeps around the
// objects it was made of.
constexpr int32_t MetafileMargin = 53;

}  // namespace

void TMainForm::BringToFrontActionExecute() {
    GetActiveLayer().BringToFront();
    RecordChange(EncodeWindows1252(ActionTitle(*Action("BringToFrontAction"))), true);
}

void TMainForm::SendToBackActionExecute() {
    GetActiveLayer().SendToBack();
    RecordChange(EncodeWindows1252(ActionTitle(*Action("SendToBackAction"))), true);
}

void TMainForm::GroupActionExecute() {
    TDiagramLayer& layer = GetActiveLayer();
    if (layer.SelectedCount() < 2) return;
    std::unique_ptr<TGroupObject> group = TGroupObject::CreateGroup(layer);
    // The active object is among those deleted next, so the group takes over first.
    SetActiveObject(group.get());
    layer.DeleteSelected();
    layer.Add(group.release());
    RecordChange(EncodeWindows1252(ActionTitle(*Action("GroupAction"))), true);
}

void TMainForm::UngroupActionExecute() {
    TDiagramLayer& layer = GetActiveLayer();
    SetActiveObject(nullptr);
    // Members come in at the end of the layer; only the groups present at the start are
    // taken apart, so groups among the members stay groups.
    std::vector<int32_t> groups;
    const int32_t count = layer.Count();
    for (int32_t i = 0; i < count; ++i)
        if (auto* group = dynamic_cast<TGroupObject*>(layer[i]); group && group->Selected) {
            group->Ungroup(layer);
            groups.push_back(i);
        }
    for (auto index = groups.rbegin(); index != groups.rend(); ++index) layer.Delete(*index);
    layer.StoreAllLinkIndices();
    SetActiveObject(layer.Count() > 0 ? layer[layer.Count() - 1] : nullptr);
    RecordChange(EncodeWindows1252(ActionTitle(*Action("UngroupAction"))), true);
}

void TMainForm::MakePolygonActionExecute() {
    TDiagramLayer& layer = GetActiveLayer();
    SetActiveObject(nullptr);
    bool first = true;
    try {
        for (int32_t i = 0; i < layer.Count(); ++i) {
            auto* group = dynamic_cast<TGroupObject*>(layer[i]);
            if (!group || !group->Selected) continue;
            std::unique_ptr<TPolygonObject> polygon = group->ConvertToPolygon();
            TPolygonObject* made = polygon.get();
            layer.Delete(i);
            layer.Insert(i, polygon.release());
            made->Selected = true;
            if (first) SetActiveObject(made);
            first = false;
        }
    } catch (...) {
        // The groups converted so far stay converted, without an undo step of their own;
        // the view must still show what the layer now holds.
        layer.StoreAllLinkIndices();
        InvalidateCanvas();
        RefreshObjectTree();
        throw;
    }
    layer.StoreAllLinkIndices();
    RecordChange(EncodeWindows1252(ActionTitle(*Action("MakePolygonAction"))), true);
}

void TMainForm::MakeMetafileActionExecute() {
    TDiagramLayer& layer = GetActiveLayer();
    const int32_t selected = layer.SelectedCount();
    if (selected == 0) return;
    TBaseObject* only = selected == 1 ? layer.LastSelected() : nullptr;
    if (dynamic_cast<TMetafileObject*>(only)) return;
    const std::string name = only ? only->Name : std::string();

    SetActiveObject(nullptr);
    // A copy of the selection, glued among itself as it is here, is what gets drawn.
    TSelectionPicture copy;
    {
        TMemStream record;
        layer.SaveSelection(record);
        record.Seek(0);
        copy.Layer.LoadAndSelect(record);
    }
    copy.Place(MetafilePixelsPerInch / UnitsPerInch, CanvasContext.Font);
    copy.Context.PageIndex = CanvasContext.PageIndex;
    copy.Context.Container = &Document;
    TMetafileCanvas canvas(copy.Width, copy.Height);
    copy.Draw(canvas);
    const TRect extent = copy.Extent;

    layer.DeleteSelected();
    auto picture = std::make_unique<TMetafileObject>(canvas.EndRecording());
    TMetafileObject* made = picture.get();
    if (only) made->Name = name;
    made->Bounds = TRect{ClampToInt32(int64_t(extent.Left) - MetafileMargin),
                         ClampToInt32(int64_t(extent.Top) - MetafileMargin),
                         ClampToInt32(int64_t(extent.Right) + MetafileMargin),
                         ClampToInt32(int64_t(extent.Bottom) + MetafileMargin)};
    layer.Add(picture.release());
    SetActiveObject(made);
    RecordChange(EncodeWindows1252(ActionTitle(*Action("MakeMetafileAction"))), true);
}

void TMainForm::ConnectLinksActionExecute() {
    TWaitCursor wait;
    TDiagramLayer& layer = GetActiveLayer();
    for (TBaseObject* target : layer) {
        for (int32_t point = 0; point < int32_t(target->LinkPoints.size()); ++point) {
            const TPoint at = target->LinkPointPosition(point);
            for (TBaseObject* object : layer) {
                auto* connector = dynamic_cast<TBaseConnectorObject*>(object);
                if (!connector || object == target) continue;
                if (!connector->Start.Object && connector->EndPoint(StartEnd) == at)
                    connector->LinkTo(StartEnd, target, point);
                else if (!connector->End.Object && connector->EndPoint(FinishEnd) == at)
                    connector->LinkTo(FinishEnd, target, point);
            }
        }
    }
    layer.StoreAllLinkIndices();
    RecordChange(EncodeWindows1252(ActionTitle(*Action("ConnectLinksAction"))), false);
}

void TMainForm::SetLayerColorActionExecute() {
    uint32_t color = clBlack;
    if (!Dialogs.ChooseColor(color)) return;
    TDiagramLayer& layer = GetActiveLayer();
    layer.SelectAll();
    for (const uint8_t number : {piLineColor, piFillColor, piTextColor})
        layer.SetSelectionProperty(number, color, true);
    RecordChange(EncodeWindows1252(ActionTitle(*Action("SetLayerColorAction"))), false);
}

}  // namespace vellumix
