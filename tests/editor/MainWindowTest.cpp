// The window as a user meets it: menus, toolbar, shortcuts, hints, status bar, layout,
// titles and the idle update of command states.
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include "EditorTestSupport.h"
#include "editor/IdleEventMulticast.h"
#include "editor/MenuAccelerators.h"
#include "editor/PanelFrame.h"
#include "objects/ShapeObject.h"

namespace vellumix {
namespace {

// The entries as the user reads them, without the accelerator marks.
std::vector<std::string> Entries(const QWidget& Menu) {
    // Separators become "-" and entries that open a submenu get a leading ">", so one flat list
    // shows order, grouping and nesting. An entry "&File" with a menu behind it reads ">File".
    std::vector<std::string> texts;
    for (QAction* action : Menu.actions()) {
        const std::string text = WithoutAccelerator(action->text()).toStdString();
        // The separator test comes first, so whatever text a separator carries is ignored.
        texts.push_back(action->isSeparator() ? "-" : action->menu() ? ">" + text : text);
    }
    return texts;
}

// The search goes by object name through all descendants, so a nested menu such as
// "RotateMenuAction" is found directly from the menu bar. The result is null if no menu has that
// name.
QMenu* SubMenu(QWidget& Parent, const char* Name) { return Parent.findChild<QMenu*>(Name); }

using MainWindow = EditorTest;

TEST_F(MainWindow, MenusListTheCommandsInTheirOrder) {
    TMainForm& form = Start();
    EXPECT_EQ(Entries(*form.menuBar()),
              (std::vector<std::string>{">File", ">Edit", ">Diagram", ">Object", ">Help"}));
    // Each row pairs a menu's object name with its complete entry list. A command that is added,
    // removed or moved in the window needs the same change here.
    const struct {
        const char* Menu;
        std::vector<std::string> Items;
    } menus[] = {
        {"FileMenuAction",
         {"New...", "Open...", "Open in new window...", "Reload", "-", "Save", "Save as...", "Export page...",
          "Print...", "Preview mode", "Slide show", "-", ">Template palette", "Options", "-", "Close"}},
        {"TemplatePaletteMenuAction",
         {"Load template palette...", "Save template palette...", "-", "Copy templates to page",
          "Make palette from active layer"}},
        {"EditMenuAction",
         {"Undo", "Redo", "-", "Select all", "Cut", "Copy", "Paste", "Paste special", "Delete", "-",
          "Insert picture...", "Insert inherited layer..."}},
        {"DiagramMenuAction",
         {"Spell checker...", "Default font...", "-", "Page properties...", "New page", "Rearrange pages...", "-",
          ">Edit layer", "Connect links", "Set layer color..."}},
        {"EditLayerMenuAction", {"Layer 1", "Layer 2", "Layer 3", "-", "Global stencil"}},
        {"ObjectMenuAction",
         {"Properties...", "Edit text...", "-", "Bring to front", "Send to back", "Group", "Ungroup", ">Rotate",
          ">Align", "-", "Convert to polygon", "Convert to metafile", "Add template", "-", "Show object tree"}},
        {"RotateMenuAction",
         {"Mirror", "Flip", "-", "Rotate 90\u00B0", "Rotate 180\u00B0", "Rotate 270\u00B0", "Any angle..."}},
        {"AlignMenuAction", {"Left", "Center", "Right", "-", "Top", "Center", "Bottom", "-", "Fill"}},
        {"HelpMenuAction",
         {"Help Contents", "Internet help page", "Expression evaluator...", "Support Vellumix...", "About..."}},
    };
    for (const auto& menu : menus) {
        QMenu* found = SubMenu(*form.menuBar(), menu.Menu);
        // Fatal on purpose, since the next line dereferences the menu; the message names the row
        // that failed.
        ASSERT_NE(found, nullptr) << menu.Menu;
        EXPECT_EQ(Entries(*found), menu.Items) << menu.Menu;
    }
    EXPECT_EQ(Entries(*form.PopupMenu),
              (std::vector<std::string>{"Properties...", "Edit text...", "-", "Bring to front", "Send to back",
                                        "Group", "Ungroup", ">Rotate", ">Align", ">Convert", "-", "Cut", "Copy",
                                        "Paste", "Delete"}));
    EXPECT_EQ(Entries(*SubMenu(*form.PopupMenu, "Convert")),
              (std::vector<std::string>{"Convert to polygon", "Convert to metafile"}));
}

TEST_F(MainWindow, ActionsCarryTheirShortcutsAndHints) {
    TMainForm& form = Start();
    // The order of the keys matters: Qt treats the first shortcut as the primary one, and the
    // lists are compared element by element. An empty list means that the command must have no
    // shortcut.
    const struct {
        const char* Action;
        std::vector<const char*> Keys;
        const char* Hint;
    } cases[] = {
        {"NewAction", {}, "New diagram"},
        {"OpenAction", {"Ctrl+O", "F3"}, "Open"},
        {"SaveAsAction", {"F12"}, "Save as"},
        {"UndoAction", {"Ctrl+Z", "Alt+Backspace"}, "Undo"},
        {"RedoAction", {"Ctrl+Y", "Shift+Alt+Backspace"}, "Redo"},
        {"CutAction", {"Shift+Del", "Ctrl+X"}, "Cut"},
        {"CopyAction", {"Ctrl+Ins", "Ctrl+C"}, "Copy"},
        {"PropertiesAction", {"Alt+Return"}, "Object properties"},
        {"OptionsAction", {"F9"}, "Options"},
        {"EditLayer2Action", {}, "Layer 2"},
        {"AlignTopAction", {}, "Align single object to page or multiple objects to group"},
        {"Rotate180Action", {},
         "Rotate selected objects counter-clockwise. Note that not all object types support this operation."},
        {"DrawConnectorAction", {}, "Draw connector (Left+right click to add point)"},
        {"DrawRectangleAction", {}, "Draw rectangle"},
        {"AboutAction", {"F1"}, "About"},
    };
    for (const auto& c : cases) {
        QAction* action = form.Action(c.Action);
        // A misspelt or removed action name ends the test here, before the pointer is used.
        ASSERT_NE(action, nullptr) << c.Action;
        QList<QKeySequence> keys;
        for (const char* key : c.Keys) keys << QKeySequence(key);
        EXPECT_EQ(action->shortcuts(), keys) << c.Action;
        // The hint is kept as the action's status tip. Some hints equal the caption without its
        // dots, as "Save as" does, and others are full sentences.
        EXPECT_EQ(action->statusTip().toStdString(), c.Hint) << c.Action;
    }
    // Hovering a command puts its hint into the first status panel.
    form.Action("ExportAction")->hover();
    // The panel shows the hint, which is longer than the menu caption "Export page...".
    EXPECT_EQ(form.StatusPanels[0]->text().toStdString(), "Export page to bitmap or metafile");
}

TEST_F(MainWindow, CommandsThatNeedNoSelectionAreEnabledAndObjectCommandsFollowTheActiveObject) {
    TMainForm& form = Start();
    // Checked on a new document with no object in it, so these commands must not depend on a
    // selection.
    for (const char* name : {"NewAction", "OpenAction", "OpenNewAction", "SaveAction", "SaveAsAction",
                             "ExportAction", "OptionsAction", "ExitAction", "AboutAction", "SupportAction",
                             "InsertPictureAction", "LineWidthAction", "LineColorAction", "FillColorAction",
                             "TextColorAction", "PasteAction", "PasteSpecialAction", "ConnectLinksAction",
                             "SetLayerColorAction", "DiagramFontAction", "LoadTemplateAction",
                             "SaveTemplateAction", "TemplateToPageAction", "PageToTemplateAction", "NewPageAction",
                             "PrintAction", "PrintPreviewAction", "SlideShowAction"})
        EXPECT_TRUE(form.Action(name)->isEnabled()) << name;
    // The object commands wait for an active object.
    EXPECT_FALSE(form.Action("DeleteAction")->isEnabled());
    TDiagramLayer& layer = form.GetActiveLayer();
    layer.Add(TRectangleObject::CreateDefault(nullptr));
    // Activating the object alone does not update the commands; their states follow in the idle
    // turn after it.
    form.SetActiveObject(layer[0]);
    IdleTurn();
    EXPECT_TRUE(form.Action("DeleteAction")->isEnabled());
    // One active object is enough to enable grouping.
    EXPECT_TRUE(form.Action("GroupAction")->isEnabled());
}

TEST_F(MainWindow, ToolbarStatusBarAndPanesAreLaidOutAsTheUserExpects) {
    TMainForm& form = Start();
    auto* bar = form.findChild<QToolBar*>("ToolBar1");
    ASSERT_NE(bar, nullptr);
    std::vector<std::string> items;
    // Reduces the toolbar to a list of names. Plain buttons are known by their action, while
    // ZoomBox and SaveButton are known by the object name of their widget.
    for (QAction* action : bar->actions()) {
        // Qt gives separators a widget too, and it is not a tool button, so without this first
        // branch they would be listed by that widget's name.
        if (action->isSeparator()) items.push_back("-");
        else if (QWidget* widget = bar->widgetForAction(action); widget && !widget->inherits("QToolButton"))
            items.push_back(widget->objectName().toStdString());
        else if (widget && widget->objectName() == "SaveButton")
            items.push_back("SaveButton");
        else
            items.push_back(action->objectName().toStdString());
    }
    EXPECT_EQ(items, (std::vector<std::string>{
                         "NewAction", "OpenAction", "SaveButton", "-", "CutAction", "CopyAction", "PasteAction", "-",
                         "UndoAction", "RedoAction", "-", "ZoomBox", "ZoomAction", "MoveCanvasAction",
                         "MouseEditAction", "-", "DrawLineAction", "DrawArrowAction", "DrawConnectorAction",
                         "DrawCurveAction", "DrawTextAction", "DrawRectangleAction", "DrawEllipseAction", "-",
                         "LineWidthAction", "LineColorAction", "FillColorAction", "TextColorAction"}));
    // The recent files hang on the Open button as its menu, which the list of names above cannot
    // show.
    EXPECT_EQ(form.OpenButton->menu(), form.ResentFilesMenu);
    QStringList zoomItems;
    for (int i = 0; i < form.ZoomBox->count(); ++i) zoomItems << form.ZoomBox->itemText(i);
    EXPECT_EQ(zoomItems, QStringList({"25%", "50%", "75%", "100%", "150%", "200%", "400%", "800%"}));
    EXPECT_EQ(form.ZoomBox->currentText(), "100%");
    EXPECT_TRUE(form.Action("MouseEditAction")->isChecked());

    // Index 0 is the first pane of its splitter and index 1 the second, so the tree leads and the
    // template palette follows the page.
    EXPECT_EQ(form.Splitter1->widget(0), form.TreeView);
    EXPECT_EQ(form.Splitter2->widget(1), form.TemplateScrollBox);
    EXPECT_EQ(form.TemplateScrollBox->width(), 184);
    EXPECT_EQ(form.StatusPanels[1]->width(), 120);
    // The last status panel has to match the palette's width, so the two values are compared with
    // each other and not with a number of their own.
    EXPECT_EQ(form.StatusPanels[2]->width(), form.TemplateScrollBox->width());
    EXPECT_EQ(form.TreeView->width(), 121);
    EXPECT_EQ(form.StatusPanels[1]->text(), "Page 1");
    EXPECT_EQ(Title(), "Vellumix");
}

TEST_F(MainWindow, TheZoomBoxTakesPercentagesAndExpressions) {
    TMainForm& form = Start();
    // The rows build on one another. "100*1.5" gives 150 percent, and the two rejected inputs
    // after it must leave the zoom at 1.5; the last row shows that the box still accepts a value
    // after a rejection.
    const struct {
        const char* Typed;
        double Zoom;
    } cases[] = {{"200%", 2}, {"100*1.5", 1.5}, {"nonsense", 1.5}, {"1e9", 1.5}, {"25", 0.25}};
    for (const auto& c : cases) {
        form.ZoomBox->setFocus();
        // Typing replaces selected text; without this the keys would be added to the percentage
        // already in the box.
        form.ZoomBox->lineEdit()->selectAll();
        QTest::keyClicks(form.ZoomBox->lineEdit(), c.Typed);
        // The zoom is read after Return, which is the key that commits the typed text.
        QTest::keyClick(form.ZoomBox->lineEdit(), Qt::Key_Return);
        EXPECT_DOUBLE_EQ(form.Zoom, c.Zoom) << c.Typed;
    }
    // An editable combo box adds entered text to its list by default, so the count proves that
    // typed values do not pile up behind the eight presets.
    EXPECT_EQ(form.ZoomBox->count(), 8);
}

}  // namespace
}  // namespace vellumix

namespace vellumix {
namespace {

TEST_F(MainWindow, TheSupportDialogKeepsTheWidthOfAMessageBoxWithItsLongLineWrapped) {
    TMainForm& form = Start();
    int width = 0, firstLineHeight = 0, lineHeight = 0;
    // Called while the dialog exists, so all measuring happens in here, and the results are copied
    // to variables outside the lambda that outlive the dialog.
    Desktop.OnExecute = [&](QWidget& Dialog) {
        // Lays the dialog out at its preferred size first; the widths read before that would not
        // be final.
        Dialog.adjustSize();
        width = Dialog.width();
        const auto labels = Dialog.findChildren<QLabel*>();
        // Asks how tall the first label must be at the width it was actually given, which reveals
        // wrapping without looking at the text.
        firstLineHeight = labels.front()->heightForWidth(labels.front()->width());
        lineHeight = labels.front()->fontMetrics().height();
        return true;
    };
    form.Action("SupportAction")->trigger();
    // Also shows that the intended dialog was run, without which the measured values would mean
    // nothing.
    ASSERT_EQ(Desktop.Executed.back(), "PleaseSupportForm");
    // The limits scale with the font: at an average of 7 pixels per character the width must lie
    // between 280 and 560.
    const int averageChar = form.fontMetrics().averageCharWidth();
    EXPECT_LE(width, averageChar * 80);
    EXPECT_GE(width, averageChar * 40);
    EXPECT_GE(firstLineHeight, 2 * lineHeight);  // the first sentence takes two lines
}

}  // namespace
}  // namespace vellumix
