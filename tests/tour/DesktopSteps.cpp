// The spell-check dialog stopped at a misspelt word, and the file-association dialog.
#include <QComboBox>

#include "model/Document.h"
#include "services/DialogTypes.h"
#include "services/FormatAssociateForm.h"
#include "services/SpellChecker.h"
#include "tour/Tour.h"

namespace vellumix::tour {

namespace {

// A document of its own for the dialog to look at; the dialog only reads it here.
class TTourSpellTarget : public TSpellCheckTarget {
public:
    TTourSpellTarget() { Document.NewDocument(); }
    TDiagramContainer& SpellDocument() override { return Document; }
    TDiagramLayer& SpellActiveLayer() override { return *(*Document[0])[0]; }
    void SpellShowPage(int32_t) override {}
    void SpellRepaint() override {}

private:
    TDiagramContainer Document;
};

}  // namespace

void AddDesktopSteps(TTour& Tour) {
    Tour.Add("spell-check-word", [] {
        static TTourSpellTarget target;
        auto form = std::make_unique<TSpellCheckForm>(target, "");
        form->LanguageBox->setCurrentText("en_US");
        form->PresentWord("Process step", "Check the \\binvoice\\b and recieve the goods", "recieve");
        return form;
    });
    Tour.Add("associate-formats", [] {
        SetApplicationTitle("Vellumix");
        return std::make_unique<TFormatAssociateForm>("Diagram (*.vlm)|*.vlm|Diagram template palette (*.vlt)|*.vlt|",
                                                      std::vector<int32_t>{0}, true, true);
    });
}

}  // namespace vellumix::tour
