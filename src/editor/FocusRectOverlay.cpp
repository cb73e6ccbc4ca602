/*
 * Draws a dotted box in a see-through child widget laid over its parent. SetRect stores the box,
 * shows or hides the widget and requests a repaint of the edges alone, and paintEvent draws
 * whatever box is stored by then. An event filter on the parent keeps both the same size.
 */
#include "editor/FocusRectOverlay.h"

#include <QEvent>
#include <QPainter>

namespace vellumix {

TFocusRectOverlay::TFocusRectOverlay(QWidget& Parent) : QWidget(&Parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(Parent.rect());
    Parent.installEventFilter(this);
    hide();
}

void TFocusRectOverlay::SetRect(const QRect& Rect) {
    if (Rect == FRect) return;
    const QRect old = FRect;
    FRect = Rect;
    setVisible(!FRect.isNull());
    raise();
    // Only the four edges change.
    for (const QRect& r : {old, FRect}) {
        if (r.isNull()) continue;
        const QRect outer = r.adjusted(-1, -1, 1, 1);
        // The old edges are included to erase them. A left edge at x = 10 repaints columns 9 and
        // 10.
        update(QRegion(outer).subtracted(QRegion(r.adjusted(1, 1, -1, -1))));
    }
}

void TFocusRectOverlay::paintEvent(QPaintEvent* /*Event*/) {
    if (FRect.isNull()) return;
    QPainter painter(this);
    // Inverting what lies below keeps the box visible on white paper and on dark objects.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(FRect.adjusted(0, 0, -1, -1).normalized());
}

bool TFocusRectOverlay::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == parent() && Event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    // False lets the parent go on to handle its own event.
    return false;
}

}  // namespace vellumix
