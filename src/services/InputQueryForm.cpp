/*
 * Builds the text input dialog at fixed pixel positions, all within the constructor. The parts are
 * placed from top to bottom, each taking its top from the geometry of the one above, so the order
 * of the steps matters. The buttons end the dialog through QDialog's accept and reject, and the
 * entered text stays in the field, where Edit() reaches it.
 */
#include "services/InputQueryForm.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>

#include "services/DialogUnits.h"

namespace vellumix {

namespace {
// Hidden text shows one "*" for each character, whatever the desktop style prefers.
class TStarPasswordStyle : public QProxyStyle {
public:
    int styleHint(StyleHint Hint, const QStyleOption* Option, const QWidget* Widget,
                  QStyleHintReturn* Return) const override {
        if (Hint == SH_LineEdit_PasswordCharacter) return '*';
        return QProxyStyle::styleHint(Hint, Option, Widget, Return);
    }
};
}  // namespace

TInputQueryForm::TInputQueryForm(const QString& Caption, const QString& FPrompt, const QString& Text, bool Password,
                                 int32_t Width) {
    setObjectName(QStringLiteral("InputQueryForm"));
    setWindowTitle(Caption);
    // The font comes first, because the dialog units are derived from it and the child widgets
    // inherit it.
    setFont(QApplication::font("QMessageBox"));
    const TDialogUnits units = TDialogUnits::Of(font());
    const int32_t margin = units.HorzMargin();
    // The client is never narrower than the button row: with buttons of 75, a gap of 6 and margins
    // of 12, at least 2 * 75 + 6 + 24 = 180 pixels.
    const int32_t clientWidth = std::max(units.Horz(Width), 2 * units.MinButtonWidth() + units.ButtonGap() + 2 * margin);
    const int32_t innerWidth = clientWidth - 2 * margin;

    Prompt = new QLabel(FPrompt, this);
    Prompt->setObjectName(QStringLiteral("Prompt"));
    Prompt->setWordWrap(true);
    Prompt->setGeometry(margin, units.VertMargin(), innerWidth, Prompt->heightForWidth(innerWidth));

    FEdit = new QLineEdit(Text, this);
    FEdit->setObjectName(QStringLiteral("Edit"));
    if (Password) {
        auto* style = new TStarPasswordStyle();
        // QWidget::setStyle does not take ownership, so the field is made the style's parent and
        // deletes it.
        style->setParent(FEdit);
        FEdit->setStyle(style);
        FEdit->setEchoMode(QLineEdit::Password);
    }
    // QRect::bottom() is the last row inside the rectangle, hence the + 1: top 10 and height 20
    // give 29, and the next free row is 30.
    FEdit->setGeometry(margin, Prompt->geometry().bottom() + 1 + units.Vert(3), innerWidth, FEdit->sizeHint().height());
    FEdit->selectAll();
    Prompt->setBuddy(FEdit);

    const int32_t buttonWidth = units.MinButtonWidth(), buttonHeight = units.ButtonHeight();
    const int32_t buttonTop = FEdit->geometry().bottom() + 1 + units.Vert(9);
    const int32_t rowLeft = (clientWidth - 2 * buttonWidth - units.ButtonGap()) / 2;
    OK = new QPushButton(QStringLiteral("OK"), this);
    OK->setObjectName(QStringLiteral("OKButton"));
    OK->setGeometry(rowLeft, buttonTop, buttonWidth, buttonHeight);
    OK->setDefault(true);
    Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    Cancel->setObjectName(QStringLiteral("CancelButton"));
    Cancel->setGeometry(rowLeft + buttonWidth + units.ButtonGap(), buttonTop, buttonWidth, buttonHeight);
    connect(OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
    FEdit->setFocus();

    setFixedSize(clientWidth, buttonTop + buttonHeight + units.VertMargin());
}

}  // namespace vellumix
