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

    // For readers that parse in place: points Data at bytes this stream already holds in
    // memory at its read position and returns how many, 0 when it holds none (read them
    // with Read then). They count as read only once passed to Consume.
    virtual int32_t Peek(const uint8_t*& Data) {
        Data = nullptr;
        return 0;
    }
    // Marks the first Count of the bytes the last Peek showed as read.
    virtual void Consume(int32_t Count) { static_cast<void>(Count); }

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

// Open flags of TFileStream, combined with |.
enum : uint32_t {
    sfRead = 1,        // read access
    sfWrite = 2,       // write access
    sfCreate = 4,      // create or truncate the file; without it the file must exist
    sfShareRead = 8,   // others may read the file while it is open
    sfShareWrite = 16  // others may write the file while it is open
};

// A stream on an operating-system file. The share flags are kept but enforce nothing:
// POSIX has no mandatory sharing modes.
class TFileStream : public TSeekableStream {
public:
    TFileStream(const std::string& FileName, uint32_t Flags);
    // Takes over an open file descriptor for reading and writing; closes it when freed.
    explicit TFileStream(int Handle);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    const char* ClassName() const override { return "TFileStream"; }

    int Handle = -1;
    std::string FileName;
    uint32_t Flags = sfRead | sfWrite;

    int32_t Write(const void* Buffer, int32_t Count) override;
    int32_t Read(void* Buffer, int32_t Count) override;
    int32_t Available() override { return Size() - Position(); }
    // Forces the written data onto the device (fsync).
    void Flush() override;
    int32_t Position() override;
    int32_t Size() override;
    void Seek(int32_t Position) override;
    void Truncate() override;
    // Closes the handle, deletes the file and frees the stream, which must have been
    // created with new. The stream is freed on every path, also when an error is raised.
    virtual void Delete();
};

}  // namespace vellumix
