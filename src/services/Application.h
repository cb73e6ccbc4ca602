#pragma once
// The program's application object. Qt cannot carry an exception through its event loop,
// so every exception raised while an event is handled is caught here and passed to the
// callback guard's handler (the error reporter), and the loop goes on.
#include <QApplication>

#include "services/CallbackGuard.h"

namespace vellumix {

class TApplication : public QApplication {
public:
    TApplication(int& Argc, char** Argv);

    bool notify(QObject* Receiver, QEvent* Event) override;

    static void SetExceptionHandler(TExceptionHandler Handler) { vellumix::SetExceptionHandler(std::move(Handler)); }
};

}  // namespace vellumix
