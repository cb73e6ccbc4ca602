/*
 * Lays out the number dialog by hand, from top to bottom. Each row is placed from the geometry of
 * the one above, and the last row gives the window its fixed height. The buttons only end the
 * modal loop; whether the text is valid is left to the code that ran the dialog.
 */
#include "expression/widgets/NumberInputForm.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include "expression/widgets/ValueEdit.h"
#include "services/DialogUnits.h"

namespace vellumix {

TNumberInputForm::TNumberInputForm(const QString& Caption, const QString& FPrompt, TValueEdit* Edit, int32_t Width)
    : FEdit(Edit) {
    setObjectName(QStringLiteral("NumberInputForm"));
    setWindowTitle(Caption);
    // The font is set first because the dialog units below are measured from it.
    setFont(QApplication::font("QMessageBox"));
    const TDialogUnits units = TDialogUnits::Of(font());
    const int32_t clientWidth = units.Horz(Width);
    const int32_t left = units.HorzMargin();

    Prompt = new QLabel(FPrompt, this);
    Prompt->setObjectName(QStringLiteral("Prompt"));
    Prompt->setAttribute(Qt::WA_TranslucentBackground);
    Prompt->move(left, units.VertMargin());
    // The label needs its final size before the field is placed under it.
    Prompt->adjustSize();

    // Reparenting hands the field over: it is now deleted with the form.
    FEdit->setParent(this);
    FEdit->setObjectName(QStringLiteral("Edit"));
    // QRect::bottom() is the last row inside the rectangle, so adding 1 gives the first row below
    // it.
    FEdit->setGeometry(left, Prompt->geometry().bottom() + 1 + units.Vert(3), clientWidth - 2 * left,
                       FEdit->sizeHint().height());
    FEdit->selectAll();
    Prompt->setBuddy(FEdit);

    const int32_t buttonWidth = units.MinButtonWidth(), buttonHeight = units.ButtonHeight();
    const int32_t buttonTop = FEdit->geometry().bottom() + 1 + units.Vert(9);
    const int32_t halfGap = units.Horz(2);
    OK = new QPushButton(QStringLiteral("OK"), this);
    OK->setObjectName(QStringLiteral("OKButton"));
    // The buttons lie evenly about the middle. With a client width of 200, a half gap of 4 and
    // buttons 75 wide, OK spans 21 to 96 and Cancel starts at 104.
    OK->setGeometry(clientWidth / 2 - halfGap - buttonWidth, buttonTop, buttonWidth, buttonHeight);
    OK->setDefault(true);
    Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    Cancel->setObjectName(QStringLiteral("CancelButton"));
    Cancel->setGeometry(clientWidth / 2 + halfGap, buttonTop, buttonWidth, buttonHeight);
    connect(OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
    FEdit->setFocus();

    setFixedSize(clientWidth, buttonTop + buttonHeight + units.VertMargin());
}

}  // namespace vellumix
