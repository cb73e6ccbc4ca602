/*
 * Stores typed settings as text, one Name=type:value line each, and keeps nothing in memory
 * between calls. A read loads and parses the whole file; a write takes a lock file, loads the
 * current content, changes one entry and writes everything back, so that parallel writers do not
 * lose each other's values. Load sorts the outcome into four states: reads treat all but a loaded
 * file as empty, while a write sets a damaged file aside and refuses an unreadable one. Problems
 * are reported once per file name through a handler shared by the process.
 */
#include "services/SettingsFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <iostream>
#include <mutex>
#include <set>

#include "core/Exceptions.h"
#include "core/SafeFile.h"
#include "core/Streams.h"

namespace vellumix {

namespace {

// Far beyond any real settings file; a bigger one is treated as damaged rather than read.
constexpr off_t MaxFileSize = 4 << 20;

// Starts with # so that ParseSettings skips it, and ends its own line so that the first setting
// begins on a fresh one.
const char* const Header = "# Quorvane settings: one value a line, Name=type:value\n";

// Guards the handler and the set of file names below, which all settings files of the process
// share.
std::mutex NoticeLock;
std::function<void(const std::string&)> NoticeHandler;
std::set<std::string> NoticedFiles;

void Notice(const std::string& FileName, const std::string& Message) {
    std::function<void(const std::string&)> handler;
    {
        std::lock_guard<std::mutex> guard(NoticeLock);
        // Only the first problem of a file gets through. Reads load the file anew each time, so
        // without this one damaged file would bring a message for every value asked for.
        if (!NoticedFiles.insert(FileName).second) return;
        // Copied so that the call happens after the lock is released. A handler that itself reads
        // settings or changes the handler would otherwise wait for a mutex its own thread holds.
        handler = NoticeHandler;
    }
    if (handler)
        handler(Message);
    else
        std::cerr << Message << '\n';
}

// Plain ASCII on purpose of a fixed order: the result does not depend on the locale, and bytes
// from 0x80 up stay as they are.
char LowerAscii(char C) { return C >= 'A' && C <= 'Z' ? char(C - 'A' + 'a') : C; }

const char HexDigits[] = "0123456789abcdef";

int HexValue(char C) {
    if (C >= '0' && C <= '9') return C - '0';
    C = LowerAscii(C);
    if (C >= 'a' && C <= 'f') return C - 'a' + 10;
    return -1;
}

// Control bytes and the backslash always become escapes; in names also the separator and
// the characters that would start a comment line.
std::string Escape(const std::string& Text, bool IsName) {
    std::string result;
    result.reserve(Text.size());
    for (char c : Text) {
        // Plain char may be signed; unsigned, bytes from 0x80 up are not mistaken for control
        // bytes and give valid digit indexes.
        const auto byte = uint8_t(c);
        if (c == '\\') {
            result += "\\\\";
        } else if (byte < 0x20 || byte == 0x7F || (IsName && (c == '=' || c == '#' || c == ';'))) {
            // A line feed becomes \x0a, which keeps a value on its one line, and a carriage return
            // becomes \x0d, so ParseSettings cannot strip it as part of a line end. In a name, a=b
            // is written as a\x3db.
            result += "\\x";
            result += HexDigits[byte >> 4];
            result += HexDigits[byte & 15];
        } else {
            result += c;
        }
    }
    return result;
}

// Reverses Escape. Returns false for a backslash that starts neither a double backslash nor \x
// with two hex digits; Result then holds only the part decoded so far.
bool Unescape(const std::string& Text, std::string& Result) {
    Result.clear();
    for (size_t i = 0; i < Text.size(); ++i) {
        if (Text[i] != '\\') {
            Result += Text[i];
            continue;
        }
        if (i + 1 < Text.size() && Text[i + 1] == '\\') {
            Result += '\\';
            ++i;
            continue;
        }
        // The last digit sits at i + 3, so an escape cut off by the end of the text is refused
        // before it is read.
        if (i + 3 >= Text.size() || Text[i + 1] != 'x') return false;
        const int high = HexValue(Text[i + 2]), low = HexValue(Text[i + 3]);
        if (high < 0 || low < 0) return false;
        Result += char(high * 16 + low);
        i += 3;
    }
    return true;
}

bool ParseInteger(const std::string& Text, int32_t& Value) {
    // The longest valid number, -2147483648, has 11 characters. The limit also keeps the sum below
    // far inside 64 bits, so the range check after the loop sees the true value.
    if (Text.empty() || Text.size() > 11) return false;
    size_t i = Text[0] == '-' ? 1 : 0;
    if (i == Text.size()) return false;
    int64_t magnitude = 0;
    for (; i < Text.size(); ++i) {
        if (Text[i] < '0' || Text[i] > '9') return false;
        magnitude = magnitude * 10 + (Text[i] - '0');
    }
    const int64_t value = Text[0] == '-' ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX) return false;
    Value = int32_t(value);
    return true;
}

bool ParseHex(const std::string& Text, std::string& Bytes) {
    // Two digits make one byte. Empty text passes and gives an empty value.
    if (Text.size() % 2 != 0) return false;
    Bytes.clear();
    for (size_t i = 0; i < Text.size(); i += 2) {
        const int high = HexValue(Text[i]), low = HexValue(Text[i + 1]);
        if (high < 0 || low < 0) return false;
        Bytes += char(high * 16 + low);
    }
    return true;
}

bool ParseLine(const std::string& Line, std::string& Name, TSettingValue& Value) {
    // The first = ends the name, since Escape never leaves one inside a name. The type ends at the
    // first colon after it, so Path=string:a=b:c gives the name Path and the value a=b:c.
    const size_t equals = Line.find('=');
    if (equals == std::string::npos || equals == 0) return false;
    if (!Unescape(Line.substr(0, equals), Name)) return false;
    const size_t colon = Line.find(':', equals + 1);
    if (colon == std::string::npos) return false;
    const std::string type = Line.substr(equals + 1, colon - equals - 1);
    const std::string data = Line.substr(colon + 1);
    if (type == "string") {
        Value.Type = TSettingType::String;
        return Unescape(data, Value.Bytes);
    }
    if (type == "integer") {
        Value.Type = TSettingType::Integer;
        return ParseInteger(data, Value.Integer);
    }
    if (type == "binary") {
        Value.Type = TSettingType::Binary;
        return ParseHex(data, Value.Bytes);
    }
    // An unknown type fails the line, and with it the whole file.
    return false;
}

// Gives "." for a bare name and "/" for a file directly under the root, the two values at which
// MakeFolders stops.
std::string FolderOf(const std::string& Path) {
    const size_t slash = Path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : Path.substr(0, slash);
}

std::string NameOf(const std::string& Path) {
    const size_t slash = Path.rfind('/');
    return slash == std::string::npos ? Path : Path.substr(slash + 1);
}

[[noreturn]] void RaiseFileError(const char* Format, const std::string& FileName, int Error) {
    throw EInOutError(FormatMessage(Format, FileName.c_str(), std::strerror(Error)));
}

// Creates the folder and every missing parent, private to the user as settings should be.
void MakeFolders(const std::string& Folder) {
    if (Folder.empty() || Folder == "/" || Folder == ".") return;
    struct stat info;
    if (::stat(Folder.c_str(), &info) == 0) {
        if (!S_ISDIR(info.st_mode)) RaiseFileError("Cannot create folder \"%s\" - %s", Folder, ENOTDIR);
        return;
    }
    // Parents come first, since mkdir creates one level only. The recursion ends at the first
    // folder that exists.
    MakeFolders(FolderOf(Folder));
    // Another process may have created the folder since the stat call, which is as good as
    // creating it here.
    if (::mkdir(Folder.c_str(), 0700) < 0 && errno != EEXIST)
        RaiseFileError("Cannot create folder \"%s\" - %s", Folder, errno);
}

// Missing is the normal state before the first write and is not reported. Damaged means the
// content was refused, Unreadable that the system failed to open or read the file.
enum class TLoadState { Missing, Loaded, Damaged, Unreadable };

struct TLoadResult {
    TLoadState State = TLoadState::Missing;
    TSettingValues Values;
    // The reason, filled in for Damaged and Unreadable only.
    std::string Problem;
};

TLoadResult Load(const std::string& FileName) {
    TLoadResult result;
    const int handle = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (handle < 0) {
        if (errno == ENOENT) return result;
        result.State = TLoadState::Unreadable;
        result.Problem = std::strerror(errno);
        return result;
    }
    std::string text;
    struct stat info;
    // A size known beforehand saves reading a huge file. The loop checks again, because the file
    // may grow meanwhile or fstat may fail.
    bool tooLarge = ::fstat(handle, &info) == 0 && info.st_size > MaxFileSize;
    char buffer[16384];
    while (!tooLarge) {
        const ssize_t count = ::read(handle, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            result.State = TLoadState::Unreadable;
            result.Problem = std::strerror(errno);
            ::close(handle);
            return result;
        }
        if (count == 0) break;
        text.append(buffer, size_t(count));
        tooLarge = text.size() > size_t(MaxFileSize);
    }
    ::close(handle);
    if (tooLarge) {
        result.State = TLoadState::Damaged;
        result.Problem = "the file is too large";
        return result;
    }
    try {
        // Assigned only after the whole text has parsed, so a damaged file yields no values rather
        // than the ones above the bad line.
        result.Values = ParseSettings(text);
        result.State = TLoadState::Loaded;
    } catch (const Exception& error) {
        result.State = TLoadState::Damaged;
        result.Problem = error.Message();
    }
    return result;
}

void ReportProblem(const std::string& FileName, const TLoadResult& Result) {
    if (Result.State == TLoadState::Damaged)
        Notice(FileName, "The settings file \"" + FileName + "\" is damaged (" + Result.Problem +
                             "). Its values are ignored, and it is kept as \"" + FileName +
                             ".damaged\" when settings are saved next.");
    else if (Result.State == TLoadState::Unreadable)
        Notice(FileName, "The settings file \"" + FileName + "\" cannot be read - " + Result.Problem +
                             ". Its values are ignored.");
}

// Holds the key's lock file exclusively; the kernel drops the lock if the process dies.
class TWriteLock {
public:
    explicit TWriteLock(const std::string& FileName) {
        // The lock has a file of its own, because the settings file is renamed when damaged and a
        // lock on it would move along. For Vellumix.conf it is .Vellumix.conf.lock in the same
        // folder; it stays there after use.
        const std::string lockName = FolderOf(FileName) + "/." + NameOf(FileName) + ".lock";
        Handle = ::open(lockName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (Handle < 0) RaiseFileError("Error opening \"%s\" - %s", lockName, errno);
        while (::flock(Handle, LOCK_EX) < 0) {
            if (errno == EINTR) continue;
            // Saved first, as close may change errno. The handle is closed by hand because the
            // destructor does not run when the constructor throws.
            const int error = errno;
            ::close(Handle);
            RaiseFileError("Error locking \"%s\" - %s", lockName, error);
        }
    }
    ~TWriteLock() { ::close(Handle); }
    TWriteLock(const TWriteLock&) = delete;
    TWriteLock& operator=(const TWriteLock&) = delete;

private:
    int Handle = -1;
};

// Under the lock no other writer is busy, so any temporary file of this key was left by
// a writer that died before it could rename it.
void RemoveLeftoverTemporaries(const std::string& FileName) {
    const std::string folder = FolderOf(FileName);
    const std::string prefix = "." + NameOf(FileName) + ".";
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // For Vellumix.conf this matches .Vellumix.conf.*.tmp with at least one character in the
        // middle. The lock file shares the prefix but not the ending, so it stays. The length test
        // also keeps the offset of the second comparison in range.
        if (name.size() > prefix.size() + 4 && name.compare(0, prefix.size(), prefix) == 0 &&
            name.compare(name.size() - 4, 4, ".tmp") == 0)
            ::unlink((folder + "/" + name).c_str());
    }
    ::closedir(dir);
}

}  // namespace

TSettingValue TSettingValue::FromString(std::string Value) {
    TSettingValue result;
    result.Type = TSettingType::String;
    result.Bytes = std::move(Value);
    return result;
}

TSettingValue TSettingValue::FromInteger(int32_t Value) {
    TSettingValue result;
    result.Type = TSettingType::Integer;
    result.Integer = Value;
    return result;
}

TSettingValue TSettingValue::FromBinary(std::string Value) {
    TSettingValue result;
    result.Type = TSettingType::Binary;
    result.Bytes = std::move(Value);
    return result;
}

// Orders names without regard to ASCII case: Width and WIDTH count as the same name, and Win comes
// before Window because it is shorter.
bool TSettingNameLess::operator()(const std::string& A, const std::string& B) const {
    const size_t count = std::min(A.size(), B.size());
    for (size_t i = 0; i < count; ++i) {
        const char a = LowerAscii(A[i]), b = LowerAscii(B[i]);
        if (a != b) return uint8_t(a) < uint8_t(b);
    }
    return A.size() < B.size();
}

// Writes what ParseSettings reads back, in the order of the map. Comments a user added to the file
// are not part of Values, so the next write drops them.
std::string FormatSettings(const TSettingValues& Values) {
    std::string text = Header;
    for (const auto& [name, value] : Values) {
        text += Escape(name, true);
        switch (value.Type) {
        case TSettingType::String:
            text += "=string:" + Escape(value.Bytes, false);
            break;
        case TSettingType::Integer:
            text += "=integer:" + std::to_string(value.Integer);
            break;
        case TSettingType::Binary:
            text += "=binary:";
            for (char c : value.Bytes) {
                text += HexDigits[uint8_t(c) >> 4];
                text += HexDigits[uint8_t(c) & 15];
            }
            break;
        }
        text += '\n';
    }
    return text;
}

TSettingValues ParseSettings(const std::string& Text) {
    TSettingValues values;
    size_t start = 0;
    int32_t lineNumber = 0;
    while (start < Text.size()) {
        size_t end = Text.find('\n', start);
        // The last line may lack its line feed; start then moves past the end and the loop stops.
        if (end == std::string::npos) end = Text.size();
        std::string line = Text.substr(start, end - start);
        start = end + 1;
        // Counts blank and comment lines too, so the number in the error agrees with a text
        // editor.
        ++lineNumber;
        // A file edited by hand may have gained Windows line ends.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        std::string name;
        TSettingValue value;
        if (!ParseLine(line, name, value))
            throw EInOutError("line " + std::to_string(lineNumber) + " is not a setting");
        // When a name occurs twice, the later line's value wins.
        values.insert_or_assign(name, std::move(value));
    }
    return values;
}

TSettingsFile::TSettingsFile(std::string FileName) : FFileName(std::move(FileName)) {}

// Takes no lock and never fails over a missing, damaged or unreadable file: the result is then
// empty, and the last two are reported.
TSettingValues TSettingsFile::ReadAll() const {
    TLoadResult result = Load(FFileName);
    ReportProblem(FFileName, result);
    return std::move(result.Values);
}

// Loads the file on each call, so changes by other processes are seen. An empty result can mean a
// missing name as well as a file that gave no values.
std::optional<TSettingValue> TSettingsFile::Find(const std::string& Name) const {
    TSettingValues values = ReadAll();
    const auto found = values.find(Name);
    if (found == values.end()) return std::nullopt;
    return found->second;
}

void TSettingsFile::Write(const std::string& Name, const TSettingValue& Value) {
    // Must come before the lock, whose file lives in this folder.
    MakeFolders(FolderOf(FFileName));
    TWriteLock lock(FFileName);
    // Loaded under the lock, so the values written back include the latest change of any other
    // writer.
    TLoadResult current = Load(FFileName);
    // The write replaces the whole file, so going on without its values would lose them all.
    if (current.State == TLoadState::Unreadable)
        throw EInOutError(FormatMessage("Error opening \"%s\" - %s", FFileName.c_str(), current.Problem.c_str()));
    if (current.State == TLoadState::Damaged) {
        ReportProblem(FFileName, current);
        const std::string keptName = FFileName + ".damaged";
        // An earlier .damaged file is overwritten. Values is empty in this state, so the new file
        // starts with just the value being written.
        if (::rename(FFileName.c_str(), keptName.c_str()) < 0)
            RaiseFileError("Error replacing \"%s\" - %s", keptName, errno);
    }
    RemoveLeftoverTemporaries(FFileName);
    // A new spelling of an existing name replaces the entry, as the registry does.
    current.Values.erase(Name);
    current.Values.emplace(Name, Value);
    const std::string text = FormatSettings(current.Values);
    WriteFileSafely(FFileName, [&text](TBaseStream& Stream) { Stream.Write(text.data(), int32_t(text.size())); });
}

// Replaces the handler for all settings files; an empty one sends messages to the standard error
// output.
void SetSettingsProblemHandler(std::function<void(const std::string& Message)> Handler) {
    std::lock_guard<std::mutex> guard(NoticeLock);
    NoticeHandler = std::move(Handler);
}

// Forgets which files were reported, so a problem that still exists is announced again at the next
// read or write.
void ResetSettingsProblemNotices() {
    std::lock_guard<std::mutex> guard(NoticeLock);
    NoticedFiles.clear();
}

}  // namespace vellumix
