/*
 * Keeps a typed text, its numeric value, its colour and its layout in step. An edit by the user
 * runs ParseText, which has the derived class parse the text, stores a number in range or the
 * nearer bound, and notifies OnChangeValue. UpdateText goes the other way, from the stored value
 * to the text, without a parse or a notification. FValid remembers which colour the text has, and
 * LeftAlignedLength whether right alignment is suspended for a text too long to fit beside the
 * buttons.
 */
#include "expression/widgets/ValueEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStyle>
#include <cmath>

#include "expression/ExpressionEval.h"
#include "expression/widgets/PlotFunction.h"
#include "expression/widgets/SpinButtons.h"
#include "platform/TextEncoding.h"
#include "services/CallbackGuard.h"

namespace vellumix {

TValueEdit::TValueEdit(QWidget* Parent) : QLineEdit(Parent) {
    connect(this, &QLineEdit::textEdited, this, Guarded([this] { ParseText(); }));
}

TValueEdit::~TValueEdit() = default;

void TValueEdit::SetAlignment(Qt::Alignment Value) {
    WantedAlignment = Value;
    // Forgets an earlier fallback to left alignment, so that FollowTextLength measures the text
    // again under the new setting.
    LeftAlignedLength = -1;
    setAlignment(Value);
    FollowTextLength();
}

bool TValueEdit::EvaluateText(const std::string& Text, long double& Number) const {
    try {
        Number = EvaluateExpression(Text, Symbols);
        return true;
    } catch (...) {
        // Typing never raises: a text that does not evaluate is simply not a value.
        return false;
    }
}

void TValueEdit::ParseText() {
    long double number = 0;
    bool parsed = false;
    {
        // The hold covers the parse alone: this block ends before ChangeValue runs the handler.
        const TPlotsHeld noPlots;
        parsed = ParseNumber(EncodeWindows1252(text()), number);
    }
    // NaN needs its own test: it compares false with both bounds and would otherwise be stored as
    // a value. The last value stays, and only the step from valid to invalid is reported, not each
    // further keystroke.
    if (!parsed || std::isnan(number)) {
        if (FValid) {
            SetValid(false);
            ChangeValue();
        }
    } else if (number < LowerBound() || number > UpperBound()) {
        if (FValid) SetValid(false);
        // With a range of 0 to 100, typing 250 stores 100, while the text stays 250 in the warning
        // colour.
        const long double bound = number < LowerBound() ? LowerBound() : UpperBound();
        if (bound != NumberValue()) {
            StoreNumber(bound);
            ChangeValue();
        }
    } else {
        if (!FValid) SetValid(true);
        StoreNumber(number);
        ChangeValue();
    }
    FollowTextLength();
}

// Parses the text under a hold and discards the number; only the hold's record of a request for a
// plot counts.
bool TValueEdit::PlotAsked() {
    const TPlotsHeld noPlots;
    long double ignored = 0;
    ParseNumber(EncodeWindows1252(text()), ignored);
    return noPlots.Asked();
}

void TValueEdit::SetValid(bool Value) {
    FValid = Value;
    QPalette colours = palette();
    // The normal colour comes from the application's palette, as the field's own may still contain
    // the warning colour.
    colours.setColor(QPalette::Text, Value ? QApplication::palette(this).color(QPalette::Text) : InvalidTextColor);
    setPalette(colours);
    LayOut();
    const int caret = cursorPosition();
    setCursorPosition(caret);  // scrolls the caret into view
}

void TValueEdit::ChangeValue() {
    if (OnChangeValue) OnChangeValue(*this);
}

void TValueEdit::UpdateText() {
    if (!FValid) SetValid(true);
    // setText does not count as the user's typing, so the text is not parsed again.
    setText(QString::fromLatin1(ValueText()));
    FollowTextLength();
}

void TValueEdit::FinishSpin() {
    end(false);
    ChangeValue();
}

void TValueEdit::SetSpinButtons(bool Present) {
    if (Present == (Buttons != nullptr)) return;
    if (Present) {
        Buttons = new TSpinButtons(this);
        Buttons->OnUp = [this] { SpinUp(); };
        Buttons->OnDown = [this] { SpinDown(); };
        Buttons->show();
    } else {
        delete Buttons;
        Buttons = nullptr;
    }
    // The buttons change the room for text, so the wanted alignment returns and the next
    // FollowTextLength measures afresh.
    LeftAlignedLength = -1;
    setAlignment(WantedAlignment);
    LayOut();
}

void TValueEdit::LayOut() {
    if (!Buttons) {
        setTextMargins(0, 0, 0, 0);
        return;
    }
    // Inside the frame at the right edge; the text stops short of the buttons.
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const int buttonWidth = TSpinButtons::ButtonWidth;
    // A field 100 wide and 21 high with a frame of 2 gets buttons at x 83, y 2, 17 high. The lower
    // limit of 1 keeps the height positive in a very flat field.
    Buttons->setGeometry(width() - frame - buttonWidth, frame, buttonWidth, std::max(height() - 2 * frame, 1));
    setTextMargins(0, 0, buttonWidth + 1, 0);
}

// Right-aligned text that no longer fits beside the buttons is shown left-aligned, so
// that its start stays visible, until it is shorter again.
void TValueEdit::FollowTextLength() {
    if (!Buttons || !(WantedAlignment & Qt::AlignRight)) return;
    const int32_t length = int32_t(text().size());
    if (LeftAlignedLength < 0) {
        const QMargins margins = textMargins();
        const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
        // Continuing that example, the right margin is 16, which leaves 100 - 4 - 16 - 4 = 76
        // pixels.
        const int room = width() - 2 * frame - margins.left() - margins.right() - 4;
        if (fontMetrics().horizontalAdvance(text()) > room) {
            const int caret = cursorPosition();
            const bool selection = hasSelectedText();
            setAlignment((WantedAlignment & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft);
            // Setting the caret would clear a selection, so it is restored only when there is
            // none.
            if (!selection) setCursorPosition(caret);
            LeftAlignedLength = length;
        }
    } else if (length < LeftAlignedLength) {
        // Given up at 12 characters, right alignment returns at 11 without measuring; the next
        // call measures again.
        LeftAlignedLength = -1;
        setAlignment(WantedAlignment);
    }
}

void TValueEdit::keyPressEvent(QKeyEvent* Event) {
    switch (Event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (PlotAsked()) {
                // The user asks for the plot that typing held back; the dialog stays.
                long double ignored = 0;
                ParseNumber(EncodeWindows1252(text()), ignored);
                Event->accept();
                return;
            }
            // Left to the surrounding dialog's default button.
            Event->ignore();
            return;
        case Qt::Key_Up:
            // The key still goes on to QLineEdit after the step.
            if (Buttons) SpinUp();
            break;
        case Qt::Key_Down:
            if (Buttons) SpinDown();
            break;
        default:
            break;
    }
    QLineEdit::keyPressEvent(Event);
}

void TValueEdit::focusInEvent(QFocusEvent* Event) {
    QLineEdit::focusInEvent(Event);
    if (AutoSelect && !hasSelectedText()) selectAll();
}

void TValueEdit::showEvent(QShowEvent* Event) {
    QLineEdit::showEvent(Event);
    // Only the first showing selects the text; later ones leave the caret alone.
    if (!Shown) {
        Shown = true;
        if (AutoSelect && !hasSelectedText()) selectAll();
    }
}

void TValueEdit::resizeEvent(QResizeEvent* Event) {
    QLineEdit::resizeEvent(Event);
    LayOut();
}

}  // namespace vellumix
