#include "expression/widgets/NumberInputForm.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include "expression/widgets/ValueEdit.h"
#include "services/DialogUnits.h"

namespace vellumix {

TNumberInputForm::TNumberInputForm(const QString& Caption, const QString& Prompt_, TValueEdit* Edit, int32_t Width)
    : Edit_(Edit) {
    setObjectName(QStringLiteral("NumberInputForm"));
    setWindowTitle(Caption);
    setFont(QApplication::font("QMessageBox"));
    const TDialogUnits units = TDialogUnits::Of(font());
    const int32_t clientWidth = units.Horz(Width);
    const int32_t left = units.HorzMargin();

    Prompt = new QLabel(Prompt_, this);
    Prompt->setObjectName(QStringLiteral("Prompt"));
    Prompt->setAttribute(Qt::WA_TranslucentBackground);
    Prompt->move(left, units.VertMargin());
    Prompt->adjustSize();

    Edit_->setParent(this);
    Edit_->setObjectName(QStringLiteral("Edit"));
    Edit_->setGeometry(left, Prompt->geometry().bottom() + 1 + units.Vert(3), clientWidth - 2 * left,
                       Edit_->sizeHint().height());
    Edit_->selectAll();
    Prompt->setBuddy(Edit_);

    const int32_t buttonWidth = units.MinButtonWidth(), buttonHeight = units.ButtonHeight();
    const int32_t buttonTop = Edit_->geometry().bottom() + 1 + units.Vert(9);
    const int32_t halfGap = units.Horz(2);
    OK = new QPushButton(QStringLiteral("OK"), this);
    OK->setObjectName(QStringLiteral("OKButton"));
    OK->setGeometry(clientWidth / 2 - halfGap - buttonWidth, buttonTop, buttonWidth, buttonHeight);
    OK->setDefault(true);
    Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    Cancel->setObjectName(QStringLiteral("CancelButton"));
    Cancel->setGeometry(clientWidth / 2 + halfGap, buttonTop, buttonWidth, buttonHeight);
    connect(OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
    Edit_->setFocus();

    setFixedSize(clientWidth, buttonTop + buttonHeight + units.VertMargin());
}

}  // namespace vellumix
