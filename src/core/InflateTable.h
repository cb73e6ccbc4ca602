#pragma once
// The inflater's decoding table of one alphabet: one lookup of the next input bits gives
// what a code means (a literal, a length or distance base with its extra-bit count, the end
// of the block), so that the inner loop needs no symbol-to-base tables and no tree walk.
#include <cstdint>

#include "core/Huffman.h"

namespace vellumix {

class TInflateTable {
public:
    enum class TAlphabet : uint8_t { LiteralLength, Distance };

    // An entry: bits 0-3 the code's length, bits 4-7 its kind, bits 8-15 the extra bits
    // that follow the code (for a link: the width of its sub-table), bits 16-31 the value
    // (literal byte, base, or sub-table offset). Kind 0 is a bad code: a symbol the format
    // does not define (length set), or a bit pattern no code starts with (length 0).
    static constexpr uint32_t KindLiteral = 0x10;
    static constexpr uint32_t KindBase = 0x20;  // a length or a distance: Value + extra bits
    static constexpr uint32_t KindEnd = 0x40;   // end of block
    static constexpr uint32_t KindLink = 0x80;  // a code longer than RootBits: see the sub-table

    // The root is indexed by the next RootBits input bits; a link's sub-table by the bits
    // after them. Sub-table entries carry the code's whole length.
    static constexpr int32_t RootBits = 10;
    static constexpr uint32_t RootMask = (1u << RootBits) - 1;

    static uint32_t Length(uint32_t Entry) { return Entry & 15; }
    static uint32_t Kind(uint32_t Entry) { return Entry & 0xF0; }
    static uint32_t Extra(uint32_t Entry) { return (Entry >> 8) & 0xFF; }
    static uint32_t Value(uint32_t Entry) { return Entry >> 16; }

    // Raises "Error in compressed data" for an over-subscribed code; an incomplete code is
    // accepted and its unused bit patterns fail when met.
    void Build(const THuffmanCodes& Codes, TAlphabet Alphabet);
    static const TInflateTable& FixedLiterals();
    static const TInflateTable& FixedDistances();

    // The entry of the code at the start of Bits in a table's Entries, with at least 15
    // valid bits (the longest code) in Bits; nothing is consumed.
    static uint32_t Lookup(const uint32_t* Entries, uint64_t Bits) {
        const uint32_t entry = Entries[Bits & RootMask];
        if (Kind(entry) != KindLink) return entry;
        return Entries[Value(entry) + ((Bits >> RootBits) & ((1u << Extra(entry)) - 1))];
    }

    // Decodes and consumes the next code from a bit buffer of Count valid bits (the bits
    // above them zero), calling Pull to append one more input byte only while the code in
    // hand needs more bits. Returns its entry, or 0 when Pull fails first; a bad code is
    // "Error in compressed data" once all of its bits (15 for a pattern without a code)
    // have arrived.
    template <typename TPull>
    uint32_t Decode(uint64_t& Bits, int32_t& Count, TPull&& Pull) const;

    // The root, then the sub-tables: at most one of 2^(15 - RootBits) entries per code
    // longer than RootBits.
    static constexpr int32_t Capacity = (1 << RootBits) + LiteralSymbols * (1 << (MaxCodeBits - RootBits));
    uint32_t Entries[Capacity];
};

template <typename TPull>
uint32_t TInflateTable::Decode(uint64_t& Bits, int32_t& Count, TPull&& Pull) const {
    for (;;) {
        // Bits above Count are zero; an entry whose length fits in Count is still right
        // because every code fills all the entries that differ only in the bits after it.
        uint32_t entry = Entries[Bits & RootMask];
        if (Kind(entry) == KindLink && Count >= RootBits)
            entry = Entries[Value(entry) + ((Bits >> RootBits) & ((1u << Extra(entry)) - 1))];
        const auto length = static_cast<int32_t>(Length(entry));
        if (Kind(entry) != KindLink && length != 0 && length <= Count) {
            if (Kind(entry) == 0) RaiseDataError();
            Bits >>= length;
            Count -= length;
            return entry;
        }
        if (Kind(entry) == 0 && length == 0 && Count >= MaxCodeBits) RaiseDataError();
        if (!Pull()) return 0;
    }
}

}  // namespace vellumix
