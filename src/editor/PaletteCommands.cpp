// The template palette's commands: adding and deleting templates, loading and saving
// palette files, and exchanging the palette with the drawing. The palette is no part of
// the document's undo history.
#include "editor/MainForm.h"
#include "model/Document.h"
#include "services/Dialogs.h"
#include "services/ResourceStrings.h"
#include "services/WaitCursor.h"

namespace vellumix {

namespace {

std::string PaletteFilter() { return LoadResString(STemplateFiles) + " (*.vlt)|*.vlt"; }

}  // namespace

void TMainForm::AddTemplateActionExecute() {
    if (!ActiveObject) return;
    Palette.AppendTemplate(*ActiveObject);
    InvalidatePalette();
}

void TMainForm::DeleteTemplateActionExecute() {
    const int32_t index = Palette.IndexOf(PaletteObject);
    PaletteObject = nullptr;
    if (index < 0) return;
    Palette.Delete(index);
    Palette.Relayout();
    InvalidatePalette();
}

void TMainForm::LoadTemplateActionExecute() {
    std::string path;
    if (!OpenFileDialog(path, PaletteFilter(), ofFileMustExist)) return;
    LoadPaletteFile(path);
}

void TMainForm::SaveTemplateActionExecute() {
    std::string path;
    if (!SaveFileDialog(path, PaletteFilter(), ofOverwritePrompt)) return;
    TWaitCursor wait;
    OnFile(path, [&] { Palette.SaveToFile(path); });
}

void TMainForm::TemplateToPageActionExecute() {
    // The new page takes the palette's size at once, so the page size is not asked for.
    if (!CloseQuery()) return;
    NewDocument(false);
    TDiagramPage& page = *Document[ActivePage];
    page.Width = Palette.SheetWidth;
    page.Height = Palette.NextY;
    Modified = 1;
    TDiagramLayer& layer = GetActiveLayer();
    for (const TBaseObject* object : Palette) layer.Add(object->Clone());
    ResetUndoHistory();
    InvalidateCanvas();
    UpdateScrollRanges();
    RefreshObjectTree();
}

void TMainForm::PageToTemplateActionExecute() {
    TDiagramLayer& layer = GetActiveLayer();
    if (layer.Count() == 0) {
        MessageDlg(LoadResString(SNoObjectsInLayer), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0);
        return;
    }
    if (MessageDlg(LoadResString(SOverwritePalette), TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, 0) != mrYes)
        return;
    PaletteObject = nullptr;
    Palette.Clear();
    for (const TBaseObject* object : layer) Palette.Add(object->Clone());
    Palette.Relayout();
    InvalidatePalette();
}

}  // namespace vellumix
