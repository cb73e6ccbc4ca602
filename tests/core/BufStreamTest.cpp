/*
 * Checks TBufferedStream against a memory stream that counts the calls reaching it, so that both
 * the delivered bytes and the number of source accesses can be verified. Reads are served from a
 * block fetched ahead, writes gather until a block is full or Flush or the destructor passes them
 * on, and size 0 turns buffering off for that direction. Reading ahead needs a lenient source, so
 * the buffer borrows the source's Strict flag and gives it back when destroyed; the source must
 * therefore outlive it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CoreTestSupport.h"
#include "core/BufStream.h"
#include "core/MemStream.h"

namespace vellumix {
namespace {

std::vector<uint8_t> Pattern(size_t n) {
    std::vector<uint8_t> data(n);
    // The i / 256 term keeps neighbouring blocks of 256 bytes apart, as i * 31 alone repeats after
    // 256: byte 0 is 0 but byte 256 is 1. A block delivered twice or skipped therefore shows up.
    for (size_t i = 0; i < n; ++i) data[i] = static_cast<uint8_t>(i * 31 + i / 256);
    return data;
}

// A source holding the pattern, rewound, counting the reads and writes that reach it.
class TCountingStream : public TMemStream {
public:
    explicit TCountingStream(size_t n = 0) {
        const auto data = Pattern(n);
        // The qualified call goes round the counting override, so filling the source leaves Writes
        // at 0.
        TMemStream::Write(data.data(), static_cast<int32_t>(n));
        Seek(0);
    }
    int32_t Write(const void* Buffer, int32_t Count) override {
        ++Writes;
        return TMemStream::Write(Buffer, Count);
    }
    int32_t Read(void* Buffer, int32_t Count) override {
        ++Reads;
        return TMemStream::Read(Buffer, Count);
    }
    // Reads the whole stream without touching the Reads counter and puts the position back, so a
    // test can look at the bytes in the middle of its work.
    std::vector<uint8_t> Contents() {
        const int32_t at = Position();
        Seek(0);
        std::vector<uint8_t> data(static_cast<size_t>(Size()));
        TMemStream::Read(data.data(), Size());
        Seek(at);
        return data;
    }
    int Reads = 0;
    int Writes = 0;
};

// A source that reads but does not write.
class TReadOnlyStream : public TCountingStream {
public:
    TReadOnlyStream() { CanWrite = false; }
};

TEST(BufferedStream, RefusesBufferSizeOneInEitherDirection) {
    TCountingStream source;
    EXPECT_EQ(MessageOf<EStreamCreate>([&] { TBufferedStream b(1, &source, 0); }), "Invalid buffer size");
    EXPECT_EQ(MessageOf<EStreamCreate>([&] { TBufferedStream b(0, &source, 1); }), "Invalid buffer size");
    EXPECT_EQ(MessageOf<EStreamCreate>([&] { TBufferedStream b(-2, &source, 0); }), "Invalid buffer size");
    EXPECT_TRUE(source.Strict) << "a refused buffer leaves the source as it was";
    // Only a direction the source supports gets a buffer, so only there is the size checked.
    TReadOnlyStream readOnly;
    TBufferedStream b(0, &readOnly, 1);
    EXPECT_FALSE(b.CanWrite);
    EXPECT_EQ(b.WriteBufferSize, 0);
}

TEST(BufferedStream, MinusOneMeans64KiB) {
    TCountingStream source;
    TBufferedStream b(-1, &source, -1);
    EXPECT_EQ(b.ReadBufferSize, 65536);
    EXPECT_EQ(b.WriteBufferSize, 65536);
}

TEST(BufferedStream, SizeZeroPassesEveryCallThrough) {
    TCountingStream source(100);
    TBufferedStream b(0, &source, 0);
    uint8_t byte;
    b.Read(&byte, 1);
    // Position 1 shows that no bytes were fetched ahead. The two bytes written next therefore land
    // at 1 and 2 and leave the source at 3.
    EXPECT_EQ(source.Position(), 1);
    b.Write("ab", 2);
    EXPECT_EQ(source.Writes, 1);
    EXPECT_EQ(source.Position(), 3);
    // Without a read buffer the source's strictness was not changed, so there is nothing to give
    // back.
    EXPECT_FALSE(b.RestoreStrict);
}

TEST(BufferedStream, SmallReadsComeFromOneSourceRead) {
    TCountingStream source(1000);
    TBufferedStream b(4096, &source, 0);
    uint8_t piece[10];
    for (int i = 0; i < 50; ++i) ASSERT_EQ(b.Read(piece, 10), 10);
    // The first read asks for up to 4096 bytes and gets all 1000; the other 49 are copies from the
    // buffer, leaving 1000 - 500 bytes.
    EXPECT_EQ(source.Reads, 1);
    EXPECT_EQ(b.Available(), 500);
}

// Mixed read sizes around and beyond the buffer size deliver the source's bytes in order,
// through the copy, refill and straight-read paths.
TEST(BufferedStream, ReadsDeliverEveryByteInOrder) {
    const auto expected = Pattern(50000);
    for (int32_t size : {2, 7, 100, 4096}) {
        TCountingStream source(expected.size());
        TBufferedStream b(size, &source, 0);
        std::vector<uint8_t> got(expected.size());
        size_t at = 0;
        // The sizes lie on both sides of the buffer sizes 2, 7 and 100, and 5000 exceeds even
        // 4096, so the reads meet the buffer's end at shifting places.
        const int32_t steps[] = {1, 3, 99, 100, 101, 5000, 2, 7};
        for (int i = 0; at < got.size(); ++i) {
            // The last piece is cut to what is left, because the strict stream would raise an
            // error on a request beyond the end.
            const int32_t n = std::min<int32_t>(steps[i % 8], static_cast<int32_t>(got.size() - at));
            ASSERT_EQ(b.Read(got.data() + at, n), n) << "buffer " << size;
            at += static_cast<size_t>(n);
        }
        EXPECT_EQ(got, expected) << "buffer " << size;
        EXPECT_TRUE(b.Eof());
    }
}

// 100 bytes asked with 60 left, both when the request exceeds the buffer (straight read)
// and when it fits (refill).
TEST(BufferedStream, ShortReadRaisesWhenStrictElseReturnsTheRest) {
    for (int32_t size : {16, 4096}) {
        for (bool strict : {true, false}) {
            TCountingStream source(60);
            TBufferedStream b(size, &source, 0);
            b.SetStrict(strict);
            uint8_t buffer[100];
            if (strict) {
                EXPECT_EQ(MessageOf<EInOutError>([&] { b.Read(buffer, 100); }), "Read less than expected")
                    << "buffer " << size;
            } else {
                EXPECT_EQ(b.Read(buffer, 100), 60) << "buffer " << size;
                EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 60), Pattern(60));
            }
        }
    }
}

TEST(BufferedStream, ShortReadAfterBufferedBytesKeepsThemInOrder) {
    TCountingStream source(30);
    TBufferedStream b(16, &source, 0);
    b.SetStrict(false);
    uint8_t buffer[40];
    EXPECT_EQ(b.Read(buffer, 5), 5);
    // The first read fetched 16 bytes and used 5. This one takes the 11 still buffered and then
    // the 14 left in the source, 25 in all.
    EXPECT_EQ(b.Read(buffer + 5, 35), 25);
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 30), Pattern(30));
}

TEST(BufferedStream, ReadAheadKeepsTheSourceLenientUntilFreed) {
    TCountingStream source(10);
    {
        TBufferedStream b(4096, &source, 0);
        EXPECT_TRUE(b.RestoreStrict);
        EXPECT_TRUE(b.Strict);
        // A refill asks for 4096 bytes where the source has 10; a strict source would raise an
        // error although the caller asked for no more than exists.
        EXPECT_FALSE(source.Strict);
        uint8_t buffer[10];
        // Strictness switched off and on again around a copy must not make the source strict
        // under the read-ahead: the read of 4 bytes would otherwise fail.
        TMemStream sink;
        b.SetStrict(false);
        b.SetStrict(true);
        EXPECT_FALSE(source.Strict);
        EXPECT_EQ(b.Read(buffer, 4), 4);
        sink.CopyFrom(b);
        EXPECT_EQ(sink.Size(), 6);
    }
    EXPECT_TRUE(source.Strict);
}

TEST(BufferedStream, WritesReachTheSourceInWholeBuffers) {
    TCountingStream source;
    TBufferedStream b(0, &source, 16);
    b.Write("0123456789", 10);
    EXPECT_EQ(source.Size(), 0);
    b.Write("abcdefghij", 10);  // fills the buffer, passes it on, keeps 4
    EXPECT_EQ(source.Size(), 16);
    EXPECT_EQ(b.WriteUsed, 4);
    b.Flush();
    EXPECT_EQ(source.Size(), 20);
    EXPECT_EQ(b.WriteUsed, 0);
    b.Flush();
    // One write carried the 16 full bytes and one the last 4; flushing an empty buffer does not
    // reach the source.
    EXPECT_EQ(source.Writes, 2);
}

TEST(BufferedStream, WritesDeliverEveryByteInOrder) {
    const auto data = Pattern(50000);
    for (int32_t size : {2, 7, 100, 4096}) {
        TCountingStream source;
        {
            TBufferedStream b(0, &source, size);
            size_t at = 0;
            const int32_t steps[] = {1, 3, 99, 100, 101, 5000, 2, 7};
            for (int i = 0; at < data.size(); ++i) {
                const int32_t n = std::min<int32_t>(steps[i % 8], static_cast<int32_t>(data.size() - at));
                ASSERT_EQ(b.Write(data.data() + at, n), n);
                at += static_cast<size_t>(n);
            }
        }  // the destructor flushes the rest
        EXPECT_EQ(source.Contents(), data) << "buffer " << size;
    }
}

TEST(BufferedStream, AvailableCountsBufferedBytes) {
    TCountingStream source(100);
    TBufferedStream b(64, &source, 0);
    uint8_t buffer[10];
    b.Read(buffer, 10);
    // The first read moved 64 of the 100 bytes into the buffer, so the source has 36 left. With
    // the 54 unread buffered bytes that makes 90.
    EXPECT_EQ(source.Available(), 36);
    EXPECT_EQ(b.Available(), 90);
}

TEST(BufferedStream, CopyToNothingSkipsToTheEnd) {
    TCountingStream source(3000);
    TBufferedStream b(-1, &source, 0);
    // With no target the bytes are dropped. The count may exceed the 3000 bytes there are: the
    // copy ends at the end of the data without an error, and the stream is strict again
    // afterwards.
    b.CopyTo(nullptr, 10000);
    EXPECT_TRUE(b.Eof());
    EXPECT_TRUE(b.Strict);
}

}  // namespace
}  // namespace vellumix
