#pragma once
// The dotted box of a box selection, drawn over the drawing area without touching the
// painted page, so that showing and hiding it costs no repaint of the diagram.
#include <QRect>
#include <QWidget>

namespace vellumix {

class TFocusRectOverlay : public QWidget {
public:
    // Covers Parent and lets every mouse event through to it.
    explicit TFocusRectOverlay(QWidget& Parent);

    // An empty rectangle hides the box. Right and bottom edges are inside.
    void SetRect(const QRect& Rect);
    const QRect& Rect() const { return FRect; }

protected:
    void paintEvent(QPaintEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QRect FRect;
};

}  // namespace vellumix
