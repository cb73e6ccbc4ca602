#pragma once
// The pair of small up and down buttons at the right edge of a numeric field. A press
// steps once and, held, keeps stepping.
#include <QTimer>
#include <QWidget>
#include <functional>

namespace vellumix {

class TSpinButtons : public QWidget {
public:
    static constexpr int32_t ButtonWidth = 15;
    static constexpr int32_t ButtonHeight = 17;

    explicit TSpinButtons(QWidget* Parent);

    std::function<void()> OnUp;
    std::function<void()> OnDown;

    // The upper button takes the upper half, the lower one the rest, overlapping by a pixel.
    QRect UpRect() const;
    QRect DownRect() const;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    enum class TPressed { None, Up, Down };
    void Step();
    TPressed Pressed = TPressed::None;
    QTimer Repeat;
};

}  // namespace vellumix
