#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "core/CoreTestSupport.h"
#include "core/InflateTable.h"
#include "core/MemStream.h"

namespace vellumix {
namespace {

using TAlphabet = TInflateTable::TAlphabet;

// What a symbol must decode to, written out from the format's tables.
struct TMeaning {
    uint32_t Kind;
    uint32_t Value;
    uint32_t Extra;
};

TMeaning MeaningOf(int32_t Symbol, TAlphabet Alphabet) {
    if (Alphabet == TAlphabet::Distance) return {TInflateTable::KindBase, DistanceBase[Symbol], DistanceBits[Symbol]};
    if (Symbol < 256) return {TInflateTable::KindLiteral, static_cast<uint32_t>(Symbol), 0};
    if (Symbol == 256) return {TInflateTable::KindEnd, 0, 0};
    return {TInflateTable::KindBase, LengthBase[Symbol - 257], LengthBits[Symbol - 257]};
}

// Reads bits from a byte vector as the inflater's careful path does.
struct TBitSource {
    std::vector<uint8_t> Bytes;
    size_t Next = 0;
    uint64_t Bits = 0;
    int32_t Count = 0;
    bool Pull() {
        if (Next == Bytes.size()) return false;
        Bits |= static_cast<uint64_t>(Bytes[Next++]) << Count;
        Count += 8;
        return true;
    }
    uint32_t Decode(const TInflateTable& Table) {
        return Table.Decode(Bits, Count, [this] { return Pull(); });
    }
};

std::vector<uint8_t> Encode(const THuffmanCodes& Codes, const std::vector<int32_t>& Symbols) {
    TMemStream stream;
    {
        THuffmanBitStream bits(&stream);
        for (const int32_t s : Symbols) bits.WriteSymbol(Codes, s);
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(stream.Size()));
    stream.Seek(0);
    stream.Read(bytes.data(), stream.Size());
    return bytes;
}

THuffmanCodes CodesOf(const std::vector<uint8_t>& Lengths) {
    THuffmanCodes codes;
    THuffmanBitStream::BuildCodes(Lengths.data(), static_cast<int32_t>(Lengths.size()), MaxCodeBits, codes);
    return codes;
}

struct TAlphabetCase {
    const char* Name;
    TAlphabet Alphabet;
    int32_t Symbols;  // the defined ones
};

class InflateTableCodes : public ::testing::TestWithParam<TAlphabetCase> {};

TEST_P(InflateTableCodes, EveryCodeUpToFifteenBitsDecodesToItsMeaning) {
    const TAlphabetCase& c = GetParam();
    // Geometric frequencies need codes of every length up to 15: the long ones go through
    // the sub-tables.
    std::vector<uint32_t> frequencies(static_cast<size_t>(c.Symbols));
    for (size_t i = 0; i < frequencies.size(); ++i) frequencies[i] = 1 + (i < 24 ? 1u << (24 - i) : 0);
    std::vector<uint8_t> lengths(frequencies.size());
    THuffmanBitStream::BuildLengths(frequencies.data(), c.Symbols, MaxCodeBits, lengths.data());
    ASSERT_EQ(*std::max_element(lengths.begin(), lengths.end()), MaxCodeBits);
    const THuffmanCodes codes = CodesOf(lengths);
    TInflateTable table;
    table.Build(codes, c.Alphabet);

    std::mt19937 random(3);
    std::vector<int32_t> symbols(5000);
    for (int32_t& s : symbols) s = static_cast<int32_t>(random() % static_cast<uint32_t>(c.Symbols));
    for (int32_t s = 0; s < c.Symbols; ++s) symbols.push_back(s);
    TBitSource source{Encode(codes, symbols)};
    for (const int32_t s : symbols) {
        // The fast path's lookup on at least 15 bits agrees with the careful decoder.
        while (source.Count < MaxCodeBits && source.Pull()) {
        }
        const uint32_t looked = TInflateTable::Lookup(table.Entries, source.Bits);
        const uint32_t entry = source.Decode(table);
        ASSERT_EQ(looked, entry) << "symbol " << s;
        const TMeaning meaning = MeaningOf(s, c.Alphabet);
        ASSERT_EQ(TInflateTable::Kind(entry), meaning.Kind) << "symbol " << s;
        ASSERT_EQ(TInflateTable::Value(entry), meaning.Value) << "symbol " << s;
        ASSERT_EQ(TInflateTable::Extra(entry), meaning.Extra) << "symbol " << s;
        ASSERT_EQ(TInflateTable::Length(entry), lengths[static_cast<size_t>(s)]) << "symbol " << s;
    }
}

INSTANTIATE_TEST_SUITE_P(Alphabets, InflateTableCodes,
                         ::testing::Values(TAlphabetCase{"LiteralLength", TAlphabet::LiteralLength, 286},
                                           TAlphabetCase{"Distance", TAlphabet::Distance, 30}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(InflateTable, FixedTablesMatchTheFixedCodes) {
    const THuffmanCodes& literalCodes = THuffmanBitStream::FixedLiteralCodes();
    std::vector<int32_t> symbols(286);
    for (int32_t s = 0; s < 286; ++s) symbols[static_cast<size_t>(s)] = s;
    TBitSource literals{Encode(literalCodes, symbols)};
    for (const int32_t s : symbols) {
        const uint32_t entry = literals.Decode(TInflateTable::FixedLiterals());
        ASSERT_EQ(TInflateTable::Kind(entry), MeaningOf(s, TAlphabet::LiteralLength).Kind) << s;
        ASSERT_EQ(TInflateTable::Value(entry), MeaningOf(s, TAlphabet::LiteralLength).Value) << s;
    }
    symbols.resize(30);
    TBitSource distances{Encode(THuffmanBitStream::FixedDistanceCodes(), symbols)};
    for (const int32_t s : symbols)
        ASSERT_EQ(TInflateTable::Value(distances.Decode(TInflateTable::FixedDistances())), DistanceBase[s]) << s;
}

// Bad codes fail once their bits have arrived; a source that ends first ends the decoding
// without an error (the inflater then reports a short read).
struct TBadCodeCase {
    const char* Name;
    std::vector<uint8_t> Lengths;
    TAlphabet Alphabet;
    std::vector<uint8_t> Input;  // starts with the code
    bool Fails;                  // the code is bad
    std::vector<uint8_t> Cut;    // ends before the code's bits have all arrived
};

class InflateTableBadCodes : public ::testing::TestWithParam<TBadCodeCase> {};

TEST_P(InflateTableBadCodes, FailOnlyOnceTheirBitsHaveArrived) {
    const TBadCodeCase& c = GetParam();
    TInflateTable table;
    table.Build(CodesOf(c.Lengths), c.Alphabet);
    TBitSource whole{c.Input};
    if (c.Fails) {
        EXPECT_EQ(MessageOf([&] { whole.Decode(table); }), "Error in compressed data");
    } else {
        EXPECT_NE(whole.Decode(table), 0u);
    }
    TBitSource cut{c.Cut};
    EXPECT_EQ(cut.Decode(table), 0u);
}

std::vector<uint8_t> FixedLiteralLengths() {
    std::vector<uint8_t> lengths(288, 8);
    std::fill(lengths.begin() + 144, lengths.begin() + 256, 9);
    std::fill(lengths.begin() + 256, lengths.begin() + 280, 7);
    return lengths;
}

std::vector<uint8_t> LongAndNineBitCodes() {
    std::vector<uint8_t> lengths(286, 9);
    lengths[0] = 15;
    return lengths;
}

// Bytes hold the bits least significant first; codes are sent most significant bit first.
INSTANTIATE_TEST_SUITE_P(
    Codes, InflateTableBadCodes,
    ::testing::Values(
        // One code "0" of length 1: a 1 bit starts no code, which is known only after 15 bits.
        TBadCodeCase{"UnusedPattern", {1}, TAlphabet::LiteralLength, {0xFF, 0xFF}, true, {0xFF}},
        // Symbols 1..285 take the 9-bit codes 0..284 and symbol 0 the 15-bit code 285 << 6:
        // its 10-bit prefix followed by 11111 lies in its sub-table, where no code starts.
        TBadCodeCase{"UnusedPatternBehindALongCode", LongAndNineBitCodes(), TAlphabet::LiteralLength,
                     {0x71, 0xFD}, true, {0x71}},
        // Fixed codes: symbol 287 is 11000111.
        TBadCodeCase{"LiteralSymbol287", FixedLiteralLengths(), TAlphabet::LiteralLength, {0xE3, 0x00}, true, {}},
        // 32 distance codes of five bits: symbol 31 is 11111.
        TBadCodeCase{"DistanceSymbol31", std::vector<uint8_t>(32, 5), TAlphabet::Distance, {0xFF, 0x00}, true, {}},
        // 288 codes of nine bits: 000000000 is symbol 0, and its first byte alone cannot tell it yet.
        TBadCodeCase{"ValidNineBitCode", std::vector<uint8_t>(288, 9), TAlphabet::LiteralLength, {0x00, 0x00}, false,
                     {0x00}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(InflateTable, AnOversubscribedCodeIsAnError) {
    TInflateTable table;
    EXPECT_EQ(MessageOf([&] { table.Build(CodesOf({1, 1, 1}), TAlphabet::LiteralLength); }),
              "Error in compressed data");
    // 288 codes of eight bits are more than eight bits can tell apart.
    EXPECT_EQ(MessageOf([&] { table.Build(CodesOf(std::vector<uint8_t>(288, 8)), TAlphabet::LiteralLength); }),
              "Error in compressed data");
}

}  // namespace
}  // namespace vellumix
