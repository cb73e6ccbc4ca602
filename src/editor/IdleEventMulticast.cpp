#include "editor/IdleEventMulticast.h"
#include "services/CallbackGuard.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

namespace vellumix {

unsigned TIdleEventMulticast::Generation = 0;
TIdleEventMulticast* TIdleEventMulticast::Instance = nullptr;

TIdleEventMulticast::TIdleEventMulticast() {
    // The loop is idle when it is about to wait for new events: that moment, not a timer,
    // is when command states are brought up to date.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(QCoreApplication::instance()
                                                                                      ? QCoreApplication::instance()->thread()
                                                                                      : nullptr))
        IdleConnection = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock,
                                          Guarded([this] { IdleEvent(); }));
}

TIdleEventMulticast::~TIdleEventMulticast() {
    QObject::disconnect(IdleConnection);
    ++Generation;
}

void TIdleEventMulticast::Subscribe(const TIdleCallback& Callback, void* Data, const void* Owner) {
    if (!Instance) Instance = new TIdleEventMulticast();
    Instance->Subscriptions.push_back(TSubscription{Callback, Data, Owner});
}

void TIdleEventMulticast::RemoveOwner(const void* Owner) {
    if (!Instance) return;
    auto& list = Instance->Subscriptions;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].Owner != Owner) continue;
        list[i] = std::move(list.back());
        list.pop_back();
        break;
    }
    if (list.empty()) {
        delete Instance;
        Instance = nullptr;
    }
}

bool TIdleEventMulticast::Exists() { return Instance != nullptr; }

int TIdleEventMulticast::SubscriptionCount() { return Instance ? int(Instance->Subscriptions.size()) : 0; }

void TIdleEventMulticast::IdleEvent() {
    const unsigned generation = Generation;
    for (size_t i = Subscriptions.size(); i-- > 0;) {
        // A callback may remove subscriptions or free this dispatcher altogether.
        if (Generation != generation) return;
        if (i >= Subscriptions.size()) continue;
        const TIdleCallback callback = Subscriptions[i].Callback;
        // A failing subscriber is reported and the others still get their tick.
        void* data = Subscriptions[i].Data;
        RunGuarded([&] { callback(data); });
    }
}

}  // namespace vellumix
