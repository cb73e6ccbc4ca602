/*
 * Forwards each event to Qt and turns an exception that escapes from it into a report.
 */
#include "services/Application.h"

namespace vellumix {

TApplication::TApplication(int& Argc, char** Argv) : QApplication(Argc, Argv) {}

bool TApplication::notify(QObject* Receiver, QEvent* Event) {
    try {
        return QApplication::notify(Receiver, Event);
    } catch (...) {
        ReportUncaught(std::current_exception());
        // The event counts as not handled.
        return false;
    }
}

}  // namespace vellumix
