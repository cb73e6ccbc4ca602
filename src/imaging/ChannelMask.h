#pragma once
// One colour channel of a bit-field pixel (16- and 32-bit DIBs), as both BMP readers take it.
#include <bit>
#include <cstdint>

namespace vellumix {

// Scales the channel's bits to 0..255; a channel without bits reads as 0. Masks come from
// files: any value, contiguous or not, gives some byte.
class TChannelMask {
public:
    explicit TChannelMask(uint32_t Mask) : FMask(Mask) {
        if (Mask == 0) return;
        FShift = std::countr_zero(Mask);
        FMax = Mask >> FShift;
    }
    uint8_t operator()(uint32_t Pixel) const {
        if (FMax == 0) return 0;
        // 64 bits: a channel of more than 24 bits times 255 overflows 32.
        return static_cast<uint8_t>((uint64_t((Pixel & FMask) >> FShift) * 255 + FMax / 2) / FMax);
    }

private:
    uint32_t FMask;
    int FShift = 0;
    uint32_t FMax = 0;
};

}  // namespace vellumix
