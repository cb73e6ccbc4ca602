#pragma once
// The program's own stream hierarchy and the roots of every copyable and persistable class.
#include <cstdint>
#include <string>

#include "core/Exceptions.h"

namespace vellumix {

class TBaseStream;

// Root of every copyable object. Assign/AssignTo dispatch to each other so that either
// side of a pair may know how to copy the other.
class TAssignObject {
public:
    virtual ~TAssignObject() = default;
    // The class name as users see it in messages ("Cannot assign TFoo to TBar").
    virtual const char* ClassName() const { return "TAssignObject"; }
    virtual void Assign(const TAssignObject* Source);
    virtual void AssignTo(TAssignObject* Dest) const;
};

// Base of every persistable class.
class TStreamClass : public TAssignObject {
public:
    const char* ClassName() const override { return "TStreamClass"; }
    virtual void SaveToStream(TBaseStream& Stream) const;
    virtual void LoadFromStream(TBaseStream& Stream);
    virtual void ReadFromStream(TBaseStream& Stream);
    virtual void SaveToFile(const std::string& FileName) const;
    virtual void LoadFromFile(const std::string& FileName);
};

class TBaseStream {
public:
    virtual ~TBaseStream() = default;
    virtual const char* ClassName() const { return "TBaseStream"; }

    bool CanWrite = false;
    bool CanRead = false;
    bool Strict = true;

    virtual void SetStrict(bool Value) { Strict = Value; }
    virtual int32_t Write(const void* Buffer, int32_t Count) = 0;
    virtual int32_t Read(void* Buffer, int32_t Count) = 0;
    // (EOF is a C macro, hence the spelling.)
    virtual bool Eof() { return Available() == 0; }
    virtual int32_t Available() = 0;
    virtual void Flush() {}
    virtual void CopyFrom(TBaseStream& Source);

    // Reads up to Count bytes and writes them to Dest, or skips them when Dest is null;
    // stops early at the end of the stream without a short-read error.
    void CopyTo(TBaseStream* Dest, int32_t Count);
};

// A stream that passes its data through to another one, which it does not own.
class TFilterStream : public TBaseStream {
public:
    explicit TFilterStream(TBaseStream* Source);
    const char* ClassName() const override { return "TFilterStream"; }

    TBaseStream* Source;

    void SetStrict(bool Value) override;
    int32_t Write(const void* Buffer, int32_t Count) override { return Source->Write(Buffer, Count); }
    int32_t Read(void* Buffer, int32_t Count) override { return Source->Read(Buffer, Count); }
    int32_t Available() override { return Source->Available(); }

    // Frees Stream and everything below it in a stack of filters; accepts null.
    static void FreeChain(TBaseStream* Stream);
};

class TSeekableStream : public TBaseStream {
public:
    const char* ClassName() const override { return "TSeekableStream"; }
    virtual int32_t Position() = 0;
    virtual int32_t Size() = 0;
    virtual void Seek(int32_t Position) = 0;
    virtual void Truncate() = 0;
};

}  // namespace vellumix
