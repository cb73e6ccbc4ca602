/*
 * Turns Qt's table of page sizes into a list of portrait sizes in diagram units and lets the user
 * pick one. PaperFormats builds the list once; the constructor adds one row per format in the same
 * order, and SelectedSize uses the current row as an index into that list. The rows must therefore
 * be neither sorted nor filtered.
 */
#include "editor/PaperFormatForm.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPageSize>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/MathUtils.h"
#include "model/DiagramGeometry.h"

namespace vellumix {

namespace {

// Sizes defined in inches or points convert exactly; the rest through millimetres.
TPoint PortraitUnits(const QPageSize& Size) {
    const QSizeF defined = Size.definitionSize();
    double factor = UnitsPerMillimetre;
    QSizeF size = Size.size(QPageSize::Millimeter);
    if (Size.definitionUnits() == QPageSize::Inch || Size.definitionUnits() == QPageSize::Point) {
        size = defined;
        factor = Size.definitionUnits() == QPageSize::Inch ? UnitsPerInch : UnitsPerPoint;
    } else if (Size.definitionUnits() == QPageSize::Millimeter) {
        size = defined;
    }
    // Rounded to whole diagram units, then ordered so that the shorter side comes first. Tabloid
    // (11 x 17 inches) and Ledger (17 x 11 inches) therefore end up with the same size.
    const int32_t width = Round(size.width() * factor), height = Round(size.height() * factor);
    return TPoint{std::min(width, height), std::max(width, height)};
}

// The text is for reading alone and shows whole millimetres: 215.9 x 279.4 appears as 216 x 279.
// The size handed out comes from PortraitUnits.
QString Describe(const TPaperFormat& Format) {
    const QPageSize size{QPageSize::PageSizeId(Format.Id)};
    const QSizeF mm = size.size(QPageSize::Millimeter);
    return QString("%1  (%2 x %3 mm)")
        .arg(size.name())
        .arg(std::min(mm.width(), mm.height()), 0, 'f', 0)
        .arg(std::max(mm.width(), mm.height()), 0, 'f', 0);
}

}  // namespace

const std::vector<TPaperFormat>& PaperFormats() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<TPaperFormat> formats = [] {
        std::vector<TPaperFormat> list;
        for (int id = 0; id <= int(QPageSize::LastPageSize); ++id) {
            // Custom is an id within the range but has no size of its own to offer.
            if (id == int(QPageSize::Custom)) continue;
            const QPageSize size{QPageSize::PageSizeId(id)};
            if (size.isValid()) list.push_back({id, PortraitUnits(size)});
        }
        return list;
    }();
    return formats;
}

TPaperFormatForm::TPaperFormatForm(TPoint Current, QWidget* Parent) : TStyleForm(Parent) {
    setObjectName("PaperFormatForm");
    setWindowTitle("Printer page format");
    auto* label = new QLabel("&Paper format:", this);
    label->setObjectName("PaperLabel");
    PaperListBox = new QListWidget(this);
    PaperListBox->setObjectName("PaperListBox");
    label->setBuddy(PaperListBox);
    // Current is turned to portrait as well, so a landscape page finds its format.
    const TPoint portrait{std::min(Current.X, Current.Y), std::max(Current.X, Current.Y)};
    int selected = -1, a4 = 0;
    for (const TPaperFormat& format : PaperFormats()) {
        // The item is not added yet, so count() is the row this format is about to take.
        if (format.Id == int(QPageSize::A4)) a4 = PaperListBox->count();
        // The match has to be exact in diagram units, and the first of several equal formats wins.
        if (selected < 0 && format.Size == portrait) selected = PaperListBox->count();
        PaperListBox->addItem(Describe(format));
    }
    PaperListBox->setCurrentRow(selected >= 0 ? selected : a4);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    OKButton = buttons->button(QDialogButtonBox::Ok);
    OKButton->setObjectName("OKButton");
    OKButton->setDefault(true);
    CancelButton = buttons->button(QDialogButtonBox::Cancel);
    CancelButton->setObjectName("CancelButton");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(PaperListBox, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(PaperListBox);
    layout->addWidget(buttons);
    resize(380, 380);
}

TPoint TPaperFormatForm::SelectedSize() const {
    // currentRow() is -1 when nothing is selected; the first format then stands in.
    const int row = std::max(0, PaperListBox->currentRow());
    return PaperFormats()[size_t(row)].Size;
}

}  // namespace vellumix
