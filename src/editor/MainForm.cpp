#include "editor/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "core/StringUtils.h"
#include "editor/ActionOnIdle.h"
#include "editor/AutoRecovery.h"
#include "editor/EditorDialogs.h"
#include "editor/RunningCopies.h"
#include "editor/IdleEventMulticast.h"
#include "editor/MenuAccelerators.h"
#include "editor/PanelFrame.h"
#include "editor/RecentFiles.h"
#include "editor/StyleButton.h"
#include "imaging/ImageDLLLoader.h"
#include "model/PageRendering.h"
#include "objects/GroupObject.h"
#include "objects/TextObject.h"
#include "platform/Screen.h"
#include "services/CallbackGuard.h"
#include "services/Dialogs.h"
#include "services/ErrorReporter.h"
#include "services/ProgramFiles.h"
#include "services/MessageText.h"
#include "services/ProgramSetup.h"
#include "services/SpellChecker.h"
#include "services/ProgramSetupRegistry.h"
#include "services/ResourceStrings.h"
#include "services/WindowPlacement.h"
#include "translation/LanguageSelector.h"
#include "translation/TranslationTools.h"

namespace vellumix {

namespace {

const char* const ViewerKey = "Software\\Quorvane\\Rastermind";
const char* const ViewerExecutable = "Rastermind";
const char* const PluginLibrary = "Glyphport.so";
// The panel colour of the palette pane and the drawing area's surroundings.
const QColor SurroundColor(0xC1, 0xD2, 0xEE);

qint64 FileSizeOrMinusOne(const std::string& Path) {
    const QFileInfo info(QString::fromStdString(Path));
    return info.exists() ? info.size() : -1;
}

}  // namespace

void LoadImagePlugins(const std::string& Folder) {
    // One program has one window; a folder is searched only once however many are made.
    static std::set<std::string> searched;
    if (searched.insert(Folder).second) ImageDLLLoader().AddPlugins(Folder);
}

std::string WindowCaption(const std::string& Path, const std::string& AppTitle) {
    // "[*]" is where the window shows that there are unsaved changes: "*Vellumix" and
    // "plan* - Vellumix". Titles end with the program's name, which the desktop would
    // otherwise add.
    return Path.empty() ? "[*]" + AppTitle : DisplayName(Path) + "[*] - " + AppTitle;
}

TMainForm::TMainForm(TEditorDialogs& Dialogs, std::vector<std::string> Arguments, QWidget* Parent)
    : QMainWindow(Parent), Dialogs(Dialogs), Arguments(std::move(Arguments)) {
    setObjectName("MainForm");
    AppTitle = "Vellumix";
    setWindowTitle(QString::fromStdString(WindowCaption("", AppTitle)));
    ProgramFolder = ProgramDataFolder(ExecutableFolder());
    PluginFolder = ProgramLibraryFolder(ExecutableFolder());
    BaseScale = double(ScreenPixelsPerInch()) / UnitsPerInch;
    CreateActions();
    CreatePopupMenus();
    CreateMenus();
    CreateToolBar();
    CreateLayout();
    CreateCanvasView();
    ConnectMouseTools();
    ConnectPageMenu();
    ConnectObjectTree();
    RecentFiles = std::make_unique<TRecentFiles>(*ResentFilesMenu, [this](const std::string& Path) {
        try {
            RecentFileClick(Path);
        } catch (...) {
            ReportError();
        }
        InvalidateActions();
    });
    Recovery = std::make_unique<TAutoRecovery>(UserSettingsFolder() + "/Quorvane/Recovery/");
    auto* recoveryTimer = new QTimer(this);
    recoveryTimer->setInterval(TAutoRecovery::IntervalMilliseconds);
    connect(recoveryTimer, &QTimer::timeout, this, Guarded([this] { UpdateRecoveryCopy(); }));
    recoveryTimer->start();
    // Set before anything can run the idle update: the start-up dialogs run event loops
    // whose idle ticks show these in the style buttons.
    NewObjectDefaults.SetProperty(piLineWidth, int32_t(666));
    NewObjectDefaults.SetProperty(piLineColor, uint32_t(0));
    NewObjectDefaults.SetProperty(piFillColor, uint32_t(0xFFFFFF));
    NewObjectDefaults.SetProperty(piTextColor, uint32_t(0));
    TIdleEventMulticast::Subscribe([this](void*) { IdleUpdate(); }, nullptr, this);
    InvalidateActions();
    // Built in English; the language in force replaces what it translates.
    TranslateForm(*this);
}

TMainForm::~TMainForm() {
    delete CanvasViewFilter;
    // The children outlive this part of the window while QWidget takes them down, and some
    // still signal then (the zoom box on losing the focus).
    // Filters the window owns (on the application and on its own controls) must not see
    // its remains.
    const QObject* watched[] = {qApp, ZoomBox, ZoomBox->lineEdit(), TemplateScrollBox, statusBar(), TreeView,
                                StatusPanels[1]};
    for (QObject* child : findChildren<QObject*>()) {
        QObject::disconnect(child, nullptr, this, nullptr);
        for (const QObject* target : watched) const_cast<QObject*>(target)->removeEventFilter(child);
    }
    for (QObject* watched : {static_cast<QObject*>(CanvasFrame), static_cast<QObject*>(TemplateFrame),
                             static_cast<QObject*>(TemplateScrollBox->viewport())})
        watched->removeEventFilter(this);
    WriteSettings();
    TIdleEventMulticast::RemoveOwner(this);
}

void TMainForm::CreateLayout() {
    TreeView = new QTreeWidget;
    TreeView->setObjectName("TreeView");
    TreeView->setHeaderHidden(true);
    TreeView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TreeView, &QWidget::customContextMenuRequested, this,
            Guarded([this](const QPoint& At) { TreeViewContextPopup(At); }));

    DrawPanel = new QFrame;
    DrawPanel->setObjectName("DrawPanel");
    static_cast<QFrame*>(DrawPanel)->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    CanvasFrame = new TDoubleBufferedPanel(DrawPanel);
    CanvasFrame->setObjectName("CanvasFrame");
    ScrollBarX = new QScrollBar(Qt::Horizontal, DrawPanel);
    ScrollBarX->setObjectName("ScrollBarX");
    ScrollBarY = new QScrollBar(Qt::Vertical, DrawPanel);
    ScrollBarY->setObjectName("ScrollBarY");
    for (QScrollBar* bar : {ScrollBarX, ScrollBarY}) {
        bar->setFocusPolicy(Qt::NoFocus);
        connect(bar, &QScrollBar::valueChanged, this, Guarded([this] { InvalidateCanvas(); }));
    }
    auto* grid = new QGridLayout(DrawPanel);
    grid->setContentsMargins(1, 1, 1, 1);
    grid->setSpacing(0);
    grid->addWidget(CanvasFrame, 0, 0);
    grid->addWidget(ScrollBarY, 0, 1);
    grid->addWidget(ScrollBarX, 1, 0);

    TemplateScrollBox = new QScrollArea;
    TemplateScrollBox->setObjectName("TemplateScrollBox");
    TemplateScrollBox->setToolTip("Template palette - drag objects from here to diagram");
    TemplateScrollBox->setStatusTip(TemplateScrollBox->toolTip());
    TemplateFrame = new TDoubleBufferedPanel;
    TemplateFrame->setObjectName("TemplateFrame");
    TemplateFrame->setContextMenuPolicy(Qt::PreventContextMenu);
    TemplateScrollBox->setWidget(TemplateFrame);
    TemplateScrollBox->setWidgetResizable(false);
    QPalette surround = TemplateScrollBox->palette();
    surround.setColor(QPalette::Window, SurroundColor);
    TemplateScrollBox->setPalette(surround);
    TemplateScrollBox->setBackgroundRole(QPalette::Window);

    // The tree and the drawing area share the inner splitter; the palette the outer one.
    Splitter1 = new QSplitter(Qt::Horizontal);
    Splitter1->setObjectName("Splitter1");
    Splitter1->setOpaqueResize(true);
    Splitter1->addWidget(TreeView);
    Splitter1->addWidget(DrawPanel);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setCollapsible(1, false);
    Splitter2 = new QSplitter(Qt::Horizontal);
    Splitter2->setObjectName("Splitter2");
    Splitter2->setOpaqueResize(true);
    Splitter2->addWidget(Splitter1);
    Splitter2->addWidget(TemplateScrollBox);
    Splitter2->setStretchFactor(0, 1);
    Splitter2->setCollapsible(0, false);
    setCentralWidget(Splitter2);
    resize(900, 640);
    Splitter1->setSizes({121, 600});
    Splitter2->setSizes({720, 184});
    connect(Splitter2, &QSplitter::splitterMoved, this, Guarded([this] { StatusBarResize(); }));

    for (int i = 0; i < 3; ++i) {
        StatusPanels[i] = new QLabel;
        StatusPanels[i]->setObjectName(QString("StatusPanel%1").arg(i));
    }
    StatusPanels[1]->setFixedWidth(120);
    StatusPanels[2]->setFixedWidth(184);
    statusBar()->setObjectName("StatusBar");
    statusBar()->addWidget(StatusPanels[0], 1);
    statusBar()->addPermanentWidget(StatusPanels[1]);
    statusBar()->addPermanentWidget(StatusPanels[2]);
}

void TMainForm::showEvent(QShowEvent* Event) {
    QMainWindow::showEvent(Event);
    if (Document.Count() == 0) FirstShow();
}

void TMainForm::FirstShow() {
    LocateImageViewer();
    LoadImagePlugins(RastermindPath);
    TProgramSetup* settings = ProgramSetup();
    // Without a store the support message still shows, and everything else takes its default.
    if (!settings || settings->ReadBoolDef("ShowPleaseSupport", true)) ShowSupportDialog();
    int32_t treeWidth = TreeView->width();
    if (settings) {
        RestoreWindowPlacement(*this);
        Setup.Read(*settings, ProgramFolder);
        treeWidth = std::max(1, settings->ReadIntegerDef("TreeWidth", treeWidth));
        std::string recent;
        settings->ReadStringDef("RecentFileList", "", recent);
        RecentFiles->SetText(recent);
    }
    Splitter1->setSizes({treeWidth, std::max(1, Splitter1->width() - treeWidth)});
    Action("ShowTreeAction")->setChecked(treeWidth != 1);
    // With the user's guide installed F1 opens it; otherwise F1 stays with the About box.
    const bool help = !HelpFilePath().empty();
    Action("HelpFileAction")->setVisible(help);
    if (help) {
        Action("HelpFileAction")->setShortcut(QKeySequence("F1"));
        Action("AboutAction")->setShortcuts({});
    }

    PaletteContext = TDrawContext{};
    PaletteContext.ScaleX = PaletteContext.ScaleY = BaseScale * 0.5;
    PaletteContext.Mode = dmView;
    PaletteContext.Font = DocumentFont(Document);
    Palette.Clear();
    Palette.LoadDefaults();
    InvalidatePalette();
    CanvasContext = TDrawContext{};
    CanvasContext.ScaleX = CanvasContext.ScaleY = BaseScale;
    CanvasContext.Mode = dmEdit;
    CanvasContext.Font = DocumentFont(Document);

    UpdateStyleButtons();
    setAcceptDrops(true);
    ApplyHintRules();
    // Header entries are plain submenu titles already, so they stay enabled.
    AssignAccelerators(*menuBar());
    AssignAccelerators(*PopupMenu);
    AssignAccelerators(*TemplatePopupMenu);

    RecentFiles->UpdateMenu();
    HandleCommandLine();
    OfferRecovery();
    InvalidateActions();
    // The status bar's coordinate panel follows the palette's width once the layout of
    // the first show has settled.
    new TActionOnIdle(*this);
}

void TMainForm::moveEvent(QMoveEvent* Event) {
    QMainWindow::moveEvent(Event);
    StatusPanels[2]->setFixedWidth(std::max(1, TemplateScrollBox->width()));
}

void TMainForm::LocateImageViewer() {
    // The viewer's key is read and written only for this moment; a store that cannot be
    // opened means no viewer.
    std::unique_ptr<TProgramSetup> key;
    try {
        key = std::make_unique<TProgramSetupRegistry>(ViewerKey, false);
    } catch (const std::exception&) {
        RastermindPath = PluginFolder;
        return;
    }
    key->ReadStringDef("RastermindPath", "", RastermindPath);
    if (!RastermindPath.empty() && RastermindPath.back() != '/') RastermindPath += '/';
    if (!RastermindPath.empty() && QFileInfo::exists(QString::fromStdString(RastermindPath + ViewerExecutable))) {
        key->ReadStringDef("ImagePath", PicturePath, PicturePath);
        const std::string own = PluginFolder + PluginLibrary, theirs = RastermindPath + PluginLibrary;
        if (FileSizeOrMinusOne(own) != FileSizeOrMinusOne(theirs)) {
            // The viewer's copy is replaced only when the new one is complete.
            const QString target = QString::fromStdString(theirs), part = target + ".part";
            QFile::remove(part);
            if (QFile::copy(QString::fromStdString(own), part)) {
                QFile::remove(target);
                if (!QFile::rename(part, target)) QFile::remove(part);
            }
        }
    } else {
        RastermindPath = PluginFolder;
        key->WriteString("RastermindPath", RastermindPath);
    }
}

void TMainForm::HandleCommandLine() {
    const auto isPalette = [](const std::string& Path) {
        return LowerCase(QFileInfo(QString::fromStdString(Path)).suffix().toStdString()) == "vlt";
    };
    if (Arguments.empty()) {
        NewDocument(false);
        return;
    }
    if (Arguments[0] == "*") {
        // The first-run mode of installers also asks for the language and the file
        // associations.
        NewDocument(false);
        try {
            ShowLanguageSelector(false);
            ShowFormatAssociations(true);
        } catch (...) {
            ReportError();
        }
        return;
    }
    // A palette that fails is reported and start-up goes on.
    const auto loadPalette = [this](const std::string& Path) {
        try {
            LoadPaletteFile(Path);
        } catch (...) {
            ReportError();
        }
    };
    if (isPalette(Arguments[0])) {
        NewDocument(false);
        loadPalette(Arguments[0]);
        return;
    }
    std::string path = Arguments[0];
    if (!QFileInfo::exists(QString::fromStdString(path))) {
        // A path with spaces given without quotes arrives as several arguments.
        path.clear();
        for (const std::string& part : Arguments) path += (path.empty() ? "" : " ") + part;
    }
    try {
        OpenDiagram(path);
    } catch (...) {
        NewDocument(false);
        ReportError();
    }
    if (Arguments.size() > 1 && isPalette(Arguments[1])) loadPalette(Arguments[1]);
}

void TMainForm::OfferRecovery() {
    const std::vector<TRecoveryCopy> orphans = Recovery->FindOrphans();
    for (const TRecoveryCopy& copy : orphans) {
        const std::string name =
            copy.OriginalPath.empty() ? LoadResString(SNewDiagram) : "\"" + copy.OriginalPath + "\"";
        const std::string question = FormatMessage(LoadResString(SNotClosedProperly).c_str(), name.c_str()) + "\n" +
                                     LoadResString(SOpenRecovered);
        const TModalResult answer =
            MessageDlg(question, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel}, 0);
        if (answer != mrYes && answer != mrNo) continue;
        if (answer == mrYes) {
            try {
                if (!CloseQuery()) return;
                LoadDocument(copy.DiagramPath);
                // Saving asks where: the user decides whether the recovered version
                // replaces the file.
                SetFileName(copy.OriginalPath);
                FileLoaded = false;
                ResetView();
                Modified = 1;
                InvalidateActions();
            } catch (...) {
                ReportError();
                continue;
            }
            // The orphan goes only once this editor's own copy holds the recovered work:
            // a crash in between must not lose it.
            UpdateRecoveryCopy();
            if (Setup.AutoRecover && !Recovery->HasCopy()) break;
        }
        Recovery->Discard(copy);
        break;
    }
}

void TMainForm::IdleUpdate() {
    if (ActionsDirty) UpdateActions();
    // Compared on every tick: Modified is written in many places, the undo history too.
    if (isWindowModified() != (Modified != 0)) setWindowModified(Modified != 0);
}

void TMainForm::UpdateActions() {
    ActionsDirty = false;
    // Commands of parts not built yet stay disabled whatever the state says.
    const auto enable = [this](const char* Name, bool Enabled) {
        QAction* action = Action(Name);
        action->setEnabled(Enabled && action->property("Connected").toBool());
    };
    // After New the file is still loaded, but there is no name to reload.
    enable("ReloadAction", FileLoaded && !FileName.empty());
    SaveButton->setEnabled(Modified != 0);
    enable("UndoAction", UndoCount > 0);
    enable("RedoAction", RedoCount > 0);
    const bool active = ActiveObject != nullptr;
    for (const char* name :
         {"DeleteAction", "CutAction", "CopyAction", "BringToFrontAction", "SendToBackAction", "GroupAction",
          "MakeMetafileAction", "AddTemplateAction", "AlignLeftAction", "AlignCenterHAction", "AlignRightAction",
          "AlignTopAction", "AlignCenterVAction", "AlignBottomAction", "AlignPageAction", "FlipLRAction",
          "FlipUDAction", "Rotate90Action", "Rotate180Action", "Rotate270Action", "RotateAction"})
        enable(name, active);
    // While a tree node's text is edited, the Delete key edits it.
    if (TreeEditing) Action("DeleteAction")->setEnabled(false);
    const auto* group = dynamic_cast<const TGroupObject*>(ActiveObject);
    enable("UngroupAction", group != nullptr);
    enable("MakePolygonAction", group != nullptr);
    enable("EditTextAction", CanEditText());
    enable("PropertiesAction", active || TreeView->currentItem() != nullptr);
    enable("TemplatePropertiesAction", PaletteObject != nullptr);
    enable("DeleteTemplateAction", PaletteObject != nullptr);
    UpdateStyleButtons();
}

void TMainForm::SetFileName(const std::string& Path) {
    FileName = Path;
    const QString caption = QString::fromStdString(WindowCaption(Path, AppTitle));
    // The desktop adds the application's name to a title that does not end with it.
    setWindowTitle(caption);
    if (RunningCopies) RunningCopies->Listen(Path);
}

void TMainForm::AddRecentFile(const std::string& Path) { RecentFiles->Add(Path); }

void TMainForm::SetActiveObject(TBaseObject* Object) {
    if (Object) Object->Selected = true;
    if (Object == ActiveObject) return;
    ActiveObject = Object;
    InvalidateActions();
    InvalidateCanvas();
    if (TreeView->topLevelItemCount() > 0)
        TreeView->setCurrentItem(Object ? static_cast<QTreeWidgetItem*>(Object->TreeNode) : nullptr);
}

void TMainForm::closeEvent(QCloseEvent* Event) {
    bool allowed = false;
    try {
        allowed = CloseQuery();
    } catch (...) {
        ReportError();
    }
    if (!allowed) {
        Event->ignore();
        return;
    }
    WriteSettings();
    Recovery->Remove();
    RenderClipboardForExit();
    Event->accept();
}

void TMainForm::WriteSettings() {
    // Written once, when the window closes; a window never shown has nothing to keep.
    TProgramSetup* settings = ProgramSetup();
    if (SettingsWritten || Document.Count() == 0 || !settings) return;
    SettingsWritten = true;
    // A store that cannot be written must not keep the window from closing.
    try {
        Setup.Write(*settings);
        settings->WriteInteger("TreeWidth", std::max(1, Splitter1->sizes().value(0, 1)));
        settings->WriteString("RecentFileList", RecentFiles->Text());
        SaveWindowPlacement(*this);
    } catch (...) {
        ReportError();
    }
}

bool TMainForm::event(QEvent* Event) {
    // Hints go to the first status panel; the other two keep their texts.
    if (Event->type() == QEvent::StatusTip) {
        StatusPanels[0]->setText(static_cast<QStatusTipEvent*>(Event)->tip());
        return true;
    }
    return QMainWindow::event(Event);
}

void TMainForm::dragEnterEvent(QDragEnterEvent* Event) {
    // Diagrams, palettes and pictures: any local file is taken, and one the codecs cannot
    // read says so when it is dropped.
    const QList<QUrl> urls = Event->mimeData()->urls();
    if (!urls.isEmpty() && urls.first().isLocalFile()) Event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* Event) {
    const QList<QUrl> urls = Event->mimeData()->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile()) return;
    Event->acceptProposedAction();
    try {
        DropFile(urls.first().toLocalFile().toStdString());
    } catch (...) {
        ReportError();
    }
    InvalidateActions();
}

void TMainForm::RunCommand(void (TMainForm::*Handler)()) {
    try {
        (this->*Handler)();
    } catch (...) {
        ReportError();
    }
    InvalidateActions();
    // The window keeps the keyboard, so that the editing keys reach it after a command.
    if (isVisible()) setFocus();
}

void TMainForm::ReportError() { TErrorReporter().Report(std::current_exception()); }

}  // namespace vellumix
