#pragma once
// Streams held in memory: a growable chain of blocks, and a view over one fixed block.
#include <cstdint>

#include "core/Streams.h"

namespace vellumix {

// A growable in-memory stream. Data lives in a chain of blocks of at least 4 KiB that is
// extended, never reallocated, so growing never copies what was written before; undo
// snapshots and clipboard records rely on that to stay cheap.
class TMemStream : public TSeekableStream {
public:
    TMemStream();
    ~TMemStream() override;
    TMemStream(const TMemStream&) = delete;
    TMemStream& operator=(const TMemStream&) = delete;

    const char* ClassName() const override { return "TMemStream"; }

    int32_t Write(const void* Buffer, int32_t Count) override;
    int32_t Read(void* Buffer, int32_t Count) override;
    int32_t Available() override { return FSize - FPosition; }
    int32_t Position() override { return FPosition; }
    int32_t Size() override { return FSize; }
    void Seek(int32_t Position) override;
    void Truncate() override;
    // The rest of the current block.
    int32_t Peek(const uint8_t*& Data) override;
    void Consume(int32_t Count) override;

    // Frees every block and leaves an empty stream.
    void Clear();

private:
    struct TBlock;
    static TBlock EmptyBlock;

    static TBlock* NewBlock(int32_t Size);
    static void FreeBlocks(TBlock* First);

    TBlock* FFirst = nullptr;     // null while nothing was written
    TBlock* FCurrent;             // EmptyBlock while FFirst is null
    int32_t FOffset = 0;          // within FCurrent
    int32_t FSize = 0;
    int32_t FPosition = 0;
};

// A stream over one block of memory of fixed size supplied by the caller. When OwnsData is
// set the block must come from std::malloc and is released with std::free.
class TMemBlockStream : public TSeekableStream {
public:
    TMemBlockStream(void* Data, bool OwnsData, int32_t Size);
    ~TMemBlockStream() override;
    TMemBlockStream(const TMemBlockStream&) = delete;
    TMemBlockStream& operator=(const TMemBlockStream&) = delete;

    const char* ClassName() const override { return "TMemBlockStream"; }

    int32_t Write(const void* Buffer, int32_t Count) override;
    int32_t Read(void* Buffer, int32_t Count) override;
    int32_t Available() override { return FSize - FPosition; }
    int32_t Position() override { return FPosition; }
    int32_t Size() override { return FSize; }
    void Seek(int32_t Position) override;
    void Truncate() override { FSize = FPosition; }
    int32_t Peek(const uint8_t*& Data) override {
        Data = FData + FPosition;
        return FSize - FPosition;
    }
    void Consume(int32_t Count) override { FPosition += Count; }

    void* Data() const { return FData; }
    bool OwnsData;

private:
    uint8_t* FData;
    int32_t FSize;
    int32_t FPosition = 0;
};

}  // namespace vellumix
