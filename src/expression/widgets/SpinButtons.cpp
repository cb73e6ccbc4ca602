/*
 * Draws a pair of spin buttons and turns mouse presses into OnUp and OnDown calls. A left press
 * records the half in Pressed, steps once and starts the timer, whose ticks step again until the
 * release. Painting reads the same Pressed to show which half is sunken.
 */
#include "expression/widgets/SpinButtons.h"
#include "services/CallbackGuard.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

namespace vellumix {

namespace {
constexpr int FirstRepeatDelay = 400;  // milliseconds before a held button repeats
constexpr int RepeatInterval = 100;

// A small arrow of black pixels, centred in Rect, pointing up or down. Disabled, every
// black pixel turns grey and the pixel to its right white unless that one is part of
// the arrow too (an engraved look).
void DrawArrow(QPainter& Painter, const QRect& Rect, bool Up, bool Enabled) {
    constexpr int rows = 3;
    const int left = Rect.left() + (Rect.width() - (2 * rows - 1)) / 2;
    const int top = Rect.top() + (Rect.height() - rows) / 2;
    // The arrow is five pixels wide; the sixth column leaves room for the white pixel beside the
    // widest row.
    QImage arrow(2 * rows, rows, QImage::Format_ARGB32);
    arrow.fill(Qt::transparent);
    for (int row = 0; row < rows; ++row) {
        // Pointing up, the rows are 1, 3 and 5 pixels wide; pointing down, 5, 3 and 1.
        const int half = Up ? row : rows - 1 - row;  // half the width of this row of the arrow
        for (int x = rows - 1 - half; x <= rows - 1 + half; ++x) arrow.setPixel(x, row, qRgb(0, 0, 0));
    }
    if (!Enabled) {
        // Pixels are tested in the untouched arrow and written to the copy. Otherwise a new white
        // pixel would count as part of the arrow and spread to the right.
        QImage engraved = arrow;
        for (int y = 0; y < arrow.height(); ++y)
            for (int x = 0; x < arrow.width(); ++x) {
                if (qAlpha(arrow.pixel(x, y)) == 0) continue;
                engraved.setPixel(x, y, qRgb(0x80, 0x80, 0x80));
                if (x + 1 < arrow.width() && qAlpha(arrow.pixel(x + 1, y)) == 0)
                    engraved.setPixel(x + 1, y, qRgb(0xFF, 0xFF, 0xFF));
            }
        arrow = engraved;
    }
    Painter.drawImage(left, top, arrow);
}
}  // namespace

TSpinButtons::TSpinButtons(QWidget* Parent) : QWidget(Parent) {
    setObjectName(QStringLiteral("SpinButtons"));
    setCursor(Qt::ArrowCursor);
    Repeat.setSingleShot(false);
    // The first tick comes after the long delay and shortens the interval for the rest: steps fall
    // at about 0, 400, 500 and 600 milliseconds.
    connect(&Repeat, &QTimer::timeout, this, Guarded([this] {
        Repeat.setInterval(RepeatInterval);
        Step();
    }));
}

QRect TSpinButtons::UpRect() const {
    return QRect(0, 0, width(), (height() + 1) / 2);
}

QRect TSpinButtons::DownRect() const {
    // The halves share one row, so their borders coincide. At height 21, up covers rows 0 to 10
    // and down rows 10 to 20.
    const int top = UpRect().height() - 1;
    return QRect(0, top, width(), height() - top);
}

void TSpinButtons::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (const bool up : {true, false}) {
        QStyleOptionButton option;
        option.initFrom(this);
        option.rect = up ? UpRect() : DownRect();
        const bool sunken = Pressed == (up ? TPressed::Up : TPressed::Down);
        option.state |= sunken ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
        // The arrow moves one pixel right and down with the sunken button.
        DrawArrow(painter, option.rect.translated(sunken ? 1 : 0, sunken ? 1 : 0), up, isEnabled());
    }
}

void TSpinButtons::mousePressEvent(QMouseEvent* Event) {
    if (Event->button() != Qt::LeftButton) return;
    // Up is tested first, so the shared row belongs to it.
    Pressed = UpRect().contains(Event->position().toPoint()) ? TPressed::Up : TPressed::Down;
    update();
    // Stepping before the timer starts makes a short click count exactly once.
    Step();
    Repeat.start(FirstRepeatDelay);
}

void TSpinButtons::mouseReleaseEvent(QMouseEvent* Event) {
    if (Event->button() != Qt::LeftButton) return;
    Repeat.stop();
    // Clearing Pressed draws the button raised again and makes Step do nothing.
    Pressed = TPressed::None;
    update();
}

void TSpinButtons::Step() {
    // With nothing pressed this picks OnDown, but the next line then prevents the call. A callback
    // that was not set is skipped as well.
    const std::function<void()>& action = Pressed == TPressed::Up ? OnUp : OnDown;
    if (Pressed != TPressed::None && action) action();
}

}  // namespace vellumix
