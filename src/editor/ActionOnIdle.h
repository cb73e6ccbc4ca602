#pragma once
// A one-shot nudge for a control: at the next idle time the control is told that its
// window position changed (to where it already is), so that it lays itself out again once
// everything pending has settled; then the nudge frees itself.
#include <QObject>

class QWidget;

namespace vellumix {

class TActionOnIdle : public QObject {
public:
    // Owned by Owner: it goes away with it when the idle time never comes.
    explicit TActionOnIdle(QWidget& Owner);
    ~TActionOnIdle() override;

private:
    void Idle();

    QWidget& FOwner;
};

}  // namespace vellumix
