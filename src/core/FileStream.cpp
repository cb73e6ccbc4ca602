/*
 * Carries a stream over a POSIX descriptor, either opened by name or taken over already open.
 * Reading, writing, seeking and truncating all work at the one file position the kernel keeps for
 * that descriptor. Transfers run through a shared retry loop, after which Strict decides whether a
 * short count is an error. Failed transfers and seeks become EInOutError with the errno text.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

#include "core/Streams.h"

namespace vellumix {

namespace {
std::string LastErrorText() { return std::strerror(errno); }

[[noreturn]] void RaiseLastError(const char* Format) {
    throw EInOutError(FormatMessage(Format, LastErrorText().c_str()));
}

[[noreturn]] void RaiseLastError(const char* Format, const std::string& FileName) {
    const std::string text = LastErrorText();
    throw EInOutError(FormatMessage(Format, FileName.c_str(), text.c_str()));
}

// Positions and sizes are int32 in every stream; a larger file cannot be addressed.
int32_t CheckedOffset(off_t Value) {
    if (Value > std::numeric_limits<int32_t>::max()) {
        // RaiseLastError builds its text from errno, so the code is set by hand; 2147483648 is the
        // first value refused.
        errno = EOVERFLOW;
        RaiseLastError("IO-error: %s");
    }
    return static_cast<int32_t>(Value);
}

// POSIX may transfer less than asked without an error (signals, pipes); this goes on
// until everything moved, the end of the file, or a real error.
template <typename Byte, typename Transfer>
int32_t TransferAll(Transfer transfer, Byte* Buffer, int32_t Count, const char* ErrorFormat) {
    int32_t done = 0;
    while (done < Count) {
        const ssize_t n = transfer(Buffer + done, static_cast<size_t>(Count - done));
        if (n < 0) {
            // A signal came before any byte moved, so the same request is repeated.
            if (errno == EINTR) continue;
            RaiseLastError(ErrorFormat);
        }
        // When reading, zero means the end of the file; the caller gets the short count.
        if (n == 0) break;
        done += static_cast<int32_t>(n);
    }
    return done;
}
}  // namespace

TFileStream::TFileStream(const std::string& FileName, uint32_t Flags) : FileName(FileName), Flags(Flags) {
    const bool read = (Flags & sfRead) != 0;
    const bool write = (Flags & sfWrite) != 0;
    if (!read && !write)
        throw EInOutError("Either read, write or full access must be specified in call to CreateFile");
    int mode = read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;
    if ((Flags & sfCreate) != 0) mode |= O_CREAT | O_TRUNC;
    do {
        // The umask narrows 0666, which matters only when the file is created. O_CLOEXEC keeps the
        // descriptor from passing to a program started with exec.
        Handle = ::open(FileName.c_str(), mode | O_CLOEXEC, 0666);
    } while (Handle < 0 && errno == EINTR);
    if (Handle < 0) RaiseLastError("Error opening \"%s\" - %s", FileName);
    CanRead = read;
    CanWrite = write;
}

TFileStream::TFileStream(int Handle) : Handle(Handle) {
    // fcntl is skipped for a negative handle, so errno needs a value for the message.
    if (Handle < 0) errno = EBADF;
    if (Handle < 0 || ::fcntl(Handle, F_GETFD) < 0) {
        this->Handle = -1;
        throw EInOutError(LastErrorText());
    }
    CanRead = true;
    CanWrite = true;
}

TFileStream::~TFileStream() {
    if (Handle >= 0) ::close(Handle);
}

int32_t TFileStream::Write(const void* Buffer, int32_t Count) {
    const int32_t done = TransferAll(
        [this](const char* at, size_t n) { return ::write(Handle, at, n); }, static_cast<const char*>(Buffer), Count,
        "Error writing to stream - %s");
    // The bytes counted in done have been written by now, and the exception does not move the
    // position back.
    if (done < Count && Strict) throw EInOutError("Wrote less than expected");
    return done;
}

int32_t TFileStream::Read(void* Buffer, int32_t Count) {
    const int32_t done = TransferAll([this](char* at, size_t n) { return ::read(Handle, at, n); },
                                     static_cast<char*>(Buffer), Count, "Error reading from stream - %s");
    if (done < Count && Strict) throw EInOutError("Read less than expected");
    return done;
}

void TFileStream::Flush() {
    // Pipes, terminals and some devices cannot be synchronised; there is nothing to force.
    if (::fsync(Handle) < 0 && errno != EINVAL && errno != EROFS)
        RaiseLastError("Error writing to stream - %s");
}

int32_t TFileStream::Position() {
    // A zero move from the current place only reports the position; it fails on pipes, which have
    // none.
    const off_t at = ::lseek(Handle, 0, SEEK_CUR);
    if (at < 0) RaiseLastError("IO-error: %s");
    return CheckedOffset(at);
}

int32_t TFileStream::Size() {
    struct stat info;
    if (::fstat(Handle, &info) < 0) RaiseLastError("IO-error: %s");
    return CheckedOffset(info.st_size);
}

void TFileStream::Seek(int32_t Position) {
    if (::lseek(Handle, Position, SEEK_SET) < 0) RaiseLastError("Error moving file pointer - %s");
}

void TFileStream::Truncate() {
    const off_t at = ::lseek(Handle, 0, SEEK_CUR);
    // The current position becomes the file's end: at 100 in a 300-byte file, the last 200 bytes
    // go.
    if (at < 0 || ::ftruncate(Handle, at) < 0) RaiseLastError("Error truncating file \"%s\" - %s", FileName);
}

void TFileStream::Delete() {
    // The name and handle are copied because the members die with the object. Setting Handle to -1
    // keeps the destructor from closing it, so the close below can be checked. The stream must
    // come from new, and the caller may not touch it afterwards, even when this throws. A failed
    // close leaves the file in place.
    const std::string name = FileName;
    const int handle = Handle;
    Handle = -1;
    delete this;
    if (::close(handle) < 0) RaiseLastError("Error closing \"%s\" - %s", name);
    if (::unlink(name.c_str()) < 0) RaiseLastError("Error deleting \"%s\" - %s", name);
}

}  // namespace vellumix
