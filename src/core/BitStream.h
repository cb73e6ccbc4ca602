#pragma once
// Bit-level reading and writing over another stream, least significant bit first.
#include <cstdint>

#include "core/Streams.h"

namespace vellumix {

class TBitStream : public TFilterStream {
public:
    explicit TBitStream(TBaseStream* Source);
    // Writes the pending bits like Flush; errors of Source are swallowed here (a destructor
    // must not throw), so callers that need to see them call Flush first.
    ~TBitStream() override;
    TBitStream(const TBitStream&) = delete;
    TBitStream& operator=(const TBitStream&) = delete;

    const char* ClassName() const override { return "TBitStream"; }

    // Bytes Source still holds plus the partly consumed byte, if any.
    int32_t Available() override;
    // Pads the pending write bits with zeros to a whole byte, hands every written byte to
    // Source and forgets the unread rest of the current read byte.
    void Flush() override;

    // Appends the N low bits of Value (0 <= N <= 32).
    void WriteBits(uint32_t Value, int32_t N);
    // Reads N bits into consecutive bytes, 8 per byte, the last byte taking the remainder in
    // its low bits. Returns the bits read: fewer when Source ends.
    int32_t ReadBits(void* Buffer, int32_t N);
    // The next bit, or -1 when Source has ended.
    int32_t ReadBit();

protected:
    // Written bits not yet moved to OutBytes; WriteBitCount of them are valid (< 32 between calls).
    uint64_t BitBuffer = 0;
    int32_t WriteBitCount = 0;
    // Whole bytes waiting to go to Source in one Write.
    static constexpr int32_t OutSize = 8192;
    uint8_t OutBytes[OutSize];
    int32_t OutCount = 0;

    // Read bits not yet consumed, ReadBitCount of them valid. Bytes are pulled from Source
    // one at a time and only when a read needs them, so the reader never takes a byte past
    // the end of its data from a Source that carries more after it.
    uint64_t ReadBuffer = 0;
    int32_t ReadBitCount = 0;

    // Hands every complete written byte to Source; fewer than 8 bits stay pending.
    void PassBytes();
    // Appends one byte of Source to the read bits; false when Source has ended.
    bool PullByte() {
        uint8_t byte;
        if (Source->Read(&byte, 1) != 1) return false;
        ReadBuffer |= static_cast<uint64_t>(byte) << ReadBitCount;
        ReadBitCount += 8;
        return true;
    }
    // Makes at least N (<= 32) bits available; false when Source ends first.
    bool NeedBits(int32_t N) {
        while (ReadBitCount < N)
            if (!PullByte()) return false;
        return true;
    }
    // Consumes N available bits.
    uint32_t TakeBits(int32_t N) {
        const auto value = static_cast<uint32_t>(ReadBuffer & ((uint64_t{1} << N) - 1));
        ReadBuffer >>= N;
        ReadBitCount -= N;
        return value;
    }

private:
    void SpillWord();
    void WriteOut();
};

inline void TBitStream::WriteBits(uint32_t Value, int32_t N) {
    const uint64_t bits = N >= 32 ? Value : Value & ((uint32_t{1} << N) - 1);
    BitBuffer |= bits << WriteBitCount;
    WriteBitCount += N;
    if (WriteBitCount >= 32) SpillWord();
}

}  // namespace vellumix
