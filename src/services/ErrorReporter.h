#pragma once
// The one place where errors nobody caught become visible: every exception that reaches
// the event loop is shown in an error message dialog.
#include <exception>
#include <functional>
#include <string>

namespace vellumix {

// The text an exception carries: the program's message, "Out of memory" for a failed
// allocation, what() of other standard exceptions.
std::string ExceptionMessage(std::exception_ptr Error);
// The message as reported: with a full stop at its end.
std::string ErrorReportText(const std::string& Message);
// The exception's message as reported, and below it the file it names, if any.
std::string ErrorReportText(std::exception_ptr Error);

class TErrorReporter {
public:
    TErrorReporter();

    // Shows the error through the dialogs; when that fails, through Fallback. An EAbort (a
    // cancelled dialog) is not shown.
    void Report(std::exception_ptr Error) const;

    // A plain box captioned "Exception" with an error icon, or standard error when even
    // that cannot be shown.
    std::function<void(const std::string& Text)> Fallback;
};

// Makes the program's reporter the application's exception handler.
void InstallErrorReporter();

}  // namespace vellumix
