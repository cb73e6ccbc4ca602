#pragma once
// The per-user values the editor keeps between runs, under one key path such as
// "Software/Quorvane/Vellumix". Readers never fail: a missing value or one of another
// type gives the caller's default.
#include <cstdint>
#include <memory>
#include <string>

class QSettings;

namespace vellumix {

class TEditorSettings {
public:
    virtual ~TEditorSettings() = default;
    virtual std::string ReadStringDef(const std::string& Name, const std::string& Default) = 0;
    virtual int32_t ReadIntegerDef(const std::string& Name, int32_t Default) = 0;
    virtual bool ReadBoolDef(const std::string& Name, bool Default) = 0;
    virtual bool ValueExists(const std::string& Name) = 0;
    virtual void WriteString(const std::string& Name, const std::string& Value) = 0;
    virtual void WriteInteger(const std::string& Name, int32_t Value) = 0;
    virtual void WriteBool(const std::string& Name, bool Value) = 0;
    // The store of another key path beside this one (the image viewer's key).
    virtual std::unique_ptr<TEditorSettings> OpenKey(const std::string& KeyPath) = 0;
};

// The values in $XDG_CONFIG_HOME/Quorvane/Settings.ini (~/.config when unset), one
// section per key path; every write reaches the file at once.
class TFileEditorSettings : public TEditorSettings {
public:
    explicit TFileEditorSettings(const std::string& KeyPath);
    ~TFileEditorSettings() override;
    std::string ReadStringDef(const std::string& Name, const std::string& Default) override;
    int32_t ReadIntegerDef(const std::string& Name, int32_t Default) override;
    bool ReadBoolDef(const std::string& Name, bool Default) override;
    bool ValueExists(const std::string& Name) override;
    void WriteString(const std::string& Name, const std::string& Value) override;
    void WriteInteger(const std::string& Name, int32_t Value) override;
    void WriteBool(const std::string& Name, bool Value) override;
    std::unique_ptr<TEditorSettings> OpenKey(const std::string& KeyPath) override;

    // The folder of the settings file; the recovery copies live there too.
    static std::string Folder();

private:
    std::string Key(const std::string& Name) const;
    std::string KeyPath;
    std::unique_ptr<QSettings> Store;
};

}  // namespace vellumix
