// The object tree: every page with its layers and their objects, the active object's node
// selected. Each object remembers its node, so that selecting an object on the canvas can
// find it without a search.
#include <QTreeWidget>

#include "editor/MainForm.h"
#include "services/MessageText.h"
#include "services/ResourceStrings.h"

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
        const QString title = DecodeMessageText(Document[page]->GetPageTitle(page));
        auto* pageItem = new QTreeWidgetItem(TreeView, QStringList(title));
        TDiagramPage& layers = *Document[page];
        for (int32_t layer = 0; layer < layers.Count(); ++layer) {
            const std::string name = FormatMessage(LoadResString(SLayerTitle).c_str(), layer + 1);
            auto* layerItem = new QTreeWidgetItem(pageItem, QStringList(DecodeMessageText(name)));
            AddObjects(*layerItem, *layers[layer]);
            if (page == ActivePage && layer == ActiveLayer) layerItem->setExpanded(true);
        }
        if (page == ActivePage) pageItem->setExpanded(true);
    }
    auto* stencilItem = new QTreeWidgetItem(TreeView, QStringList(ResourceText(SGlobalStencil)));
    AddObjects(*stencilItem, *Document.StencilLayer);
    if (ActiveLayer < 0) stencilItem->setExpanded(true);
    if (ActiveObject) activeItem = static_cast<QTreeWidgetItem*>(ActiveObject->TreeNode);
    if (activeItem) TreeView->setCurrentItem(activeItem);
}

}  // namespace vellumix
