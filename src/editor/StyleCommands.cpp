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
#include "services/ResourceStrings.h"

namespace vellumix {

namespace {

// The property each button shows, in the order of TMainForm::StyleButtons.
constexpr uint8_t StyleProperties[] = {piLineWidth, piLineColor, piFillColor, piTextColor};
// Line width units per quarter point: 64008 / 288.
constexpr double UnitsPerQuarterPoint = 222.25;

}  // namespace

const TBaseObject& TMainForm::StyleSource(uint8_t Number) const {
    if (ActiveObject && ActiveObject->HasProperty(Number)) return *ActiveObject;
    return NewObjectDefaults;
}

void TMainForm::UpdateStyleButtons() {
    for (size_t i = 0; i < StyleButtons.size(); ++i) {
        const uint8_t number = StyleProperties[i];
        const int32_t value = StyleSource(number).GetProperty(number).AsInteger();
        // Colours are unsigned; the width is a plain number.
        StyleButtons[i]->Show(number == piLineWidth ? int64_t(value) : int64_t(uint32_t(value)));
    }
}

void TMainForm::LineWidthActionExecute() {
    long double quarterPoints = StyleSource(piLineWidth).GetProperty(piLineWidth).AsInteger() * 288.0L / UnitsPerInch;
    if (!InputFloat(LoadResString(SLineWidthCaption), LoadResString(SLineWidthPrompt), quarterPoints, 1, 120, 0, 100))
        return;
    setFocus();
    ApplyStyle(piLineWidth, Round(double(quarterPoints) * UnitsPerQuarterPoint), true);
}

void TMainForm::ColorButtonExecute(uint8_t Number) {
    uint32_t color = StyleSource(Number).GetProperty(Number).AsColor();
    if (!Dialogs.ChooseColor(color)) return;
    setFocus();
    ApplyStyle(Number, color, false);
}

void TMainForm::ApplyStyle(uint8_t Number, const TPropertyValue& Value, bool RefreshTree) {
    if (ActiveObject) {
        GetActiveLayer().SetSelectionProperty(Number, Value, false);
        RecordChange(LoadResString(SUndoEditProperties), RefreshTree);
    } else {
        GetActiveLayer().DeselectAll();
        NewObjectDefaults.SetProperty(Number, Value);
        InvalidateCanvas();
    }
    UpdateStyleButtons();
}

void TMainForm::LineColorActionExecute() { ColorButtonExecute(piLineColor); }
void TMainForm::FillColorActionExecute() { ColorButtonExecute(piFillColor); }
void TMainForm::TextColorActionExecute() { ColorButtonExecute(piTextColor); }

}  // namespace vellumix
