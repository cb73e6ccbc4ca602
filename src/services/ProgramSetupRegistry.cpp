/*
 * Keeps settings in a file whose path is derived from a registry-style key name. Each writer turns
 * its value into a TSettingValue and ends in Write, which enforces read-only mode; the readers
 * look the name up in File and check the stored type before touching the caller's variable. Points
 * are stored as binary and booleans as integers, so those pairs share one stored type.
 */
#include "services/ProgramSetupRegistry.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace vellumix {

namespace {

// Unset, empty and relative values all give an empty string, which callers take as the sign to use
// their default.
std::string AbsoluteFromEnvironment(const char* Variable) {
    const char* value = std::getenv(Variable);
    if (value == nullptr || value[0] != '/') return {};
    return value;
}

// Both slashes separate and empty parts vanish: "\Software\\A/B" gives Software, A and B. The
// separator added at the end flushes the last part.
std::vector<std::string> KeyParts(const std::string& KeyName) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : KeyName + '\\') {
        if (c == '\\' || c == '/') {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    return parts;
}

bool EqualsIgnoringCase(const std::string& A, const char* B) {
    // Two names are equal when neither sorts before the other in the order used for setting names.
    return A.size() == std::strlen(B) && !TSettingNameLess()(A, B) && !TSettingNameLess()(B, A);
}

}  // namespace

std::string UserSettingsFolder() {
    std::string folder = AbsoluteFromEnvironment("XDG_CONFIG_HOME");
    if (!folder.empty()) return folder;
    const std::string home = AbsoluteFromEnvironment("HOME");
    return (home.empty() ? std::string("/tmp") : home) + "/.config";
}

std::string MachineSettingsFolder() {
    const std::string folders = AbsoluteFromEnvironment("XDG_CONFIG_DIRS");
    // The variable holds a colon-separated list, of which only the first folder counts: "/a:/b"
    // gives "/a". Without a colon, find returns npos and the whole text is taken.
    const std::string first = folders.substr(0, folders.find(':'));
    return first.empty() ? "/etc/xdg" : first;
}

// "Software\Vellumix\Viewer" becomes "Vellumix/Viewer.conf" under RootFolder, and
// "Software\Vellumix" becomes "Vellumix/Vellumix.conf". A key that is empty or only "Software" has
// no parts left and throws.
std::string SettingsFileOfKey(const std::string& RootFolder, const std::string& KeyName) {
    std::vector<std::string> parts = KeyParts(KeyName);
    if (!parts.empty() && EqualsIgnoringCase(parts.front(), "Software")) parts.erase(parts.begin());
    if (parts.empty()) throw ESettingsError("Invalid settings key: " + KeyName);
    // Dot parts would be followed as folders and could lead the path out of RootFolder.
    for (const std::string& part : parts)
        if (part == "." || part == "..") throw ESettingsError("Invalid settings key: " + KeyName);
    // A vendor's own key lives inside the vendor's folder beside its programs' keys.
    if (parts.size() == 1) parts.push_back(parts.front());
    std::string path = RootFolder;
    for (const std::string& part : parts) path += "/" + part;
    return path + ".conf";
}

TProgramSetupRegistry::TProgramSetupRegistry(const std::string& KeyName, bool ReadOnly)
    : TProgramSetupRegistry(KeyName, ReadOnly, UserSettingsFolder()) {}

// An invalid key name throws here, so no object exists without a usable file path.
TProgramSetupRegistry::TProgramSetupRegistry(const std::string& KeyName, bool ReadOnly,
                                             const std::string& RootFolder)
    : FKeyName(KeyName), ReadOnly(ReadOnly), File(SettingsFileOfKey(RootFolder, KeyName)) {}

// The write methods all end here, so this one check covers every type.
void TProgramSetupRegistry::Write(const std::string& Name, const TSettingValue& Value) {
    if (ReadOnly) throw ESettingsError("Failed to set data for '" + Name + "'");
    File.Write(Name, Value);
}

void TProgramSetupRegistry::WriteString(const std::string& Name, const std::string& Value) {
    Write(Name, TSettingValue::FromString(Value));
}

void TProgramSetupRegistry::WriteInteger(const std::string& Name, int32_t Value) {
    Write(Name, TSettingValue::FromInteger(Value));
}

void TProgramSetupRegistry::WritePoint(const std::string& Name, int32_t X, int32_t Y) {
    uint8_t bytes[8];
    // Shifting unsigned copies fixes the byte order whatever the machine's own is: X = 258 is
    // stored as 2, 1, 0, 0, and a negative number keeps its bit pattern.
    for (int i = 0; i < 4; ++i) {
        bytes[i] = uint8_t(uint32_t(X) >> (8 * i));
        bytes[4 + i] = uint8_t(uint32_t(Y) >> (8 * i));
    }
    WriteBinary(Name, bytes, 8);
}

void TProgramSetupRegistry::WriteBool(const std::string& Name, bool Value) { WriteInteger(Name, Value ? 1 : 0); }

void TProgramSetupRegistry::WriteBinary(const std::string& Name, const void* Buffer, int32_t Size) {
    // A negative Size is stored as an empty value.
    Write(Name, TSettingValue::FromBinary(std::string(static_cast<const char*>(Buffer), size_t(std::max(Size, 0)))));
}

bool TProgramSetupRegistry::ReadString(const std::string& Name, std::string& Value) {
    const auto value = File.Find(Name);
    // On false, Value stays as the caller left it.
    if (!value || value->Type != TSettingType::String) return false;
    Value = value->Bytes;
    return true;
}

bool TProgramSetupRegistry::ReadInteger(const std::string& Name, int32_t& Value) {
    const auto value = File.Find(Name);
    if (!value || value->Type != TSettingType::Integer) return false;
    Value = value->Integer;
    return true;
}

bool TProgramSetupRegistry::ReadPoint(const std::string& Name, TSetupPoint& P) {
    uint8_t bytes[8];
    // Demands exactly eight bytes: a longer value does not fit the buffer and reads as 0, a
    // shorter one gives a smaller count.
    if (ReadBinary(Name, bytes, 8) != 8) return false;
    uint32_t x = 0, y = 0;
    for (int i = 0; i < 4; ++i) {
        x |= uint32_t(bytes[i]) << (8 * i);
        y |= uint32_t(bytes[4 + i]) << (8 * i);
    }
    P = {int32_t(x), int32_t(y)};
    return true;
}

bool TProgramSetupRegistry::ReadBool(const std::string& Name, bool& Value) {
    int32_t value = 0;
    if (!ReadInteger(Name, value)) return false;
    // Any integer other than 0 counts as true, not just the 1 that WriteBool stores.
    Value = value != 0;
    return true;
}

// A value that is not binary, or larger than the buffer, cannot be read into it.
int32_t TProgramSetupRegistry::ReadBinary(const std::string& Name, void* Buffer, int32_t Size) {
    const auto value = File.Find(Name);
    // An empty binary value also returns 0, so the result does not tell it from a missing one.
    if (!value || value->Type != TSettingType::Binary || Size < 0 || value->Bytes.size() > size_t(Size)) return 0;
    if (!value->Bytes.empty()) std::memcpy(Buffer, value->Bytes.data(), value->Bytes.size());
    return int32_t(value->Bytes.size());
}

// Backs the three OrFail overrides, which therefore raise this message for a missing value as well
// as for a wrong type, instead of the base class's "Value not found".
TSettingValue TProgramSetupRegistry::ReadTyped(const std::string& Name, TSettingType Type) {
    const auto value = File.Find(Name);
    if (!value || value->Type != Type) throw ESettingsError("Invalid data type for '" + Name + "'");
    return *value;
}

std::string TProgramSetupRegistry::ReadStringOrFail(const std::string& Name) {
    return ReadTyped(Name, TSettingType::String).Bytes;
}

int32_t TProgramSetupRegistry::ReadIntegerOrFail(const std::string& Name) {
    return ReadTyped(Name, TSettingType::Integer).Integer;
}

bool TProgramSetupRegistry::ReadBoolOrFail(const std::string& Name) {
    // Booleans are stored as integers, so that is the type to ask for.
    return ReadTyped(Name, TSettingType::Integer).Integer != 0;
}

}  // namespace vellumix
