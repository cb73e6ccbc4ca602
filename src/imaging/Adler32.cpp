#include "imaging/Adler32.h"

#include <algorithm>

namespace vellumix {

namespace {
constexpr uint32_t AdlerBase = 65521;
// The most bytes that can be summed before b could overflow 32 bits.
constexpr size_t AdlerRun = 5552;
}  // namespace

uint32_t UpdateAdler32(uint32_t Adler, const void* Data, size_t Count) {
    const auto* p = static_cast<const uint8_t*>(Data);
    uint32_t a = Adler & 0xFFFF, b = Adler >> 16;
    while (Count > 0) {
        const size_t run = std::min(Count, AdlerRun);
        Count -= run;
        for (size_t i = 0; i < run; ++i) {
            a += p[i];
            b += a;
        }
        p += run;
        a %= AdlerBase;
        b %= AdlerBase;
    }
    return (b << 16) | a;
}

}  // namespace vellumix
