#pragma once
// The compression stream every persisted structure passes through: raw DEFLATE (no zlib or
// gzip framing, no checksum) written or read through another stream.
#include <cstdint>
#include <memory>

#include "core/Huffman.h"
#include "core/InflateTable.h"

namespace vellumix {

// A compressor or a decompressor for its whole life, over a Source it does not own.
//
// The compressor's output is complete only after Finish or destruction, which write the
// final block and the last partial byte; Source is neither flushed nor freed. The
// destructor cannot report a failing Source, so callers that must know call Finish first.
class TDeflateStream : public THuffmanBitStream {
public:
    // The direction a stream is created for.
    enum TMode : int32_t {
        dsEither = -1,     // compress when Source can write, else decompress
        dsDecompress = 0,  // when Source can read
        dsCompress = 1     // when Source can write
    };
    // Where the reader stands between two reads.
    enum TState : uint8_t {
        rsBlockHeader = 0,  // the next block's header is due
        rsCopyPending = 1,  // decoded bytes wait in the window to be handed out
        rsSymbols = 2       // inside a Huffman block: symbols are due
    };

    // Mode is a TMode.
    explicit TDeflateStream(TBaseStream* Source, int32_t Mode = dsEither);
    ~TDeflateStream() override;

    const char* ClassName() const override { return "TDeflateStream"; }

    int32_t Write(const void* Buffer, int32_t Count) override;
    // Stops at the end of the final block; reading past it, or past the end of Source
    // inside a block, is "Read less than expected" when Strict and a short count otherwise.
    int32_t Read(void* Buffer, int32_t Count) override;
    // Compressed bytes left in Source plus decoded bytes not yet handed out; 0 once the
    // final block has been read.
    int32_t Available() override;
    // Compresses everything written so far into complete blocks in Source (the last byte
    // may still be partial).
    void Flush() override;
    // Compressor: writes the final block and the last partial byte; afterwards Write fails
    // with "Stream not open for write"; a second call does nothing.
    // Decompressor: decodes and drops the rest of the data up to the end of the final block,
    // so that Source stands right after it (a PNG stream's checksum follows there). A
    // lenient Source that ends first simply stops it; a strict one raises its own error.
    void Finish();

    uint8_t Method = 0;  // block kind written: 0 = dynamic Huffman, the only one
    // Writer: the distance from one row of an image to the next, or 0. Matches at up to
    // RowCandidates multiples of it are tried besides the ring's: in a filtered image the
    // best match of a byte often lies straight above it, and runs of one repeated pair (a
    // flat background) push those positions out of their ring long before.
    int32_t RowDistance = 0;
    static constexpr int32_t RowCandidates = 8;

protected:
    // Moves every absolute position back by Delta so that TotalPos never overflows on very
    // long streams; positions dropped below 0 become empty. Delta <= TotalPos - 32768 keeps
    // every position a match could still reach, so the output does not change.
    void RebasePositions(int32_t Delta);
    int32_t TotalPos = 0;  // absolute position of the next byte to compress

private:
    static constexpr int32_t WindowSize = 65536;
    // Bytes of the window's start repeated after its end, so that match comparisons may
    // run past the end without wrapping; also slack for the reader's word-wise copies.
    static constexpr int32_t WindowTail = 512;
    static constexpr int32_t RingSize = 64;

    // The newest positions of one two-byte value, each the absolute position of the
    // pair's second byte; the slot written next is Counter & 63.
    struct TPairEntry {
        int32_t Positions[RingSize];
        uint8_t Counter;
        uint8_t Filler[3];
    };
    // A recorded symbol: a literal/length symbol (Kind -1), a distance symbol (Kind -2) or
    // extra bits (Kind = their count).
    struct TSymbol {
        int16_t Value;
        int16_t Kind;
    };

    std::unique_ptr<uint8_t[]> Window;
    uint16_t Pos = 0;
    uint16_t Mark = 0;
    int32_t Pending = 0;
    bool Final = false;
    bool Finishing = false;
    bool BlockOpen = false;
    THuffmanCodes LiteralCodes;
    THuffmanCodes DistanceCodes;
    std::unique_ptr<TInflateTable> LiteralTable;  // the current dynamic block's
    std::unique_ptr<TInflateTable> DistanceTable;
    const TInflateTable* LiteralDecoder = nullptr;  // the current block's, fixed or dynamic
    const TInflateTable* DistanceDecoder = nullptr;
    TState State = rsBlockHeader;
    std::unique_ptr<TPairEntry[]> PairTable;
    std::unique_ptr<TSymbol[]> Symbols;
    int32_t SymbolCount = 0;
    // Estimated bits of every literal/length symbol (0..285) and distance symbol (286..315),
    // by which short matches are weighed against literals; set before the first search.
    uint8_t SymbolCosts[286 + 30] = {};
    bool CostsEstimated = false;
    int32_t LiteralRun = 0;  // literals recorded since the last match
    int64_t ReadTotal = 0;     // bytes decoded so far: a distance may not reach before them
    bool InputEnded = false;   // Source ended inside the data; nothing more can be decoded

    // Writer.
    void CopyIn(const uint8_t* From, int32_t Count);
    void Compress();
    int32_t LongestMatch(int32_t& Distance) const;
    void PrefetchRing(int32_t Position) const;
    void RecordLiteral(uint8_t Byte) {
        Symbols[SymbolCount++] = {Byte, -1};
        ++LiteralRun;
    }
    void RecordMatch(int32_t Length, int32_t Distance);
    void EstimateFirstCosts();
    void EstimateCosts(const uint8_t* LiteralLengths, const uint8_t* DistanceLengths);
    bool CheaperThanLiterals(int32_t Length, int32_t Distance) const;
    void Advance(int32_t Count);
    void EmitBlock();

    // Reader.
    bool ReadBlockHeader();
    bool ReadStoredBlock();
    int32_t CopyPending(uint8_t* To, int32_t Count);
    bool Inflate(uint8_t* To, int32_t& Done, int32_t Count);
    void InflateFast(uint8_t* To, int32_t& Done, int32_t Count);
    bool InflateSymbol(uint8_t* To, int32_t& Done, int32_t Count);
    void HandOut(uint8_t* To, int32_t& Done, int32_t Count, uint32_t Start, int32_t Produced);
    int32_t ShortRead(int32_t Done);
};

}  // namespace vellumix
