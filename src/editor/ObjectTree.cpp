// The object tree: the active layer's objects, the topmost first, with the members of
// groups below them. Each object remembers its node, so that choosing an object on the
// canvas finds its node without a search; nodes keep their object as data.
#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>

#include "editor/MainForm.h"
#include "objects/GroupObject.h"
#include "platform/TextEncoding.h"
#include "services/CallbackGuard.h"
#include "services/ErrorReporter.h"
#include "services/ResourceStrings.h"

namespace vellumix {

namespace {

// A group with more members shows as one node: its members would make the tree slow.
constexpr int32_t MaxTreeGroupMembers = 4000;
constexpr int ObjectRole = Qt::UserRole;
constexpr int ShownTreeWidth = 130;

void ForgetNodes(TBaseObjectList& List) {
    for (TBaseObject* object : List) {
        object->TreeNode = nullptr;
        if (auto* group = dynamic_cast<TGroupObject*>(object)) ForgetNodes(group->Children);
    }
}

// The nodes of List, the last object first; Found becomes the node of Wanted when it is
// among them. Wanted is compared only, since it may be gone.
QList<QTreeWidgetItem*> MakeNodes(TBaseObjectList& List, const TBaseObject* Wanted, QTreeWidgetItem*& Found) {
    QList<QTreeWidgetItem*> nodes;
    nodes.reserve(List.Count());
    for (int32_t i = List.Count() - 1; i >= 0; --i) {
        TBaseObject* object = List[i];
        auto* node = new QTreeWidgetItem(QStringList(DecodeWindows1252(object->Name)));
        node->setData(0, ObjectRole, QVariant::fromValue(quintptr(object)));
        node->setFlags(node->flags() | Qt::ItemIsEditable);
        object->TreeNode = node;
        if (object == Wanted) Found = node;
        if (auto* group = dynamic_cast<TGroupObject*>(object)) {
            if (group->Children.Count() > MaxTreeGroupMembers) ForgetNodes(group->Children);
            else node->addChildren(MakeNodes(group->Children, Wanted, Found));
        }
        nodes.push_back(node);
    }
    return nodes;
}

// In-place editing of a node's text renames its object.
class TTreeNodeDelegate : public QStyledItemDelegate {
public:
    explicit TTreeNodeDelegate(TMainForm& Form) : QStyledItemDelegate(Form.TreeView), FForm(Form) {}

    QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option,
                          const QModelIndex& Index) const override {
        FForm.TreeEditing = true;
        FForm.UpdateActions();
        return QStyledItemDelegate::createEditor(Parent, Option, Index);
    }
    void destroyEditor(QWidget* Editor, const QModelIndex& Index) const override {
        FForm.TreeEditing = false;
        FForm.InvalidateActions();
        QStyledItemDelegate::destroyEditor(Editor, Index);
    }
    void setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const override {
        auto* edit = qobject_cast<QLineEdit*>(Editor);
        auto* object = reinterpret_cast<TBaseObject*>(Index.data(ObjectRole).value<quintptr>());
        if (!edit || !object) return;
        QStyledItemDelegate::setModelData(Editor, Model, Index);
        FForm.TreeViewEdited(*object, EncodeWindows1252(edit->text()));
    }

private:
    TMainForm& FForm;
};

// The tree's focus and keys: the focus alone selects nothing, leaving updates the
// commands, Escape and the digits go to the drawing area's keys.
class TObjectTreeFilter : public QObject {
public:
    explicit TObjectTreeFilter(TMainForm& Form) : QObject(&Form), FForm(Form) {}

    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Watched != FForm.TreeView) return false;
        switch (Event->type()) {
            case QEvent::FocusIn:
                // The tree makes its first node current when it gets the focus with none
                // (but not from a click, which chooses a node itself); that choice is
                // ignored, and only that one.
                if (!FForm.ActiveObject && FForm.TreeView->topLevelItemCount() > 0 &&
                    static_cast<QFocusEvent*>(Event)->reason() != Qt::MouseFocusReason) {
                    FForm.TreeSuppressNode = TMainForm::TreeNodeObject(FForm.TreeView->topLevelItem(0));
                    QTimer::singleShot(0, this, Guarded([this] { FForm.TreeSuppressNode = nullptr; }));
                }
                return false;
            case QEvent::FocusOut: FForm.InvalidateActions(); return false;
            case QEvent::KeyPress: {
                const auto* key = static_cast<QKeyEvent*>(Event);
                const bool escape = key->key() == Qt::Key_Escape;
                if (!escape && (key->key() < Qt::Key_0 || key->key() > Qt::Key_9)) return false;
                try {
                    if (escape) FForm.setFocus();
                    return FForm.FormKeyDown(key->key(), key->modifiers()) || escape;
                } catch (...) {
                    TErrorReporter().Report(std::current_exception());
                    return true;
                }
            }
            default: return false;
        }
    }

private:
    TMainForm& FForm;
};

// Removes every node; the objects forget theirs.
void ClearTree(TMainForm& Form) {
    const QSignalBlocker blocker(Form.TreeView);
    Form.TreeView->clear();
    if (Form.ActivePage >= 0 && Form.ActivePage < Form.Document.Count()) ForgetNodes(Form.GetActiveLayer());
}

}  // namespace

TBaseObject* TMainForm::TreeNodeObject(const QTreeWidgetItem* Node) {
    return Node ? reinterpret_cast<TBaseObject*>(Node->data(0, ObjectRole).value<quintptr>()) : nullptr;
}

void TMainForm::ConnectObjectTree() {
    // Double clicks open the properties; a click on the selected node edits its text.
    TreeView->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    TreeView->setSelectionMode(QAbstractItemView::SingleSelection);
    TreeView->setUniformRowHeights(true);
    // Hidden is 1 pixel wide, which the splitter must allow.
    TreeView->setMinimumWidth(1);
    TreeView->setItemDelegate(new TTreeNodeDelegate(*this));
    TreeView->installEventFilter(new TObjectTreeFilter(*this));
    connect(TreeView, &QTreeWidget::currentItemChanged, this, Guarded([this](QTreeWidgetItem* Node) {
        try {
            TreeViewChange(Node);
        } catch (...) {
            ReportError();
        }
    }));
    connect(TreeView, &QTreeWidget::itemDoubleClicked, this, Guarded([this] {
        QAction* properties = Action("PropertiesAction");
        if (ActionsDirty) UpdateActions();
        if (properties->isEnabled()) properties->trigger();
    }));
    connect(Splitter1, &QSplitter::splitterMoved, this, Guarded([this] { Splitter1Moved(); }));
}

void TMainForm::RefreshObjectTree() {
    if (!Action("ShowTreeAction")->isChecked()) return;
    const TBaseObject* remembered = ActiveObject ? ActiveObject : TreeNodeObject(TreeView->currentItem());
    const QSignalBlocker blocker(TreeView);
    TreeView->setUpdatesEnabled(false);
    TreeView->clearSelection();
    TreeView->clear();
    QTreeWidgetItem* found = nullptr;
    if (ActivePage >= 0 && ActivePage < Document.Count())
        TreeView->addTopLevelItems(MakeNodes(GetActiveLayer(), remembered, found));
    if (found) {
        TreeView->setCurrentItem(found);
        TreeView->scrollToItem(found);
    }
    TreeView->setUpdatesEnabled(true);
}

void TMainForm::TreeViewChange(QTreeWidgetItem* Node) {
    TBaseObject* object = TreeNodeObject(Node);
    if (Node && object != ActiveObject) {
        if (object == TreeSuppressNode) {
            TreeView->setCurrentItem(nullptr);
        } else {
            GetActiveLayer().DeselectAll();
            if (Node->parent()) {
                // A group member: the group's own list keeps it selected, the layer has
                // nothing selected, and the node stays chosen for the commands.
                SetActiveObject(nullptr);
                const QSignalBlocker blocker(TreeView);
                TreeView->setCurrentItem(Node);
            } else {
                SetActiveObject(object);
            }
            InvalidateCanvas();
        }
    }
    TreeSuppressNode = nullptr;
}

void TMainForm::TreeViewEdited(TBaseObject& Object, const std::string& Text) {
    try {
        std::string name = Text;
        Object.SetProperty(piName, TPropertyValue(&name));
        RecordChange(LoadResString(SUndoRename), false);
    } catch (...) {
        ReportError();
    }
}

void TMainForm::TreeViewContextPopup(QPoint At) {
    if (QTreeWidgetItem* node = TreeView->itemAt(At)) TreeView->setCurrentItem(node);
    UpdateActions();
    PopupMenu->popup(TreeView->viewport()->mapToGlobal(At));
}

void TMainForm::ShowTreeActionExecute() {
    const bool shown = Action("ShowTreeAction")->isChecked();
    const QList<int> sizes = Splitter1->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    const int width = shown ? ShownTreeWidth : 1;
    Splitter1->setSizes({width, std::max(1, total - width)});
    if (shown) RefreshObjectTree();
    else ClearTree(*this);
}

void TMainForm::Splitter1Moved() {
    const bool shown = Splitter1->sizes().value(0) > 1;
    Action("ShowTreeAction")->setChecked(shown);
    if (!shown) ClearTree(*this);
    else if (TreeView->topLevelItemCount() == 0) RefreshObjectTree();
}

}  // namespace vellumix
