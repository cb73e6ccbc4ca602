// The object tree: every page with its layers and their objects, the active object's node
// selected. Each object remembers its node, so that selecting an object on the canvas can
// find it without a search.
#include <QTreeWidget>

#include "editor/MainForm.h"

namespace vellumix {

namespace {

QString ObjectCaption(const TBaseObject& Object) {
    if (!Object.Name.empty()) return QString::fromLatin1(Object.Name.c_str());
    return QString::fromLatin1(Object.ClassName());
}

void AddObjects(QTreeWidgetItem& Parent, TDiagramLayer& Layer) {
    for (TBaseObject* object : Layer) object->TreeNode = new QTreeWidgetItem(&Parent, QStringList(ObjectCaption(*object)));
}

}  // namespace

void TMainForm::RefreshObjectTree() {
    TreeView->clear();
    if (Document.Count() == 0) return;
    QTreeWidgetItem* activeItem = nullptr;
    for (int32_t page = 0; page < Document.Count(); ++page) {
        auto* pageItem = new QTreeWidgetItem(TreeView, QStringList(QString::fromLatin1(
                                                           Document[page]->GetPageTitle(page).c_str())));
        TDiagramPage& layers = *Document[page];
        for (int32_t layer = 0; layer < layers.Count(); ++layer) {
            auto* layerItem = new QTreeWidgetItem(pageItem, QStringList(QString("Layer %1").arg(layer + 1)));
            AddObjects(*layerItem, *layers[layer]);
            if (page == ActivePage && layer == ActiveLayer) layerItem->setExpanded(true);
        }
        if (page == ActivePage) pageItem->setExpanded(true);
    }
    auto* stencilItem = new QTreeWidgetItem(TreeView, QStringList("Global stencil"));
    AddObjects(*stencilItem, *Document.StencilLayer);
    if (ActiveLayer < 0) stencilItem->setExpanded(true);
    if (ActiveObject) activeItem = static_cast<QTreeWidgetItem*>(ActiveObject->TreeNode);
    if (activeItem) TreeView->setCurrentItem(activeItem);
}

}  // namespace vellumix
