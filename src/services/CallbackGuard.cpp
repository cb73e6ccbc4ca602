/*
 * Catches what guarded calls throw and passes it to the one installed handler, or to standard
 * error when none is set or the handler itself throws. RunGuarded reports through ReportUncaught,
 * and Reporting marks that the handler is running.
 */
#include "services/CallbackGuard.h"

#include <cstdio>

namespace vellumix {

namespace {

// A local static is constructed on first use, so a handler can be set even during static
// initialisation.
TExceptionHandler& Handler() {
    static TExceptionHandler handler;
    return handler;
}

bool Reporting = false;

// Plain C output: it takes no memory, which may be what just ran out.
void WriteToStandardError(std::exception_ptr Error) noexcept {
    try {
        std::rethrow_exception(Error);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
    } catch (...) {
        std::fputs("Unknown exception\n", stderr);
    }
}

}  // namespace

void SetExceptionHandler(TExceptionHandler FHandler) { Handler() = std::move(FHandler); }

void ReportUncaught(std::exception_ptr Error) noexcept {
    if (Reporting || !Handler()) {
        WriteToStandardError(Error);
        return;
    }
    Reporting = true;
    try {
        Handler()(Error);
    } catch (...) {
        WriteToStandardError(Error);
    }
    // Reached after a throwing handler too, as its exception ends above; otherwise later errors
    // would bypass the handler for good.
    Reporting = false;
}

bool RunGuarded(const std::function<void()>& Body) noexcept {
    try {
        Body();
        return true;
    } catch (...) {
        ReportUncaught(std::current_exception());
        return false;
    }
}

}  // namespace vellumix
