#include "services/Application.h"

#include <iostream>

namespace vellumix {

namespace {
TApplication::TExceptionHandler& Handler() {
    static TApplication::TExceptionHandler handler;
    return handler;
}
}  // namespace

TApplication::TApplication(int& Argc, char** Argv) : QApplication(Argc, Argv) {}

void TApplication::SetExceptionHandler(TExceptionHandler FHandler) { Handler() = std::move(FHandler); }

bool TApplication::notify(QObject* Receiver, QEvent* Event) {
    try {
        return QApplication::notify(Receiver, Event);
    } catch (...) {
        if (Handler()) {
            Handler()(std::current_exception());
        } else {
            try {
                throw;
            } catch (const std::exception& error) {
                std::cerr << error.what() << '\n';
            } catch (...) {
                std::cerr << "Unknown exception\n";
            }
        }
        return false;
    }
}

}  // namespace vellumix
