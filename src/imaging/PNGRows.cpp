#include "imaging/PNGRows.h"

#include <cstdlib>
#include <cstring>
#include <utility>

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
    // Branch-free form of the predictor, which lets the encoder's loop vectorise.
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// The same predictor in 16-bit arithmetic, which holds every intermediate value: the
// encoder's loop then works on twice as many bytes per vector as with int.
inline uint8_t Paeth16(int16_t a, int16_t b, int16_t c) {
    const auto magnitude = [](int16_t v) { return v < 0 ? static_cast<int16_t>(-v) : v; };
    const auto p = static_cast<int16_t>(b - c), q = static_cast<int16_t>(a - c);
    const int16_t pa = magnitude(p), pb = magnitude(q), pc = magnitude(static_cast<int16_t>(p + q));
    return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// The bytes taken as signed numbers. Pieces of 256 bytes sum to at most 32768, so each is
// added up in 16-bit lanes.
inline uint32_t SumOfMagnitudes(const uint8_t* __restrict Bytes, size_t Count) {
    constexpr size_t Piece = 256;
    uint32_t sum = 0;
    for (size_t start = 0; start < Count; start += Piece) {
        const size_t end = Count - start < Piece ? Count : start + Piece;
        uint16_t part = 0;
        for (size_t i = start; i < end; ++i) {
            const auto v = static_cast<int8_t>(Bytes[i]);
            part = static_cast<uint16_t>(part + (v < 0 ? -v : v));
        }
        sum += part;
    }
    return sum;
}


// Sub, Average and Paeth chain each byte to the one a pixel before it, so that a row is
// undone pixel by pixel; all the bytes of one pixel go through together in the lanes of
// a vector, 16 bits wide so that the predictors' sums and differences fit.
using TPixelLanes = int16_t __attribute__((vector_size(16)));

// Lane by lane: a round trip through memory would stall on every pixel.
template <size_t... Lane>
TPixelLanes LoadPixel(const uint8_t* From, std::index_sequence<Lane...>) {
    TPixelLanes lanes = {};
    ((lanes[Lane] = From[Lane]), ...);
    return lanes;
}

template <size_t... Lane>
void StorePixel(uint8_t* To, TPixelLanes Lanes, std::index_sequence<Lane...>) {
    ((To[Lane] = static_cast<uint8_t>(Lanes[Lane])), ...);
}

inline TPixelLanes Magnitude(TPixelLanes Value) {
    const TPixelLanes sign = Value >> 15;
    return (Value ^ sign) - sign;
}

// Filter 3 or 4 of a row of whole pixels of Bpp bytes; the pixel left of the first and
// the one above it count as zero.
template <size_t Bpp, int Filter>
void UnfilterPixels(uint8_t* Row, const uint8_t* Prior, size_t Count) {
    constexpr auto lanes = std::make_index_sequence<Bpp>();
    TPixelLanes left = {};
    TPixelLanes upperLeft = {};
    for (size_t i = 0; i < Count; i += Bpp) {
        const TPixelLanes x = LoadPixel(Row + i, lanes);
        if constexpr (Filter == 3) {
            left = (x + ((left + LoadPixel(Prior + i, lanes)) >> 1)) & 0xFF;
        } else {
            const TPixelLanes above = LoadPixel(Prior + i, lanes);
            const TPixelLanes p = above - upperLeft, q = left - upperLeft;
            const TPixelLanes pa = Magnitude(p), pb = Magnitude(q), pc = Magnitude(p + q);
            const TPixelLanes takeLeft = (pa <= pb) & (pa <= pc);
            const TPixelLanes takeAbove = ~takeLeft & (pb <= pc);
            const TPixelLanes predictor = (left & takeLeft) | (above & takeAbove) | (upperLeft & ~(takeLeft | takeAbove));
            left = (x + predictor) & 0xFF;
            upperLeft = above;
        }
        StorePixel(Row + i, left, lanes);
    }
}

template <size_t Bpp>
void UnfilterPixels(uint8_t Filter, uint8_t* Row, const uint8_t* Prior, size_t Count) {
    if (Filter == 3) UnfilterPixels<Bpp, 3>(Row, Prior, Count);
    else UnfilterPixels<Bpp, 4>(Row, Prior, Count);
}

}  // namespace

bool UnfilterRow(uint8_t Filter, uint8_t* Row, const uint8_t* Prior, size_t Count, size_t Bpp) {
    if (Filter == 0) return true;
    if (Filter == 2) {
        for (size_t i = 0; i < Count; ++i) Row[i] = static_cast<uint8_t>(Row[i] + Prior[i]);
        return true;
    }
    if (Filter > 4) return false;
    // Sub's plain loop is as quick: only Average and Paeth go pixel by pixel.
    switch (Filter != 1 && Count % Bpp == 0 ? Bpp : 0) {
        case 2:
            UnfilterPixels<2>(Filter, Row, Prior, Count);
            return true;
        case 3:
            UnfilterPixels<3>(Filter, Row, Prior, Count);
            return true;
        case 4:
            UnfilterPixels<4>(Filter, Row, Prior, Count);
            return true;
        case 6:
            UnfilterPixels<6>(Filter, Row, Prior, Count);
            return true;
        case 8:
            UnfilterPixels<8>(Filter, Row, Prior, Count);
            return true;
        default:
            break;
    }
    const size_t first = Bpp < Count ? Bpp : Count;
    switch (Filter) {
        case 1:
            for (size_t i = Bpp; i < Count; ++i) Row[i] = static_cast<uint8_t>(Row[i] + Row[i - Bpp]);
            break;
        case 3:
            for (size_t i = 0; i < first; ++i) Row[i] = static_cast<uint8_t>(Row[i] + (Prior[i] >> 1));
            for (size_t i = Bpp; i < Count; ++i)
                Row[i] = static_cast<uint8_t>(Row[i] + ((Row[i - Bpp] + Prior[i]) >> 1));
            break;
        default:
            for (size_t i = 0; i < first; ++i) Row[i] = static_cast<uint8_t>(Row[i] + Prior[i]);
            for (size_t i = Bpp; i < Count; ++i)
                Row[i] = static_cast<uint8_t>(Row[i] + Paeth(Row[i - Bpp], Prior[i], Prior[i - Bpp]));
            break;
    }
    return true;
}

uint8_t ChooseRowFilter(const uint8_t* __restrict Raw, const uint8_t* __restrict Prior, size_t Count, size_t Bpp,
                        uint8_t* const Out[PNGFilterCount]) {
    // One simple loop per filter, so that the compiler can vectorise each.
    uint8_t* __restrict sub = Out[1];
    uint8_t* __restrict up = Out[2];
    uint8_t* __restrict average = Out[3];
    uint8_t* __restrict paeth = Out[4];
    std::memcpy(Out[0], Raw, Count);
    const size_t first = Bpp < Count ? Bpp : Count;
    for (size_t i = 0; i < first; ++i) {  // no pixel to the left
        sub[i] = Raw[i];
        average[i] = static_cast<uint8_t>(Raw[i] - (Prior[i] >> 1));
        paeth[i] = static_cast<uint8_t>(Raw[i] - Prior[i]);
    }
    for (size_t i = 0; i < Count; ++i) up[i] = static_cast<uint8_t>(Raw[i] - Prior[i]);
    for (size_t i = first; i < Count; ++i) sub[i] = static_cast<uint8_t>(Raw[i] - Raw[i - Bpp]);
    for (size_t i = first; i < Count; ++i)
        average[i] = static_cast<uint8_t>(Raw[i] - ((Raw[i - Bpp] + Prior[i]) >> 1));
    for (size_t i = first; i < Count; ++i)
        paeth[i] = static_cast<uint8_t>(Raw[i] - Paeth16(Raw[i - Bpp], Prior[i], Prior[i - Bpp]));

    uint8_t best = 0;
    uint32_t bestScore = SumOfMagnitudes(Raw, Count);
    for (uint8_t f = 1; f < PNGFilterCount; ++f) {
        const uint32_t score = SumOfMagnitudes(Out[f], Count);
        if (score < bestScore) {
            bestScore = score;
            best = f;
        }
    }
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
            if (!wide) {  // the common case, in a loop simple enough to vectorise
                const uint8_t* __restrict from = s;
                uint8_t* __restrict to = d;
                for (int32_t x = 0; x < 3 * Count; x += 3) {
                    to[x] = from[x + 2];
                    to[x + 1] = from[x + 1];
                    to[x + 2] = from[x];
                }
                break;
            }
            [[fallthrough]];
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
