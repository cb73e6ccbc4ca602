#pragma once
// Waiting for the preview thread's results while the user-interface thread's events run.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <functional>

namespace vellumix::testing {

// Runs events until Done holds; false if it still does not after a generous while (a
// stuck thread fails the test instead of hanging it).
inline bool RunEventsUntil(const std::function<bool()>& Done) {
    QDeadlineTimer deadline(20000);
    while (!Done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

}  // namespace vellumix::testing
