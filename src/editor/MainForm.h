#pragma once
// The editor's main window: one open diagram, the template palette, the menus, toolbar
// and status bar, and the document commands.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QMainWindow>
#include <QPointer>

#include "editor/CanvasPainter.h"
#include "editor/UndoHistory.h"
#include "editor/VellumixSetup.h"
#include "model/Document.h"
#include "model/DrawContext.h"
#include "model/ObjectClasses.h"
#include "model/PropertyObject.h"
#include "model/TemplateObjects.h"
#include "platform/Bitmap.h"
#include "services/HunspellCheck.h"

class QAction;
class QComboBox;
class QLabel;
class QMimeData;
class QMenu;
class QPrinter;
class QScrollArea;
class QString;
class QScrollBar;
class QSplitter;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWheelEvent;

namespace vellumix {

class TAutoRecovery;
class TClipboardMimeData;
enum class TClipboardFormat : uint8_t;
class TFocusRectOverlay;
class TRunningCopies;
class TDoubleBufferedPanel;
class TEditorDialogs;
class TRecentFiles;
class TSpellCheckForm;
class TSpellCheckTarget;
class TStyleButton;
class TDiagramLayer;

constexpr int32_t NoPoint = INT32_MIN;

enum TMouseMode : uint8_t { mmEdit = 0, mmZoom = 1, mmMoveCanvas = 2, mmDraw = 3 };

// The mouse buttons held, beside the keys of ssShift, ssAlt and ssCtrl.
enum : uint8_t { ssLeft = 8, ssRight = 16, ssMiddle = 32 };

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
    // The program's folders, with a trailing slash: its data (the user's guide, the default
    // dictionary folder) and its own Glyphport, which the image viewer is given and which
    // is loaded when there is no viewer. Both are the executable's folder in a build.
    std::string ProgramFolder;
    std::string PluginFolder;

    // Undo and redo of the active layer (UndoCommands.cpp).
    TUndoHistory UndoList{UndoCount, RedoCount, Modified};
    bool MovePending = false;
    // The layer being edited: the stencil for ActiveLayer -1, else that layer of the page.
    TDiagramLayer& GetActiveLayer();
    void ClearUndo();
    void PushUndoSnapshot();
    // Ends every editing step of the active layer: one undo entry named Caption, the
    // document one step further from its saved state, a repaint.
    void RecordChange(const std::string& Caption, bool RefreshTree);
    // The same, the step named after the command's action as the menu shows it.
    void RecordCommand(const char* ActionName, bool RefreshTree);
    // The history starts again from the active layer as it is now.
    void ResetUndoHistory();
    // After the options changed: at most Setup.UndoHistory steps are kept, and a history
    // switched on again starts from the active layer as it is.
    void ApplyUndoHistorySize();
    // Direction -1 is Undo, +1 Redo.
    void UndoRedoExecute(int32_t Direction);
    void UndoActionExecute() { UndoRedoExecute(-1); }
    // EditTextCommand.cpp
    void EditTextActionExecute();
    // The active layer's object of the tree's current node, a group member included, or
    // none.
    TBaseObject* TreeSelectedObject();
    // Whether Edit text has a text to edit: the active object's, else the tree node's.
    bool CanEditText();
    void ExpressionEvaluatorExecute();
    void RedoActionExecute() { UndoRedoExecute(+1); }
    // The object tree shows the document again: pages, their layers and objects.
    void RefreshObjectTree();

    // Mouse tools and selection (MouseTools.cpp, CanvasKeyboard.cpp, PaletteDrag.cpp).
    uint8_t SavedMouseMode = mmEdit;
    // What the draw tool creates; TypeCode 0 until a drawing tool was chosen.
    TObjectClass DrawClass{0, nullptr, nullptr};
    QAction* DrawAction = nullptr;
    TPoint DragOrigin{NoPoint, 0};
    QPoint BoxStart{NoPoint, 0};
    QPoint BoxEnd{NoPoint, 0};
    int32_t DragHandle = 0;
    int64_t LastAddPointTime = 0;
    // Milliseconds of a steady clock; tests replace it.
    std::function<int64_t()> TickCount;
    // The object being dragged from the palette; it belongs to the palette.
    TBaseObject* PaletteObject = nullptr;
    // The menu the drawing area's right button opens; none in the zoom tool and while a
    // left+right click adds points.
    QMenu* CanvasPopupMenu = nullptr;
    void SetMouseMode(uint8_t Mode);
    void SelectAllActionExecute();
    void MouseEditActionExecute() { SetMouseMode(mmEdit); }
    void ZoomActionExecute() { SetMouseMode(mmZoom); }
    void MoveCanvasActionExecute() { SetMouseMode(mmMoveCanvas); }
    void DrawActionExecute(QAction* Sender, const TObjectClass& Class);
    void CanvasFrameMouseDown(Qt::MouseButton Button, uint8_t Shift, QPoint Point);
    void CanvasFrameMouseMove(uint8_t Shift, QPoint Point);
    void CanvasFrameMouseUp(Qt::MouseButton Button, uint8_t Shift, QPoint Point);
    void CanvasFrameDblClick();
    // True when the key was one of the drawing area's.
    bool FormKeyDown(int Key, Qt::KeyboardModifiers Modifiers);
    bool FormKeyUp(int Key);
    void TemplateFrameMouseDown(Qt::MouseButton Button, QPoint Point);
    void TemplateScrollBoxMouseDown();
    bool CanvasFrameDragOver(const QObject* Source, const QMimeData& Data) const;
    void CanvasFrameDragDrop(QPoint Point);

    QAction* Action(const std::string& Name) const;

    void InvalidateActions() { ActionsDirty = true; }
    void UpdateActions();
    void SetFileName(const std::string& Path);
    void ResetView();
    void AddRecentFile(const std::string& Path);
    void InvalidatePalette();
    void SetActiveObject(TBaseObject* Object);
    void SetActivePage(int32_t Index);
    // The zoom box's text as a zoom (a percentage or an expression giving one, "%" and
    // what follows it ignored); raises "Invalid numeric value" for a zoom out of range.
    void ApplyZoomText(const std::string& Text);
    // The close question; false when the user cancelled.
    bool CloseQuery();
    // A text's link: a page number shows that page; a diagram open in a running copy
    // brings that copy forward; anything else the desktop opens.
    void FollowLink(const std::string& Target);
    // Opens Path without a dialog; a file that cannot be read changes nothing.
    void OpenDiagram(const std::string& Path);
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
    // LineWidthButton, LineColorButton, FillColorButton, TextColorButton.
    std::vector<std::unique_ptr<TStyleButton>> StyleButtons;
    // canvas view
    // The hit colour of each pixel of the drawing area (HitMapBlank where nothing is).
    TBitmap32 HitMapBitmap;
    // The last mouse position over the drawing area, in object units.
    TPoint MousePos{0, 0};
    // Marks the drawing area for repainting. ActiveLayerGeometry promises that only the
    // selected objects of the edited layer changed, and what follows them by its extent
    // (a drag), which spares signing the others.
    void InvalidateCanvas(TCanvasChange Change = TCanvasChange::Everything);
    // Paints now when a paint is pending, so that the hit map matches what is shown.
    void ForcePendingPaint();
    // HitMapBlank outside the drawing area.
    uint32_t HitValueAt(QPoint DevicePixel) const;
    // Through CanvasContext at the current scroll position.
    TPoint DeviceToModel(QPoint DevicePixel) const;
    QPoint ModelToDevice(TPoint ModelPoint) const;
    // The zoom tool: doubles (up to 1600 %) or halves (down to 6.25 %) the zoom and scrolls
    // ModelPoint to the middle of the drawing area.
    void ZoomClick(bool ZoomIn, TPoint ModelPoint);
    // The zoom keys and Ctrl+wheel: the zoom tool's click at the mouse position.
    void ZoomAtMouse(bool ZoomIn);
    // Shows MousePos in the status bar in the display unit.
    void UpdateCoordinateDisplay();
    // Scroll ranges for the active page at the current zoom, two inches around it.
    void UpdateScrollRanges();
    void ZoomBoxClick();
    void ZoomBoxEnter();
    void DrawPanelResize();
    void StatusBarResize();
    // True when the wheel event was used; the object tree keeps its own.
    bool FormMouseWheel(QWheelEvent& Event);
    // Wheel turn with Ctrl not yet spent on a zoom step, in eighths of a degree.
    int32_t WheelZoomRest = 0;
    static constexpr int32_t WheelNotch = 120;
    // The painter of the drawing area; tests switch its caches off.
    TCanvasPainter CanvasPainter;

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

    // properties (PropertiesCommand.cpp)
    void PropertiesActionExecute();
    void TemplatePropertiesActionExecute();
    // The palette's popup menu opens on the template under the mouse, or on none.
    void TemplatePopupMenuPopup();
    // clipboard (ClipboardCommands.cpp, ClipboardMimeData, ClipboardFormats, PasteFormatDialog)
    // What this window copied last, while it is still on the clipboard (which owns it).
    QPointer<TClipboardMimeData> ClipboardData;
    void CopyActionExecute();
    void CutActionExecute();
    void PasteActionExecute();
    void PasteSpecialActionExecute();
    void DeleteActionExecute();
    // Paste, or with Special Paste special: the clipboard's data by the format taken or
    // chosen becomes objects of the active layer, one undoable step.
    void PasteClipboard(bool Special);
    void PasteObjects(const QMimeData& Data);
    void PasteBitmap(const QMimeData& Data, const QString& Mime);
    void PasteMetafile(const QMimeData& Data, const QString& Mime);
    void PasteText(const QMimeData& Data, const QString& Mime);
    // The entry of a format in the Paste special dialog.
    std::string ClipboardFormatCaption(TClipboardFormat Format) const;
    // What this window copied stays on the clipboard, every format rendered, when the
    // window closes.
    void RenderClipboardForExit();
    // object commands (ObjectCommands.cpp, ObjectAlignment.cpp, DiagramFontCommand.cpp,
    // PaletteCommands.cpp)
    enum class TAlignKind : uint8_t { Left, CenterH, Right, Top, CenterV, Bottom, Fill };
    void BringToFrontActionExecute();
    void SendToBackActionExecute();
    void GroupActionExecute();
    void UngroupActionExecute();
    void MakePolygonActionExecute();
    void MakeMetafileActionExecute();
    void ConnectLinksActionExecute();
    void SetLayerColorActionExecute();
    // One object is aligned against the page, several against the extent they cover; the
    // undo step takes the caption of the action named ActionName.
    void AlignSelection(TAlignKind Alignment, const char* ActionName);
    void AlignLeftActionExecute() { AlignSelection(TAlignKind::Left, "AlignLeftAction"); }
    void AlignCenterHActionExecute() { AlignSelection(TAlignKind::CenterH, "AlignCenterHAction"); }
    void AlignRightActionExecute() { AlignSelection(TAlignKind::Right, "AlignRightAction"); }
    void AlignTopActionExecute() { AlignSelection(TAlignKind::Top, "AlignTopAction"); }
    void AlignCenterVActionExecute() { AlignSelection(TAlignKind::CenterV, "AlignCenterVAction"); }
    void AlignBottomActionExecute() { AlignSelection(TAlignKind::Bottom, "AlignBottomAction"); }
    void AlignPageActionExecute() { AlignSelection(TAlignKind::Fill, "AlignPageAction"); }
    // Turns (Angle in radians, clockwise on screen) and mirrors the selection about the
    // middle of its extent.
    void RotateSelectionBy(bool FlipH, bool FlipV, double Angle, const char* ActionName);
    void FlipLRActionExecute() { RotateSelectionBy(true, false, 0, "FlipLRAction"); }
    void FlipUDActionExecute() { RotateSelectionBy(false, true, 0, "FlipUDAction"); }
    void Rotate90ActionExecute();
    void Rotate180ActionExecute();
    void Rotate270ActionExecute();
    // Asks for the angle in degrees, counter-clockwise.
    void RotateActionExecute();
    void DiagramFontActionExecute();
    void AddTemplateActionExecute();
    void DeleteTemplateActionExecute();
    void LoadTemplateActionExecute();
    void SaveTemplateActionExecute();
    void TemplateToPageActionExecute();
    void PageToTemplateActionExecute();
    // pages, layers and the object tree (PageCommands.cpp, ObjectTree.cpp)
    // The tree node whose selection is ignored once (the first node, chosen by the focus
    // alone); none otherwise. Compared only, never followed.
    TBaseObject* TreeSuppressNode = nullptr;
    // The page entries of the page menu, remade each time it opens.
    std::vector<std::unique_ptr<QAction>> PageMenuItems;
    // A node's text is being edited in place: the Delete key belongs to the editor.
    bool TreeEditing = false;
    TDiagramPage& GetActivePage();
    // -1 is the global stencil. Ends the old layer's undo history and starts the new one's.
    void SetActiveLayer(int32_t Index);
    // Tag: 0 to 2 a layer of the active page, created on demand; -1 the global stencil.
    void SetLayerActionExecute(int32_t Tag);
    void EditLayer1ActionExecute() { SetLayerActionExecute(0); }
    void EditLayer2ActionExecute() { SetLayerActionExecute(1); }
    void EditLayer3ActionExecute() { SetLayerActionExecute(2); }
    void EditStencilActionExecute() { SetLayerActionExecute(-1); }
    void NewPageActionExecute();
    void PagePropertiesActionExecute() { ExecutePageProperties(true); }
    // The page properties dialog; without CancelAllowed (after New) it has no Cancel.
    // True when the document changed.
    bool ExecutePageProperties(bool CancelAllowed);
    void ReorderPagesActionExecute();
    void InheritLayerActionExecute();
    void ShowTreeActionExecute();
    // Rebuilds the page menu's page entries and opens it above status panel 1.
    void PageMenuPopup();
    void RebuildPageMenu();
    // The tree's current node changed to Node (or to none).
    void TreeViewChange(QTreeWidgetItem* Node);
    // The object a tree node shows; none for none.
    static TBaseObject* TreeNodeObject(const QTreeWidgetItem* Node);
    // The splitter beside the tree was dragged: a tree 1 pixel wide or less counts as hidden.
    void Splitter1Moved();
    void TreeViewContextPopup(QPoint At);
    // A node's text was edited in place to Text.
    void TreeViewEdited(TBaseObject& Object, const std::string& Text);
    // The status bar's page panel and the page menu; the tree and the splitter beside it.
    void ConnectPageMenu();
    void ConnectObjectTree();
    // printing and slide show (PrintCommand.cpp, SlideShowCommand.cpp)
    // Once the user prints in another orientation than the one chosen from the page, the
    // program stops choosing it until it ends.
    bool OrientationLocked = false;
    struct TPrinterDeleter {
        void operator()(QPrinter* Printer) const;
    };
    // Made at the first print and kept, so that what the user chose in the print dialog
    // stays for the next one.
    std::unique_ptr<QPrinter, TPrinterDeleter> Printer;
    void PrintActionExecute();
    void PrintPreviewActionExecute();
    // Shows the pages full-screen from the active page on; the editor then goes on with
    // the last page shown.
    void SlideShowActionExecute();

protected:
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void moveEvent(QMoveEvent* Event) override;
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;
    bool event(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void keyReleaseEvent(QKeyEvent* Event) override;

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
    void CreateCanvasView();
    void CanvasFramePaint();
    void TemplateFramePaint();
    // Runs a command; its error is shown and the window stays usable.
    void RunCommand(void (TMainForm::*Handler)());
    // Shows the error that is being handled through the program's error reporter.
    void ReportError();
    void NewDocument(bool AskPageProperties);
    // Reads Path and, once the whole file was read, makes it the document and takes its
    // font; a failure leaves the document, selection and view as they were.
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
    // MouseTools.cpp
    void ConnectMouseTools();
    void StartPaletteDrag();
    // The link point found near the cursor (device Point) glues the active line's dragged
    // end; Delta is then the move to apply to DragOrigin.
    bool GlueToNearLinkPoint(QPoint Point, TPoint& Delta);
    void ContinueLine();
    void DrawFocusRect();
    QPoint PaletteDragStart{NoPoint, 0};
    std::unique_ptr<TRunningCopies> RunningCopies;
    TFocusRectOverlay* FocusOverlay = nullptr;

    TEditorDialogs& Dialogs;
    std::vector<std::string> Arguments;
    std::map<std::string, QAction*> Actions;
    std::unique_ptr<TAutoRecovery> Recovery;
    bool RecoveryFailureShown = false;  // a copy that cannot be written is reported once
    std::unique_ptr<TSpellCheckTarget> SpellTarget;
    bool SettingsWritten = false;
    TCanvasChange PendingCanvasChange = TCanvasChange::Everything;
    // The canvas view's application-wide event filter; deleted first when the window goes,
    // since it reads the window's fields.
    QObject* CanvasViewFilter = nullptr;
};

// The image plug-ins of Folder join the codec registry, so that the open and export
// dialogs offer their formats; a folder already searched adds nothing.
void LoadImagePlugins(const std::string& Folder);

// The window caption for a document path.
std::string WindowCaption(const std::string& Path, const std::string& AppTitle);

}  // namespace vellumix
