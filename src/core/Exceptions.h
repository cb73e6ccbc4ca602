#pragma once
// The program's exception classes. Every failure a user may see is one of these,
// carrying the message text the user reads.
#include <exception>
#include <string>

namespace vellumix {

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : FMessage(std::move(message)) {}
    const std::string& Message() const noexcept { return FMessage; }
    const char* what() const noexcept override { return FMessage.c_str(); }
    // The file the failure happened on (a UTF-8 path), when the code that knew it said so:
    // shown beside the message, which stays as it is.
    const std::string& FileName() const noexcept { return FFileName; }
    void SetFileName(const std::string& Path) { FFileName = Path; }

private:
    std::string FMessage;
    std::string FFileName;
};

// Runs Action on the file at Path: a failure it raises names the file, unless a file is
// named already, and travels on as the same class.
template <class TAction>
decltype(auto) OnFile(const std::string& Path, TAction&& Action) {
    try {
        return Action();
    } catch (Exception& error) {
        if (error.FileName().empty()) error.SetFileName(Path);
        throw;
    }
}

// Failures of files and streams.
class EInOutError : public Exception {
public:
    using Exception::Exception;
};

class EStreamError : public Exception {
public:
    using Exception::Exception;
};

class EStreamCreate : public EStreamError {
public:
    using EStreamError::EStreamError;
};

class EListError : public Exception {
public:
    using Exception::Exception;
};

// A failure only a bug can cause, never a document or what the user did: whoever reports
// errors tells it apart from a damaged file by this class.
class EInternalError : public Exception {
public:
    using Exception::Exception;
};

// printf-style formatting of a message template ("Error opening \"%s\" - %s").
std::string FormatMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace vellumix
