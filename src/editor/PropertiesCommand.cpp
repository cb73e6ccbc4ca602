// The Properties commands: the dialog on the selection of the active layer, on a group
// member chosen in the object tree, or on a template of the palette.
#include <QAction>
#include <QMenu>
#include <QTreeWidget>
#include <vector>

#include "editor/MainForm.h"
#include "editor/PropertyEditor.h"
#include "objects/GroupObject.h"
#include "platform/TextEncoding.h"
#include "services/ResourceStrings.h"

namespace vellumix {

namespace {

TPropertyEditorEnvironment EnvironmentOf(const TMainForm& Form, TEditorDialogs& Dialogs) {
    return TPropertyEditorEnvironment{Dialogs, Form.Setup.DisplayUnits, Form.RastermindPath, Form.PicturePath};
}

// The objects from a top-level object of List down to the one shown by Node, each group
// followed by its member on the way; empty when no object of List shows Node.
bool FindNodePath(const TBaseObjectList& List, const void* Node, std::vector<TBaseObject*>& Path) {
    for (TBaseObject* object : List) {
        Path.push_back(object);
        if (object->TreeNode == Node) return true;
        if (const auto* group = dynamic_cast<const TGroupObject*>(object); group && FindNodePath(group->Children, Node, Path))
            return true;
        Path.pop_back();
    }
    return false;
}

}  // namespace

void TMainForm::PropertiesActionExecute() {
    TDiagramLayer& layer = GetActiveLayer();
    const TPropertyEditorEnvironment environment = EnvironmentOf(*this, Dialogs);
    const int32_t selected = layer.SelectedCount();
    bool changed = false;
    if (selected >= 2) {
        changed = EditSelectionProperties(layer, environment, this);
    } else if (TBaseObject* object = selected == 1 ? (ActiveObject ? ActiveObject : layer.LastSelected()) : nullptr) {
        changed = EditObjectProperties(*object, environment, this);
    } else {
        std::vector<TBaseObject*> path;
        if (!TreeView->currentItem() || !FindNodePath(layer, TreeView->currentItem(), path)) return;
        changed = EditObjectProperties(*path.back(), environment, this);
        // The groups around a changed member take its new extent, the innermost first.
        if (changed)
            for (auto group = path.rbegin() + 1; group != path.rend(); ++group)
                static_cast<TGroupObject*>(*group)->UpdateGroupBounds();
    }
    if (changed) RecordChange(LoadResString(SUndoEditProperties), true);
    UpdateStyleButtons();
}

void TMainForm::TemplatePropertiesActionExecute() {
    if (!PaletteObject) return;
    const bool changed = EditObjectProperties(*PaletteObject, EnvironmentOf(*this, Dialogs), this);
    Palette.Relayout();
    if (changed) InvalidatePalette();
}

void TMainForm::TemplatePopupMenuPopup() {
    // The default entry names the template it is about.
    QAction* action = Action("TemplatePropertiesAction");
    action->setEnabled(PaletteObject != nullptr);
    TemplatePopupMenu->setDefaultAction(action);
    action->setText(PaletteObject ? DecodeWindows1252(PaletteObject->Name).replace("&", "&&")
                                  : action->property("Hint").toString());
}

}  // namespace vellumix
