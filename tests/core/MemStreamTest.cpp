/*
 * Exercises the two in-memory streams: TMemStream, which keeps its data in a chain of blocks, and
 * TMemBlockStream, which works on one block handed to it. Pattern makes the input, the tests write
 * it, move with Seek and cut with Truncate, and ReadAll or a plain Read fetches the bytes for
 * comparison. Reading and writing share one position per stream, so a test has to seek back before
 * it can read what it wrote.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <numeric>
#include <vector>

#include "core/MemStream.h"
#include "CoreTestSupport.h"

namespace vellumix {
namespace {

// The i / 251 term shifts the values by one every 251 bytes. Without it the bytes would repeat
// every 256, and 4096 is a multiple of that, so swapped blocks would look alike. With seed 0, byte
// 4096 is 28672 + 16, or 16 modulo 256, while byte 0 is 0.
std::vector<uint8_t> Pattern(size_t n, uint8_t seed = 0) {
    std::vector<uint8_t> data(n);
    for (size_t i = 0; i < n; ++i) data[i] = static_cast<uint8_t>(i * 7 + seed + i / 251);
    return data;
}

// Leaves the position at the end, so a caller that goes on to truncate or write elsewhere must
// seek again.
std::vector<uint8_t> ReadAll(TSeekableStream& s) {
    s.Seek(0);
    std::vector<uint8_t> data(static_cast<size_t>(s.Size()));
    EXPECT_EQ(s.Read(data.data(), s.Size()), s.Size());
    return data;
}

TEST(MemStream, StartsEmptyReadableAndWritable) {
    TMemStream s;
    EXPECT_TRUE(s.CanRead);
    EXPECT_TRUE(s.CanWrite);
    EXPECT_TRUE(s.Strict);
    EXPECT_EQ(s.Size(), 0);
    EXPECT_EQ(s.Position(), 0);
    EXPECT_TRUE(s.Eof());
}

// Writes in uneven pieces that cross the 4 KiB block boundaries, including one write
// larger than a block, and reads the data back in other uneven pieces.
TEST(MemStream, DataSurvivesCrossingBlockBoundaries) {
    const auto data = Pattern(30000);
    TMemStream s;
    // The pieces end at 1, 4096, 4097, 8194, 17194, 17197 and 30000. The first two fill 4096 bytes
    // exactly, and the third begins right behind them.
    const size_t pieces[] = {1, 4095, 1, 4097, 9000, 3, 12803};
    size_t at = 0;
    for (size_t n : pieces) {
        EXPECT_EQ(s.Write(data.data() + at, static_cast<int32_t>(n)), static_cast<int32_t>(n));
        at += n;
    }
    ASSERT_EQ(at, data.size());
    EXPECT_EQ(s.Size(), 30000);
    EXPECT_EQ(s.Position(), 30000);

    s.Seek(0);
    std::vector<uint8_t> back(data.size());
    at = 0;
    for (size_t n : {size_t{4096}, size_t{1}, size_t{7000}, size_t{18903}}) {
        EXPECT_EQ(s.Read(back.data() + at, static_cast<int32_t>(n)), static_cast<int32_t>(n));
        at += n;
    }
    EXPECT_EQ(back, data);
    EXPECT_TRUE(s.Eof());
}

TEST(MemStream, SeekLandsOnTheRightByteForwardAndBackward) {
    const auto data = Pattern(20000);
    TMemStream s;
    s.Write(data.data(), 5000);  // one block of 5000
    s.Write(data.data() + 5000, 15000);
    // Takes in both sides of the join at 5000, the first and last bytes, and jumps in either
    // direction. Each round reads one byte, so the next seek starts from p + 1, for example back
    // from 20000 to 0.
    for (int32_t p : {4999, 5000, 5001, 19999, 0, 4096, 12345, 1}) {
        s.Seek(p);
        EXPECT_EQ(s.Position(), p);
        EXPECT_EQ(s.Available(), 20000 - p);
        uint8_t b = 0;
        ASSERT_EQ(s.Read(&b, 1), 1);
        EXPECT_EQ(b, data[static_cast<size_t>(p)]) << "at " << p;
    }
}

TEST(MemStream, RewriteAfterRewindKeepsSizeUntilTruncate) {
    TMemStream s;
    const auto ten = Pattern(10);
    s.Write(ten.data(), 10);
    s.Seek(0);
    const uint8_t three[] = {0xA1, 0xA2, 0xA3};
    s.Write(three, 3);
    EXPECT_EQ(s.Size(), 10);
    EXPECT_EQ(s.Position(), 3);
    auto all = ReadAll(s);
    EXPECT_THAT(std::vector<uint8_t>(all.begin(), all.begin() + 3), ::testing::ElementsAre(0xA1, 0xA2, 0xA3));
    EXPECT_TRUE(std::equal(all.begin() + 3, all.end(), ten.begin() + 3));

    // ReadAll left the position at 10. Truncate cuts at the current position, so this seek decides
    // the new size.
    s.Seek(3);
    s.Truncate();
    EXPECT_EQ(s.Size(), 3);
    EXPECT_TRUE(s.Eof());
}

// A rewound stream overwrites its old blocks; truncating in the middle of a chain frees
// the tail, and writing on after that appends fresh blocks in the right place.
TEST(MemStream, OverwriteAcrossBlocksThenTruncateAndGrowAgain) {
    const auto first = Pattern(10000, 1);
    const auto second = Pattern(6000, 2);
    TMemStream s;
    s.Write(first.data(), 4096);
    s.Write(first.data() + 4096, 5904);
    s.Seek(100);
    // Covers bytes 100 to 6099 and so runs over the join at 4096; the first 100 and the last 3900
    // bytes must survive from the first write.
    s.Write(second.data(), 6000);
    EXPECT_EQ(s.Size(), 10000);
    auto all = ReadAll(s);
    EXPECT_TRUE(std::equal(all.begin(), all.begin() + 100, first.begin()));
    EXPECT_TRUE(std::equal(all.begin() + 100, all.begin() + 6100, second.begin()));
    EXPECT_TRUE(std::equal(all.begin() + 6100, all.end(), first.begin() + 6100));

    s.Seek(5000);
    s.Truncate();
    EXPECT_EQ(s.Size(), 5000);
    s.Write(first.data(), 7000);
    EXPECT_EQ(s.Size(), 12000);
    all = ReadAll(s);
    EXPECT_TRUE(std::equal(all.begin() + 100, all.begin() + 5000, second.begin()));
    EXPECT_TRUE(std::equal(all.begin() + 5000, all.end(), first.begin()));
}

TEST(MemStream, SeekToSizeIsAllowedBeyondFails) {
    TMemStream s;
    const auto data = Pattern(4096);
    s.Write(data.data(), 4096);  // exactly one full block
    s.Seek(0);
    s.Seek(4096);
    EXPECT_EQ(s.Position(), 4096);
    EXPECT_EQ(MessageOf<EInOutError>([&] { s.Seek(4097); }), "Error moving stream pointer");
    EXPECT_EQ(MessageOf<EInOutError>([&] { s.Seek(-1); }), "Error moving stream pointer");
    // A refused seek must leave the position alone, and the write below relies on still standing
    // at 4096.
    EXPECT_EQ(s.Position(), 4096);
    // Writing at the end of a full block continues in a new one.
    s.Write(data.data(), 10);
    EXPECT_EQ(s.Size(), 4106);
    s.Seek(4096);
    uint8_t b[10];
    s.Read(b, 10);
    EXPECT_EQ(0, std::memcmp(b, data.data(), 10));
}

TEST(MemStream, ShortReadRaisesWhenStrictElseReturnsWhatIsThere) {
    TMemStream s;
    const auto data = Pattern(60);
    s.Write(data.data(), 60);
    s.Seek(0);
    uint8_t buffer[100];
    EXPECT_EQ(MessageOf<EInOutError>([&] { s.Read(buffer, 100); }), "Error reading from stream - TMemStream");

    s.Seek(0);
    // With Strict off a short read is no error: 60 of the 100 bytes come back, and a further read
    // at the end gives 0.
    s.SetStrict(false);
    EXPECT_EQ(s.Read(buffer, 100), 60);
    EXPECT_EQ(0, std::memcmp(buffer, data.data(), 60));
    EXPECT_EQ(s.Read(buffer, 1), 0);
}

TEST(MemStream, ClearEmptiesAndTheStreamIsReusable) {
    TMemStream s;
    const auto data = Pattern(9000);
    s.Write(data.data(), 9000);
    s.Clear();
    EXPECT_EQ(s.Size(), 0);
    EXPECT_EQ(s.Position(), 0);
    // After Clear there is nothing to cut; Truncate must cope with the empty stream and leave it
    // fit for writing.
    s.Truncate();
    s.Write(data.data(), 9000);
    EXPECT_EQ(ReadAll(s), data);
}

TEST(MemStream, CopyToNothingSkipsAndStopsAtTheEnd) {
    TMemStream s;
    const auto data = Pattern(3000);
    s.Write(data.data(), 3000);
    s.Seek(0);
    // Without a target the bytes are passed over. The count exceeds the 3000 bytes there are, yet
    // a strict stream must not raise here and must still be strict afterwards.
    s.CopyTo(nullptr, 10000);
    EXPECT_EQ(s.Position(), 3000);
    EXPECT_TRUE(s.Strict);
}

TEST(MemStream, CopyFromAndCopyToMoveEveryByte) {
    TMemStream source, dest, part;
    const auto data = Pattern(10000);
    source.Write(data.data(), 10000);
    source.Seek(0);
    dest.CopyFrom(source);
    EXPECT_TRUE(source.Strict);
    EXPECT_EQ(ReadAll(dest), data);

    source.Seek(1000);
    source.CopyTo(&part, 5000);
    EXPECT_EQ(ReadAll(part), std::vector<uint8_t>(data.begin() + 1000, data.begin() + 6000));
}

TEST(MemBlockStream, ReadsWritesAndSeeksWithinTheBlock) {
    uint8_t block[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // False leaves ownership with the test: the block is a local array, which the stream must not
    // free.
    TMemBlockStream s(block, false, 8);
    EXPECT_TRUE(s.CanRead);
    EXPECT_TRUE(s.CanWrite);
    EXPECT_EQ(s.Position(), 0);
    s.Seek(2);
    const uint8_t ab[] = {0xAA, 0xBB};
    EXPECT_EQ(s.Write(ab, 2), 2);
    EXPECT_THAT(block, ::testing::ElementsAre(1, 2, 0xAA, 0xBB, 5, 6, 7, 8));
    EXPECT_EQ(s.Available(), 4);
    uint8_t out[4];
    EXPECT_EQ(s.Read(out, 4), 4);
    EXPECT_THAT(out, ::testing::ElementsAre(5, 6, 7, 8));
    s.Seek(8);
    EXPECT_TRUE(s.Eof());
    s.Seek(3);
    s.Truncate();
    EXPECT_EQ(s.Size(), 3);
}

TEST(MemBlockStream, Errors) {
    uint8_t block[8] = {};
    TMemBlockStream s(block, false, 8);
    uint8_t buffer[16] = {};
    s.Seek(5);
    // Three bytes remain between 5 and 8, so four cannot fit; the write must raise without moving
    // the position.
    EXPECT_EQ(MessageOf<EInOutError>([&] { s.Write(buffer, 4); }), "Error writing to stream - TMemBlockStream");
    EXPECT_EQ(s.Position(), 5);
    EXPECT_EQ(MessageOf<EInOutError>([&] { s.Read(buffer, 4); }), "Error reading from stream - TMemBlockStream");
    s.Seek(5);
    s.SetStrict(false);
    EXPECT_EQ(s.Read(buffer, 4), 3);
    // Strict is still off here: it softens short reads, but a seek out of range raises all the
    // same.
    EXPECT_EQ(MessageOf<EInOutError>([&] { s.Seek(9); }), "Error moving stream pointer");
    EXPECT_EQ(MessageOf<EInOutError>([&] { s.Seek(-1); }), "Error moving stream pointer");
}

TEST(MemBlockStream, OwnedBlockIsReleased) {
    // The sanitizer run reports a leak if the owned block is not freed.
    void* block = std::malloc(16);
    std::memset(block, 0, 16);
    TMemBlockStream s(block, true, 16);
    EXPECT_EQ(s.Data(), block);
}

}  // namespace
}  // namespace vellumix
