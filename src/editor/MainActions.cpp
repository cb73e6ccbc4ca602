// The command map: every action with its caption, shortcuts, hint and category, and the
// menus, toolbar and popup menus built from it. Commands whose work belongs to parts of
// the editor not built yet stay disabled and connected to nothing.
#include <QAction>
#include <QComboBox>
#include <QKeySequence>
#include <QMenu>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include "editor/MainForm.h"
#include "editor/MenuAccelerators.h"
#include "editor/RecentFiles.h"
#include "editor/StyleButton.h"
#include "editor/ToolIcons.h"
#include "services/CallbackGuard.h"
#include "services/MessageText.h"
#include "services/ResourceStrings.h"

namespace vellumix {

namespace {

using THandler = void (TMainForm::*)();

// One row per command, turned into a QAction by CreateActions. The text fields must point to a
// string, since CreateActions reads the first character of both shortcuts without a null check; an
// empty string means that there is none. A null Handler leaves the action disabled unless its
// Category is "Menu". Checkable comes last with a default, so that plain rows can leave it out.
struct TActionInfo {
    const char* Name;
    const char* Category;
    const char* Caption;
    const char* Shortcut;
    const char* SecondShortcut;
    const char* Hint;
    THandler Handler;
    bool Checkable = false;
};

// The Name column ties the parts together: it becomes the key in Actions, the object name and the
// key for ToolIcon, and the layouts, ApplyHintRules and UpdateActions look commands up by it as
// text. A renamed row therefore compiles even if such a place still uses the old name. Row order
// does not affect the menus, which follow the layouts below. An empty hint is filled in later by
// ApplyHintRules.
const TActionInfo ActionTable[] = {
    // File
    {"NewAction", "File", "New...", "", "", "New diagram", &TMainForm::NewActionExecute},
    {"OpenAction", "File", "Open...", "Ctrl+O", "F3", "", &TMainForm::OpenActionExecute},
    {"OpenNewAction", "File", "Open in new window...", "", "", "", &TMainForm::OpenNewActionExecute},
    {"ReloadAction", "File", "Reload", "", "", "", &TMainForm::ReloadActionExecute},
    {"SaveAction", "File", "Save", "Ctrl+S", "", "", &TMainForm::SaveActionExecute},
    {"SaveAsAction", "File", "Save as...", "F12", "", "", &TMainForm::SaveAsActionExecute},
    {"ExportAction", "File", "Export page...", "", "", "Export page to bitmap or metafile",
     &TMainForm::ExportActionExecute},
    {"PrintAction", "File", "Print...", "Ctrl+P", "", "", &TMainForm::PrintActionExecute},
    {"PrintPreviewAction", "File", "Preview mode", "", "", "", &TMainForm::PrintPreviewActionExecute, true},
    {"SlideShowAction", "File", "Slide show", "F4", "", "", &TMainForm::SlideShowActionExecute},
    {"LoadTemplateAction", "File", "Load template palette...", "", "", "", &TMainForm::LoadTemplateActionExecute},
    {"SaveTemplateAction", "File", "Save template palette...", "", "", "", &TMainForm::SaveTemplateActionExecute},
    {"TemplateToPageAction", "File", "Copy templates to page", "", "", "", &TMainForm::TemplateToPageActionExecute},
    {"PageToTemplateAction", "File", "Make palette from active layer", "", "", "",
     &TMainForm::PageToTemplateActionExecute},
    {"OptionsAction", "File", "Options", "F9", "", "", &TMainForm::OptionsActionExecute},
    {"ExitAction", "File", "Close", "", "", "", &TMainForm::ExitActionExecute},
    // Edit
    {"UndoAction", "Edit", "Undo", "Ctrl+Z", "Alt+Backspace", "", &TMainForm::UndoActionExecute},
    {"RedoAction", "Edit", "Redo", "Ctrl+Y", "Shift+Alt+Backspace", "", &TMainForm::RedoActionExecute},
    {"SelectAllAction", "Edit", "Select all", "Ctrl+A", "", "", nullptr},
    {"CutAction", "Edit", "Cut", "Shift+Del", "Ctrl+X", "", &TMainForm::CutActionExecute},
    {"CopyAction", "Edit", "Copy", "Ctrl+Ins", "Ctrl+C", "", &TMainForm::CopyActionExecute},
    {"PasteAction", "Edit", "Paste", "Shift+Ins", "Ctrl+V", "", &TMainForm::PasteActionExecute},
    {"PasteSpecialAction", "Edit", "Paste special", "Ctrl+B", "", "", &TMainForm::PasteSpecialActionExecute},
    {"DeleteAction", "Edit", "Delete", "Del", "", "", &TMainForm::DeleteActionExecute},
    {"InsertPictureAction", "Edit", "Insert picture...", "", "", "Insert picture from file",
     &TMainForm::InsertPictureActionExecute},
    {"InheritLayerAction", "Edit", "Insert inherited layer...", "", "", "", &TMainForm::InheritLayerActionExecute},
    // Diagram
    {"SpellCheckAction", "Diagram", "Spell checker...", "Ctrl+F7", "", "", &TMainForm::SpellCheckActionExecute},
    {"DiagramFontAction", "Diagram", "Default font...", "", "", "Set diagram font",
     &TMainForm::DiagramFontActionExecute},
    {"PagePropertiesAction", "Diagram", "Page properties...", "", "", "", &TMainForm::PagePropertiesActionExecute},
    {"NewPageAction", "Diagram", "New page", "", "", "", &TMainForm::NewPageActionExecute},
    {"ReorderPagesAction", "Diagram", "Rearrange pages...", "Ctrl+R", "", "Reorder or delete pages", &TMainForm::ReorderPagesActionExecute},
    {"EditLayer1Action", "Diagram", "Layer &1", "", "", "", &TMainForm::EditLayer1ActionExecute, true},
    {"EditLayer2Action", "Diagram", "Layer &2", "", "", "", &TMainForm::EditLayer2ActionExecute, true},
    {"EditLayer3Action", "Diagram", "Layer &3", "", "", "", &TMainForm::EditLayer3ActionExecute, true},
    {"EditStencilAction", "Diagram", "Global stencil", "", "", "", &TMainForm::EditStencilActionExecute, true},
    {"ConnectLinksAction", "Diagram", "Connect links", "Ctrl+L", "",
     "Glue connectors to adjoining object link points in active layer", &TMainForm::ConnectLinksActionExecute},
    {"SetLayerColorAction", "Diagram", "Set layer color...", "", "", "Change color of all objects in active layer",
     &TMainForm::SetLayerColorActionExecute},
    // Object
    {"PropertiesAction", "Object", "Properties...", "Alt+Return", "", "Object properties",
     &TMainForm::PropertiesActionExecute},
    {"EditTextAction", "Object", "Edit text...", "F2", "", "", &TMainForm::EditTextActionExecute},
    {"BringToFrontAction", "Object", "Bring to front", "", "", "", &TMainForm::BringToFrontActionExecute},
    {"SendToBackAction", "Object", "Send to back", "", "", "", &TMainForm::SendToBackActionExecute},
    {"GroupAction", "Object", "Group", "Ctrl+G", "", "Group selected objects", &TMainForm::GroupActionExecute},
    {"UngroupAction", "Object", "Ungroup", "Ctrl+U", "", "Ungroup active object", &TMainForm::UngroupActionExecute},
    {"FlipLRAction", "Object", "Mirror", "", "", "", &TMainForm::FlipLRActionExecute},
    {"FlipUDAction", "Object", "Flip", "", "", "", &TMainForm::FlipUDActionExecute},
    {"Rotate90Action", "Object", "Rotate 90\u00B0", "", "", "", &TMainForm::Rotate90ActionExecute},
    {"Rotate180Action", "Object", "Rotate 180\u00B0", "", "", "", &TMainForm::Rotate180ActionExecute},
    {"Rotate270Action", "Object", "Rotate 270\u00B0", "", "", "", &TMainForm::Rotate270ActionExecute},
    {"RotateAction", "Object", "Any angle...", "", "",
     "Rotate selected objects counter-clockwise. Note that not all object types support this operation.",
     &TMainForm::RotateActionExecute},
    {"AlignLeftAction", "Object", "Left", "", "", "", &TMainForm::AlignLeftActionExecute},
    {"AlignCenterHAction", "Object", "Center", "", "", "Align single object to page or multiple objects to group",
     &TMainForm::AlignCenterHActionExecute},
    {"AlignRightAction", "Object", "Right", "", "", "", &TMainForm::AlignRightActionExecute},
    {"AlignTopAction", "Object", "Top", "", "", "", &TMainForm::AlignTopActionExecute},
    {"AlignCenterVAction", "Object", "Center", "", "", "", &TMainForm::AlignCenterVActionExecute},
    {"AlignBottomAction", "Object", "Bottom", "", "", "", &TMainForm::AlignBottomActionExecute},
    {"AlignPageAction", "Object", "Fill", "", "", "", &TMainForm::AlignPageActionExecute},
    {"MakePolygonAction", "Object", "Convert to polygon", "", "",
     "Convert group object consisting of connected lines to polygon", &TMainForm::MakePolygonActionExecute},
    {"MakeMetafileAction", "Object", "Convert to metafile", "", "", "Group selected objects in metafile object",
     &TMainForm::MakeMetafileActionExecute},
    {"AddTemplateAction", "Object", "Add template", "", "", "Add to template palette",
     &TMainForm::AddTemplateActionExecute},
    {"ShowTreeAction", "Object", "Show object tree", "", "", "", &TMainForm::ShowTreeActionExecute, true},
    // Help
    {"HelpFileAction", "Help", "Help Contents", "", "", "", &TMainForm::HelpFileActionExecute},
    {"InternetHelpAction", "Help", "Internet help page", "", "", "https://vellumix.quorvane.example/help/",
     &TMainForm::InternetHelpActionExecute},
    {"ExpressionEvaluator", "Help", "Expression evaluator...", "F11", "", "", &TMainForm::ExpressionEvaluatorExecute},
    {"SupportAction", "Help", "Support Vellumix...", "", "", "https://vellumix.quorvane.example/support/",
     &TMainForm::SupportActionExecute},
    {"AboutAction", "Help", "About...", "F1", "", "", &TMainForm::AboutActionExecute},
    // Mouse tools and styles
    {"ZoomAction", "Mouse", "Zoom", "F6", "", "", nullptr, true},
    {"MoveCanvasAction", "Mouse", "Move canvas", "F7", "", "", nullptr, true},
    {"MouseEditAction", "Mouse", "Edit", "F8", "", "", nullptr, true},
    {"DrawLineAction", "Mouse", "Draw line", "", "", "", nullptr, true},
    {"DrawArrowAction", "Mouse", "Draw arrow", "", "", "", nullptr, true},
    {"DrawConnectorAction", "Mouse", "Draw connector", "", "", "", nullptr, true},
    {"DrawCurveAction", "Mouse", "Draw curve", "", "", "", nullptr, true},
    {"DrawTextAction", "Mouse", "Insert text", "", "", "", nullptr, true},
    {"DrawRectangleAction", "Mouse", "Draw rectangle", "", "", "", nullptr, true},
    {"DrawEllipseAction", "Mouse", "Draw ellipse", "", "", "", nullptr, true},
    {"LineWidthAction", "Mouse", "", "", "", "Line width", &TMainForm::LineWidthActionExecute},
    {"LineColorAction", "Mouse", "", "", "", "Line color", &TMainForm::LineColorActionExecute},
    {"FillColorAction", "Mouse", "", "", "", "Fill color", &TMainForm::FillColorActionExecute},
    {"TextColorAction", "Mouse", "", "", "", "Text color", &TMainForm::TextColorActionExecute},
    // Palette
    {"DeleteTemplateAction", "Template", "Delete template object", "", "", "", &TMainForm::DeleteTemplateActionExecute},
    {"TemplatePropertiesAction", "Template", "Properties", "", "", "", &TMainForm::TemplatePropertiesActionExecute},
    // Submenu headers: no handler, always enabled
    {"FileMenuAction", "Menu", "File", "", "", "", nullptr},
    {"EditMenuAction", "Menu", "Edit", "", "", "", nullptr},
    {"DiagramMenuAction", "Menu", "Diagram", "", "", "", nullptr},
    {"ObjectMenuAction", "Menu", "Object", "", "", "", nullptr},
    {"HelpMenuAction", "Menu", "Help", "", "", "", nullptr},
    {"TemplatePaletteMenuAction", "Menu", "Template palette", "", "", "", nullptr},
    {"EditLayerMenuAction", "Menu", "Edit layer", "", "", "", nullptr},
    {"RotateMenuAction", "Menu", "Rotate", "", "", "", nullptr},
    {"AlignMenuAction", "Menu", "Align", "", "", "", nullptr},
};

// Menu layouts: action names, "-" a separator, ">Header" opens a submenu, "<" closes it.
const std::vector<const char*> MainMenuLayout = {
    ">FileMenuAction", "NewAction", "OpenAction", "OpenNewAction", "ReloadAction", "-", "SaveAction",
    "SaveAsAction", "ExportAction", "PrintAction", "PrintPreviewAction", "SlideShowAction", "-",
    ">TemplatePaletteMenuAction", "LoadTemplateAction", "SaveTemplateAction", "-", "TemplateToPageAction",
    "PageToTemplateAction", "<", "OptionsAction", "-", "ExitAction", "<",
    ">EditMenuAction", "UndoAction", "RedoAction", "-", "SelectAllAction", "CutAction", "CopyAction",
    "PasteAction", "PasteSpecialAction", "DeleteAction", "-", "InsertPictureAction", "InheritLayerAction", "<",
    ">DiagramMenuAction", "SpellCheckAction", "DiagramFontAction", "-", "PagePropertiesAction", "NewPageAction",
    "ReorderPagesAction", "-", ">EditLayerMenuAction", "EditLayer1Action", "EditLayer2Action", "EditLayer3Action",
    "-", "EditStencilAction", "<", "ConnectLinksAction", "SetLayerColorAction", "<",
    ">ObjectMenuAction", "PropertiesAction", "EditTextAction", "-", "BringToFrontAction", "SendToBackAction",
    "GroupAction", "UngroupAction", ">RotateMenuAction", "FlipLRAction", "FlipUDAction", "-", "Rotate90Action",
    "Rotate180Action", "Rotate270Action", "RotateAction", "<", ">AlignMenuAction", "AlignLeftAction",
    "AlignCenterHAction", "AlignRightAction", "-", "AlignTopAction", "AlignCenterVAction", "AlignBottomAction", "-",
    "AlignPageAction", "<", "-", "MakePolygonAction", "MakeMetafileAction", "AddTemplateAction", "-",
    "ShowTreeAction", "<",
    ">HelpMenuAction", "HelpFileAction", "InternetHelpAction", "ExpressionEvaluator", "SupportAction",
    "AboutAction", "<",
};

// Filled with TopLevel false, because the root is a QMenu here and can take plain entries and
// separators directly. ">Convert" names no action, so the submenu is titled with the word itself.
// The Rotate and Align submenus repeat those of the main menu as separate QMenu objects that share
// the same actions.
const std::vector<const char*> PopupMenuLayout = {
    "PropertiesAction", "EditTextAction", "-", "BringToFrontAction", "SendToBackAction", "GroupAction",
    "UngroupAction", ">RotateMenuAction", "FlipLRAction", "FlipUDAction", "-", "Rotate90Action",
    "Rotate180Action", "Rotate270Action", "RotateAction", "<", ">AlignMenuAction", "AlignLeftAction",
    "AlignCenterHAction", "AlignRightAction", "-", "AlignTopAction", "AlignCenterVAction", "AlignBottomAction", "-",
    "AlignPageAction", "<", ">Convert", "MakePolygonAction", "MakeMetafileAction", "<", "-", "CutAction",
    "CopyAction", "PasteAction", "DeleteAction",
};

// A flat layout without submenus. CreatePopupMenus also makes its first entry,
// TemplatePropertiesAction, the default action of the menu.
const std::vector<const char*> TemplatePopupLayout = {
    "TemplatePropertiesAction", "DeleteTemplateAction", "-", "LoadTemplateAction", "SaveTemplateAction", "-",
    "TemplateToPageAction", "PageToTemplateAction"};

// The tools whose hints get the SAddPointHint text appended in ApplyHintRules; the text, rectangle
// and ellipse tools are left out.
const char* const LineDrawingActions[] = {"DrawLineAction", "DrawArrowAction", "DrawConnectorAction",
                                          "DrawCurveAction"};

// Fills Menu from Layout; submenus take the header action's caption (or the text itself
// for a header that is no action). Headers are plain submenu titles, so they stay enabled.
void FillMenu(QWidget& Menu, const std::vector<const char*>& Layout, const std::function<QAction*(const char*)>& Find,
              bool TopLevel) {
    // The last element is the menu now being filled, and the first is Menu itself. Every ">" in a
    // layout needs its own "<": a missing one puts the following entries into the wrong submenu,
    // and one too many removes the root, after which back() reads an empty vector.
    std::vector<QWidget*> stack{&Menu};
    for (const char* item : Layout) {
        // Held as QWidget because the root may be a QMenuBar while the submenus are QMenu; the
        // casts below rely on the layout to tell which one it is.
        QWidget* current = stack.back();
        const std::string entry = item;
        if (entry == "-") {
            // The cast holds only inside a menu. In a layout for the menu bar a separator must
            // therefore stand between a ">" and its "<", as it does throughout MainMenuLayout.
            static_cast<QMenu*>(current)->addSeparator();
        } else if (entry == "<") {
            // Returns to the enclosing menu, so that entries after "<" follow the submenu just
            // closed.
            stack.pop_back();
        } else if (entry[0] == '>') {
            const std::string header = entry.substr(1);
            // A header may be missing from the table, and null then selects the text itself.
            // ">FileMenuAction" finds its action and gives the title "File", while ">Convert"
            // finds none and gives "Convert".
            QAction* action = Find(header.c_str());
            const QString title = action ? action->text() : QString::fromStdString(header);
            QMenu* submenu = nullptr;
            // Only the root of a TopLevel call is a menu bar, and it is current exactly when the
            // stack holds one element. ">FileMenuAction" arrives at size 1 and is added to the
            // QMenuBar; ">TemplatePaletteMenuAction" inside it arrives at size 2 and is added to a
            // QMenu.
            if (TopLevel && stack.size() == 1) submenu = static_cast<QMenuBar*>(current)->addMenu(title);
            else submenu = static_cast<QMenu*>(current)->addMenu(title);
            // The object name comes from the layout and not from the title, so it stays the same
            // when the title is changed later.
            submenu->setObjectName(QString::fromStdString(header));
            stack.push_back(submenu);
        } else {
            // Plain entries have no fallback as headers do, so the name must be a row of
            // ActionTable. The menu gets the shared QAction and not a copy: enabling, checking or
            // renaming it shows in each menu and toolbar that holds it.
            current->addAction(Find(item));
        }
    }
}

}  // namespace

// Returns null for an unknown name and adds nothing to the map. FillMenu depends on that null for
// headers such as "Convert", but most callers use the result at once, so their names must match a
// table row exactly.
QAction* TMainForm::Action(const std::string& Name) const {
    const auto found = Actions.find(Name);
    return found == Actions.end() ? nullptr : found->second;
}

// Has to run before CreatePopupMenus, CreateMenus and CreateToolBar, which fetch their actions
// from the map filled here. The window is the parent of each action and so deletes it.
void TMainForm::CreateActions() {
    for (const TActionInfo& info : ActionTable) {
        auto* action = new QAction(QString::fromUtf8(info.Caption), this);
        action->setObjectName(info.Name);
        action->setProperty("Category", info.Category);
        // Kept as a property for now; ApplyHintRules completes it on the first show and only then
        // copies it to the status tip and tooltip.
        action->setProperty("Hint", QString::fromUtf8(info.Hint));
        // Empty strings add no key, so "Ctrl+O" with "F3" gives two shortcuts, "F12" with "" gives
        // one and two empty strings give none. The first key is the primary one that menus
        // display, which is why Cut shows Shift+Del although Ctrl+X works too.
        QList<QKeySequence> keys;
        for (const char* key : {info.Shortcut, info.SecondShortcut})
            if (*key) keys << QKeySequence(key);
        action->setShortcuts(keys);
        action->setCheckable(info.Checkable);
        action->setIcon(ToolIcon(info.Name));
        // The header actions only name submenus; other actions without a handler belong to
        // commands of later parts of the editor and stay disabled.
        const bool header = std::string(info.Category) == "Menu";
        if (info.Handler) {
            const THandler handler = info.Handler;
            // The command goes through RunCommand, so that an exception is reported, the action
            // states are marked for an update and the window takes the keyboard focus back. The
            // member pointer is captured by value because the lambda runs long after this loop.
            connect(action, &QAction::triggered, this, Guarded([this, handler] { RunCommand(handler); }));
        } else if (!header) {
            // SelectAllAction and the mouse tools such as ZoomAction come here. FileMenuAction has
            // no handler either, but its "Menu" category keeps it enabled.
            action->setEnabled(false);
        }
        // UpdateActions enables most commands only if this is true as well as the state allowing
        // it. Without it, a command that has no handler could be switched on merely because an
        // object is selected.
        action->setProperty("Connected", info.Handler != nullptr);
        addAction(action);  // shortcuts work even where no menu shows the action
        // The status tip is read when the mouse arrives and not when connecting, so the text set
        // later by ApplyHintRules is the one shown. StatusPanels is filled only in CreateLayout,
        // after this method; that works because the lambda runs no earlier than the first hover.
        connect(action, &QAction::hovered, this, Guarded([this, action] { StatusPanels[0]->setText(action->statusTip()); }));
        Actions[info.Name] = action;
    }
    // Editing is the tool marked at start. This has to follow the loop, since the lookup needs the
    // filled map and setChecked has no effect on an action that is not yet checkable. It emits
    // toggled but not triggered, so no command runs.
    Action("MouseEditAction")->setChecked(true);
}

// The steps build on each other: shared hints are copied, empty ones are filled from the captions,
// the drawing tools get their addition, and the result is published last. FirstShow calls this
// once, after the constructor has translated the window. A second run would append the drawing
// addition again.
void TMainForm::ApplyHintRules() {
    // In the table only AlignCenterHAction carries the alignment hint, and the six other alignment
    // commands take it from there. Changing that one row changes the hint of all seven.
    const QString alignHint = Action("AlignCenterHAction")->property("Hint").toString();
    for (const char* name : {"AlignLeftAction", "AlignRightAction", "AlignTopAction", "AlignCenterVAction",
                             "AlignBottomAction", "AlignPageAction"})
        Action(name)->setProperty("Hint", alignHint);
    // The fixed angles share the hint of RotateAction. Mirror and Flip are not in the list and
    // fall back to their titles in the next step.
    const QString rotateHint = Action("RotateAction")->property("Hint").toString();
    for (const char* name : {"Rotate90Action", "Rotate180Action", "Rotate270Action"})
        Action(name)->setProperty("Hint", rotateHint);
    for (const auto& [name, action] : Actions) {
        QString hint = action->property("Hint").toString();
        // SaveAsAction has no hint and takes its title, while NewAction keeps "New diagram". The
        // style actions such as LineWidthAction have an empty caption, so their hints in the table
        // must stay filled for this step to leave them alone.
        if (hint.isEmpty()) {
            hint = ActionTitle(*action);
        }
        action->setProperty("Hint", hint);
    }
    // Must come after the titles have been filled in. The drawing rows have no hint in the table;
    // with the addition already in place they would no longer count as empty, and the tool's title
    // would be missing from the hint.
    for (const char* name : LineDrawingActions) {
        QAction* action = Action(name);
        action->setProperty("Hint", action->property("Hint").toString() + " " + ResourceText(SAddPointHint));
    }
    // The web addresses stay in the hints of their actions; the status bar and tooltips
    // show every hint.
    for (const auto& [name, action] : Actions) {
        // A separate pass, because the drawing hints were still changing above. From here on the
        // hover handler, the status bar and the toolbar's own buttons read the finished text from
        // the action.
        const QString hint = action->property("Hint").toString();
        action->setStatusTip(hint);
        action->setToolTip(hint);
    }
}

// Adds the actions of CreateActions to the window's menu bar. TopLevel is true because the root is
// a QMenuBar, on which the outermost headers become its menus.
void TMainForm::CreateMenus() {
    FillMenu(*menuBar(), MainMenuLayout, [this](const char* Name) { return Action(Name); }, true);
}

// Runs before CreateToolBar, which hangs ResentFilesMenu on the Open button, and before the
// constructor hands that menu to TRecentFiles. PageMenu is only created here and has no layout.
void TMainForm::CreatePopupMenus() {
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName("PopupMenu");
    FillMenu(*PopupMenu, PopupMenuLayout, [this](const char* Name) { return Action(Name); }, false);
    PageMenu = new QMenu(this);
    PageMenu->setObjectName("PageMenu");
    TemplatePopupMenu = new QMenu(this);
    TemplatePopupMenu->setObjectName("TemplatePopupMenu");
    FillMenu(*TemplatePopupMenu, TemplatePopupLayout, [this](const char* Name) { return Action(Name); }, false);
    TemplatePopupMenu->setDefaultAction(Action("TemplatePropertiesAction"));
    // It opens on the press that picks the template, before the idle update would come.
    connect(TemplatePopupMenu, &QMenu::aboutToShow, this, Guarded([this] {
        // The palette commands are enabled by whether PaletteObject is set, and the menu must show
        // that at once. UpdateActions also clears ActionsDirty, so the next idle tick does not
        // repeat the work unless something has changed since.
        UpdateActions();
        TemplatePopupMenuPopup();
    }));
    // Has no layout, since its entries are file names and not commands of the table; the
    // constructor gives the menu to TRecentFiles, and FirstShow has it filled from the stored
    // list.
    ResentFilesMenu = new QMenu(this);
    ResentFilesMenu->setObjectName("ResentFilesMenu");
    connect(ResentFilesMenu, &QMenu::aboutToShow, this, Guarded([this] { ResentFilesMenuPopup(); }));
}

// Needs the actions and ResentFilesMenu to exist. It must in turn be finished before the first
// idle update, because UpdateActions uses SaveButton without a null check.
void TMainForm::CreateToolBar() {
    QToolBar* bar = addToolBar("ToolBar1");
    bar->setObjectName("ToolBar1");
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->setIconSize(QSize(16, 16));
    auto add = [&](const char* Name) { bar->addAction(Action(Name)); };
    add("NewAction");
    add("OpenAction");
    // The toolbar makes the button when the action is added, so it can be fetched only after
    // add("OpenAction").
    OpenButton = qobject_cast<QToolButton*>(bar->widgetForAction(Action("OpenAction")));
    OpenButton->setObjectName("OpenButton");
    OpenButton->setMenu(ResentFilesMenu);
    // The button itself still triggers OpenAction; only the arrow beside it opens the list of
    // recent files.
    OpenButton->setPopupMode(QToolButton::MenuButtonPopup);
    // The toolbar's Save button follows the modified state; the Save command does not.
    SaveButton = new QToolButton(bar);
    SaveButton->setObjectName("SaveButton");
    // Text, icon and tooltip are copied once. A later change to SaveAction does not reach this
    // button, unlike the buttons the toolbar makes for its actions.
    SaveButton->setText(Action("SaveAction")->text());
    SaveButton->setIcon(Action("SaveAction")->icon());
    SaveButton->setToolTip(Action("SaveAction")->toolTip());
    SaveButton->setAutoRaise(true);
    // Triggers the action instead of calling the handler, so a click takes the same way through
    // RunCommand as the menu and the shortcut.
    connect(SaveButton, &QToolButton::clicked, Action("SaveAction"), &QAction::trigger);
    bar->addWidget(SaveButton);
    bar->addSeparator();
    for (const char* name : {"CutAction", "CopyAction", "PasteAction"}) add(name);
    bar->addSeparator();
    for (const char* name : {"UndoAction", "RedoAction"}) add(name);
    bar->addSeparator();
    ZoomBox = new QComboBox(bar);
    ZoomBox->setObjectName("ZoomBox");
    // Besides allowing typed zooms, this gives the box its line edit. The destructor removes event
    // filters from ZoomBox->lineEdit(), which would be null in a box that is not editable.
    ZoomBox->setEditable(true);
    ZoomBox->setInsertPolicy(QComboBox::NoInsert);  // typed zooms do not pile up in the list
    ZoomBox->setToolTip("Zoom");
    ZoomBox->setStatusTip("Zoom");
    // Filling the box starts no zoom: textActivated, connected below, reports a choice made by the
    // user and not a change made by the program.
    ZoomBox->addItems({"25%", "50%", "75%", "100%", "150%", "200%", "400%", "800%"});
    // The longest entry has four characters, such as "100%"; five leave room for a typed value
    // like "12.5%".
    ZoomBox->setMinimumContentsLength(5);
    // What is typed is taken as typed, not completed to an entry of the list.
    ZoomBox->setCompleter(nullptr);
    // Choosing from the list; Enter in the box is taken by the canvas view's key filter.
    connect(ZoomBox, &QComboBox::textActivated, this, Guarded([this] { ZoomBoxClick(); }));
    bar->addWidget(ZoomBox);
    for (const char* name : {"ZoomAction", "MoveCanvasAction", "MouseEditAction"}) add(name);
    bar->addSeparator();
    for (const char* name : {"DrawLineAction", "DrawArrowAction", "DrawConnectorAction", "DrawCurveAction",
                             "DrawTextAction", "DrawRectangleAction", "DrawEllipseAction"})
        add(name);
    bar->addSeparator();
    // Each style button's tag starts at the value its first glyph shows.
    const struct {
        const char* Name;
        TStyleGlyphKind Kind;
        // Signed and 64 bits wide, so the -1 of the line width differs from every uint32_t, the
        // type the constructor uses for colors. The color tags, 0, 0xFFFFFF and 0, equal the
        // defaults it later puts into NewObjectDefaults.
        int64_t Tag;
    } styleButtons[] = {{"LineWidthAction", TStyleGlyphKind::LineWidth, -1},
                        {"LineColorAction", TStyleGlyphKind::LineColor, 0},
                        {"FillColorAction", TStyleGlyphKind::FillColor, 0xFFFFFF},
                        {"TextColorAction", TStyleGlyphKind::TextColor, 0}};
    for (const auto& style : styleButtons) {
        add(style.Name);
        // Held by pointer, so a TStyleButton keeps its address while the vector grows. The object
        // works on the QAction it is given, and the visible button is the toolbar's own widget,
        // fetched below.
        StyleButtons.push_back(std::make_unique<TStyleButton>(*Action(style.Name), style.Kind, style.Tag));
        QWidget* button = bar->widgetForAction(Action(style.Name));
        // Gives the widget a name of its own beside the action's: "LineWidthAction" becomes
        // "LineWidthButton".
        button->setObjectName(QString(style.Name).replace("Action", "Button"));
        button->setFixedSize(23, 22);
    }
}

}  // namespace vellumix
