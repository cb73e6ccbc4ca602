#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "imaging/PNGRows.h"

namespace vellumix {
namespace {

using Bytes = std::vector<uint8_t>;

// The filters and the score written out byte by byte, as the PNG standard states them.
int ReferencePaeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

Bytes ReferenceFilter(int Type, const Bytes& Raw, const Bytes& Prior, size_t Bpp) {
    Bytes out(Raw.size());
    for (size_t i = 0; i < Raw.size(); ++i) {
        const int a = i >= Bpp ? Raw[i - Bpp] : 0, b = Prior[i], c = i >= Bpp ? Prior[i - Bpp] : 0;
        const int predictor = Type == 0 ? 0 : Type == 1 ? a : Type == 2 ? b : Type == 3 ? (a + b) / 2 : ReferencePaeth(a, b, c);
        out[i] = static_cast<uint8_t>(Raw[i] - predictor);
    }
    return out;
}

uint64_t ReferenceScore(const Bytes& Filtered) {
    uint64_t sum = 0;
    for (const uint8_t byte : Filtered) sum += static_cast<uint64_t>(std::abs(static_cast<int8_t>(byte)));
    return sum;
}

// A row and its predecessor in one of four patterns (0 to 3).
void MakeRows(int Pattern, size_t Bpp, std::mt19937& Random, Bytes& Raw, Bytes& Prior) {
    // Values near the ends of the byte range give the largest magnitudes and every Paeth case.
    const uint8_t extremes[] = {0, 1, 127, 128, 129, 254, 255};
    for (size_t i = 0; i < Raw.size(); ++i) {
        switch (Pattern) {
            case 0:  // noise
                Raw[i] = uint8_t(Random());
                Prior[i] = uint8_t(Random());
                break;
            case 1:  // extremes
                Raw[i] = extremes[Random() % 7];
                Prior[i] = extremes[Random() % 7];
                break;
            case 2:  // a smooth ramp with its predecessor: small differences
                Raw[i] = uint8_t(i / Bpp * 3 + Random() % 3);
                Prior[i] = uint8_t(i / Bpp * 3);
                break;
            default:  // every byte -128 after filtering None: the largest score
                Raw[i] = 128;
                Prior[i] = uint8_t(Random() % 2 * 128);
                break;
        }
    }
}

TEST(PNGRows, ChooseRowFilterFiltersAndScoresLikeTheStandard) {
    std::mt19937 random(11);
    int choices[PNGFilterCount] = {};
    for (const size_t count : {1, 2, 3, 7, 255, 256, 257, 513, 5760}) {
        for (const size_t bpp : {1, 2, 3, 4, 6, 8}) {
            for (int pattern = 0; pattern < 4; ++pattern) {
                Bytes raw(count), prior(count);
                MakeRows(pattern, bpp, random, raw, prior);
                std::vector<Bytes> outputs(PNGFilterCount, Bytes(count));
                uint8_t* out[PNGFilterCount];
                for (int f = 0; f < PNGFilterCount; ++f) out[f] = outputs[f].data();
                const uint8_t chosen = ChooseRowFilter(raw.data(), prior.data(), count, bpp, out);

                int expected = 0;
                uint64_t best = UINT64_MAX;
                for (int f = 0; f < PNGFilterCount; ++f) {
                    const Bytes reference = ReferenceFilter(f, raw, prior, bpp);
                    EXPECT_EQ(outputs[f], reference) << "filter " << f << ", " << count << " bytes, bpp " << bpp;
                    if (ReferenceScore(reference) < best) {  // the lowest type wins a tie
                        best = ReferenceScore(reference);
                        expected = f;
                    }
                }
                EXPECT_EQ(chosen, expected) << count << " bytes, bpp " << bpp << ", pattern " << pattern;
                ++choices[chosen];
            }
        }
    }
    // The cases reach more than one answer, so a chooser stuck on one type would fail.
    int reached = 0;
    for (const int n : choices) reached += n > 0 ? 1 : 0;
    EXPECT_GE(reached, 3);
}

TEST(PNGRows, UnfilterRowUndoesEveryFilter) {
    std::mt19937 random(12);
    // Whole pixels, and rows with a partial pixel at the end.
    for (const size_t count : {1, 2, 3, 7, 24, 255, 256, 257, 5760}) {
        for (const size_t bpp : {1, 2, 3, 4, 6, 8}) {
            for (int pattern = 0; pattern < 4; ++pattern) {
                Bytes raw(count), prior(count);
                MakeRows(pattern, bpp, random, raw, prior);
                for (int f = 0; f < PNGFilterCount; ++f) {
                    Bytes row = ReferenceFilter(f, raw, prior, bpp);
                    ASSERT_TRUE(UnfilterRow(uint8_t(f), row.data(), prior.data(), count, bpp));
                    EXPECT_EQ(row, raw) << "filter " << f << ", " << count << " bytes, bpp " << bpp << ", pattern "
                                        << pattern;
                }
            }
        }
    }
    Bytes row(6), prior(6);
    EXPECT_FALSE(UnfilterRow(PNGFilterCount, row.data(), prior.data(), row.size(), 3));
}

}  // namespace
}  // namespace vellumix
