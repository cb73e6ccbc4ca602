#pragma once
// One dispatcher for the application's idle time: each turn of the event loop that finds
// nothing left to do calls every subscriber once, so any number of changes cost one update.
#include <functional>
#include <vector>

#include <QMetaObject>

namespace vellumix {

class TIdleEventMulticast {
public:
    using TIdleCallback = std::function<void(void* Data)>;

    // Creates the program-wide dispatcher on first use.
    static void Subscribe(const TIdleCallback& Callback, void* Data, const void* Owner);
    // Takes out the first subscription of Owner (the last one moves into its place) and
    // frees the dispatcher when none is left.
    static void RemoveOwner(const void* Owner);
    static bool Exists();
    static int SubscriptionCount();

    // One idle turn: the subscriptions from the last to the first. Stops when a callback
    // freed the dispatcher; skips indexes a callback removed.
    void IdleEvent();

    TIdleEventMulticast(const TIdleEventMulticast&) = delete;
    TIdleEventMulticast& operator=(const TIdleEventMulticast&) = delete;

private:
    struct TSubscription {
        TIdleCallback Callback;
        void* Data = nullptr;
        const void* Owner = nullptr;
    };

    TIdleEventMulticast();
    ~TIdleEventMulticast();

    std::vector<TSubscription> Subscriptions;
    QMetaObject::Connection IdleConnection;
    static unsigned Generation;
    static TIdleEventMulticast* Instance;
};

}  // namespace vellumix
