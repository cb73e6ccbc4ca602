#pragma once
// The settings store on the per-user configuration folder: a key such as
// Software\Quorvane\Vellumix is the file Quorvane/Vellumix.conf under
// $XDG_CONFIG_HOME (~/.config when unset); Software\Quorvane\ itself is
// Quorvane/Quorvane.conf.
#include <string>

#include "services/ProgramSetup.h"
#include "services/SettingsFile.h"

namespace vellumix {

// $XDG_CONFIG_HOME, or ~/.config when it is unset or not an absolute path.
std::string UserSettingsFolder();
// The first folder of $XDG_CONFIG_DIRS, or /etc/xdg: the machine-wide settings.
std::string MachineSettingsFolder();
// The file that holds KeyName under RootFolder; raises ESettingsError for a key that
// names no file ("Software\" alone, or "." and ".." parts).
std::string SettingsFileOfKey(const std::string& RootFolder, const std::string& KeyName);

class TProgramSetupRegistry : public TProgramSetup {
public:
    // The key in the user's own folder. A read-only store refuses every write.
    TProgramSetupRegistry(const std::string& KeyName, bool ReadOnly);
    TProgramSetupRegistry(const std::string& KeyName, bool ReadOnly, const std::string& RootFolder);

    const char* ClassName() const override { return "TProgramSetupRegistry"; }
    const std::string& KeyName() const { return FKeyName; }
    const std::string& FileName() const { return File.FileName(); }

    void WriteString(const std::string& Name, const std::string& Value) override;
    void WriteInteger(const std::string& Name, int32_t Value) override;
    void WritePoint(const std::string& Name, int32_t X, int32_t Y) override;
    void WriteBool(const std::string& Name, bool Value) override;
    void WriteBinary(const std::string& Name, const void* Buffer, int32_t Size) override;
    bool ReadString(const std::string& Name, std::string& Value) override;
    bool ReadInteger(const std::string& Name, int32_t& Value) override;
    bool ReadPoint(const std::string& Name, TSetupPoint& P) override;
    bool ReadBool(const std::string& Name, bool& Value) override;
    int32_t ReadBinary(const std::string& Name, void* Buffer, int32_t Size) override;
    // These read the store directly, so a missing value or one of another type fails
    // with the store's own "Invalid data type" error.
    std::string ReadStringOrFail(const std::string& Name) override;
    int32_t ReadIntegerOrFail(const std::string& Name) override;
    bool ReadBoolOrFail(const std::string& Name) override;

private:
    void Write(const std::string& Name, const TSettingValue& Value);
    TSettingValue ReadTyped(const std::string& Name, TSettingType Type);

    std::string FKeyName;
    bool ReadOnly;
    TSettingsFile File;
};

}  // namespace vellumix
