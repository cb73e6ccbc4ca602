#pragma once
// The engine's random numbers ("rand", "randn"). The generator starts from a fixed seed
// when the program starts, so every run produces the same sequence.
#include <cstdint>

namespace vellumix {

class TRandomGenerator {
public:
    static constexpr uint64_t DefaultSeed = 0x5645'4C4C'554D'4958;  // "VELLUMIX"

    constexpr explicit TRandomGenerator(uint64_t Seed = DefaultSeed) : FState(Seed) {}

    void SetSeed(uint64_t Seed) { FState = Seed; }
    // Uniform in [0, 1), 53 random bits, so that the value is exact in double precision too.
    long double Next();

private:
    uint64_t NextBits();

    uint64_t FState;
};

// The generator of the standard functions.
extern TRandomGenerator RandomGenerator;

}  // namespace vellumix
