#pragma once
// The editor's main window: one open diagram, the template palette, the menus, toolbar
// and status bar, and the document commands.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QMainWindow>

#include "editor/VellumixSetup.h"
#include "model/Document.h"
#include "model/DrawContext.h"
#include "model/PropertyObject.h"
#include "model/TemplateObjects.h"
#include "services/HunspellCheck.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QScrollArea;
class QScrollBar;
class QSplitter;
class QToolButton;
class QTreeWidget;

namespace vellumix {

class TAutoRecovery;
class TDoubleBufferedPanel;
class TEditorDialogs;
class TRecentFiles;
class TSpellCheckForm;
class TSpellCheckTarget;
class TStyleButton;
class TDiagramLayer;

constexpr int32_t NoPoint = INT32_MIN;

enum TMouseMode : uint8_t { mmEdit = 0, mmZoom = 1, mmMoveCanvas = 2, mmDraw = 3 };

class TMainForm : public QMainWindow {
public:
    // Arguments: the command line without the program. Settings go through the program's
    // store (services/ProgramSetup), questions and file dialogs through services/Dialogs.
    TMainForm(TEditorDialogs& Dialogs, std::vector<std::string> Arguments, QWidget* Parent = nullptr);
    ~TMainForm() override;

    // State, in the order the window keeps it.
    std::string FileName;
    bool FileLoaded = false;
    TTemplateSheet Palette;
    std::unique_ptr<TRecentFiles> RecentFiles;
    TDrawContext CanvasContext;
    TDrawContext PaletteContext;
    int32_t ActivePage = 0;
    int32_t ActiveLayer = 0;
    bool CanvasDirty = false;
    bool ActionsDirty = false;
    bool PaletteDirty = false;
    double BaseScale = 0;
    double Zoom = 1;
    TBaseObject* ActiveObject = nullptr;
    uint8_t MouseMode = mmEdit;
    int32_t UndoCount = 0;
    int32_t RedoCount = 0;
    TPropertyObject NewObjectDefaults;
    std::string AppTitle;
    std::string RastermindPath;
    std::string PicturePath;
    TVellumixSetup Setup;
    int32_t Modified = 0;
    TDiagramContainer Document;
    // The folder of the running program, with a trailing slash: the user's guide, the
    // Glyphport copy and the default dictionary folder are found there.
    std::string ProgramFolder;

    QAction* Action(const std::string& Name) const;

    void InvalidateActions() { ActionsDirty = true; }
    void UpdateActions();
    void SetFileName(const std::string& Path);
    void ResetView();
    void AddRecentFile(const std::string& Path);
    void InvalidateCanvas();
    void InvalidatePalette();
    void SetActiveObject(TBaseObject* Object);
    void SetActivePage(int32_t Index);
    void ApplyZoomText(const std::string& Text);
    // The close question; false when the user cancelled.
    bool CloseQuery();
    // Opens FileName without a dialog.
    void OpenFile();
    void LoadPaletteFile(const std::string& Path);
    // A file dropped on the window, by its extension: a diagram is opened, a palette loaded.
    void DropFile(const std::string& Path);
    // The recovery copy of unsaved changes is brought up to date (removed when clean).
    void UpdateRecoveryCopy();
    // The path of the user's guide, empty when it is not installed.
    std::string HelpFilePath() const;

    // The commands.
    void NewActionExecute();
    void OpenActionExecute();
    void OpenNewActionExecute();
    void ReloadActionExecute();
    void SaveActionExecute();
    void SaveAsActionExecute();
    void ExportActionExecute();
    void OptionsActionExecute();
    void ExitActionExecute();
    void HelpFileActionExecute();
    void InternetHelpActionExecute();
    void SupportActionExecute();
    void AboutActionExecute();
    void SpellCheckActionExecute();
    // The file-association dialog: at first run with every type checked and "Skip".
    void ShowFormatAssociations(bool FirstRun);
    void RecentFileClick(const std::string& Path);
    void ResentFilesMenuPopup();

    // Style buttons and pictures (StyleCommands.cpp, InsertPicture.cpp).
    void UpdateStyleButtons();
    void LineWidthActionExecute();
    void LineColorActionExecute();
    void FillColorActionExecute();
    void TextColorActionExecute();
    void InsertPictureActionExecute();
    // Inserts the picture file PicturePath at MousePos as a new selected object.
    void InsertPicture();
    // The layer being edited: the page's layer ActiveLayer, or the global stencil for -1.
    TDiagramLayer& GetActiveLayer();
    TPoint MousePos{0, 0};
    // LineWidthButton, LineColorButton, FillColorButton, TextColorButton.
    std::vector<std::unique_ptr<TStyleButton>> StyleButtons;

    // The widgets.
    QComboBox* ZoomBox = nullptr;
    QTreeWidget* TreeView = nullptr;
    QSplitter* Splitter1 = nullptr;
    QSplitter* Splitter2 = nullptr;
    QWidget* DrawPanel = nullptr;
    TDoubleBufferedPanel* CanvasFrame = nullptr;
    QScrollBar* ScrollBarX = nullptr;
    QScrollBar* ScrollBarY = nullptr;
    QScrollArea* TemplateScrollBox = nullptr;
    TDoubleBufferedPanel* TemplateFrame = nullptr;
    QLabel* StatusPanels[3] = {};
    QMenu* PopupMenu = nullptr;
    QMenu* PageMenu = nullptr;
    QMenu* TemplatePopupMenu = nullptr;
    QMenu* ResentFilesMenu = nullptr;
    QToolButton* OpenButton = nullptr;
    QToolButton* SaveButton = nullptr;
    // Kept between uses, so that ignored words stay ignored.
    std::unique_ptr<TSpellCheckForm> SpellCheckForm;
    // Where the desktop installs dictionaries, listed beside Setup.DictionaryPath.
    std::string SystemDictionaryPath = DefaultSystemDictionaryPath;

protected:
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void moveEvent(QMoveEvent* Event) override;
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;
    bool event(QEvent* Event) override;

private:
    // MainActions.cpp
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void CreatePopupMenus();
    void ApplyHintRules();
    // MainForm.cpp
    void CreateLayout();
    void FirstShow();
    void LocateImageViewer();
    void HandleCommandLine();
    void OfferRecovery();
    void IdleUpdate();
    void WriteSettings();
    // CanvasView.cpp
    void CanvasFramePaint(QPainter& Painter);
    void TemplateFramePaint(QPainter& Painter);
    void UpdateScrollRanges();
    // Runs a command; its error is shown and the window stays usable.
    void RunCommand(void (TMainForm::*Handler)());
    // Shows the error that is being handled through the program's error reporter.
    void ReportError();
    void NewDocument(bool AskPageProperties);
    // Reads Path into Document and takes its font; the title shows no file meanwhile.
    void LoadDocument(const std::string& Path);
    void SaveDocumentAs(bool ThenAddRecent);
    void ShowSupportDialog();
    // A colour button's command for property Number (piLineColor, piFillColor, piTextColor).
    void ColorButtonExecute(uint8_t Number);
    // What a style button shows and starts from: the active object's value when it has
    // the property, else the defaults for new objects.
    const TBaseObject& StyleSource(uint8_t Number) const;
    // Sets the property on the selection (an edit) or, with no active object, for the
    // objects drawn next.
    void ApplyStyle(uint8_t Number, const TPropertyValue& Value, bool RefreshTree);
    // The end of an edit of the active layer: the undo entry Caption.
    void RecordEdit(const std::string& Caption, bool RefreshTree);

    TEditorDialogs& Dialogs;
    std::vector<std::string> Arguments;
    std::map<std::string, QAction*> Actions;
    std::unique_ptr<TAutoRecovery> Recovery;
    std::unique_ptr<TSpellCheckTarget> SpellTarget;
    bool SettingsWritten = false;
};

// The image plug-ins of Folder join the codec registry, so that the open and export
// dialogs offer their formats; a folder already searched adds nothing.
void LoadImagePlugins(const std::string& Folder);

// The window caption for a document path.
std::string WindowCaption(const std::string& Path, const std::string& AppTitle);

}  // namespace vellumix
