/*
 * Turns one alphabet's codes into a two-level lookup table. Build first counts the lengths to
 * reject an over-subscribed code, then fills the root from the short codes while noting how wide a
 * sub-table the long ones need. Only then can it place the links, and the last pass reads those
 * links to fill the sub-tables.
 */
#include "core/InflateTable.h"

#include <cstring>

namespace vellumix {

namespace {

// Distance symbol 4, with base 5 and 1 extra bit, packs to 0x00050120; Build then ORs in the
// code's length.
constexpr uint32_t MakeEntry(uint32_t Length, uint32_t Kind, uint32_t Extra, uint32_t Value) {
    return Length | Kind | Extra << 8 | Value << 16;
}

// What Symbol means in Alphabet, as an entry without its length.
uint32_t Meaning(int32_t Symbol, TInflateTable::TAlphabet Alphabet) {
    if (Alphabet == TInflateTable::TAlphabet::Distance) {
        // Kind 0 marks a symbol without meaning. Build still adds its length, so Decode raises the
        // error once the whole code has arrived.
        if (Symbol >= 30) return 0;
        return MakeEntry(0, TInflateTable::KindBase, DistanceBits[Symbol], DistanceBase[Symbol]);
    }
    if (Symbol < 256) return MakeEntry(0, TInflateTable::KindLiteral, 0, static_cast<uint32_t>(Symbol));
    if (Symbol == 256) return MakeEntry(0, TInflateTable::KindEnd, 0, 0);
    if (Symbol > 285) return 0;
    return MakeEntry(0, TInflateTable::KindBase, LengthBits[Symbol - 257], LengthBase[Symbol - 257]);
}

TInflateTable MakeFixed(const THuffmanCodes& Codes, TInflateTable::TAlphabet Alphabet) {
    TInflateTable table;
    table.Build(Codes, Alphabet);
    return table;
}

}  // namespace

void TInflateTable::Build(const THuffmanCodes& Codes, TAlphabet Alphabet) {
    int32_t counts[MaxCodeBits + 1] = {};
    for (int32_t i = 0; i < Codes.Count; ++i) ++counts[Codes.Length[i]];
    // The number of codes still free at each length. Lengths 1, 2, 2 give 1, then 0, which is
    // complete; lengths 1, 1, 1 give -1.
    int32_t left = 1;
    for (int32_t length = 1; length <= MaxCodeBits; ++length) {
        left = (left << 1) - counts[length];
        if (left < 0) RaiseDataError();
    }

    // Codes are stored bit-reversed, so their first RootBits input bits are their low bits.
    // A complete code fills every entry; only an incomplete one leaves patterns without a code.
    const bool complete = left == 0;
    if (!complete) std::memset(Entries, 0, sizeof(uint32_t) << RootBits);
    uint8_t widths[1 << RootBits] = {};
    for (int32_t symbol = 0; symbol < Codes.Count; ++symbol) {
        const int32_t length = Codes.Length[symbol];
        if (length == 0) continue;
        const uint32_t code = Codes.Code[symbol];
        if (length > RootBits) {
            // Long codes sharing their first RootBits bits share one sub-table, sized for the
            // longest of them.
            uint8_t& width = widths[code & RootMask];
            if (length - RootBits > width) width = static_cast<uint8_t>(length - RootBits);
            continue;
        }
        const uint32_t entry = Meaning(symbol, Alphabet) | static_cast<uint32_t>(length);
        // The bits above the code belong to later input, so each value of them gets the entry: the
        // 3-bit code 3 fills 3, 11, 19 and so on up to 1019.
        for (uint32_t i = code; i <= RootMask; i += 1u << length) Entries[i] = entry;
    }

    uint32_t next = 1u << RootBits;
    for (uint32_t prefix = 0; prefix <= RootMask; ++prefix) {
        if (widths[prefix] == 0) continue;
        Entries[prefix] = MakeEntry(RootBits, KindLink, widths[prefix], next);
        if (!complete) std::memset(Entries + next, 0, sizeof(uint32_t) << widths[prefix]);
        next += 1u << widths[prefix];
    }
    for (int32_t symbol = 0; symbol < Codes.Count; ++symbol) {
        const int32_t length = Codes.Length[symbol];
        if (length <= RootBits) continue;
        const uint32_t code = Codes.Code[symbol];
        const uint32_t link = Entries[code & RootMask];
        const uint32_t size = 1u << Extra(link);
        const uint32_t entry = Meaning(symbol, Alphabet) | static_cast<uint32_t>(length);
        // A 12-bit code in a sub-table of width 3 has 2 bits left to index with, so it fills two
        // slots, 4 apart.
        for (uint32_t i = code >> RootBits; i < size; i += 1u << (length - RootBits))
            Entries[Value(link) + i] = entry;
    }
}

const TInflateTable& TInflateTable::FixedLiterals() {
    static const TInflateTable table =
        MakeFixed(THuffmanBitStream::FixedLiteralCodes(), TAlphabet::LiteralLength);
    return table;
}

const TInflateTable& TInflateTable::FixedDistances() {
    static const TInflateTable table = MakeFixed(THuffmanBitStream::FixedDistanceCodes(), TAlphabet::Distance);
    return table;
}

}  // namespace vellumix
