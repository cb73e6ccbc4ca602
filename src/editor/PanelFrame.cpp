#include "editor/PanelFrame.h"

#include <QPainter>

namespace vellumix {

void TDoubleBufferedPanel::paintEvent(QPaintEvent*) {
    if (!OnPaint) return;
    QPainter painter(this);
    OnPaint(painter);
}

void TDoubleBufferedPanel::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    if (OnResize) OnResize();
}

}  // namespace vellumix
