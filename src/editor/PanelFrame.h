#pragma once
// A panel that paints itself through its owner's handler; Qt widgets are double-buffered
// already, so the name only says what the panel is for.
#include <functional>

#include <QWidget>

namespace vellumix {

class TDoubleBufferedPanel : public QWidget {
public:
    explicit TDoubleBufferedPanel(QWidget* Parent = nullptr) : QWidget(Parent) {}

    std::function<void(QPainter&)> OnPaint;
    std::function<void()> OnResize;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
};

}  // namespace vellumix
