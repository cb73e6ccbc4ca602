/*
 * Lets the user pick a font through three boxes, which are the only record of the choice. The
 * constructor fills them from the starting font, and SelectedFont writes them over a copy of that
 * font, so what it does not set is kept. Each change of a box refreshes the sample.
 */
#include "editor/FontDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/TextEncoding.h"
#include "services/CallbackGuard.h"
#include "services/ResourceStrings.h"

namespace vellumix {

namespace {

// The style list's entries, in the order of their fsBold | fsItalic bits.
const TStringID StyleNames[] = {SFontRegular, SFontBold, SFontItalic, SFontBoldItalic};
// A row number doubles as the style bits, so row 3 is bold and italic together. Reordering
// StyleNames would change what each row means.
constexpr uint8_t StyleBits = fsBold | fsItalic;

}  // namespace

TFontDialog::TFontDialog(const TFont& Font, int32_t MinSize, int32_t MaxSize, QWidget* Parent)
    : TStyleForm(Parent), FStart(Font) {
    setObjectName("FontDialog");
    setWindowTitle("Font");
    FNameBox = new QComboBox(this);
    FNameBox->setObjectName("FontName");
    // A document's font need not be installed here (Arial is drawn with a metric twin);
    // its name is offered all the same, so that OK keeps it.
    QStringList families = QFontDatabase::families();
    // Font names are held in Windows-1252 and converted for Qt here; SelectedFont converts back.
    const QString current = DecodeWindows1252(Font.Name);
    if (!families.contains(current)) families << current;
    families.sort(Qt::CaseInsensitive);
    FNameBox->addItems(families);
    // This selects an existing entry and does nothing for a name not in the list, which is why the
    // name had to be added first.
    FNameBox->setCurrentText(current);
    FStyleBox = new QComboBox(this);
    FStyleBox->setObjectName("FontStyle");
    for (const TStringID name : StyleNames) FStyleBox->addItem(DecodeWindows1252(LoadResString(name)));
    // Masking drops bits such as underline, which would point past the four rows.
    FStyleBox->setCurrentIndex(Font.Style & StyleBits);
    FSizeBox = new QSpinBox(this);
    FSizeBox->setObjectName("FontSize");
    // A MaxSize below MinSize leaves MinSize as the only choice: 8 and 4 give 8..8.
    FSizeBox->setRange(MinSize, std::max(MinSize, MaxSize));
    // The spin box clamps the value, so a size outside the range comes back changed even if the
    // user just presses OK.
    FSizeBox->setValue(Font.Size());
    FSample = new QLabel("AaBbYyZz", this);
    FSample->setObjectName("Sample");
    FSample->setAlignment(Qt::AlignCenter);
    FSample->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    FSample->setMinimumSize(240, 64);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow("Font:", FNameBox);
    form->addRow("Font style:", FStyleBox);
    form->addRow("Size:", FSizeBox);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    auto* sampleLabel = new QLabel("Sample", this);
    sampleLabel->setObjectName("SampleLabel");
    layout->addWidget(sampleLabel);
    layout->addWidget(FSample);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Connected only after the boxes are filled and FSample exists, so that filling them does not
    // reach UpdateSample too early. The call at the end draws the first sample.
    connect(FNameBox, &QComboBox::currentIndexChanged, this, Guarded([this] { UpdateSample(); }));
    connect(FStyleBox, &QComboBox::currentIndexChanged, this, Guarded([this] { UpdateSample(); }));
    connect(FSizeBox, &QSpinBox::valueChanged, this, Guarded([this] { UpdateSample(); }));
    UpdateSample();
}

TFont TFontDialog::SelectedFont() const {
    TFont font = FStart;
    font.Name = EncodeWindows1252(FNameBox->currentText());
    // Effects are not offered, so none are kept either.
    font.Style = uint8_t(FStyleBox->currentIndex() & StyleBits);
    font.SetSize(FSizeBox->value());
    return font;
}

void TFontDialog::UpdateSample() {
    QFont font(FNameBox->currentText());
    const int style = FStyleBox->currentIndex();
    font.setBold(style & fsBold);
    font.setItalic(style & fsItalic);
    // The limit affects the sample alone; SelectedFont returns the full size.
    font.setPointSize(std::min(FSizeBox->value(), 48));  // a big size still fits the sample box
    FSample->setFont(font);
}

}  // namespace vellumix
