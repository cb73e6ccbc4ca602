#include "expression/RandomGenerator.h"

namespace vellumix {

constinit TRandomGenerator RandomGenerator;

uint64_t TRandomGenerator::NextBits() {
    // splitmix64: one multiply-xorshift chain per number, every seed equally good.
    uint64_t z = (FState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

long double TRandomGenerator::Next() {
    return static_cast<long double>(NextBits() >> 11) * 0x1p-53L;
}

}  // namespace vellumix
