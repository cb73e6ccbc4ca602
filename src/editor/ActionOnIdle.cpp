#include "editor/ActionOnIdle.h"

#include <QCoreApplication>
#include <QMoveEvent>
#include <QWidget>

#include "editor/IdleEventMulticast.h"

namespace vellumix {

TActionOnIdle::TActionOnIdle(QWidget& Owner) : QObject(&Owner), FOwner(Owner) {
    TIdleEventMulticast::Subscribe([this](void*) { Idle(); }, nullptr, this);
}

TActionOnIdle::~TActionOnIdle() { TIdleEventMulticast::RemoveOwner(this); }

void TActionOnIdle::Idle() {
    // The position record is empty: the control is where it was.
    QMoveEvent moved(FOwner.pos(), FOwner.pos());
    QCoreApplication::sendEvent(&FOwner, &moved);
    delete this;
}

}  // namespace vellumix
