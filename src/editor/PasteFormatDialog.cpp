/*
 * Shows a list of clipboard format names and lets the user accept or cancel the choice. The rows
 * keep the order of Entries, so the current row of ListBox is the index of the chosen entry.
 */
#include "editor/PasteFormatDialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/TextEncoding.h"
#include "services/DialogUnits.h"

namespace vellumix {

TPasteSpecialForm::TPasteSpecialForm(const std::vector<std::string>& Entries, QWidget* Parent)
    : TStyleForm(Parent) {
    setObjectName("PasteSpecialForm");
    setWindowTitle("Paste special");
    // Button widths and the dialog's size are worked out from the font, so they grow with it.
    const TDialogUnits units = TDialogUnits::Of(font());

    auto* frame = new QFrame(this);
    frame->setObjectName("Bevel");
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Sunken);
    auto* label = new QLabel("Select clipboard format:", frame);
    label->setObjectName("Label1");
    ListBox = new QListWidget(frame);
    ListBox->setObjectName("ListBox");
    label->setBuddy(ListBox);
    // The names arrive as Windows-1252 bytes and have to be decoded before Qt can show letters
    // beyond ASCII.
    for (const std::string& entry : Entries) ListBox->addItem(DecodeWindows1252(entry));
    // Done after filling, so that OK has a choice from the start. With no entries there is no row
    // to select and currentRow() stays -1.
    ListBox->setCurrentRow(0);
    auto* inner = new QVBoxLayout(frame);
    inner->addWidget(label);
    inner->addWidget(ListBox);

    OKButton = new QPushButton("OK", this);
    OKButton->setObjectName("OKButton");
    OKButton->setDefault(true);
    CancelButton = new QPushButton("Cancel", this);
    CancelButton->setObjectName("CancelButton");
    // A minimum rather than a fixed width, so a longer caption can still widen its button.
    for (QPushButton* button : {OKButton, CancelButton}) button->setMinimumWidth(units.MinButtonWidth());
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // A double click chooses like OK.
    connect(ListBox, &QListWidget::itemDoubleClicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    resize(units.Horz(180), units.Vert(130));
}

}  // namespace vellumix
