// Pages and the object tree: the page properties dialog (as chosen and after New), the
// paper formats, the rearrange dialog, the page menu of the status bar, and the tree with
// a group opened.
#include <QApplication>
#include <QMenu>
#include <QSplitter>
#include <QTreeWidget>

#include "editor/EditorDialogs.h"
#include "editor/MainForm.h"
#include "editor/PagePropertiesForm.h"
#include "editor/PaperFormatForm.h"
#include "editor/RearrangePagesForm.h"
#include "editor/VellumixSetup.h"
#include "objects/GroupObject.h"
#include "objects/ObjectClassRegistration.h"
#include "objects/ShapeObject.h"
#include "services/ProgramSetup.h"
#include "services/ProgramSetupRegistry.h"
#include "tour/Tour.h"

namespace vellumix::tour {

namespace {

// Boxes in these steps are written in millimetres and multiplied by this on their way into Bounds.
constexpr int32_t Mm = UnitsPerMillimetre;

// No dialog of the tour's own runs, and nothing starts.
TRefusingEditorDialogs Desktop;

// Five pages, two of them titled.
void AddPages(TDiagramContainer& Document) {
    // The new document already holds its first page, so the loop adds four more to make five. Each
    // one is initialised from page 0. Indexes count from 0, so "Order process" is the title of the
    // fourth page.
    Document.NewDocument();
    for (int i = 1; i < 5; ++i) {
        auto* page = new TDiagramPage;
        page->InitPage(Document[0]);
        Document.Add(page);
    }
    Document[0]->Title = "Cover";
    Document[3]->Title = "Order process";
}

std::unique_ptr<TMainForm> Window() {
    RegisterAllObjectClasses();
    // The settings are shared by the whole program, so they are set up only when no earlier step
    // has done it. The start-up message is switched off before the window is made.
    if (!ProgramSetup()) {
        SetProgramSetup(std::make_unique<TProgramSetupRegistry>("Software\\Quorvane\\Vellumix", false));
        ProgramSetup()->WriteBool("ShowPleaseSupport", false);
    }
    auto form = std::make_unique<TMainForm>(Desktop, std::vector<std::string>{});
    form->resize(1024, 700);
    form->show();
    QApplication::processEvents();
    return form;
}

// Takes the object over, fills it in and hands it back, so that a call can stand directly inside
// Add. Object must really be a TTextObject, as the cast is not checked; the rectangles and
// ellipses passed here are.
std::unique_ptr<TBaseObject> Shape(std::unique_ptr<TBaseObject> Object, const std::string& Text, TRect Millimetres) {
    Object->Bounds = TRect{Millimetres.Left * Mm, Millimetres.Top * Mm, Millimetres.Right * Mm, Millimetres.Bottom * Mm};
    static_cast<TTextObject&>(*Object).SetText(Text);
    return Object;
}

// A page with a title block grouped from three boxes, opened in the tree with a member chosen.
std::unique_ptr<QWidget> TreeWithGroup() {
    std::unique_ptr<TMainForm> form = Window();
    TDiagramLayer& layer = form->GetActiveLayer();
    layer.Add(Shape(TRectangleObject::CreateDefault(nullptr), "Order received", {30, 20, 90, 40}));
    layer.Add(Shape(TEllipseObject::CreateDefault(nullptr), "Check stock", {30, 60, 90, 80}));
    auto* block = new TGroupObject;
    block->Name = "Title block";
    for (const auto& [text, box] : {std::pair{"Drawn by", TRect{120, 250, 160, 260}},
                                    std::pair{"Checked", TRect{160, 250, 200, 260}},
                                    std::pair{"Sheet 1 of 5", TRect{120, 260, 200, 270}}}) {
        block->Children.Add(Shape(TRectangleObject::CreateDefault(nullptr), text, box));
        // Add has taken the box over, so it is reached again as the last child.
        block->Children[block->Children.Count() - 1]->Selected = true;
    }
    // The group is put together by hand, so its bounds are too: they span the three boxes, from
    // 120 to 200 across and 250 to 270 down. Moving a box means changing this line as well.
    block->Bounds = TRect{120 * Mm, 250 * Mm, 200 * Mm, 270 * Mm};
    layer.Add(block);
    layer.Add(Shape(TRectangleObject::CreateDefault(nullptr), "Ship goods", {30, 100, 90, 120}));
    form->Splitter1->setSizes({180, 700});
    // The refresh comes before block->TreeNode is read, since the group was added straight to the
    // layer and needs its row in the tree first. child(1) is the second row below the group.
    form->RefreshObjectTree();
    auto* node = static_cast<QTreeWidgetItem*>(block->TreeNode);
    form->TreeView->expandItem(node);
    form->TreeView->setCurrentItem(node->child(1));
    return form;
}

}  // namespace

void AddPageSteps(TTour& Tour) {
    Tour.Add("page-properties", [] {
        return std::make_unique<TPagePropertiesForm>(DefaultPageWidth, DefaultPageHeight, DisplayUnit(0), true, true,
                                                     Desktop);
    });
    Tour.Add("page-properties-after-new", [] {
        // Inches, one page: "Apply to all pages" disabled, and no Cancel.
        return std::make_unique<TPagePropertiesForm>(DefaultPageWidth, DefaultPageHeight, DisplayUnit(2), false,
                                                     false, Desktop);
    });
    Tour.Add("paper-formats", [] { return std::make_unique<TPaperFormatForm>(TPoint{544068, 704088}); });
    Tour.Add("rearrange-pages", [] {
        // Static, so that the document outlives the lambda and is still there while the form is
        // shown.
        static TDiagramContainer document;
        AddPages(document);
        return std::make_unique<TRearrangePagesForm>(document, 3);
    });
    Tour.Add("page-menu", [] {
        std::unique_ptr<TMainForm> form = Window();
        // The order counts: the pages must exist before page 3, titled "Order process", can be
        // made active, and the menu is rebuilt last so that it reflects both.
        AddPages(form->Document);
        form->ResetView();
        form->SetActivePage(3);
        form->RebuildPageMenu();
        auto menu = std::make_unique<QMenu>();
        // addActions only shares the actions; they still belong to the window. The window
        // therefore has to live as long as the menu, which the next statement ensures by making it
        // the menu's child, deleted along with it. Qt::Window keeps it a top-level window instead
        // of embedding it in the menu.
        menu->addActions(form->PageMenu->actions());
        form.release()->setParent(menu.get(), Qt::Window);
        return menu;
    });
    Tour.Add("object-tree-group-open", [] { return TreeWithGroup(); });
}

}  // namespace vellumix::tour
