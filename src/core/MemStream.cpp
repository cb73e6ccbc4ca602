/*
 * Implements a stream over a growing chain of blocks and one over a single fixed block. In the
 * chain, FCurrent and FOffset locate the same byte as FPosition, so they have to move together. A
 * block used to its end stays current until Write, Read or Peek needs the next one. FSize counts
 * the bytes written, not the room in the blocks, so the last block may hold unused space.
 */
#include "core/MemStream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace vellumix {

namespace {
constexpr int32_t MinBlockSize = 4096;

[[noreturn]] void RaiseSeekOutside() { throw EInOutError("Error moving stream pointer"); }
}  // namespace

// The header and its data are one allocation; the data follows the header.
struct TMemStream::TBlock {
    // Bytes of data, not counting this header.
    int32_t Size;
    TBlock* Next;
    uint8_t* Data() { return reinterpret_cast<uint8_t*>(this + 1); }
};

// Shared by every empty stream so that a fresh stream allocates nothing. Never written:
// a write into a full current block appends a block of its own first.
TMemStream::TBlock TMemStream::EmptyBlock{0, nullptr};

// EmptyBlock has size 0, so it counts as full and the first Write allocates at once.
TMemStream::TMemStream() : FCurrent(&EmptyBlock) {
    CanRead = true;
    CanWrite = true;
}

TMemStream::~TMemStream() { FreeBlocks(FFirst); }

TMemStream::TBlock* TMemStream::NewBlock(int32_t Size) {
    // Raw memory for header and data together, which is why FreeBlocks calls the destructor and
    // operator delete separately.
    void* memory = ::operator new(sizeof(TBlock) + static_cast<size_t>(Size));
    return new (memory) TBlock{Size, nullptr};
}

void TMemStream::FreeBlocks(TBlock* First) {
    while (First != nullptr) {
        // The link has to be read before its block is released.
        TBlock* next = First->Next;
        First->~TBlock();
        ::operator delete(First);
        First = next;
    }
}

int32_t TMemStream::Write(const void* Buffer, int32_t Count) {
    if (Count <= 0) return 0;
    // Compared by subtraction because FPosition + Count could overflow. The test comes before any
    // copying.
    if (Count > std::numeric_limits<int32_t>::max() - FPosition)
        throw EInOutError(FormatMessage("Error writing to stream - %s", ClassName()));
    auto* from = static_cast<const uint8_t*>(Buffer);
    int32_t remaining = Count;
    while (remaining > 0) {
        if (FOffset == FCurrent->Size) {
            // After a seek back, the blocks already in the chain are overwritten before a new one
            // is added.
            if (FCurrent->Next != nullptr) {
                FCurrent = FCurrent->Next;
            } else {
                // The new block takes all that remains. With 100 bytes in a 4096-byte block,
                // writing 5000 more puts 3996 there and 1004 in a second block of 4096.
                TBlock* block = NewBlock(std::max(MinBlockSize, remaining));
                // While FFirst is null the current block is the shared EmptyBlock, whose link must
                // stay untouched.
                if (FFirst == nullptr)
                    FFirst = block;
                else
                    FCurrent->Next = block;
                FCurrent = block;
            }
            FOffset = 0;
        }
        const int32_t piece = std::min(remaining, FCurrent->Size - FOffset);
        std::memcpy(FCurrent->Data() + FOffset, from, static_cast<size_t>(piece));
        FOffset += piece;
        from += piece;
        remaining -= piece;
    }
    FPosition += Count;
    // Overwriting in the middle leaves the size as it was.
    FSize = std::max(FSize, FPosition);
    return Count;
}

int32_t TMemStream::Read(void* Buffer, int32_t Count) {
    auto* to = static_cast<uint8_t*>(Buffer);
    int32_t remaining = std::max(Count, 0);
    while (remaining > 0 && FPosition < FSize) {
        if (FOffset == FCurrent->Size) {
            // Data remains past a finished block, so a next block exists.
            FCurrent = FCurrent->Next;
            FOffset = 0;
        }
        // The last limit keeps unwritten room in the final block from being read.
        const int32_t piece = std::min({remaining, FCurrent->Size - FOffset, FSize - FPosition});
        std::memcpy(to, FCurrent->Data() + FOffset, static_cast<size_t>(piece));
        FOffset += piece;
        FPosition += piece;
        to += piece;
        remaining -= piece;
    }
    // The bytes that were there have been copied and the position advanced before this is raised.
    if (remaining > 0 && Strict)
        throw EInOutError(FormatMessage("Error reading from stream - %s", ClassName()));
    return std::max(Count, 0) - remaining;
}

int32_t TMemStream::Peek(const uint8_t*& Data) {
    // Stepping on here means a result of 0 occurs only at the end of the data.
    if (FPosition < FSize && FOffset == FCurrent->Size) {
        FCurrent = FCurrent->Next;
        FOffset = 0;
    }
    Data = FCurrent->Data() + FOffset;
    return std::min(FCurrent->Size - FOffset, FSize - FPosition);
}

// Nothing is checked: Count must not exceed what the preceding Peek returned, since this never
// crosses into another block.
void TMemStream::Consume(int32_t Count) {
    FOffset += Count;
    FPosition += Count;
}

void TMemStream::Seek(int32_t Position) {
    if (Position == FPosition) return;
    if (Position < 0 || Position > FSize) RaiseSeekOutside();
    // Blocks link forward only, so going back restarts at the first one.
    if (Position < FPosition) {
        if (FFirst == nullptr) throw EInternalError("Error in MemStream.Seek 2");
        FCurrent = FFirst;
        FOffset = 0;
        FPosition = 0;
    }
    int32_t ahead = Position - FPosition;
    // An exact fit stays at the end of the current block, so seeking to the end of the data never
    // follows a null link. From 0 with 4096-byte blocks, position 5000 becomes offset 904 in the
    // second.
    while (ahead > FCurrent->Size - FOffset) {
        ahead -= FCurrent->Size - FOffset;
        FCurrent = FCurrent->Next;
        FOffset = 0;
        if (FCurrent == nullptr) throw EInternalError("Error in MemStream.Seek");
    }
    FOffset += ahead;
    FPosition = Position;
}

void TMemStream::Truncate() {
    // The current block is kept with its spare room, and EmptyBlock is never written.
    if (FCurrent != &EmptyBlock) {
        FreeBlocks(FCurrent->Next);
        FCurrent->Next = nullptr;
    }
    FSize = FPosition;
}

void TMemStream::Clear() {
    FreeBlocks(FFirst);
    FFirst = nullptr;
    FCurrent = &EmptyBlock;
    FOffset = 0;
    FSize = 0;
    FPosition = 0;
}

TMemBlockStream::TMemBlockStream(void* Data, bool OwnsData, int32_t Size)
    : OwnsData(OwnsData), FData(static_cast<uint8_t*>(Data)), FSize(Size) {
    CanRead = true;
    CanWrite = true;
}

TMemBlockStream::~TMemBlockStream() {
    // The flag is read only here, so changing it earlier changes who frees the block.
    if (OwnsData) std::free(FData);
}

int32_t TMemBlockStream::Write(const void* Buffer, int32_t Count) {
    if (Count <= 0) return 0;
    // The block cannot grow, so a write either fits whole or copies nothing.
    if (Count > FSize - FPosition)
        throw EInOutError(FormatMessage("Error writing to stream - %s", ClassName()));
    std::memcpy(FData + FPosition, Buffer, static_cast<size_t>(Count));
    FPosition += Count;
    return Count;
}

int32_t TMemBlockStream::Read(void* Buffer, int32_t Count) {
    if (Count == 1 && FPosition < FSize) {  // byte-wise readers: no library call per byte
        *static_cast<uint8_t*>(Buffer) = FData[FPosition++];
        return 1;
    }
    const int32_t wanted = std::max(Count, 0);
    const int32_t piece = std::min(wanted, FSize - FPosition);
    if (piece > 0) std::memcpy(Buffer, FData + FPosition, static_cast<size_t>(piece));
    FPosition += piece;
    if (piece < wanted && Strict)
        throw EInOutError(FormatMessage("Error reading from stream - %s", ClassName()));
    return piece;
}

void TMemBlockStream::Seek(int32_t Position) {
    // Position may equal FSize, the end of the data.
    if (Position < 0 || Position > FSize) RaiseSeekOutside();
    FPosition = Position;
}

}  // namespace vellumix
