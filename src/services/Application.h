#pragma once
// The program's application object. Qt cannot carry an exception through its event loop,
// so every exception raised while an event is handled is caught here and passed to the
// installed handler (the error reporter), and the loop goes on.
#include <QApplication>
#include <exception>
#include <functional>

namespace vellumix {

class TApplication : public QApplication {
public:
    TApplication(int& Argc, char** Argv);

    bool notify(QObject* Receiver, QEvent* Event) override;

    using TExceptionHandler = std::function<void(std::exception_ptr Error)>;
    static void SetExceptionHandler(TExceptionHandler Handler);
};

}  // namespace vellumix
