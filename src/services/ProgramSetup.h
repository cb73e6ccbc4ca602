#pragma once
// The program's settings: named, typed values under one key of the per-user store.
#include <cstdint>
#include <memory>
#include <string>

#include "core/Exceptions.h"

namespace vellumix {

// Raised by the store when a value is missing where it must be, or cannot be written.
class ESettingsError : public Exception {
public:
    using Exception::Exception;
};

struct TSetupPoint {
    int32_t X = 0;
    int32_t Y = 0;
    bool operator==(const TSetupPoint&) const = default;
};

class TProgramSetup {
public:
    virtual ~TProgramSetup() = default;
    virtual const char* ClassName() const { return "TProgramSetup"; }

    virtual void WriteString(const std::string& Name, const std::string& Value) = 0;
    virtual void WriteInteger(const std::string& Name, int32_t Value) = 0;
    // Eight bytes of binary data, X then Y, little-endian.
    virtual void WritePoint(const std::string& Name, int32_t X, int32_t Y) = 0;
    virtual void WriteBool(const std::string& Name, bool Value) = 0;
    virtual void WriteBinary(const std::string& Name, const void* Buffer, int32_t Size) = 0;
    // Typed readers never fail: a missing value or one of another type gives false.
    virtual bool ReadString(const std::string& Name, std::string& Value) = 0;
    virtual bool ReadInteger(const std::string& Name, int32_t& Value) = 0;
    virtual bool ReadPoint(const std::string& Name, TSetupPoint& P) = 0;
    virtual bool ReadBool(const std::string& Name, bool& Value) = 0;
    // The number of bytes read into Buffer; 0 when the value cannot be read.
    virtual int32_t ReadBinary(const std::string& Name, void* Buffer, int32_t Size) = 0;
    virtual std::string ReadStringOrFail(const std::string& Name);
    virtual int32_t ReadIntegerOrFail(const std::string& Name);
    virtual bool ReadBoolOrFail(const std::string& Name);

    void ReadStringDef(const std::string& Name, const std::string& Default, std::string& Value);
    int32_t ReadIntegerDef(const std::string& Name, int32_t Default);
    bool ReadBoolDef(const std::string& Name, bool Default);

protected:
    [[noreturn]] void RaiseValueNotFound(const std::string& Name) const;
};

// The store every part of the program reads and writes its own values through, or null
// before start-up made one. Setting a new store frees the previous one.
TProgramSetup* ProgramSetup();
void SetProgramSetup(std::unique_ptr<TProgramSetup> Setup);

}  // namespace vellumix
