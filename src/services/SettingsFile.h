#pragma once
// One key of the per-user settings store: a small text file of typed named values.
//
// Every write takes an exclusive lock, reads the file as it is now, changes one value and
// replaces the file as a whole, so two running copies never lose each other's values and
// a crash leaves either the old or the new file. Reads always see the file as it is on
// disk. A damaged or unreadable file reads as empty; its problem is reported once.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace vellumix {

enum class TSettingType { String, Integer, Binary };

struct TSettingValue {
    TSettingType Type = TSettingType::String;
    std::string Bytes;    // strings and binary data
    int32_t Integer = 0;  // integers and Booleans

    static TSettingValue FromString(std::string Value);
    static TSettingValue FromInteger(int32_t Value);
    static TSettingValue FromBinary(std::string Value);
    bool operator==(const TSettingValue&) const = default;
};

// Value names compare without regard to ASCII case, as registry value names do.
struct TSettingNameLess {
    bool operator()(const std::string& A, const std::string& B) const;
};
using TSettingValues = std::map<std::string, TSettingValue, TSettingNameLess>;

class TSettingsFile {
public:
    explicit TSettingsFile(std::string FileName);

    const std::string& FileName() const { return FFileName; }

    // The value as stored now, or nothing when it is missing or the file cannot be read.
    std::optional<TSettingValue> Find(const std::string& Name) const;
    TSettingValues ReadAll() const;

    // Stores one value. A damaged file is first kept aside as FileName + ".damaged".
    // Raises EInOutError when the folder or file cannot be written.
    void Write(const std::string& Name, const TSettingValue& Value);

private:
    std::string FFileName;
};

// The file's text for a set of values, and back. Parse raises EInOutError naming the
// first line it cannot read.
std::string FormatSettings(const TSettingValues& Values);
TSettingValues ParseSettings(const std::string& Text);

// Receives the one-time notice that a settings file could not be read. Until the program
// installs a handler, notices go to standard error.
void SetSettingsProblemHandler(std::function<void(const std::string& Message)> Handler);
// Forgets which files were reported already (for tests of the notice itself).
void ResetSettingsProblemNotices();

}  // namespace vellumix
