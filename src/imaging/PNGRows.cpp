#include "imaging/PNGRows.h"

#include <cstdlib>
#include <cstring>

namespace vellumix {

const TPNGPass Adam7Passes[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                 {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
const TPNGPass WholeImagePass = {0, 0, 1, 1};

int PNGSamples(int ColorType) {
    switch (ColorType) {
        case pctGray:
        case pctPalette:
            return 1;
        case pctGrayAlpha:
            return 2;
        case pctRGB:
            return 3;
        case pctRGBA:
            return 4;
        default:
            return 0;
    }
}

bool PNGValidBitDepth(int ColorType, int BitDepth) {
    switch (ColorType) {
        case pctGray:
            return BitDepth == 1 || BitDepth == 2 || BitDepth == 4 || BitDepth == 8 || BitDepth == 16;
        case pctPalette:
            return BitDepth == 1 || BitDepth == 2 || BitDepth == 4 || BitDepth == 8;
        case pctRGB:
        case pctGrayAlpha:
        case pctRGBA:
            return BitDepth == 8 || BitDepth == 16;
        default:
            return false;
    }
}

size_t PNGRowBytes(int64_t Width, int ColorType, int BitDepth) {
    return static_cast<size_t>((Width * PNGSamples(ColorType) * BitDepth + 7) / 8);
}

namespace {

inline uint8_t Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
    return static_cast<uint8_t>(pb <= pc ? b : c);
}

inline uint32_t Magnitude(uint8_t Value) { return Value < 128 ? Value : 256u - Value; }

}  // namespace

bool UnfilterRow(uint8_t Filter, uint8_t* Row, const uint8_t* Prior, size_t Count, size_t Bpp) {
    switch (Filter) {
        case 0:
            return true;
        case 1:
            for (size_t i = Bpp; i < Count; ++i) Row[i] = static_cast<uint8_t>(Row[i] + Row[i - Bpp]);
            return true;
        case 2:
            for (size_t i = 0; i < Count; ++i) Row[i] = static_cast<uint8_t>(Row[i] + Prior[i]);
            return true;
        case 3: {
            const size_t first = Bpp < Count ? Bpp : Count;
            for (size_t i = 0; i < first; ++i) Row[i] = static_cast<uint8_t>(Row[i] + (Prior[i] >> 1));
            for (size_t i = Bpp; i < Count; ++i)
                Row[i] = static_cast<uint8_t>(Row[i] + ((Row[i - Bpp] + Prior[i]) >> 1));
            return true;
        }
        case 4: {
            const size_t first = Bpp < Count ? Bpp : Count;
            for (size_t i = 0; i < first; ++i) Row[i] = static_cast<uint8_t>(Row[i] + Prior[i]);
            for (size_t i = Bpp; i < Count; ++i)
                Row[i] = static_cast<uint8_t>(Row[i] + Paeth(Row[i - Bpp], Prior[i], Prior[i - Bpp]));
            return true;
        }
        default:
            return false;
    }
}

uint8_t ChooseRowFilter(const uint8_t* Raw, const uint8_t* Prior, size_t Count, size_t Bpp,
                        uint8_t* const Out[PNGFilterCount]) {
    uint32_t score[PNGFilterCount] = {};
    std::memcpy(Out[0], Raw, Count);
    uint8_t* sub = Out[1];
    uint8_t* up = Out[2];
    uint8_t* average = Out[3];
    uint8_t* paeth = Out[4];
    const size_t first = Bpp < Count ? Bpp : Count;
    for (size_t i = 0; i < first; ++i) {
        score[0] += Magnitude(Raw[i]);
        score[1] += Magnitude(sub[i] = Raw[i]);
        score[2] += Magnitude(up[i] = static_cast<uint8_t>(Raw[i] - Prior[i]));
        score[3] += Magnitude(average[i] = static_cast<uint8_t>(Raw[i] - (Prior[i] >> 1)));
        score[4] += Magnitude(paeth[i] = static_cast<uint8_t>(Raw[i] - Prior[i]));
    }
    for (size_t i = Bpp; i < Count; ++i) {
        const uint8_t x = Raw[i], a = Raw[i - Bpp], b = Prior[i], c = Prior[i - Bpp];
        score[0] += Magnitude(x);
        score[1] += Magnitude(sub[i] = static_cast<uint8_t>(x - a));
        score[2] += Magnitude(up[i] = static_cast<uint8_t>(x - b));
        score[3] += Magnitude(average[i] = static_cast<uint8_t>(x - ((a + b) >> 1)));
        score[4] += Magnitude(paeth[i] = static_cast<uint8_t>(x - Paeth(a, b, c)));
    }
    uint8_t best = 0;
    for (uint8_t f = 1; f < PNGFilterCount; ++f)
        if (score[f] < score[best]) best = f;
    return best;
}

void SamplesToPixels(const uint8_t* s, int32_t Count, int ColorType, int BitDepth, uint8_t* d, uint8_t* Alpha) {
    if (BitDepth < 8) {  // grey or palette, most significant sample first
        const int perByte = 8 / BitDepth, mask = (1 << BitDepth) - 1;
        for (int32_t x = 0; x < Count; ++x)
            d[x] = static_cast<uint8_t>((s[x / perByte] >> (8 - BitDepth * (x % perByte + 1))) & mask);
        return;
    }
    const bool wide = BitDepth == 16;
    switch (ColorType) {
        case pctGray:
        case pctPalette:
            if (!wide) {
                std::memcpy(d, s, static_cast<size_t>(Count));
            } else {
                for (int32_t x = 0; x < Count; ++x, s += 2, d += 2) {
                    d[0] = s[1];
                    d[1] = s[0];
                }
            }
            break;
        case pctGrayAlpha:
            for (int32_t x = 0; x < Count; ++x) {
                if (!wide) {
                    *d++ = s[0];
                    if (Alpha) Alpha[x] = s[1];
                    s += 2;
                } else {
                    *d++ = s[1];
                    *d++ = s[0];
                    if (Alpha) Alpha[x] = s[2];
                    s += 4;
                }
            }
            break;
        case pctRGB:
        case pctRGBA: {
            const int step = wide ? 2 : 1, pixelBytes = PNGSamples(ColorType) * step;
            for (int32_t x = 0; x < Count; ++x, s += pixelBytes, d += 3) {
                d[0] = s[2 * step];
                d[1] = s[step];
                d[2] = s[0];
                if (Alpha && ColorType == pctRGBA) Alpha[x] = s[3 * step];
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace vellumix
