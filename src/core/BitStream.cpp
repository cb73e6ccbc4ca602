/*
 * Packs bits into bytes for Source and unpacks them again, with separate buffers for the two
 * directions. Written bits leave BitBuffer four bytes at a time for OutBytes, which goes to Source
 * when full. Bits still pending at the end of writing need Flush.
 */
#include "core/BitStream.h"

namespace vellumix {

TBitStream::TBitStream(TBaseStream* Source) : TFilterStream(Source) {}

TBitStream::~TBitStream() {
    try {
        TBitStream::Flush();
    } catch (...) {
        // Nothing can report it from here; see the declaration.
    }
}

int32_t TBitStream::Available() {
    // Rounded up to whole bytes: 3 unread bits count as 1 byte, 9 as 2.
    return Source->Available() + (ReadBitCount + 7) / 8;
}

void TBitStream::SpillWord() {
    if (OutCount + 4 > OutSize) WriteOut();
    // The low byte goes first whatever the machine's byte order: 0x04030201 is stored as 01 02 03
    // 04.
    for (int i = 0; i < 4; ++i) OutBytes[OutCount++] = static_cast<uint8_t>(BitBuffer >> (8 * i));
    BitBuffer >>= 32;
    WriteBitCount -= 32;
}

void TBitStream::PassBytes() {
    while (WriteBitCount >= 8) {
        if (OutCount == OutSize) WriteOut();
        OutBytes[OutCount++] = static_cast<uint8_t>(BitBuffer);
        BitBuffer >>= 8;
        WriteBitCount -= 8;
    }
    WriteOut();
}

void TBitStream::WriteOut() {
    if (OutCount == 0) return;
    // Emptied before the write: a failing Source must not see the same bytes twice.
    const int32_t count = OutCount;
    OutCount = 0;
    Source->Write(OutBytes, count);
}

void TBitStream::Flush() {
    // Rounds 11 pending bits up to 16, so that PassBytes leaves none behind; the bits added are
    // already zero in BitBuffer.
    if (WriteBitCount > 0) WriteBitCount = (WriteBitCount + 7) / 8 * 8;
    PassBytes();
    BitBuffer = 0;
    WriteBitCount = 0;
    ReadBuffer = 0;
    ReadBitCount = 0;
}

int32_t TBitStream::ReadBits(void* Buffer, int32_t N) {
    auto* to = static_cast<uint8_t*>(Buffer);
    int32_t done = 0;
    while (done < N) {
        const int32_t want = N - done < 8 ? N - done : 8;
        if (!NeedBits(want)) {
            // Source ended: deliver the bits that did arrive.
            const int32_t rest = ReadBitCount;
            if (rest > 0) *to = static_cast<uint8_t>(TakeBits(rest));
            done += rest;
            break;
        }
        *to++ = static_cast<uint8_t>(TakeBits(want));
        done += want;
    }
    return done;
}

int32_t TBitStream::ReadBit() {
    if (!NeedBits(1)) return -1;
    return static_cast<int32_t>(TakeBits(1));
}

}  // namespace vellumix
