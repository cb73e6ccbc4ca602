// Pages and layers as commands of the main window: switching page and layer, new pages,
// the page properties and rearrange dialogs, the page menu of the status bar and inherited
// layers.
#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QStatusBar>
#include <algorithm>

#include "editor/EditorDialogs.h"
#include "editor/MainForm.h"
#include "editor/MenuAccelerators.h"
#include "editor/PagePropertiesForm.h"
#include "editor/RearrangePagesForm.h"
#include "expression/widgets/InputNumber.h"
#include "objects/InheritedLayerObject.h"
#include "platform/TextEncoding.h"
#include "services/CallbackGuard.h"
#include "services/ResourceStrings.h"

namespace vellumix {

namespace {

// The action of a layer: 0 to 2 a page layer, -1 the global stencil.
QAction* LayerAction(const TMainForm& Form, int32_t Layer) {
    // The table starts with the stencil, so a layer number is shifted up by one: -1 reads names[0]
    // and 2 reads names[3].
    static const char* const names[] = {"EditStencilAction", "EditLayer1Action", "EditLayer2Action",
                                        "EditLayer3Action"};
    // A number outside -1 to 2 gives null, which SetActiveLayer tests for before it touches a
    // check mark.
    return Layer >= -1 && Layer <= 2 ? Form.Action(names[Layer + 1]) : nullptr;
}

// A click on the status bar's page panel opens the page menu.
class TPagePanelFilter : public QObject {
public:
    explicit TPagePanelFilter(TMainForm& Form) : QObject(&Form), FForm(Form) {}

    bool eventFilter(QObject* Watched, QEvent* Event) override {
        // Returning false passes the event on to the panel. Only a left press is consumed, after
        // the menu has been asked to open.
        if (Watched != FForm.StatusPanels[1] || Event->type() != QEvent::MouseButtonPress) return false;
        if (static_cast<QMouseEvent*>(Event)->button() != Qt::LeftButton) return false;
        FForm.PageMenuPopup();
        return true;
    }

private:
    TMainForm& FForm;
};

}  // namespace

// ActivePage is used unchecked, so it must be a valid index here; ReorderPagesActionExecute sets
// it to -1 for a moment and must not call this until SetActivePage has run.
TDiagramPage& TMainForm::GetActivePage() { return *Document[ActivePage]; }

// Switches to the page at Index, limited to the pages there are: with 3 pages, 7 becomes 2. Asking
// for the page already shown returns early and leaves layer, selection and undo history as they
// are, so a caller that needs a full switch must change ActivePage first.
void TMainForm::SetActivePage(int32_t Index) {
    if (Document.Count() == 0) return;
    Index = std::clamp(Index, 0, Document.Count() - 1);
    if (Index == ActivePage) return;
    // ActivePage has to change before SetActiveLayer, which fetches the layer and fills the object
    // tree from the page that is active by then.
    ActivePage = Index;
    CanvasContext.PageIndex = Index;
    CanvasContext.Container = &Document;
    SetActiveLayer(0);
    StatusPanels[1]->setText(DecodeWindows1252(GetActivePage().GetPageTitle(ActivePage)));
    UpdateScrollRanges();
}

void TMainForm::SetActiveLayer(int32_t Index) {
    // ActiveLayer still holds the old number here, so this clears the mark of the layer being
    // left; the new layer's action is marked once the number has changed.
    if (QAction* old = LayerAction(*this, ActiveLayer)) old->setChecked(false);
    ClearUndo();
    if (isVisible()) setFocus();
    SetActiveObject(nullptr);
    ActiveLayer = Index;
    if (QAction* now = LayerAction(*this, Index)) now->setChecked(true);
    ResetUndoHistory();
    // GetActiveLayer now gives the newly chosen layer, so its leftover selection is dropped before
    // the tree and canvas are refreshed.
    GetActiveLayer().DeselectAll();
    RefreshObjectTree();
    InvalidateCanvas();
}

// Tag is the layer's index on the page. Missing layers are created up to it: on a page with one
// layer, Tag 2 adds two, because the indices must stay without gaps.
void TMainForm::SetLayerActionExecute(int32_t Tag) {
    TDiagramPage& page = GetActivePage();
    while (page.Count() <= Tag) page.Add(new TDiagramLayer);
    // Also for the layer being edited: choosing it again starts its undo history anew.
    SetActiveLayer(Tag);
}

void TMainForm::NewPageActionExecute() {
    auto page = std::make_unique<TDiagramPage>();
    page->InitPage(&GetActivePage());
    // The new page goes directly behind the active one, so ActivePage + 1 is a valid index for the
    // switch that follows.
    Document.Insert(ActivePage + 1, page.release());
    SetActivePage(ActivePage + 1);
    Modified = 1;
}

// Returns true only when sizes were written. A cancelled dialog, or an OK for which Counts() is
// false, leaves the document and its undo history untouched.
bool TMainForm::ExecutePageProperties(bool CancelAllowed) {
    TDiagramPage& active = GetActivePage();
    TPagePropertiesForm form(active.Width, active.Height, DisplayUnit(Setup.DisplayUnits), Document.Count() > 1,
                             CancelAllowed, Dialogs, this);
    if (!Dialogs.Execute(form) || !form.Counts()) return false;
    const int32_t width = form.PageWidth(), height = form.PageHeight();
    for (TDiagramPage* page : Document) {
        // Without "apply to all", every page but the active one is skipped.
        if (page != &active && !form.ApplyToAll()) continue;
        page->Width = width;
        page->Height = height;
    }
    ResetUndoHistory();
    Modified = 1;
    UpdateScrollRanges();
    InvalidateCanvas();
    return true;
}

void TMainForm::ReorderPagesActionExecute() {
    // The dialog may free the page that holds the active object.
    SetActiveObject(nullptr);
    // The form works on the document itself, so the result of Execute is not looked at: the
    // selected page and Changed() are read however the dialog was closed.
    TRearrangePagesForm form(Document, ActivePage, this);
    Dialogs.Execute(form);
    // Always shown anew: the page at the old index may be another one now.
    ActivePage = -1;
    // The -1 differs from any index the clamp can give, so SetActivePage does not take its early
    // return.
    SetActivePage(form.SelectedPage());
    if (form.Changed()) Modified = 1;
}

void TMainForm::InheritLayerActionExecute() {
    const std::string caption = EncodeWindows1252(ActionTitle(*Action("InheritLayerAction")));
    int32_t relative = -1;
    // The limits keep the target inside the document: on the third of five pages, ActivePage is 2
    // and -2 to 2 is allowed, which reaches indices 0 to 4.
    if (!InputInteger(caption, LoadResString(SRelativePagePrompt), relative, 1, 200, -ActivePage,
                      Document.Count() - ActivePage - 1))
        return;
    TDiagramPage& page = *Document[ActivePage + relative];
    int32_t layer = 1;
    // This comes second because its upper limit is the layer count of the page just chosen. Layers
    // are numbered from 1 for the user and from 0 in the object, so the answer 2 is passed on as
    // 1.
    if (!InputInteger(caption, LoadResString(SLayerNumberPrompt), layer, 1, 140, 1, page.Count())) return;
    auto object = std::make_unique<TInheritedLayerObject>(relative, &page, layer - 1);
    TDiagramLayer& active = GetActiveLayer();
    // The pointer must be taken before release() below empties the unique_ptr.
    SetActiveObject(object.get());
    active.DeselectAll();
    // Under every other object of the layer.
    active.Insert(0, object.release());
    // Inserting at 0 moves the layer's other objects up by one index, so the link indices have to
    // be stored anew.
    active.StoreAllLinkIndices();
    RecordChange(caption, true);
}

// The fixed commands and the separator are added once; the page entries after them are rebuilt
// each time the menu is about to show.
void TMainForm::ConnectPageMenu() {
    for (const char* name : {"PagePropertiesAction", "NewPageAction", "ReorderPagesAction"})
        PageMenu->addAction(Action(name));
    PageMenu->addSeparator();
    connect(PageMenu, &QMenu::aboutToShow, this, Guarded([this] { RebuildPageMenu(); }));
    StatusPanels[1]->installEventFilter(new TPagePanelFilter(*this));
}

void TMainForm::RebuildPageMenu() {
    // PageMenuItems owns the entries. Destroying a QAction also takes it out of its menu, so no
    // old entry stays behind.
    PageMenuItems.clear();
    for (int32_t i = 0; i < Document.Count(); ++i) {
        const QString title = DecodeWindows1252(Document[i]->GetPageTitle(i));
        // A single & would mark a shortcut letter in a menu text, so "A & B" is passed as "A &&
        // B".
        auto entry = std::make_unique<QAction>(QString(title).replace('&', "&&"));
        entry->setObjectName(QString("PageMenuItem%1").arg(i + 1));
        const QString hint =
            DecodeWindows1252(FormatMessage(LoadResString(SEditPageHint).c_str(), Document[i]->GetPageTitle(i).c_str()));
        entry->setStatusTip(hint);
        entry->setToolTip(hint);
        // Ctrl+1 to Ctrl+9, then Ctrl+0 for the tenth page.
        if (i < 10) entry->setShortcut(QKeySequence(Qt::CTRL | (i == 9 ? Qt::Key_0 : Qt::Key(Qt::Key_1 + i))));
        entry->setCheckable(true);
        entry->setChecked(i == ActivePage);
        // The index is captured by value and belongs to the page order at the time of the rebuild.
        connect(entry.get(), &QAction::triggered, this, Guarded([this, i] {
            try {
                SetActivePage(i);
            } catch (...) {
                ReportError();
            }
            InvalidateActions();
        }));
        PageMenu->addAction(entry.get());
        PageMenuItems.push_back(std::move(entry));
    }
}

void TMainForm::PageMenuPopup() {
    // The menu is placed 2 pixels right of the panel's left edge, at the height of the status
    // bar's top.
    const QPoint at(StatusPanels[1]->mapToGlobal(QPoint(0, 0)).x() + 2, statusBar()->mapToGlobal(QPoint(0, 0)).y());
    PageMenu->popup(at);
}

}  // namespace vellumix
