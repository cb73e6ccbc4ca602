// New, open, save, reload, close, recent files, dropped files, page export and the help
// commands of the main window.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScrollBar>
#include <algorithm>

#include "core/StringUtils.h"
#include "editor/About.h"
#include "editor/AutoRecovery.h"
#include "editor/EditorDialogs.h"
#include "editor/MainForm.h"
#include "editor/MenuAccelerators.h"
#include "editor/PleaseSupport.h"
#include "editor/RecentFiles.h"
#include "export/PageExport.h"
#include "expression/widgets/ExpressionEvalForm.h"
#include "expression/widgets/InputNumber.h"
#include "imaging/BitmapLoaders.h"
#include "model/PageRendering.h"
#include "platform/Screen.h"
#include "platform/TextEncoding.h"
#include "services/Dialogs.h"
#include "services/ErrorReporter.h"
#include "services/PictureFormatNames.h"
#include "services/ProgramSetup.h"
#include "services/ResourceStrings.h"
#include "services/WaitCursor.h"

namespace vellumix {

namespace {

std::string DiagramFilter() { return LoadResString(SDiagramFiles) + " (*.vlm)|*.vlm"; }

const char* const SCreditNames = "The Qt Company, the Independent JPEG Group, Jean-loup Gailly and Mark Adler";
const char* const HelpFileName = "guide/index.html";

// The part after the last dot, without the dot: "plan.old.vlm" gives "VLM", a name with no dot
// gives an empty string.
std::string UpperExt(const std::string& Path) {
    return UpperCase(QFileInfo(QString::fromStdString(Path)).suffix().toStdString());
}

// The closing slash makes a path with a folder and no file name: "/work/a.vlm" gives "/work/". A
// document without a file gives an empty string.
std::string FolderOf(const std::string& Path) {
    if (Path.empty()) return {};
    return QFileInfo(QString::fromStdString(Path)).absolutePath().toStdString() + "/";
}

// The codec registry's formats, the two metafiles and the two vector formats, sorted by
// their descriptions.
std::string ExportFilter() {
    std::vector<std::pair<std::string, std::string>> pairs;
    // The filter alternates descriptions and patterns between bars. "A|*.a|B|*.b" is cut into four
    // parts, which the loop after it joins into two pairs.
    const std::string codecs = TranslatePictureFormatNames(BitmapLoaders().GetSaveFilter());
    size_t start = 0;
    std::vector<std::string> parts;
    // An empty filter gives no parts at all, rather than a single empty one.
    while (start <= codecs.size() && !codecs.empty()) {
        const size_t bar = codecs.find('|', start);
        parts.push_back(codecs.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    // Stops short of a last description that has no pattern after it.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) pairs.emplace_back(parts[i], parts[i + 1]);
    const std::pair<TStringID, const char*> vector[] = {
        {SEnhancedMetafiles, "*.emf"}, {SWindowsMetafiles, "*.wmf"}, {SPdfDocuments, "*.pdf"}, {SSvgDrawings, "*.svg"}};
    // A pattern the codecs already offer, in upper or lower case, is not added a second time.
    for (const auto& [description, pattern] : vector)
        if (UpperCase(codecs).find(UpperCase(pattern)) == std::string::npos)
            pairs.emplace_back(LoadResString(description) + " (" + pattern + ")", pattern);
    // Descriptions and patterns are sorted as pairs, so that each description keeps its own
    // pattern.
    std::sort(pairs.begin(), pairs.end(),
              [](const auto& A, const auto& B) { return CompareText(A.first, B.first) < 0; });
    std::string filter;
    for (const auto& [description, pattern] : pairs) filter += (filter.empty() ? "" : "|") + description + "|" + pattern;
    return filter;
}

}  // namespace

// True means the open diagram may be given up. Commands that replace it call this first and stop
// on false.
bool TMainForm::CloseQuery() {
    if (Modified == 0) return true;
    switch (MessageDlg(LoadResString(SDiagramModified), TMsgDlgType::mtConfirmation,
                       {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel}, 0)) {
        case mrYes:
            SaveActionExecute();
            // The save may have ended in a cancelled Save as, which leaves Modified set; then the
            // diagram must stay open.
            return Modified == 0;
        case mrNo: return true;
        default: return false;
    }
}

// Does not ask about unsaved changes: NewActionExecute has done so through CloseQuery before it
// gets here.
void TMainForm::NewDocument(bool AskPageProperties) {
    Document.NewDocument();
    // Without a name the next Save goes to Save as.
    SetFileName("");
    ResetView();
    // The user's New asks for the page, and there is nothing to cancel then.
    if (AskPageProperties) ExecutePageProperties(false);
}

void TMainForm::NewActionExecute() {
    if (!CloseQuery()) return;
    NewDocument(true);
}

// Brings the window to the starting state for a document just created or opened, so it runs after
// the document and its name are in place.
void TMainForm::ResetView() {
    Modified = 0;
    // With -1 here page 0 counts as a different page, even when the former document was showing
    // its own page 0.
    ActivePage = -1;
    SetActivePage(0);
    const int32_t percent = ProgramSetup() ? ProgramSetup()->ReadIntegerDef("Zoom", 100) : 100;
    const std::string zoom = std::to_string(percent) + "%";
    ZoomBox->setEditText(QString::fromStdString(zoom));
    try {
        ApplyZoomText(zoom);
    } catch (const Exception&) {
        // A stored zoom out of range is forgotten.
        ZoomBox->setEditText("100%");
        ApplyZoomText("100%");
    }
    ScrollBarX->setValue(-8);
    ScrollBarY->setValue(-8);
    // Modified is 0 by now, so this removes the recovery copy left from the former document.
    UpdateRecoveryCopy();
    InvalidateActions();
}

void TMainForm::LoadDocument(const std::string& Path) {
    // Read apart from the open diagram, which stays as it was when the file fails.
    TDiagramContainer loaded;
    {
        TWaitCursor wait;
        OnFile(Path, [&] { loaded.LoadFromFile(Path); });
    }
    // Still done on the separate container, so that a failure here leaves the open diagram alone
    // too.
    loaded.MakeEditable();
    // The active object belongs to the document about to be replaced, so it is let go before
    // TakeOver.
    SetActiveObject(nullptr);
    Document.TakeOver(loaded);
    // The canvas and the palette share the document's font and must change together.
    CanvasContext.Font = PaletteContext.Font = DocumentFont(Document);
    InvalidateActions();
    InvalidateCanvas();
}

// LoadDocument comes first because it throws when the file fails; the name, the recent files and
// the view then still belong to the old diagram. Callers deal with unsaved changes beforehand.
void TMainForm::OpenDiagram(const std::string& Path) {
    LoadDocument(Path);
    SetFileName(Path);
    AddRecentFile(Path);
    FileLoaded = true;
    ResetView();
}

void TMainForm::OpenActionExecute() {
    if (!CloseQuery()) return;
    std::string path = FileName;
    if (!ExecutePictureOpenDialog(path, DiagramFilter(), ofFileMustExist)) return;
    OpenDiagram(path);
}

// Opens the file in a second instance of the program. This window keeps its diagram, so there is
// no CloseQuery.
void TMainForm::OpenNewActionExecute() {
    std::string path = FileName;
    if (!ExecutePictureOpenDialog(path, DiagramFilter(), ofFileMustExist)) return;
    const std::string program = QCoreApplication::applicationFilePath().toStdString();
    if (!Dialogs.StartProgram(program, {path})) throw Exception(FormatMessage(LoadResString(SStartFailed).c_str(), program.c_str()));
}

void TMainForm::SaveActionExecute() {
    // Both tests are needed: NewDocument empties the name but leaves FileLoaded as it was.
    if (!FileLoaded || FileName.empty()) {
        SaveAsActionExecute();
        return;
    }
    try {
        // Lives inside the try block, so the wait cursor is gone before the handler shows a
        // message or the Save as dialog.
        TWaitCursor wait;
        OnFile(FileName, [&] { Document.SaveToFile(FileName); });
    } catch (...) {
        ReportError();
        // A file that cannot be written leads to the choice of another place. Modified is still
        // set here, and a cancel there leaves it so.
        SaveAsActionExecute();
        return;
    }
    // Cleared before UpdateRecoveryCopy, which removes the recovery copy only because it finds no
    // changes.
    Modified = 0;
    UpdateRecoveryCopy();
    InvalidateActions();
}

// Asks until a save succeeds or the user cancels. Cancelling returns before the name or Modified
// is touched, which is how CloseQuery notices it.
void TMainForm::SaveAsActionExecute() {
    std::string path = FileName;
    for (;;) {
        if (!SaveFileDialog(path, DiagramFilter(), ofOverwritePrompt)) return;
        try {
            TWaitCursor wait;
            OnFile(path, [&] { Document.SaveToFile(path); });
            break;
        } catch (...) {
            // Nothing was written under the new name: the window keeps the old one and the
            // changes stay unsaved, and the user may choose another place.
            ReportError();
        }
    }
    SetFileName(path);
    // From now on Save writes to this file without asking for a name.
    FileLoaded = true;
    Modified = 0;
    UpdateRecoveryCopy();
    InvalidateActions();
    AddRecentFile(path);
}

void TMainForm::ReloadActionExecute() {
    // Offers no saving, unlike CloseQuery: that would overwrite the very file that is to be read
    // again.
    if (Modified != 0 &&
        MessageDlg(LoadResString(SReloadQuestion), TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, 0) != mrYes)
        return;
    OpenDiagram(FileName);
}

void TMainForm::ExitActionExecute() { close(); }

void TMainForm::RecentFileClick(const std::string& Path) {
    // The file already open is read again, with the reload question in place of the offer to save.
    // The paths are compared as plain text.
    if (Path == FileName) {
        ReloadActionExecute();
        return;
    }
    if (!CloseQuery()) return;
    OpenDiagram(Path);
}

void TMainForm::ResentFilesMenuPopup() { RecentFiles->UpdateEnabled(); }

void TMainForm::LoadPaletteFile(const std::string& Path) {
    // Read apart, so that a file that fails leaves the palette as it was.
    TTemplateSheet loaded;
    {
        TWaitCursor wait;
        OnFile(Path, [&] { loaded.LoadFromFile(Path); });
    }
    // The templates are freed, and the one picked last with them.
    PaletteObject = nullptr;
    // The palette is not part of the diagram, so neither Modified nor the undo history is touched.
    Palette.TakeOver(loaded);
    InvalidatePalette();
}

// The extension alone decides, in any letter case. A diagram replaces the open one after
// CloseQuery, a template sheet replaces the palette without a question, and anything else, even a
// name with no extension, is tried as a picture.
void TMainForm::DropFile(const std::string& Path) {
    const std::string ext = UpperExt(Path);
    if (ext == "VLM") {
        if (!CloseQuery()) return;
        OpenDiagram(Path);
    } else if (ext == "VLT") {
        LoadPaletteFile(Path);
    } else {
        PicturePath = Path;
        InsertPicture();
    }
}

void TMainForm::ExportActionExecute() {
    const std::string title = EncodeWindows1252(ActionTitle(*Action("ExportAction")));
    // An empty name in the diagram's folder, the type chosen last time selected.
    std::string path = FolderOf(FileName);
    // Stays "emf" when there is no program setup to read the last choice from.
    std::string type = "emf";
    if (ProgramSetup()) ProgramSetup()->ReadStringDef("ExportType", type, type);
    if (!SaveFileDialog(path, ExportFilter(), ofOverwritePrompt, TSaveDialogStart{title, type})) return;
    // The extension of the chosen path decides the format, not the filter picked in the dialog:
    // "Plan.PNG" gives "png".
    const std::string chosen = LowerCase(QFileInfo(QString::fromStdString(path)).suffix().toStdString());
    // Stored before the export runs, so the type is remembered even if the user cancels the
    // resolution or the export fails.
    if (ProgramSetup() && !chosen.empty()) ProgramSetup()->WriteString("ExportType", chosen);
    int32_t dpi = DefaultExportDpi;
    if (!ExportIgnoresDpi(chosen)) {
        // The question starts from the screen's resolution and accepts MinExportDpi to
        // MaxExportDpi. DefaultExportDpi is passed on only for formats that ignore the value.
        dpi = ScreenPixelsPerInch();
        if (!InputInteger(title, LoadResString(SExportDpi), dpi, 1, 120, MinExportDpi, MaxExportDpi)) return;
    }
    // The document's name; a diagram not saved yet goes by its page's title.
    const std::string name = FileName.empty()
                                 ? DecodeWindows1252(Document[ActivePage]->GetPageTitle(ActivePage)).toStdString()
                                 : DisplayName(FileName);
    // Set up only after the last dialog, so that the user does not answer questions under a wait
    // cursor.
    TWaitCursor wait;
    OnFile(path, [&] { ExportPage(Document, ActivePage, dpi, path, name); });
}

void TMainForm::OptionsActionExecute() {
    if (!ExecuteSetupDialog(Setup, Dialogs, this, [this] { ShowFormatAssociations(false); })) return;
    ApplyUndoHistorySize();
    UpdateScrollRanges();
    InvalidateCanvas();
    InvalidateActions();
    // Turning AutoRecover off removes the existing copy here; turning it on writes one at once if
    // there are changes.
    UpdateRecoveryCopy();
}

// Empty when the guide is not installed beside the program.
std::string TMainForm::HelpFilePath() const {
    const std::string path = ProgramFolder + HelpFileName;
    return QFileInfo::exists(QString::fromStdString(path)) ? path : std::string();
}

void TMainForm::HelpFileActionExecute() {
    const std::string path = HelpFilePath();
    // Without a browser the user still learns where the guide lies.
    const std::string notShown = FormatMessage(LoadResString(SGuideNotShown).c_str(), path.c_str());
    // A failure can show in two ways, as a false result or through the callback, and both give the
    // same message. The callback holds its own copy of the text, so it may run after this function
    // has returned.
    if (!Dialogs.OpenFile(path, [notShown] { throw Exception(notShown); })) throw Exception(notShown);
}

void TMainForm::InternetHelpActionExecute() {
    // The address is kept in the action's "Hint" property, so it is changed there and not here.
    const std::string url = Action("InternetHelpAction")->property("Hint").toString().toStdString();
    if (!Dialogs.OpenUrl(url)) throw Exception(FormatMessage(LoadResString(SOpenFailed).c_str(), url.c_str()));
}

void TMainForm::ExpressionEvaluatorExecute() { ShowExpressionEvaluator(nullptr, nullptr, this); }

void TMainForm::ShowSupportDialog() {
    // Nothing inside the support dialog may stop the program.
    try {
        const std::string url = Action("SupportAction")->property("Hint").toString().toStdString();
        TProgramSetup* settings = ProgramSetup();
        // Without a program setup the startup choice begins as true, and what the user picks is
        // not stored.
        TPleaseSupportForm form(AppTitle, url, !settings || settings->ReadBoolDef("ShowPleaseSupport", true), Dialogs,
                                this);
        Dialogs.Execute(form);
        if (settings) settings->WriteBool("ShowPleaseSupport", form.ShowOnStartup());
    } catch (...) {
    }
}

void TMainForm::SupportActionExecute() { ShowSupportDialog(); }

void TMainForm::AboutActionExecute() {
    const std::string credits = FormatMessage(LoadResString(SCreditFormat).c_str(), SCreditNames);
    TAboutBox box(AppTitle, credits, this);
    Dialogs.Execute(box);
}

void TMainForm::UpdateRecoveryCopy() {
    // With nothing unsaved, recovery switched off or no pages, a leftover copy is removed. Callers
    // that have just saved or loaded therefore set Modified to 0 first.
    if (Modified == 0 || !Setup.AutoRecover || Document.Count() == 0) {
        Recovery->Remove();
        return;
    }
    try {
        Recovery->Write(Document, FileName);
    } catch (...) {
        // Told once a run: a full disk must not interrupt the user's work every few
        // minutes. The previous copy stays as it was.
        if (RecoveryFailureShown) return;
        // Set before the message opens: a timer that fires while the box is showing then returns
        // above, rather than opening a second one.
        RecoveryFailureShown = true;
        const std::string reason = ErrorReportText(std::current_exception());
        // Also called from a timer, so nothing may leave here.
        try {
            MessageDlg(FormatMessage(LoadResString(SRecoveryCopyFailed).c_str(), reason.c_str()),
                       TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, 0);
        } catch (...) {
        }
    }
}

}  // namespace vellumix
