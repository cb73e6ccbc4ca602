#include "imaging/Adler32.h"

#include <algorithm>

namespace vellumix {

namespace {
constexpr uint32_t AdlerBase = 65521;
// The most bytes that can be summed before b could overflow 32 bits.
constexpr size_t AdlerRun = 5552;
constexpr size_t AdlerBlock = 32;
}  // namespace

uint32_t UpdateAdler32(uint32_t Adler, const void* Data, size_t Count) {
    const auto* p = static_cast<const uint8_t*>(Data);
    uint32_t a = Adler & 0xFFFF, b = Adler >> 16;
    while (Count > 0) {
        const size_t run = std::min(Count, AdlerRun);
        Count -= run;
        size_t i = 0;
        // A block of n bytes adds n × a plus each byte weighted by the sums it enters (n for
        // the first, 1 for the last) to b: the same b as byte by byte, in a loop without a
        // chain from one byte to the next, which the compiler turns into vector code.
        for (; i + AdlerBlock <= run; i += AdlerBlock) {
            uint32_t sum = 0, weighted = 0;
            for (size_t j = 0; j < AdlerBlock; ++j) {
                sum += p[i + j];
                weighted += static_cast<uint32_t>(AdlerBlock - j) * p[i + j];
            }
            b += static_cast<uint32_t>(AdlerBlock) * a + weighted;
            a += sum;
        }
        for (; i < run; ++i) {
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
