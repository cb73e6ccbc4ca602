/*
 * Saves a file by letting a callback write to a temporary sibling, which is then renamed over the
 * real target. The order of steps carries the guarantee: resolve the link, create the sibling,
 * write it, copy the permission bits, sync, close, rename, sync the folder. A failure while the
 * sibling is filled or renamed removes it and passes the error on. A target that exists but is not
 * a regular file is opened and written directly instead.
 */
#include "core/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>

#include "core/BufStream.h"
#include "core/StreamUtils.h"

namespace vellumix {

namespace {
constexpr int32_t WriteBufferSize = 65536;

// "docs/a.txt" gives "docs", "/a.txt" gives "/" and "a.txt" gives ".", so the result can be opened
// as a folder in each case.
std::string FolderOf(const std::string& Path) {
    const size_t slash = Path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return Path.substr(0, slash);
}

std::string NameOf(const std::string& Path) {
    const size_t slash = Path.rfind('/');
    return slash == std::string::npos ? Path : Path.substr(slash + 1);
}

// The file a save really replaces: through a symbolic link, the file it points to.
std::string ResolvedTarget(const std::string& FileName) {
    struct stat link;
    // lstat describes the link itself; stat would already report the file behind it, and the link
    // would go unnoticed.
    if (::lstat(FileName.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(FileName.c_str(), resolved) != nullptr) return resolved;
    }
    return FileName;
}

// A hidden sibling of Target under a fresh name, created exclusively so that no existing
// file is ever reused. Mode 0666 lets the umask decide, as for any newly created file.
int CreateSibling(const std::string& Target, std::string& Name) {
    std::random_device seed;
    std::mt19937 random(seed());
    // "docs/a.txt" leads to names like "docs/.a.txt.123.tmp". Staying in the target's folder keeps
    // both names on one file system, which rename needs.
    const std::string stem = FolderOf(Target) + "/." + NameOf(Target) + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        Name = stem + std::to_string(random() % 1000000000u) + ".tmp";
        const int handle = ::open(Name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a taken name or an interrupted call is worth another attempt. Other errors go back
        // at once, with errno left for the caller's message.
        if (handle >= 0 || (errno != EEXIST && errno != EINTR)) return handle;
    }
    return -1;
}

[[noreturn]] void RaiseFileError(const char* Format, const std::string& FileName) {
    // Read before anything else here can change errno; call this directly after the call that
    // failed.
    const std::string text = std::strerror(errno);
    throw EInOutError(FormatMessage(Format, FileName.c_str(), text.c_str()));
}

void WriteInPlace(const std::string& FileName, const std::function<void(TBaseStream&)>& Writer) {
    TStreamChain stream(OpenBufferedFile(FileName, true));
    Writer(*stream);
    stream->Flush();
}

// Makes the rename itself durable; a folder that cannot be synchronised changes nothing.
void SyncFolder(const std::string& Folder) {
    const int handle = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0) return;
    ::fsync(handle);
    ::close(handle);
}
}  // namespace

void WriteFileSafely(const std::string& FileName, const std::function<void(TBaseStream&)>& Writer) {
    const std::string target = ResolvedTarget(FileName);
    struct stat old;
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        WriteInPlace(FileName, Writer);
        return;
    }

    std::string tempName;
    const int handle = CreateSibling(target, tempName);
    if (handle < 0) RaiseFileError("Error opening \"%s\" - %s", FileName);
    try {
        // The stream owns the descriptor from here on, so an exception closes it during unwinding,
        // before the handler below unlinks the file.
        TFileStream file(handle);
        file.FileName = tempName;
        {
            TBufferedStream buffered(0, &file, WriteBufferSize);
            Writer(buffered);
            buffered.Flush();
        }
        // Done before the sync and the rename, so the file never appears under its final name with
        // other bits: an old 0640 stays 0640 whatever the umask. A new file skips this.
        if (exists && ::fchmod(file.Handle, old.st_mode & 07777) < 0)
            RaiseFileError("Error replacing \"%s\" - %s", FileName);
        // The data must reach the device before the rename, or a crash could leave the final name
        // on an incomplete file.
        file.Flush();
        // Taken away from the stream because the descriptor is closed by hand below, where a
        // failing close can still stop the rename.
        file.Handle = -1;
        if (::close(handle) < 0) RaiseFileError("Error closing \"%s\" - %s", FileName);
        if (::rename(tempName.c_str(), target.c_str()) < 0) RaiseFileError("Error replacing \"%s\" - %s", FileName);
    } catch (...) {
        ::unlink(tempName.c_str());
        throw;
    }
    SyncFolder(FolderOf(target));
}

}  // namespace vellumix
