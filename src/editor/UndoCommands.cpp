// Undo and redo as commands of the main window: the history of the active layer, the
// captions of the two actions and the resets of whole-document steps.
#include <QAction>
#include <QTreeWidget>

#include "editor/MainForm.h"
#include "editor/MenuAccelerators.h"
#include "platform/TextEncoding.h"
#include "services/MessageText.h"
#include "services/ResourceStrings.h"

namespace vellumix {

// Ties the undo history to the main window by taking snapshots of the active layer, restoring them
// and keeping the two actions' captions in step. A negative ActiveLayer means the stencil layer,
// any other value an index into the active page, so each snapshot or restore concerns the layer
// active at that moment. RecordChange must run after the change is made, because it stores the
// layer as it finds it.
TDiagramLayer& TMainForm::GetActiveLayer() {
    if (ActiveLayer < 0) return *Document.StencilLayer;
    return *(*Document[ActivePage])[ActiveLayer];
}

void TMainForm::ClearUndo() {
    UndoList.Clear();
    InvalidateActions();
}

void TMainForm::PushUndoSnapshot() { UndoList.Push(GetActiveLayer(), Setup.UndoHistory); }

void TMainForm::ResetUndoHistory() {
    // The snapshot after clearing becomes the first entry, the state that the first undo returns
    // to.
    ClearUndo();
    PushUndoSnapshot();
    for (const char* name : {"UndoAction", "RedoAction"}) {
        QAction* action = Action(name);
        const QString caption = ResourceText(name[0] == 'U' ? SUndo : SRedo);
        action->setText(caption);
        action->setStatusTip(caption);
        action->setToolTip(caption);
    }
}

namespace {

void ShowCaption(QAction& Action, const std::string& Text) {
    const QString caption = DecodeMessageText(Text);
    Action.setText(caption);
    Action.setStatusTip(caption);
    Action.setToolTip(caption);
}

}  // namespace

void TMainForm::ApplyUndoHistorySize() {
    UndoList.Trim(Setup.UndoHistory);
    // When the history size is raised from 0 the list is empty, so the present state becomes the
    // starting point for later undos.
    if (Setup.UndoHistory > 0 && UndoList.Count() == 0) PushUndoSnapshot();
    ShowCaption(*Action("UndoAction"), UndoList.UndoHint());
    ShowCaption(*Action("RedoAction"), UndoList.RedoHint());
    InvalidateActions();
}

void TMainForm::RecordChange(const std::string& Caption, bool RefreshTree) {
    // Record comes before the captions because they use the name it returns, without a trailing
    // "...". It also drops the redo steps, hence the plain redo caption below.
    const std::string name = UndoList.Record(Caption, GetActiveLayer(), Setup.UndoHistory);
    if (Setup.UndoHistory > 0) {
        ShowCaption(*Action("UndoAction"), LoadResString(SUndo) + " " + name);
        ShowCaption(*Action("RedoAction"), LoadResString(SRedo));
    }
    MovePending = false;
    InvalidateActions();
    InvalidateCanvas();
    if (RefreshTree) RefreshObjectTree();
}

void TMainForm::RecordCommand(const char* ActionName, bool RefreshTree) {
    RecordChange(EncodeWindows1252(ActionTitle(*Action(ActionName))), RefreshTree);
}

void TMainForm::UndoRedoExecute(int32_t Direction) {
    // The selection is cleared before the step is tried, so it is lost even when there is nothing
    // to undo or redo.
    SetActiveObject(nullptr);
    TreeView->setCurrentItem(nullptr);
    // The snapshot replaces every object, so no pointer into the layer may survive it.
    if (!UndoList.Step(Direction, GetActiveLayer())) return;
    ShowCaption(*Action("UndoAction"), UndoList.UndoHint());
    ShowCaption(*Action("RedoAction"), UndoList.RedoHint());
    InvalidateCanvas();
    InvalidateActions();
    RefreshObjectTree();
}

}  // namespace vellumix
