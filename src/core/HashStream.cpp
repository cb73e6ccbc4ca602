#include "core/HashStream.h"

#include <algorithm>
#include <cstring>

#include "core/Exceptions.h"

namespace vellumix {

namespace {

constexpr uint64_t Seed = 0x9E3779B97F4A7C15ull;

// A full-avalanche step, so that a change in any bit of Word reaches every bit of the
// state before the next word joins it.
uint64_t Mix(uint64_t State, uint64_t Word) {
    uint64_t x = State ^ Word;
    x ^= x >> 32;
    x *= 0xD6E8FEB86659FD93ull;
    x ^= x >> 32;
    x *= 0xD6E8FEB86659FD93ull;
    x ^= x >> 32;
    return x + Seed;
}

}  // namespace

THashStream::THashStream() : FState(Seed) { CanWrite = true; }

int32_t THashStream::Write(const void* Buffer, int32_t Count) {
    if (Count <= 0) return 0;
    const auto* bytes = static_cast<const uint8_t*>(Buffer);
    size_t left = size_t(Count);
    FLength += left;
    // Records arrive a field at a time: the bytes gather into words before they are mixed.
    while (left > 0) {
        const size_t take = std::min(left, sizeof FPending - FPendingCount);
        std::memcpy(FPending + FPendingCount, bytes, take);
        FPendingCount += take;
        bytes += take;
        left -= take;
        if (FPendingCount < sizeof FPending) break;
        MixPending();
        // Whole scan lines of pictures go straight from the buffer.
        while (left >= sizeof FPending) {
            std::memcpy(FPending, bytes, sizeof FPending);
            FPendingCount = sizeof FPending;
            MixPending();
            bytes += sizeof FPending;
            left -= sizeof FPending;
        }
    }
    return Count;
}

void THashStream::MixPending() {
    // Bytes past FPendingCount are zero: a short last block mixes as if padded.
    std::memset(FPending + FPendingCount, 0, sizeof FPending - FPendingCount);
    for (size_t i = 0; i < sizeof FPending; i += 8) {
        uint64_t word;
        std::memcpy(&word, FPending + i, 8);
        FState = Mix(FState, word);
    }
    FPendingCount = 0;
}

int32_t THashStream::Read(void* /*Buffer*/, int32_t /*Count*/) { throw EInternalError("A hash stream cannot be read"); }

void THashStream::WriteValue(uint64_t Value) { Write(&Value, sizeof Value); }

uint64_t THashStream::Digest() const {
    THashStream copy = *this;
    if (copy.FPendingCount > 0) copy.MixPending();
    return Mix(copy.FState, copy.FLength);
}

}  // namespace vellumix
