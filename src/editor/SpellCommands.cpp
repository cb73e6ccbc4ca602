// The spell-check command and the file-association dialog of the main window.
#include <QApplication>
#include <QComboBox>

#include "editor/EditorDialogs.h"
#include "editor/MainForm.h"
#include "editor/PanelFrame.h"
#include "services/Dialogs.h"
#include "services/DialogTypes.h"
#include "services/FormatAssociateForm.h"
#include "services/ResourceStrings.h"
#include "services/SpellChecker.h"

namespace vellumix {

namespace {

// The two file types the program opens, described in the language in force.
std::string AssociationFilter() {
    return LoadResString(SDiagramFiles) + " (*.vlm)|*.vlm|" + LoadResString(STemplateFiles) + " (*.vlt)|*.vlt|";
}

// The document as the spell-check dialog sees it: pages are shown in the main window
// while their texts are walked.
class TMainSpellTarget : public TSpellCheckTarget {
public:
    explicit TMainSpellTarget(TMainForm& Form) : FForm(Form) {}

    TDiagramContainer& SpellDocument() override { return FForm.Document; }
    TDiagramLayer& SpellActiveLayer() override {
        if (FForm.ActiveLayer < 0) return *FForm.Document.StencilLayer;
        return *(*FForm.Document[FForm.ActivePage])[FForm.ActiveLayer];
    }
    void SpellShowPage(int32_t Index) override {
        FForm.SetActivePage(Index);
        SpellRepaint();
    }
    void SpellRepaint() override {
        FForm.InvalidateCanvas();
        FForm.repaint();
    }

private:
    TMainForm& FForm;
};

}  // namespace

void TMainForm::SpellCheckActionExecute() {
    // The dialog is kept between uses; a new dictionary folder needs a new one.
    if (SpellCheckForm && SpellCheckForm->DictionaryPath() != Setup.DictionaryPath) SpellCheckForm.reset();
    if (!SpellCheckForm) {
        SpellTarget = std::make_unique<TMainSpellTarget>(*this);
        SpellCheckForm = std::make_unique<TSpellCheckForm>(*SpellTarget, Setup.DictionaryPath, this, SystemDictionaryPath);
    }
    if (SpellCheckForm->LanguageBox->count() == 0) {
        SpellCheckForm.reset();
        MessageDlg(LoadResString(SNoDictionaries), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0);
        return;
    }
    if (!Dialogs.Execute(*SpellCheckForm)) return;
    const std::set<const TBaseObjectList*>& changed = SpellCheckForm->ChangedLayers();
    // Showing another page during the check started the history anew from that page's
    // layer before its words were replaced, so replacements confined to the layer edited
    // now are one step of its history.
    if (changed.size() == 1 && *changed.begin() == &GetActiveLayer()) {
        RecordCommand("SpellCheckAction", true);
        return;
    }
    // Changes in other layers lie outside the history of the active one, which then no
    // longer leads back to the saved document.
    ResetUndoHistory();
    Modified = 1;
    InvalidateCanvas();
    InvalidateActions();
    RefreshObjectTree();
}

void TMainForm::ShowFormatAssociations(bool FirstRun) {
    // The dialog names the program by its plain title.
    const std::string caption = ApplicationTitle();
    SetApplicationTitle(AppTitle);
    try {
        ShowFormatAssociation(AssociationFilter(), {0}, FirstRun, FirstRun,
                              [this](QWidget& Dialog) { return Dialogs.Execute(Dialog); });
    } catch (...) {
        SetApplicationTitle(caption);
        throw;
    }
    SetApplicationTitle(caption);
}

}  // namespace vellumix
