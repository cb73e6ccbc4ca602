#pragma once
// Canonical Huffman codes of the deflate format: building them from symbol frequencies,
// writing and reading the code-length section of a dynamic block, and decoding symbols.
#include <cstdint>

#include "core/BitStream.h"

namespace vellumix {

constexpr int32_t MaxCodeBits = 15;
constexpr int32_t LiteralSymbols = 288;   // 286 usable; the fixed code spans all 288
constexpr int32_t DistanceSymbols = 32;   // 30 usable
constexpr int32_t CodeLengthSymbols = 19;

// The lengths and distances of length symbols 257..285 and distance symbols 0..29: the
// first value of each and the count of extra bits that select within its range.
inline constexpr uint16_t LengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                            31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
inline constexpr uint8_t LengthBits[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
inline constexpr uint16_t DistanceBase[30] = {1,    2,    3,    4,    5,    7,    9,     13,    17,    25,
                                              33,   49,   65,   97,   129,  193,  257,   385,   513,   769,
                                              1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
inline constexpr uint8_t DistanceBits[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                             6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// The code table of one alphabet.
struct THuffmanCodes {
    int32_t Count = 0;                   // symbols in use (HLIT, HDIST)
    uint16_t Code[LiteralSymbols] = {};  // bit-reversed, ready for WriteBits
    uint8_t Length[LiteralSymbols] = {};
};

// The decoding form of a code table. Codes of up to FastBits bits resolve with one table
// lookup; the rare longer ones are found by walking the canonical code ranges.
struct THuffmanTree {
    static constexpr int32_t FastBits = 10;
    static constexpr uint32_t FastMask = (1u << FastBits) - 1;
    // symbol << 4 | code length, indexed by the next FastBits input bits; 0 = longer or no code.
    uint16_t Fast[1 << FastBits];
    uint16_t Counts[MaxCodeBits + 1];    // codes per length
    uint16_t Sorted[LiteralSymbols];     // symbols in canonical order
};

// Raises "Error in compressed data".
[[noreturn]] void RaiseDataError();

class THuffmanBitStream : public TBitStream {
public:
    using TBitStream::TBitStream;
    const char* ClassName() const override { return "THuffmanBitStream"; }

    // Optimal code lengths for Count symbols (0 for unused ones) limited to MaxBits: Huffman's
    // merging of the two least frequent groups, the higher symbol number counting as the
    // lesser among equal frequencies, then the code-length count adjustment of the JPEG
    // standard (ITU-T T.81 K.3). A single used symbol gets length 1.
    static void BuildLengths(const uint32_t* Frequencies, int32_t Count, int32_t MaxBits, uint8_t* Lengths);
    // Canonical codes for Count code lengths; a length above MaxBits is "Error in compressed data".
    static void BuildCodes(const uint8_t* Lengths, int32_t Count, int32_t MaxBits, THuffmanCodes& Codes);
    // The decoder of a code table; an over-subscribed code is "Error in compressed data".
    // Incomplete codes are accepted: their unused bit patterns fail when met.
    static void BuildTree(const THuffmanCodes& Codes, THuffmanTree& Tree);
    static const THuffmanCodes& FixedLiteralCodes();
    static const THuffmanCodes& FixedDistanceCodes();
    static const THuffmanTree& FixedLiteralTree();
    static const THuffmanTree& FixedDistanceTree();

    void WriteSymbol(const THuffmanCodes& Codes, int32_t Symbol) {
        WriteBits(Codes.Code[Symbol], Codes.Length[Symbol]);
    }
    // The next symbol, or -1 when Source ends first; an unused code is "Error in compressed data".
    int32_t ReadSymbol(const THuffmanTree& Tree);

    // The code-length section of a dynamic block (HLIT, HDIST, HCLEN, the code-length code
    // and the run-length coded lengths) for the Count symbols of each table.
    void WriteCodeLengths(const THuffmanCodes& Literals, const THuffmanCodes& Distances);
    // Reads that section into two code tables; false when Source ends first.
    bool ReadCodeLengths(THuffmanCodes& Literals, THuffmanCodes& Distances);

    // Decodes one symbol from a bit buffer of Count valid bits, calling Pull to append one
    // more input byte only while the code in hand needs more bits. Returns -1 when Pull
    // fails. Shared by ReadSymbol and the inflater's inner loop, which keeps the bits in
    // registers.
    template <typename TPull>
    static int32_t Decode(const THuffmanTree& Tree, uint64_t& Bits, int32_t& Count, TPull&& Pull);

private:
    template <typename TPull>
    static int32_t DecodeLong(const THuffmanTree& Tree, uint64_t& Bits, int32_t& Count, TPull&& Pull);
};

template <typename TPull>
inline int32_t THuffmanBitStream::Decode(const THuffmanTree& Tree, uint64_t& Bits, int32_t& Count,
                                         TPull&& Pull) {
    for (;;) {
        const uint32_t entry = Tree.Fast[Bits & THuffmanTree::FastMask];
        const int32_t length = static_cast<int32_t>(entry & 15);
        // Bits above Count are zero; an entry whose length fits in Count is still right
        // because the table repeats every code for all values of the bits after it.
        if (length != 0 && length <= Count) {
            Bits >>= length;
            Count -= length;
            return static_cast<int32_t>(entry >> 4);
        }
        if (length == 0 && Count >= THuffmanTree::FastBits) return DecodeLong(Tree, Bits, Count, Pull);
        if (!Pull()) return -1;
    }
}

template <typename TPull>
int32_t THuffmanBitStream::DecodeLong(const THuffmanTree& Tree, uint64_t& Bits, int32_t& Count,
                                      TPull&& Pull) {
    // Canonical codes of one length are consecutive numbers, read most significant bit first.
    int32_t code = 0;
    int32_t first = 0;
    int32_t index = 0;
    for (int32_t length = 1; length <= MaxCodeBits; ++length) {
        while (Count < length)
            if (!Pull()) return -1;
        code |= static_cast<int32_t>((Bits >> (length - 1)) & 1);
        const int32_t count = Tree.Counts[length];
        if (code - first < count) {
            Bits >>= length;
            Count -= length;
            return Tree.Sorted[index + code - first];
        }
        index += count;
        first = (first + count) << 1;
        code <<= 1;
    }
    RaiseDataError();
}

}  // namespace vellumix
