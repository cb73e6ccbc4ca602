#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "core/BufStream.h"
#include "core/MemStream.h"

namespace vellumix {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Pattern(size_t Count) {
    Bytes data(Count);
    for (size_t i = 0; i < Count; ++i) data[i] = static_cast<uint8_t>(i * 13 + i / 256);
    return data;
}

// A stream over a copy of Data ready for reading, with what it reads from; members go in
// reverse order, the stream first.
struct TReadable {
    std::shared_ptr<Bytes> Data;
    std::shared_ptr<TBaseStream> Source;
    std::shared_ptr<TBaseStream> Stream;
};

struct TPeekCase {
    const char* Name;
    std::function<TReadable(const Bytes& Data)> Make;
};

class StreamPeek : public ::testing::TestWithParam<TPeekCase> {};

// Peeked bytes consumed in part, mixed with plain reads, give the data in order, and each
// peek shows the bytes at the read position.
TEST_P(StreamPeek, ConsumedBytesCountAsRead) {
    const Bytes data = Pattern(20000);
    const TReadable readable = GetParam().Make(data);
    TBaseStream& stream = *readable.Stream;
    Bytes got;
    size_t step = 0;
    while (got.size() < data.size()) {
        const uint8_t* shown = nullptr;
        const int32_t count = stream.Peek(shown);
        ASSERT_GT(count, 0) << "at " << got.size();
        ASSERT_LE(got.size() + static_cast<size_t>(count), data.size());
        ASSERT_EQ(std::memcmp(shown, data.data() + got.size(), static_cast<size_t>(count)), 0) << "at " << got.size();
        const int32_t used = std::min<int32_t>(count, static_cast<int32_t>(1 + step * 37 % 700));
        got.insert(got.end(), shown, shown + used);
        stream.Consume(used);
        // Then a plain read, which must go on right after the consumed bytes.
        uint8_t buffer[50];
        const auto wanted = static_cast<int32_t>(std::min<size_t>(step % 50, data.size() - got.size()));
        ASSERT_EQ(stream.Read(buffer, wanted), wanted);
        got.insert(got.end(), buffer, buffer + wanted);
        ++step;
    }
    EXPECT_EQ(got, data);
    const uint8_t* shown = nullptr;
    EXPECT_EQ(stream.Peek(shown), 0);
    EXPECT_EQ(stream.Available(), 0);
}

TReadable MemStreamInPieces(const Bytes& Data) {
    // Written in pieces, so that the data lies in a chain of blocks.
    auto stream = std::make_shared<TMemStream>();
    for (size_t i = 0; i < Data.size(); i += 3000)
        stream->Write(Data.data() + i, static_cast<int32_t>(std::min<size_t>(3000, Data.size() - i)));
    stream->Seek(0);
    return {nullptr, nullptr, stream};
}

TReadable MemBlock(const Bytes& Data) {
    auto copy = std::make_shared<Bytes>(Data);
    return {copy, nullptr, std::make_shared<TMemBlockStream>(copy->data(), false, static_cast<int32_t>(copy->size()))};
}

TReadable Buffered(const Bytes& Data, int32_t BufferSize) {
    TReadable block = MemBlock(Data);
    return {block.Data, block.Stream, std::make_shared<TBufferedStream>(BufferSize, block.Stream.get(), 0)};
}

INSTANTIATE_TEST_SUITE_P(
    Streams, StreamPeek,
    ::testing::Values(TPeekCase{"MemStreamBlocks", MemStreamInPieces}, TPeekCase{"MemBlockStream", MemBlock},
                      TPeekCase{"BufferedSmall", [](const Bytes& Data) { return Buffered(Data, 97); }},
                      TPeekCase{"BufferedLarge", [](const Bytes& Data) { return Buffered(Data, -1); }},
                      // Without a read buffer the source's own bytes show through.
                      TPeekCase{"BufferedWriteOnly", [](const Bytes& Data) { return Buffered(Data, 0); }}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(StreamPeek, AStreamWithoutBytesInMemoryShowsNone) {
    // The default: readers then fall back to Read.
    class TPlain : public TBaseStream {
    public:
        int32_t Write(const void*, int32_t Count) override { return Count; }
        int32_t Read(void*, int32_t) override { return 0; }
        int32_t Available() override { return 5; }
    } plain;
    const uint8_t* shown = reinterpret_cast<const uint8_t*>(&plain);
    EXPECT_EQ(plain.Peek(shown), 0);
    EXPECT_EQ(shown, nullptr);
}

}  // namespace
}  // namespace vellumix
