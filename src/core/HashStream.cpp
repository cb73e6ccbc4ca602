#include "core/HashStream.h"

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
    // Words straight from the buffer: pictures reach here as whole scan lines.
    while (left >= 8) {
        uint64_t word;
        std::memcpy(&word, bytes, 8);
        FState = Mix(FState, word);
        bytes += 8;
        left -= 8;
    }
    // The tail, with the write's length, so that "ab" + "c" differs from "a" + "bc".
    uint64_t tail = 0;
    std::memcpy(&tail, bytes, left);
    FState = Mix(FState, tail ^ (uint64_t(Count) << 56));
    return Count;
}

int32_t THashStream::Read(void* /*Buffer*/, int32_t /*Count*/) { throw EInternalError("A hash stream cannot be read"); }

void THashStream::WriteValue(uint64_t Value) { Write(&Value, sizeof Value); }

uint64_t THashStream::Digest() const { return Mix(FState, 0); }

}  // namespace vellumix
