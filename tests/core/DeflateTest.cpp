/*
 * Checks TDeflateStream as compressor and decompressor, with zlib as an independent judge so that
 * an error shared by both directions cannot hide. Generated data is compressed here and inflated
 * by zlib and by the class itself, and zlib's own output at its various levels is decoded here.
 * Where the choice of symbols matters, the first block is decoded into text and compared. Further
 * tests cover the stream's contract: flushing, finishing, strict and lenient short reads, stopping
 * exactly at the end of the deflate data, and errors on damaged input.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "core/CoreTestSupport.h"
#include "core/DeflateTestData.h"
#include "core/StreamUtils.h"
#include "support/ZlibOracle.h"

namespace vellumix {
namespace {

using namespace testdata;
using ::testing::ElementsAre;

// The symbols of the first block of a dynamic-Huffman stream, as text: literal/length
// symbols as numbers ("283+29" with extra bits), distance symbols as "d<n>".
struct TBlockTrace {
    bool Final = false;
    uint32_t Type = 0;
    int32_t LiteralCount = 0;
    int32_t DistanceCount = 0;
    // Code lengths of the distance symbols; a length of 0 means that the symbol has no code.
    std::vector<uint8_t> DistanceLengths;
    std::vector<std::string> Symbols;
};

// Decodes one dynamic block with the reader's own bit, code-length and symbol functions, but keeps
// the symbols instead of expanding them to bytes. Blocks after the first are not looked at, so
// tests that judge the whole output check Final as well.
TBlockTrace TraceFirstBlock(const Bytes& Compressed) {
    TMemStream in;
    Fill(in, Compressed);
    THuffmanBitStream bits(&in);
    TBlockTrace trace;
    auto readBits = [&bits](int32_t n) {
        // Two bytes hold the largest field read here, the 13 extra bits of the farthest distances.
        uint8_t buffer[2] = {};
        EXPECT_EQ(bits.ReadBits(buffer, n), n);
        return static_cast<uint32_t>(buffer[0] | buffer[1] << 8);
    };
    trace.Final = readBits(1) != 0;
    trace.Type = readBits(2);
    // Stored and fixed blocks carry no code lengths, so just Final and Type are filled in for
    // them.
    if (trace.Type != 2) return trace;
    THuffmanCodes literalCodes;
    THuffmanCodes distanceCodes;
    EXPECT_TRUE(bits.ReadCodeLengths(literalCodes, distanceCodes));
    trace.LiteralCount = literalCodes.Count;
    trace.DistanceCount = distanceCodes.Count;
    trace.DistanceLengths.assign(distanceCodes.Length, distanceCodes.Length + distanceCodes.Count);
    THuffmanTree literals;
    THuffmanTree distances;
    THuffmanBitStream::BuildTree(literalCodes, literals);
    THuffmanBitStream::BuildTree(distanceCodes, distances);
    for (;;) {
        const int32_t symbol = bits.ReadSymbol(literals);
        // A negative result means that no symbol could be decoded; stopping here keeps a broken
        // stream from looping for ever.
        if (symbol < 0) break;
        std::string text = std::to_string(symbol);
        // Extra bits of a length symbol grow by one every four symbols from 265 on: 265 gives 4 /
        // 4 = 1 and 283 gives 22 / 4 = 5. Symbol 285 stands for length 258 alone and has none.
        const int32_t extra = symbol <= 264 || symbol == 285 ? 0 : (symbol - 261) / 4;
        // The extra bits lie between the length symbol and the distance symbol, so they must be
        // taken before the distance is read.
        if (extra > 0) text.append("+").append(std::to_string(readBits(extra)));
        trace.Symbols.push_back(text);
        if (symbol == 256) break;
        if (symbol > 256) {
            const int32_t distance = bits.ReadSymbol(distances);
            // Distance symbols gain an extra bit every two symbols: 4 gives 1, 17 gives 7 and 29
            // gives 13.
            const int32_t distanceExtra = distance < 4 ? 0 : distance / 2 - 1;
            text = "d";
            text.append(std::to_string(distance));
            if (distanceExtra > 0) text.append("+").append(std::to_string(readBits(distanceExtra)));
            trace.Symbols.push_back(text);
        }
    }
    return trace;
}

TEST(DeflateWriter, ZeroBytesGiveOneFinalBlockWithOnlyTheEndOfBlock) {
    const Bytes compressed = Compress({});
    const TBlockTrace trace = TraceFirstBlock(compressed);
    EXPECT_TRUE(trace.Final);
    EXPECT_EQ(trace.Type, 2u);
    // The end-of-block symbol 256 is the last of 257 literal/length codes, the fewest the format
    // can state. It also demands at least one distance code, here an unused one of length 0.
    EXPECT_EQ(trace.LiteralCount, 257);
    EXPECT_EQ(trace.DistanceCount, 1);
    EXPECT_THAT(trace.DistanceLengths, ElementsAre(0));
    EXPECT_THAT(trace.Symbols, ElementsAre("256"));
    EXPECT_TRUE(Decompress(compressed).empty());
    EXPECT_TRUE(oracle::ZlibInflate(compressed).empty());
}

TEST(DeflateWriter, EqualBytesGiveTwoLiteralsThenMatchesAtDistanceTwo) {
    const Bytes data(1000, 'a');
    const Bytes compressed = Compress(data);
    const TBlockTrace trace = TraceFirstBlock(compressed);
    EXPECT_TRUE(trace.Final);
    // 258 is symbol 285; 224 is symbol 283 (195 + 29); distance 2 is distance symbol 1.
    EXPECT_THAT(trace.Symbols, ElementsAre("97", "97", "285", "d1", "285", "d1", "285", "d1", "283+29", "d1", "256"));
    EXPECT_EQ(oracle::ZlibInflate(compressed), data);
}

TEST(DeflateWriter, ThreeByteMatchesCostingMoreThanTheirLiteralsStayLiterals) {
    // Every byte value equally often: each literal costs 8 bits, while a length-3 match
    // costs 7 (length) + 5 (distance) + the distance's extra bits. Far copies (13 extra
    // bits) must stay literals; near ones (7 extra bits) still pay.
    std::mt19937 random(3);
    // 160 shuffled runs of all 256 values make 40960 bytes with an even distribution and few
    // chance repeats; the two copies below plant the matches of interest.
    Bytes data;
    for (int chunk = 0; chunk < 160; ++chunk) {
        Bytes values(256);
        std::iota(values.begin(), values.end(), 0);
        std::shuffle(values.begin(), values.end(), random);
        data.insert(data.end(), values.begin(), values.end());
    }
    std::copy_n(data.begin() + 200, 3, data.begin() + 30200);    // distance 30000
    std::copy_n(data.begin() + 34500, 3, data.begin() + 35000);  // distance 500
    const Bytes compressed = Compress(data);
    const TBlockTrace trace = TraceFirstBlock(compressed);
    // The trace covers the first block alone, so it must also be the last for the check to see all
    // matches.
    ASSERT_TRUE(trace.Final);
    for (size_t i = 0; i + 1 < trace.Symbols.size(); ++i)
        if (trace.Symbols[i] == "257") {
            const int distanceSymbol = std::stoi(trace.Symbols[i + 1].substr(1));
            // Three literals cost 24 bits. Distance symbol 25 has 11 extra bits, so the match
            // costs 7 + 5 + 11 = 23 and still pays; symbol 26 would cost 24 and save nothing.
            EXPECT_LE(distanceSymbol, 25) << "symbol " << i;
        }
    // 500 is distance symbol 17 (385 + 115).
    EXPECT_THAT(trace.Symbols, ::testing::Contains("d17+115"));
    EXPECT_EQ(oracle::ZlibInflate(compressed), data);
}

TEST(DeflateWriter, RowDistanceFindsMatchesAboveRunsThatFloodTheirRing) {
    // Rows of 2000 bytes, all alike: zeros with a 5 every 5 to 15 bytes at random. The rings
    // of the three pairs hold only the last third of a row, whose copies soon fail; the row
    // above continues for a full 258 bytes.
    std::mt19937 random(5);
    Bytes row(2000, 0);
    for (size_t x = 0; x < row.size(); x += 5 + random() % 11) row[x] = 5;
    Bytes data;
    for (int y = 0; y < 12; ++y) data.insert(data.end(), row.begin(), row.end());

    const Bytes plain = Compress(data);
    // The last argument is the row distance, one row of 2000 bytes; the piece size of 1 << 20
    // passes the data in a single write.
    const Bytes byRows = Compress(data, 1 << 20, 2000);
    // 2000 is distance symbol 21 with extra bits 2000 - 1537.
    EXPECT_THAT(TraceFirstBlock(byRows).Symbols, ::testing::Contains("d21+463"));
    EXPECT_THAT(TraceFirstBlock(plain).Symbols, ::testing::Not(::testing::Contains("d21+463")));
    // With the row above as a candidate the output must be less than a quarter of the plain one.
    EXPECT_LT(byRows.size() * 4, plain.size());
    EXPECT_EQ(oracle::ZlibInflate(byRows), data);
    EXPECT_EQ(Decompress(byRows), data);
}

TEST(DeflateWriter, RowDistanceReachesNoFurtherThanTheDataAndTheWindow) {
    // Rows far apart: only a distance within 32768 and within the data may be used.
    const Bytes noise = RandomBytes(30000, 9);
    // The first 300 noise bytes occur at 0, 300 and 30300, giving true repeats at distances 300,
    // 30000 and 30300. Of the row distances tried, 40000 exceeds both the 30600 bytes of data and
    // the window, and 30300 points into the data just for the last 300 bytes.
    Bytes data(noise.begin(), noise.begin() + 300);
    data.insert(data.end(), noise.begin(), noise.end());
    data.insert(data.end(), noise.begin(), noise.begin() + 300);
    for (const int32_t rowDistance : {1, 7, 300, 30300, 40000}) {
        const Bytes compressed = Compress(data, 1000, rowDistance);
        EXPECT_EQ(oracle::ZlibInflate(compressed), data) << rowDistance;
    }
}

TEST(DeflateWriter, LongStreamsSplitIntoBlocksOnlyTheLastFinal) {
    // Random bytes are mostly literals, one symbol each: at least three full blocks.
    const Bytes data = RandomBytes(200000, 7);
    const Bytes compressed = Compress(data, 10000);
    std::vector<bool> finals = oracle::ZlibBlockFinals(compressed);
    ASSERT_GE(finals.size(), 4u);
    EXPECT_TRUE(finals.back());
    // The last flag has been checked, so it is removed and the rest must all be false.
    finals.pop_back();
    EXPECT_THAT(finals, ::testing::Each(false));
    EXPECT_EQ(oracle::ZlibInflate(compressed), data);
    EXPECT_EQ(Decompress(compressed), data);
}

TEST(DeflateWriter, FlushPutsEverythingWrittenIntoCompleteBlocks) {
    const Bytes first = TextBytes(5000, 1);
    const Bytes second = TextBytes(3000, 2);
    TMemStream out;
    TDeflateStream deflate(&out, 1);
    deflate.Write(first.data(), static_cast<int32_t>(first.size()));
    deflate.Flush();
    // zlib decodes all of it from what is in Source now, without a final block.
    const Bytes partial = StreamBytes(out);
    z_stream z{};
    // Negative window bits make zlib expect raw deflate data without its own header and checksum;
    // 15 allows the full 32 KiB window.
    ASSERT_EQ(inflateInit2(&z, -15), Z_OK);
    // The 100 spare bytes let surplus output show up in total_out instead of being cut off by a
    // full buffer.
    Bytes decoded(first.size() + 100);
    z.next_in = const_cast<Bytef*>(partial.data());
    z.avail_in = static_cast<uInt>(partial.size());
    z.next_out = decoded.data();
    z.avail_out = static_cast<uInt>(decoded.size());
    // Z_OK and not Z_STREAM_END, because the flushed data holds no final block yet.
    EXPECT_EQ(inflate(&z, Z_SYNC_FLUSH), Z_OK);
    EXPECT_EQ(z.total_out, first.size());
    inflateEnd(&z);
    decoded.resize(first.size());
    EXPECT_EQ(decoded, first);

    // The stream's bytes were just read out, so the position is set to the end again; otherwise
    // the second part could overwrite the first.
    out.Seek(out.Size());
    deflate.Write(second.data(), static_cast<int32_t>(second.size()));
    deflate.Finish();
    Bytes all = first;
    all.insert(all.end(), second.begin(), second.end());
    const Bytes compressed = StreamBytes(out);
    EXPECT_EQ(oracle::ZlibInflate(compressed), all);
    // Flush closed the first block and Finish made the second one final.
    EXPECT_EQ(oracle::ZlibBlockFinals(compressed), (std::vector<bool>{false, true}));
}

TEST(DeflateWriter, FlushAfterEveryByteGivesValidTinyBlocks) {
    // Blocks of one or two symbols: single-code distance tables and short length sequences.
    const Bytes data = TextBytes(300, 17);
    TMemStream out;
    {
        TDeflateStream deflate(&out, 1);
        for (const uint8_t byte : data) {
            deflate.Write(&byte, 1);
            deflate.Flush();
        }
    }
    const Bytes compressed = StreamBytes(out);
    // 300 flushed blocks of one byte each, and a last one from the destructor that carries just
    // the final mark.
    EXPECT_EQ(oracle::ZlibBlockFinals(compressed).size(), data.size() + 1);
    EXPECT_EQ(oracle::ZlibInflate(compressed), data);
    EXPECT_EQ(Decompress(compressed, 1), data);
}

TEST(DeflateWriter, FlushThenCloseAddsAnEmptyFinalBlock) {
    const Bytes data = TextBytes(1000, 3);
    TMemStream out;
    {
        TDeflateStream deflate(&out, 1);
        deflate.Write(data.data(), static_cast<int32_t>(data.size()));
        deflate.Flush();
    }
    const Bytes compressed = StreamBytes(out);
    // At the flush it was not known that no data would follow, so the block could not be marked
    // final and closing has to add another.
    EXPECT_EQ(oracle::ZlibBlockFinals(compressed), (std::vector<bool>{false, true}));
    EXPECT_EQ(oracle::ZlibInflate(compressed), data);
}

TEST(DeflateWriter, WritingAfterFinishOrOnADecompressorFails) {
    TMemStream out;
    TDeflateStream deflate(&out, 1);
    deflate.Finish();
    const Bytes sizeAfterFinish = StreamBytes(out);
    uint8_t byte = 1;
    EXPECT_EQ(MessageOf([&] { deflate.Write(&byte, 1); }), "Stream not open for write");
    // A second Finish must add nothing, since the destructor or a careful caller may finish a
    // stream that is already complete.
    deflate.Finish();
    EXPECT_EQ(StreamBytes(out), sizeAfterFinish);

    TMemStream in;
    TDeflateStream inflate(&in, 0);
    EXPECT_FALSE(inflate.CanWrite);
    EXPECT_TRUE(inflate.CanRead);
    // Catching EInOutError checks the class of the error as well as its text.
    try {
        inflate.Write(&byte, 1);
        ADD_FAILURE() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.Message(), "Stream not open for write");
    }
}

TEST(DeflateStream, ModeChoosesTheDirection) {
    TMemStream both;
    // Modes -1 and 1 both compress, 0 decompresses.
    EXPECT_TRUE(TDeflateStream(&both, -1).CanWrite);
    EXPECT_TRUE(TDeflateStream(&both, 1).CanWrite);
    TDeflateStream reader(&both, 0);
    EXPECT_TRUE(reader.CanRead);
    EXPECT_FALSE(reader.CanWrite);
}

// Writes the same data with and without moving the absolute positions back mid-stream.
class TRebasingDeflateStream : public TDeflateStream {
public:
    using TDeflateStream::TDeflateStream;
    // The amount stops 40000 short of the current position, which is more than the 32768 bytes a
    // match can reach back, so history still in use keeps valid positions.
    void Rebase() { RebasePositions(TotalPos - 40000); }
};

TEST(DeflateWriter, RebasingPositionsDoesNotChangeTheOutput) {
    const Bytes data = TextBytes(300000, 4);
    TMemStream out;
    {
        TRebasingDeflateStream deflate(&out, 1);
        deflate.Write(data.data(), 150000);
        deflate.Rebase();
        deflate.Write(data.data() + 150000, 150000);
    }
    // The comparison stream is written in the same two pieces of 150000 bytes, so the rebase is
    // the one difference between them.
    EXPECT_EQ(StreamBytes(out), Compress(data, 150000));
}

// An input: its generator and size, and the piece sizes it is written and read in.
struct TInputCase {
    // Becomes part of the test's name, so it must be unique within its suite and hold letters and
    // digits only.
    const char* Name;
    // Generator, called with the size and a random seed.
    Bytes (*Make)(size_t, uint32_t);
    size_t Size;
    // Left at 0 in the suite that reads zlib's output, where nothing is written through this
    // class.
    size_t WritePiece;
    size_t ReadPiece;
};

// GoogleTest finds this function by the argument's type and prints the name for a failed case
// instead of the raw bytes of the struct.
void PrintTo(const TInputCase& Case, std::ostream* Out) { *Out << Case.Name; }

class DeflateRoundTrip : public ::testing::TestWithParam<TInputCase> {};

TEST_P(DeflateRoundTrip, ZlibAndOurReaderGetTheDataBack) {
    const TInputCase& c = GetParam();
    const Bytes data = c.Make(c.Size, 11);
    const Bytes compressed = Compress(data, c.WritePiece);
    // Both decoders are asked: a mistake made alike in writer and reader would survive the round
    // trip but not zlib.
    EXPECT_EQ(oracle::ZlibInflate(compressed), data);
    EXPECT_EQ(Decompress(compressed, c.ReadPiece), data);
}

INSTANTIATE_TEST_SUITE_P(Inputs, DeflateRoundTrip,
                         ::testing::Values(TInputCase{"OneByte", TextBytes, 1, 1, 1},
                                           TInputCase{"ThreeBytes", TextBytes, 3, 1, 2},
                                           TInputCase{"Text", TextBytes, 300000, 1 << 20, 4096},
                                           TInputCase{"TextByteByByte", TextBytes, 20000, 1, 1},
                                           TInputCase{"TextOddPieces", TextBytes, 200000, 777, 333},
                                           TInputCase{"Random", RandomBytes, 100000, 4096, 5000},
                                           TInputCase{"Skewed", SkewedBytes, 300000, 50000, 65536},
                                           TInputCase{"Repetitive", RepetitiveBytes, 400000, 65536, 7}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(DeflateWriter, MatchesReachBackFullDistance) {
    // A random block repeated after 32768 - 40 bytes of other data: only a match at the far
    // end of the window finds it again, and the output must be far smaller than the input.
    const Bytes block = RandomBytes(4000, 5);
    Bytes data = block;
    // Block and filler take 4000 + 28728 = 32728 bytes, which is the distance of the repeat and
    // lies 40 below the limit of 32768.
    const Bytes filler = RandomBytes(32768 - 4000 - 40, 6);
    data.insert(data.end(), filler.begin(), filler.end());
    data.insert(data.end(), block.begin(), block.end());
    const Bytes compressed = Compress(data);
    // Random bytes do not shrink by themselves, so saving over 3500 bytes means that nearly all of
    // the second 4000-byte block was written as matches.
    EXPECT_LT(compressed.size(), data.size() - 3500);
    EXPECT_EQ(oracle::ZlibInflate(compressed), data);
}

class DeflateReadsZlib : public ::testing::TestWithParam<TInputCase> {};

TEST_P(DeflateReadsZlib, EveryLevelAndFixedCodesDecode) {
    const TInputCase& c = GetParam();
    const Bytes data = c.Make(c.Size, 21);
    // Level 0 gives stored blocks and the higher levels search ever harder for matches. Z_FIXED
    // below forces the predefined codes, which zlib would seldom choose for large inputs.
    for (int level = 0; level <= 9; ++level) {
        SCOPED_TRACE(level);
        EXPECT_EQ(Decompress(oracle::ZlibDeflate(data, level), c.ReadPiece), data);
    }
    EXPECT_EQ(Decompress(oracle::ZlibDeflate(data, 9, Z_FIXED), c.ReadPiece), data);
}

// Large enough for more than 32 KiB of history and, at level 0, for stored blocks that
// wrap the 64 KiB window.
INSTANTIATE_TEST_SUITE_P(Inputs, DeflateReadsZlib,
                         ::testing::Values(TInputCase{"Empty", TextBytes, 0, 0, 10000},
                                           TInputCase{"Text", TextBytes, 250000, 0, 10000},
                                           TInputCase{"Random", RandomBytes, 150000, 0, 7},
                                           TInputCase{"Skewed", SkewedBytes, 200000, 0, 65536},
                                           TInputCase{"Repetitive", RepetitiveBytes, 250000, 0, 4096}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(DeflateReader, ReadsNoByteAfterTheDeflateData) {
    // A PNG stream carries its checksum right after the deflate data in the same stream.
    const Bytes data = TextBytes(50000, 8);
    // One stream from this compressor and three from zlib with ordinary, stored and fixed blocks,
    // as each kind of block ends in its own way.
    const std::vector<Bytes> streams = {Compress(data), oracle::ZlibDeflate(data, 6),
                                        oracle::ZlibDeflate(data, 0), oracle::ZlibDeflate(data, 1, Z_FIXED)};
    for (const Bytes& compressed : streams) {
        TMemStream in;
        Bytes withTrailer = compressed;
        withTrailer.insert(withTrailer.end(), {'T', 'A', 'I', 'L'});
        Fill(in, withTrailer);
        TDeflateStream inflate(&in, 0);
        Bytes decoded(data.size());
        ASSERT_EQ(inflate.Read(decoded.data(), static_cast<int32_t>(decoded.size())), static_cast<int32_t>(data.size()));
        EXPECT_EQ(decoded, data);
        // Finishing decodes the end of the final block and touches no further byte either.
        inflate.Finish();
        EXPECT_TRUE(inflate.Eof());
        // The reader may look ahead in the source but must give back what it did not use, leaving
        // the position on the T of the trailer.
        EXPECT_EQ(in.Position(), static_cast<int32_t>(compressed.size()));
        EXPECT_TRUE(inflate.Strict);
    }
}

TEST(DeflateReader, SourcesShowingFewBytesAtATimeGiveTheSameDataAndStopAtItsEnd) {
    const Bytes text = TextBytes(120000, 17);
    const Bytes skewed = SkewedBytes(80000, 18);  // codes up to 15 bits
    const std::vector<std::pair<Bytes, Bytes>> cases = {
        {text, Compress(text)},
        {text, oracle::ZlibDeflate(text, 1)},
        {text, oracle::ZlibDeflate(text, 9)},
        {text, oracle::ZlibDeflate(text, 0)},
        {text, oracle::ZlibDeflate(text, 6, Z_FIXED)},
        {skewed, oracle::ZlibDeflate(skewed, 6)}};
    // Nothing shown, pieces around the reader's two-word minimum, and everything.
    const std::vector<std::vector<int32_t>> pieceSets = {{0}, {1, 15, 16, 17}, {40, 3, 300}, {1 << 20}};
    for (const auto& [data, compressed] : cases) {
        for (const std::vector<int32_t>& pieces : pieceSets) {
            SCOPED_TRACE(::testing::Message() << compressed.size() << " bytes, pieces from " << pieces[0]);
            Bytes withTrailer = compressed;
            withTrailer.insert(withTrailer.end(), {'T', 'A', 'I', 'L'});
            TPiecewiseSource source(withTrailer, pieces);
            TDeflateStream inflate(&source, TDeflateStream::dsDecompress);
            Bytes decoded(data.size());
            // Reads of 5003 bytes do not line up with the data size or the window, so they stop in
            // the middle of matches and stored runs; the last one is shorter.
            for (size_t i = 0; i < data.size(); i += 5003) {
                const auto n = static_cast<int32_t>(std::min<size_t>(5003, data.size() - i));
                ASSERT_EQ(inflate.Read(decoded.data() + i, n), n);
            }
            EXPECT_EQ(decoded, data);
            inflate.Finish();
            EXPECT_EQ(source.Position, compressed.size());
        }
    }
}

TEST(DeflateReader, FinishSkipsTheRestOfTheData) {
    const Bytes data = TextBytes(100000, 15);
    const Bytes compressed = Compress(data);
    TMemStream in;
    Fill(in, compressed);
    TDeflateStream inflate(&in, 0);
    Bytes start(10);
    inflate.Read(start.data(), 10);
    inflate.Finish();
    // Although just 10 of 100000 bytes were asked for, Finish has to decode the rest to learn
    // where the deflate data ends.
    EXPECT_EQ(in.Position(), static_cast<int32_t>(compressed.size()));
    uint8_t byte;
    EXPECT_EQ(MessageOf([&] { inflate.Read(&byte, 1); }), "Read less than expected");
}

TEST(DeflateReader, ReadingPastTheEndFailsWhenStrictAndIsShortOtherwise) {
    const Bytes data = TextBytes(1000, 9);
    const Bytes compressed = Compress(data);
    // One byte more than the data holds, so a single read runs past the end.
    Bytes buffer(data.size() + 1);
    {
        TMemStream in;
        Fill(in, compressed);
        TDeflateStream inflate(&in, 0);
        try {
            inflate.Read(buffer.data(), static_cast<int32_t>(buffer.size()));
            ADD_FAILURE() << "no error";
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.Message(), "Read less than expected");
        }
    }
    TMemStream in;
    Fill(in, compressed);
    TDeflateStream inflate(&in, 0);
    inflate.SetStrict(false);
    EXPECT_EQ(inflate.Read(buffer.data(), static_cast<int32_t>(buffer.size())), static_cast<int32_t>(data.size()));
    EXPECT_EQ(Bytes(buffer.begin(), buffer.end() - 1), data);
}

TEST(DeflateReader, TruncatedDataEndsTheReadWithoutGarbage) {
    const Bytes data = TextBytes(100000, 10);
    for (const Bytes& full : {Compress(data), oracle::ZlibDeflate(data, 0)}) {
        const Bytes truncated(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(full.size() / 2));
        const Bytes decoded = Decompress(truncated, 4096);
        // This must hold before the comparison, which would otherwise run beyond the end of data.
        ASSERT_LT(decoded.size(), data.size());
        EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), data.begin()));
        // A strict deflate stream over a lenient source reports the short read itself.
        TMemStream in;
        Fill(in, truncated);
        TDeflateStream inflate(&in, 0);
        // A strict source would raise its own error first and hide whether the deflate stream
        // notices the missing bytes.
        in.SetStrict(false);
        Bytes buffer(data.size());
        EXPECT_EQ(MessageOf([&] { inflate.Read(buffer.data(), static_cast<int32_t>(buffer.size())); }),
                  "Read less than expected");
    }
}

// Bit-exact damaged streams, each built LSB first from (value, bit count) pairs.
Bytes Pack(std::initializer_list<std::pair<uint32_t, int32_t>> Fields) {
    TMemStream out;
    {
        TBitStream bits(&out);
        for (const auto& [value, count] : Fields) bits.WriteBits(value, count);
    }
    return StreamBytes(out);
}

// Huffman codes are stored from their highest bit down, while WriteBits starts with the lowest, so
// codes must be turned round before packing. Code 1 of length 7, 0000001, becomes 1000000, which
// is 64.
uint32_t Reversed(uint32_t Code, int32_t Length) {
    uint32_t r = 0;
    for (int32_t i = 0; i < Length; ++i) r = r << 1 | ((Code >> i) & 1);
    return r;
}

struct TDamagedCase {
    const char* Name;
    Bytes Data;
};

void PrintTo(const TDamagedCase& Case, std::ostream* Out) { *Out << Case.Name; }

class DeflateDamaged : public ::testing::TestWithParam<TDamagedCase> {};

TEST_P(DeflateDamaged, IsAnErrorInCompressedData) {
    TMemStream in;
    Fill(in, GetParam().Data);
    TDeflateStream inflate(&in, 0);
    // In lenient mode running out of input is no error, so the message checked below can come only
    // from the damage itself.
    inflate.SetStrict(false);
    Bytes buffer(100);
    EXPECT_EQ(MessageOf([&] { inflate.Read(buffer.data(), 100); }), "Error in compressed data");
}

// Fixed codes: literal/length symbols 280..287 are eight bits from 0xC0, distances five.
INSTANTIATE_TEST_SUITE_P(
    Streams, DeflateDamaged,
    ::testing::Values(
        TDamagedCase{"BlockType3", Pack({{1, 1}, {3, 2}, {0, 16}})},
        TDamagedCase{"StoredLengthMismatch", Pack({{1, 1}, {0, 2}, {0, 5}, {5, 16}, {0xFFFB, 16}, {0, 32}})},
        TDamagedCase{"LiteralSymbol286", Pack({{1, 1}, {1, 2}, {Reversed(0xC6, 8), 8}, {0, 16}})},
        TDamagedCase{"DistanceSymbol30",
                     Pack({{1, 1}, {1, 2}, {Reversed(0x30 + 'a', 8), 8}, {Reversed(0x30 + 'b', 8), 8},
                           {Reversed(1, 7), 7}, {Reversed(30, 5), 5}, {0, 16}})},
        TDamagedCase{"DistanceBeforeTheStart",
                     Pack({{1, 1}, {1, 2}, {Reversed(0x30 + 'a', 8), 8}, {Reversed(1, 7), 7}, {Reversed(1, 5), 5},
                           {0, 16}})},
        // Dynamic header whose code-length code gives symbol 16 length 1 and 0 length 1:
        // a repeat with no previous length.
        TDamagedCase{"RepeatWithoutPrevious", Pack({{1, 1}, {2, 2}, {0, 5}, {0, 5}, {0, 4}, {1, 3}, {0, 3},
                                                    {0, 3}, {1, 3}, {1, 1}, {0, 2}, {0, 16}})},
        // Three code-length codes of length 1: over-subscribed.
        TDamagedCase{"OversubscribedCode",
                     Pack({{1, 1}, {2, 2}, {0, 5}, {0, 5}, {0, 4}, {1, 3}, {1, 3}, {0, 3}, {1, 3}, {0, 16}})}),
    [](const auto& info) { return std::string(info.param.Name); });

// Damaged streams: whatever zlib accepts must decode to the same bytes, and everything
// else must end in an error or a short read, never a crash or a hang.
TEST(DeflateReader, DamagedStreamsDecodeLikeZlibOrFail) {
    const Bytes data = TextBytes(30000, 12);
    const std::vector<Bytes> sources = {Compress(data), Compress(SkewedBytes(30000, 13)),
                                        oracle::ZlibDeflate(data, 6), oracle::ZlibDeflate(data, 1, Z_FIXED),
                                        oracle::ZlibDeflate(data, 0)};
    // The fixed seed makes all 400 rounds repeatable, so a reported round number leads back to the
    // same damaged stream.
    std::mt19937 random(14);
    int agreed = 0;
    for (int round = 0; round < 400; ++round) {
        Bytes damaged = sources[static_cast<size_t>(round) % sources.size()];
        // Damage near the start hits the block header and code lengths, where it matters most.
        const size_t span = round % 2 == 0 ? std::min<size_t>(damaged.size(), 200) : damaged.size();
        // Flips one to three bits. Two flips may cancel each other, and the stream then simply has
        // to decode as before.
        for (uint32_t flips = 1 + random() % 3; flips > 0; --flips)
            damaged[random() % span] ^= static_cast<uint8_t>(1u << (random() % 8));
        bool zlibAccepts = true;
        Bytes expected;
        try {
            // The oracle throws on data it cannot inflate completely; such streams are allowed to
            // end here in an error or in short output.
            expected = oracle::ZlibInflate(damaged);
        } catch (const std::exception&) {
            zlibAccepts = false;
        }
        Bytes decoded;
        bool failed = false;
        try {
            decoded = Decompress(damaged, 7000);
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "Error in compressed data");
            failed = true;
        }
        // Read in place or byte by byte, the same data or the same error.
        TPiecewiseSource piecewise(damaged, {1, 16, 17, 40});
        try {
            // If the first decoding failed, this call must throw too. Should it return instead,
            // the check of failed on the next line reports the disagreement.
            EXPECT_EQ(DecompressFrom(piecewise, 7000), decoded) << "round " << round;
            EXPECT_FALSE(failed) << "round " << round;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "Error in compressed data");
            EXPECT_TRUE(failed) << "round " << round;
        }
        // The comparison goes one way: data that zlib accepts must be accepted here, but nothing
        // is asked about the bytes decoded from data that it rejects.
        if (zlibAccepts) {
            EXPECT_FALSE(failed) << "round " << round;
            EXPECT_EQ(decoded, expected) << "round " << round;
            ++agreed;
        }
    }
    // Without this count the test would pass even if zlib rejected all the damaged streams and no
    // bytes were ever compared.
    EXPECT_GT(agreed, 50);  // the comparison did happen
}

class DeflateFile : public TempFolderTest {};

TEST_F(DeflateFile, ARecordAfterASignatureSurvivesABufferedFile) {
    const Bytes data = TextBytes(200000, 16);
    const auto size = static_cast<int32_t>(data.size());
    const std::string path = PathOf("record.bin");
    {
        TStreamChain file(OpenBufferedFile(path, true));
        file->Write("SIG", 3);
        TDeflateStream deflate(file.get(), 1);
        deflate.Write(data.data(), size);
        // Finish must come before the file's Flush: it puts the last block into the file's buffer,
        // which Flush then writes out.
        deflate.Finish();
        file->Flush();
    }
    const std::string contents = FileContents(path);
    ASSERT_EQ(contents.substr(0, 3), "SIG");
    // The deflate data starts right behind the three signature bytes, which are not part of it.
    EXPECT_EQ(oracle::ZlibInflate(Bytes(contents.begin() + 3, contents.end())), data);

    TStreamChain file(OpenBufferedFile(path, false));
    char signature[3];
    file->Read(signature, 3);
    TDeflateStream inflate(file.get(), 0);
    Bytes back(data.size());
    // The record is read from the position after the signature, across many refills of the file's
    // buffer.
    EXPECT_EQ(inflate.Read(back.data(), size), size);
    EXPECT_EQ(back, data);
    uint8_t byte;
    EXPECT_EQ(MessageOf([&] { inflate.Read(&byte, 1); }), "Read less than expected");
    EXPECT_TRUE(inflate.Eof());
}

TEST(DeflateReader, ReadingFromACompressorIsShort) {
    TMemStream out;
    TDeflateStream deflate(&out, 1);
    uint8_t byte;
    // A compressor has no data to give, so a read counts as a short one: an error when strict, 0
    // bytes when not.
    EXPECT_EQ(MessageOf([&] { deflate.Read(&byte, 1); }), "Read less than expected");
    deflate.SetStrict(false);
    EXPECT_EQ(deflate.Read(&byte, 1), 0);
}

}  // namespace
}  // namespace vellumix
