#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "core/Huffman.h"
#include "core/MemStream.h"

namespace vellumix {
namespace {

using ::testing::ElementsAre;

std::vector<uint8_t> Lengths(const std::vector<uint32_t>& Frequencies, int32_t MaxBits) {
    std::vector<uint8_t> lengths(Frequencies.size());
    THuffmanBitStream::BuildLengths(Frequencies.data(), static_cast<int32_t>(Frequencies.size()), MaxBits,
                                    lengths.data());
    return lengths;
}

// Sum of 2^-length over used symbols, scaled by 2^MaxCodeBits: a complete code gives 32768.
uint32_t KraftSum(const std::vector<uint8_t>& Lengths) {
    uint32_t sum = 0;
    for (const uint8_t length : Lengths)
        if (length != 0) sum += 1u << (MaxCodeBits - length);
    return sum;
}

TEST(HuffmanLengths, FollowHuffmansConstructionWithItsTieBreak) {
    EXPECT_THAT(Lengths({8, 4, 2, 1, 1}, 15), ElementsAre(1, 2, 3, 4, 4));
    // Equal frequencies: the higher symbol numbers are merged first and end up deeper.
    EXPECT_THAT(Lengths({5, 5, 5}, 15), ElementsAre(1, 2, 2));
    EXPECT_THAT(Lengths({0, 0, 7, 0}, 15), ElementsAre(0, 0, 1, 0));
    EXPECT_THAT(Lengths({0, 0, 0}, 15), ElementsAre(0, 0, 0));
}

TEST(HuffmanLengths, AreLimitedAndStayComplete) {
    // Fibonacci frequencies give the deepest possible tree: one level per symbol.
    for (const int32_t maxBits : {7, 15}) {
        std::vector<uint32_t> frequencies(maxBits == 7 ? 19 : 30);
        uint32_t a = 1;
        uint32_t b = 1;
        for (uint32_t& f : frequencies) {
            f = a;
            a = b;
            b += f;
        }
        const std::vector<uint8_t> lengths = Lengths(frequencies, maxBits);
        EXPECT_EQ(*std::max_element(lengths.begin(), lengths.end()), maxBits);
        EXPECT_EQ(KraftSum(lengths), 1u << MaxCodeBits);
        // The most frequent symbols keep the shortest codes.
        EXPECT_TRUE(std::is_sorted(lengths.rbegin(), lengths.rend()));
    }
}

TEST(HuffmanCodes, AreCanonicalAndBitReversed) {
    // The example of the deflate format description: lengths 3,3,3,3,3,2,4,4 give
    // 010, 011, 100, 101, 110, 00, 1110, 1111.
    const uint8_t lengths[8] = {3, 3, 3, 3, 3, 2, 4, 4};
    THuffmanCodes codes;
    THuffmanBitStream::BuildCodes(lengths, 8, MaxCodeBits, codes);
    EXPECT_THAT(std::vector<uint16_t>(codes.Code, codes.Code + 8),
                ElementsAre(0b010, 0b110, 0b001, 0b101, 0b011, 0b00, 0b0111, 0b1111));
    const THuffmanCodes& fixed = THuffmanBitStream::FixedLiteralCodes();
    EXPECT_EQ(fixed.Length[0], 8);
    EXPECT_EQ(fixed.Code[0], 0b00001100);      // 0x30 reversed
    EXPECT_EQ(fixed.Length[144], 9);
    EXPECT_EQ(fixed.Code[144], 0b000010011);   // 0x190 reversed
    EXPECT_EQ(fixed.Length[256], 7);
    EXPECT_EQ(fixed.Code[256], 0);
    EXPECT_EQ(fixed.Code[280], 0b00000011);    // 0xC0 reversed
    EXPECT_EQ(THuffmanBitStream::FixedDistanceCodes().Code[1], 0b10000);
}

TEST(HuffmanCodes, DecodeWhatWasEncodedIncludingCodesLongerThanOneLookup) {
    // Geometric frequencies over 286 symbols need the length limit and codes of up to 15 bits.
    std::vector<uint32_t> frequencies(286);
    for (size_t i = 0; i < frequencies.size(); ++i) frequencies[i] = 1 + (i < 24 ? 1u << (24 - i) : 0);
    const std::vector<uint8_t> lengths = Lengths(frequencies, MaxCodeBits);
    ASSERT_EQ(*std::max_element(lengths.begin(), lengths.end()), MaxCodeBits);
    THuffmanCodes codes;
    THuffmanBitStream::BuildCodes(lengths.data(), 286, MaxCodeBits, codes);
    THuffmanTree tree;
    THuffmanBitStream::BuildTree(codes, tree);

    std::mt19937 random(5);
    std::vector<int32_t> symbols(20000);
    for (int32_t& s : symbols) s = static_cast<int32_t>(random() % 286);
    TMemStream stream;
    {
        THuffmanBitStream bits(&stream);
        for (const int32_t s : symbols) bits.WriteSymbol(codes, s);
    }
    stream.Seek(0);
    stream.SetStrict(false);
    THuffmanBitStream bits(&stream);
    for (const int32_t s : symbols) ASSERT_EQ(bits.ReadSymbol(tree), s);
    while (bits.ReadSymbol(tree) >= 0) {
    }
    EXPECT_EQ(bits.ReadSymbol(tree), -1);   // the source has ended
}

TEST(HuffmanCodes, AnOversubscribedCodeOrAnUnusedCodeIsAnError) {
    const uint8_t oversubscribed[3] = {1, 1, 1};
    THuffmanCodes codes;
    THuffmanBitStream::BuildCodes(oversubscribed, 3, MaxCodeBits, codes);
    THuffmanTree tree;
    EXPECT_THROW(THuffmanBitStream::BuildTree(codes, tree), Exception);

    // One code of length 1 ("0"): the bit pattern starting with 1 is unused.
    const uint8_t incomplete[2] = {1, 0};
    THuffmanBitStream::BuildCodes(incomplete, 2, MaxCodeBits, codes);
    THuffmanBitStream::BuildTree(codes, tree);
    TMemStream stream;
    const uint8_t data[2] = {0xFE, 0xFF};
    stream.Write(data, 2);
    stream.Seek(0);
    THuffmanBitStream bits(&stream);
    EXPECT_EQ(bits.ReadSymbol(tree), 0);
    try {
        bits.ReadSymbol(tree);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Error in compressed data");
    }
}

}  // namespace
}  // namespace vellumix
