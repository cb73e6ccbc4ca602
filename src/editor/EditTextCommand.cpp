// The Edit text command: the text editor on the active object's text, applied to the
// selection of the active layer (or to the group member chosen in the tree).
#include <QTreeWidget>

#include "editor/EditorDialogs.h"
#include "editor/MainForm.h"
#include "editor/TextEditor.h"
#include "objects/GroupObject.h"
#include "objects/TextObject.h"
#include "services/ResourceStrings.h"

namespace vellumix {

namespace {

// The text object whose text stands for Object's, or none when it carries no text.
TTextObject* TextHolder(TBaseObject& Object) {
    if (auto* group = dynamic_cast<TGroupObject*>(&Object)) return group->TextCarrier();
    return dynamic_cast<TTextObject*>(&Object);
}

// A group's carrier takes the text as it is (the group keeps its name); a text object
// takes it through SetText, so that its automatic name follows.
void SetObjectText(TBaseObject& Object, const std::string& Text) {
    if (auto* group = dynamic_cast<TGroupObject*>(&Object)) {
        if (TTextObject* carrier = group->TextCarrier()) carrier->Text = Text;
    } else if (auto* text = dynamic_cast<TTextObject*>(&Object)) {
        text->SetText(Text);
    }
}

// The object of List, or of a group in it at any depth, that Node shows.
TBaseObject* ObjectOfNode(TBaseObjectList& List, const QTreeWidgetItem* Node) {
    for (TBaseObject* object : List) {
        if (object->TreeNode == Node) return object;
        if (auto* group = dynamic_cast<TGroupObject*>(object))
            if (TBaseObject* member = ObjectOfNode(group->Children, Node)) return member;
    }
    return nullptr;
}

}  // namespace

TBaseObject* TMainForm::TreeSelectedObject() {
    const QTreeWidgetItem* item = TreeView->currentItem();
    if (!item || ActivePage < 0 || ActivePage >= Document.Count()) return nullptr;
    // Looked up rather than read from the node, which may outlive its object.
    return ObjectOfNode(GetActiveLayer(), item);
}

bool TMainForm::CanEditText() {
    TBaseObject* target = ActiveObject ? ActiveObject : TreeSelectedObject();
    return target && TextHolder(*target);
}

void TMainForm::EditTextActionExecute() {
    TBaseObject* target = ActiveObject ? ActiveObject : TreeSelectedObject();
    if (!target) return;
    TTextObject* holder = TextHolder(*target);
    if (!holder) return;
    std::string text = holder->Text;
    if (!EditText(this, text, CanvasContext.Font, Dialogs)) return;
    TDiagramLayer& layer = GetActiveLayer();
    if (layer.IndexOf(target) < 0) {
        SetObjectText(*target, text);
    } else {
        for (TBaseObject* object : layer)
            if (object->Selected) SetObjectText(*object, text);
    }
    RecordChange(LoadResString(SUndoEditText), true);
    setFocus();
}

}  // namespace vellumix
