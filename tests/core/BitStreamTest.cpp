/*
 * Checks TBitStream over a memory stream: fields of 0 to 32 bits are packed from the lowest bit
 * up, read back in the same order, and cut short when the source ends. A writer must be flushed or
 * destroyed before its bytes are examined, or the last partial byte is absent.
 */
#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

#include "core/BitStream.h"
#include "core/MemStream.h"

namespace vellumix {
namespace {

std::vector<uint8_t> Contents(TMemStream& Stream) {
    std::vector<uint8_t> data(static_cast<size_t>(Stream.Size()));
    Stream.Seek(0);
    Stream.Read(data.data(), Stream.Size());
    Stream.Seek(0);
    return data;
}

TEST(BitStream, WritesLeastSignificantBitFirstAndPadsTheLastByteWithZeros) {
    TMemStream out;
    TBitStream bits(&out);
    bits.WriteBits(1, 1);
    bits.WriteBits(0b10, 2);
    bits.WriteBits(0xFFFFFFFF, 3);   // only the low three bits count
    bits.WriteBits(0x1234ABCD, 32);
    bits.WriteBits(0b101, 3);
    bits.Flush();
    // 1, 01 (value 2 LSB first), 111, then 0x1234ABCD from bit 6, then 101, then zeros.
    const uint64_t expected = 1 | 2 << 1 | 7 << 3 | uint64_t{0x1234ABCD} << 6 | uint64_t{5} << 38;
    // The fields take 1 + 2 + 3 + 32 + 3 = 41 bits, so six bytes are needed and the top seven bits
    // of the last one are padding.
    std::vector<uint8_t> bytes(6);
    for (int i = 0; i < 6; ++i) bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(expected >> (8 * i));
    EXPECT_EQ(Contents(out), bytes);
}

TEST(BitStream, ReadsBackWhatWasWrittenInAnyWidths) {
    std::mt19937 random(3);
    std::vector<std::pair<uint32_t, int32_t>> fields;
    for (int i = 0; i < 5000; ++i) {
        const auto width = static_cast<int32_t>(random() % 33);
        // Width 32 is handled apart because shifting a 32-bit one by 32 is undefined; width 0
        // gives the mask 0 and so the value 0.
        const uint32_t value = width == 32 ? random() : random() & ((1u << width) - 1);
        fields.emplace_back(value, width);
    }
    TMemStream stream;
    {
        TBitStream bits(&stream);   // the destructor writes the last partial byte
        for (const auto& [value, width] : fields) bits.WriteBits(value, width);
    }
    stream.Seek(0);
    TBitStream bits(&stream);
    for (const auto& [value, width] : fields) {
        uint8_t buffer[4] = {};
        ASSERT_EQ(bits.ReadBits(buffer, width), width);
        EXPECT_EQ(static_cast<uint32_t>(buffer[0] | buffer[1] << 8 | buffer[2] << 16 | uint32_t{buffer[3]} << 24),
                  value);
    }
}

TEST(BitStream, ReadsFewerBitsWhenTheSourceEnds) {
    TMemStream stream;
    const uint8_t data[2] = {0xA5, 0x3C};
    stream.Write(data, 2);
    stream.Seek(0);
    // A strict source would raise an error at its end instead of letting ReadBits return a smaller
    // count.
    stream.SetStrict(false);
    TBitStream bits(&stream);
    EXPECT_EQ(bits.ReadBit(), 1);
    EXPECT_EQ(bits.ReadBit(), 0);
    EXPECT_EQ(bits.Available(), 2);   // the partly read byte counts
    uint8_t buffer[3] = {};
    // Two of the 16 bits are gone, so 14 of the 20 asked for arrive: eight in buffer[0] and six in
    // buffer[1].
    EXPECT_EQ(bits.ReadBits(buffer, 20), 14);
    EXPECT_EQ(buffer[0], 0xA5 >> 2 | (0x3C & 3) << 6);
    EXPECT_EQ(buffer[1], 0x3C >> 2);
    EXPECT_EQ(bits.ReadBit(), -1);
    EXPECT_EQ(bits.Available(), 0);
}

}  // namespace
}  // namespace vellumix
