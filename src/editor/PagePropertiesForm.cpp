/*
 * Lets the user edit a page's width and height in the chosen display unit and gives them back in
 * whole diagram units. Sizes are divided by the unit's factor on the way into the edits and
 * multiplied by it again when the caller asks for them. Typing, flipping and taking a paper format
 * all end in ValueChanged, which notes the change and allows OK only while both values are valid.
 * The form changes no page itself: after an accepted run the caller asks Counts() and then applies
 * the sizes to one page or to all.
 */
#include "editor/PagePropertiesForm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/MathUtils.h"
#include "editor/EditorDialogs.h"
#include "editor/PaperFormatForm.h"
#include "editor/VellumixSetup.h"
#include "expression/widgets/FloatEdit.h"
#include "services/CallbackGuard.h"

namespace vellumix {

namespace {

// Pages from a ten-billionth of a unit up: anything positive is taken and raised to 1.
constexpr long double MinPageValue = 1e-10L;
// Far more than an int32_t can hold; ToUnits brings such a value back into range.
constexpr long double MaxPageValue = 1e100L;

// Tiny entries round to 0 and are raised to 1, so a page never gets a width or height of zero or
// less: 0.0001 with a factor of 100 gives 0.01, rounds to 0 and returns 1.
int32_t ToUnits(long double Value, double Factor) { return std::max(1, RoundClamped(double(Value) * Factor)); }

}  // namespace

// Two decimals give "0.00"; none give "0", without a trailing point.
std::string DisplayUnitFormat(const TDisplayUnit& Unit) {
    return Unit.Decimals > 0 ? "0." + std::string(size_t(Unit.Decimals), '0') : "0";
}

TPagePropertiesForm::TPagePropertiesForm(int32_t Width, int32_t Height, const TDisplayUnit& Unit,
                                         bool SeveralPages, bool CancelAllowed, TEditorDialogs& Dialogs,
                                         QWidget* Parent)
    : TStyleForm(Parent), FUnit(Unit), FDialogs(Dialogs) {
    setObjectName("PagePropertiesForm");
    setWindowTitle("Page properties");
    const QString suffix = QString::fromLatin1(Unit.Suffix).trimmed();
    const auto makeEdit = [&](const char* Name, int32_t Value) {
        auto* edit = new TFloatEdit(this);
        edit->setObjectName(Name);
        edit->SetAlignment(Qt::AlignRight);
        edit->SetFormatString(DisplayUnitFormat(Unit));
        edit->SetMin(MinPageValue);
        edit->SetMax(MaxPageValue);
        edit->SetValue(Value / Unit.Factor);
        // Set after the first SetValue, so filling in the starting size cannot mark the form as
        // changed or reach OKButton, which does not exist yet.
        edit->OnChangeValue = [this](TValueEdit&) { ValueChanged(); };
        return edit;
    };
    WidthEdit = makeEdit("WidthEdit", Width);
    HeightEdit = makeEdit("HeightEdit", Height);
    UnitLabel1 = new QLabel(suffix, this);
    UnitLabel1->setObjectName("UnitLabel1");
    UnitLabel2 = new QLabel(suffix, this);
    UnitLabel2->setObjectName("UnitLabel2");
    auto* widthLabel = new QLabel("Width:", this);
    widthLabel->setObjectName("WidthLabel");
    widthLabel->setBuddy(WidthEdit);
    auto* heightLabel = new QLabel("Height:", this);
    heightLabel->setObjectName("HeightLabel");
    heightLabel->setBuddy(HeightEdit);
    FlipButton = new QPushButton("&Flip", this);
    FlipButton->setObjectName("FlipButton");
    PrinterButton = new QPushButton("&Get printer page format", this);
    PrinterButton->setObjectName("PrinterButton");
    ApplyToAllBox = new QCheckBox("&Apply to all pages", this);
    ApplyToAllBox->setObjectName("ApplyToAllBox");
    // Ticked from the start, so with several pages a plain OK already counts and gives them all
    // the size shown. With a single page the box is disabled but stays ticked.
    ApplyToAllBox->setChecked(true);
    ApplyToAllBox->setEnabled(SeveralPages);
    OKButton = new QPushButton("OK", this);
    OKButton->setObjectName("OKButton");
    OKButton->setDefault(true);
    CancelButton = new QPushButton("Cancel", this);
    CancelButton->setObjectName("CancelButton");
    // The button's hidden state also serves as the flag that reject() reads.
    CancelButton->setVisible(CancelAllowed);
    connect(FlipButton, &QPushButton::clicked, this, Guarded([this] { FlipButtonClick(); }));
    connect(PrinterButton, &QPushButton::clicked, this, Guarded([this] { PrinterButtonClick(); }));
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QGridLayout;
    grid->addWidget(widthLabel, 0, 0);
    grid->addWidget(WidthEdit, 0, 1);
    grid->addWidget(UnitLabel1, 0, 2);
    grid->addWidget(FlipButton, 0, 3);
    grid->addWidget(heightLabel, 1, 0);
    grid->addWidget(HeightEdit, 1, 1);
    grid->addWidget(UnitLabel2, 1, 2);
    grid->addWidget(PrinterButton, 1, 3);
    grid->addWidget(ApplyToAllBox, 2, 0, 1, 4);
    grid->setColumnMinimumWidth(1, 100);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    // The size hint is complete only once all rows are in the layout, so the size is fixed last.
    setFixedSize(sizeHint());
    WidthEdit->setFocus();
    WidthEdit->selectAll();
}

// Tells whether an accepted dialog has anything to apply. The tick matters only while the box is
// enabled; otherwise a single page would count as changed each time.
bool TPagePropertiesForm::Counts() const {
    return FChanged || (ApplyToAllBox->isEnabled() && ApplyToAllBox->isChecked());
}

int32_t TPagePropertiesForm::PageWidth() const { return ToUnits(WidthEdit->Value(), FUnit.Factor); }

int32_t TPagePropertiesForm::PageHeight() const { return ToUnits(HeightEdit->Value(), FUnit.Factor); }

bool TPagePropertiesForm::ApplyToAll() const { return ApplyToAllBox->isChecked(); }

// Escape and the window's close button end up here too, so without a Cancel button the user can
// leave the dialog only through OK. isHidden() is asked because isVisible() would also be false
// whenever the dialog itself is not shown.
void TPagePropertiesForm::reject() {
    if (!CancelButton->isHidden()) TStyleForm::reject();
}

void TPagePropertiesForm::FlipButtonClick() {
    // The width is kept aside because the next line overwrites it.
    const long double width = WidthEdit->Value();
    WidthEdit->SetValue(HeightEdit->Value());
    HeightEdit->SetValue(width);
    ValueChanged();
}

void TPagePropertiesForm::PrinterButtonClick() {
    TPaperFormatForm form(TPoint{PageWidth(), PageHeight()}, this);
    // Leaving the paper dialog without accepting keeps both edits and the changed mark as they
    // were.
    if (!FDialogs.Execute(form)) return;
    const TPoint size = form.SelectedSize();
    WidthEdit->SetValue(size.X / FUnit.Factor);
    HeightEdit->SetValue(size.Y / FUnit.Factor);
    ValueChanged();
}

void TPagePropertiesForm::ValueChanged() {
    // Nothing here takes this back: typing a new width and then the old one again still counts as
    // a change.
    FChanged = true;
    OKButton->setEnabled(WidthEdit->Valid() && HeightEdit->Valid());
}

}  // namespace vellumix
