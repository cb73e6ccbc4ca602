// The toolbar's style buttons: line width and the three colours, for the selected objects
// or, with nothing selected, for the objects drawn next.
#include <QAction>
#include <QToolButton>
#include <cmath>

#include "core/MathUtils.h"
#include "editor/EditorDialogs.h"
#include "editor/MainForm.h"
#include "editor/StyleButton.h"
#include "expression/widgets/InputNumber.h"
#include "model/DiagramGeometry.h"
#include "model/Document.h"

namespace vellumix {

namespace {

// The property each button shows, in the order of TMainForm::StyleButtons.
constexpr uint8_t StyleProperties[] = {piLineWidth, piLineColor, piFillColor, piTextColor};
// Line width units per quarter point: 64008 / 288.
constexpr double UnitsPerQuarterPoint = 222.25;

}  // namespace

TDiagramLayer& TMainForm::GetActiveLayer() {
    return ActiveLayer < 0 ? *Document.StencilLayer : *Document[ActivePage]->Items(ActiveLayer);
}

void TMainForm::UpdateStyleButtons() {
    for (size_t i = 0; i < StyleButtons.size(); ++i) {
        const uint8_t number = StyleProperties[i];
        const TBaseObject& source =
            ActiveObject && ActiveObject->HasProperty(number) ? *ActiveObject : NewObjectDefaults;
        const int32_t value = source.GetProperty(number).AsInteger();
        // Colours are unsigned; the width is a plain number.
        StyleButtons[i]->Show(number == piLineWidth ? int64_t(value) : int64_t(uint32_t(value)));
    }
}

void TMainForm::LineWidthActionExecute() {
    const TBaseObject& source =
        ActiveObject && ActiveObject->HasProperty(piLineWidth) ? *ActiveObject : NewObjectDefaults;
    long double quarterPoints = source.GetProperty(piLineWidth).AsInteger() * 288.0L / UnitsPerInch;
    if (!InputFloat("Line width", std::string("Line width") + ": (" + "\u00BC points" + ")", quarterPoints, 1, 120,
                    0, 100))
        return;
    setFocus();
    const int32_t width = Round(double(quarterPoints) * UnitsPerQuarterPoint);
    if (ActiveObject) {
        GetActiveLayer().SetSelectionProperty(piLineWidth, width, false);
        RecordEdit("edit properties", true);
    } else {
        GetActiveLayer().DeselectAll();
        NewObjectDefaults.SetProperty(piLineWidth, width);
        InvalidateCanvas();
    }
    UpdateStyleButtons();
}

void TMainForm::ColorButtonExecute(uint8_t Number) {
    const TBaseObject& source = ActiveObject && ActiveObject->HasProperty(Number) ? *ActiveObject : NewObjectDefaults;
    uint32_t color = source.GetProperty(Number).AsColor();
    if (!Dialogs.ChooseColor(color)) return;
    setFocus();
    if (ActiveObject) {
        GetActiveLayer().SetSelectionProperty(Number, color, false);
        RecordEdit("edit properties", false);
    } else {
        GetActiveLayer().DeselectAll();
        NewObjectDefaults.SetProperty(Number, color);
        InvalidateCanvas();
    }
    UpdateStyleButtons();
}

void TMainForm::LineColorActionExecute() { ColorButtonExecute(piLineColor); }
void TMainForm::FillColorActionExecute() { ColorButtonExecute(piFillColor); }
void TMainForm::TextColorActionExecute() { ColorButtonExecute(piTextColor); }

void TMainForm::RecordEdit(const std::string& /*Caption*/, bool /*RefreshTree*/) {
    // Until the undo history exists an edit only marks the document modified.
    Modified = 1;
    InvalidateCanvas();
    InvalidateActions();
}

}  // namespace vellumix
