#include "core/Deflate.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace vellumix {

namespace {

constexpr int32_t MaxPending = 32767;
constexpr int32_t MaxMatch = 258;
constexpr int32_t MaxDistance = 32768;
// A block is emitted once it holds more recorded symbols than this; one step records at
// most four, the end-of-block symbol one more, and the buffer holds 65537.
constexpr int32_t BlockSymbols = 65526;
constexpr int32_t SymbolCapacity = 65537;
constexpr int32_t EndOfBlock = 256;
constexpr int16_t LiteralKind = -1;
constexpr int16_t DistanceKind = -2;
// The pair table starts filled with this byte: every position then reads as 0x80808080,
// far outside the window, so that every ring is empty.
constexpr uint8_t EmptyByte = 0x80;
constexpr auto EmptyPosition = static_cast<int32_t>(0x80808080u);
// Positions are rebased long before int32 arithmetic on them could overflow.
constexpr int32_t RebaseAt = 1 << 30;
constexpr int32_t RebaseBy = 1 << 29;
// Matches up to this length are kept only when their estimated bits are fewer than those of
// the literals they replace. On noisy data (filtered photographs) short matches far back
// cost more than the bytes themselves, and taking them also makes the remaining literals
// rarer and so their codes longer; beyond this length a match always pays.
constexpr int32_t WeighedMatch = 5;
// After this many literals in a row only the newest candidates are visited: on data where
// matches are rare, walking whole rings costs most of the time and finds almost nothing.
constexpr int32_t LiteralRunLimit = 16;
constexpr int32_t LiteralRunCandidates = 4;
constexpr int32_t CostSymbols = 286 + 30;

constexpr uint16_t LengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                     31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t LengthBits[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                    2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t DistanceBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,
                                       33,  49,  65,  97,  129, 193,  257,  385,  513,  769,
                                       1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t DistanceBits[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                      6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Length 3..258 -> its length symbol index (0..28, symbol 257 + index).
struct TLengthSymbols {
    uint8_t Index[MaxMatch + 1];
    TLengthSymbols() : Index() {
        for (int32_t i = 0; i < 28; ++i)
            for (int32_t n = 0; n < (1 << LengthBits[i]); ++n)
                if (LengthBase[i] + n < MaxMatch) Index[LengthBase[i] + n] = static_cast<uint8_t>(i);
        Index[MaxMatch] = 28;
    }
};
const TLengthSymbols LengthSymbols;

int32_t DistanceSymbol(int32_t Distance) {
    const auto d = static_cast<uint32_t>(Distance - 1);
    if (d < 4) return static_cast<int32_t>(d);
    const int32_t log2 = std::bit_width(d) - 1;
    return 2 * log2 + static_cast<int32_t>((d >> (log2 - 1)) & 1);
}

// Copies a match inside the window. Words may be written up to 7 bytes past the match:
// those positions are rewritten before they are read, and the window has a tail for them.
void CopyMatch(uint8_t* Window, uint32_t To, int32_t Length, int32_t Distance) {
    const uint32_t from = (To - static_cast<uint32_t>(Distance)) & 0xFFFF;
    if (from + static_cast<uint32_t>(Length) <= 65536 && To + static_cast<uint32_t>(Length) <= 65536) {
        uint8_t* to = Window + To;
        const uint8_t* source = Window + from;
        if (Distance >= 8) {
            for (int32_t i = 0; i < Length; i += 8) std::memcpy(to + i, source + i, 8);
        } else if (Distance == 1) {
            std::memset(to, *source, static_cast<size_t>(Length));
        } else {
            for (int32_t i = 0; i < Length; ++i) to[i] = source[i];
        }
        return;
    }
    for (int32_t i = 0; i < Length; ++i) Window[(To + i) & 0xFFFF] = Window[(from + i) & 0xFFFF];
}

}  // namespace

TDeflateStream::TDeflateStream(TBaseStream* Source, int32_t Mode) : THuffmanBitStream(Source) {
    CanWrite = Mode != 0 && Source->CanWrite;
    CanRead = !CanWrite && Mode != 1 && Source->CanRead;
    if (!CanWrite && !CanRead) return;
    Window.reset(new uint8_t[WindowSize + WindowTail]());
    if (CanWrite) {
        PairTable.reset(new TPairEntry[WindowSize]);
        std::memset(PairTable.get(), EmptyByte, sizeof(TPairEntry) * WindowSize);
        Symbols.reset(new TSymbol[SymbolCapacity]);
    }
}

TDeflateStream::~TDeflateStream() {
    if (!CanWrite) return;
    try {
        Finish();
    } catch (...) {
        // A destructor must not throw; callers that need the error call Finish themselves.
    }
}

void TDeflateStream::Finish() {
    if (CanRead) {
        // Only this stream's own check is relaxed: a strict Source still reports its end.
        const bool strict = Strict;
        Strict = false;
        try {
            uint8_t sink[4096];
            while (Read(sink, sizeof sink) == sizeof sink) {
            }
        } catch (...) {
            Strict = strict;
            throw;
        }
        Strict = strict;
    }
    if (!CanWrite) return;
    Final = true;
    Flush();
    TBitStream::Flush();
    CanWrite = false;
}

int32_t TDeflateStream::Available() {
    if (CanRead && State == 0 && (Final || InputEnded)) return 0;
    return TBitStream::Available() + Pending;
}

// ---- Writer ----

int32_t TDeflateStream::Write(const void* Buffer, int32_t Count) {
    if (!CanWrite) throw EInOutError("Stream not open for write");
    const auto* from = static_cast<const uint8_t*>(Buffer);
    int32_t remaining = std::max(Count, 0);
    while (remaining > 0 || Finishing) {
        const int32_t n = std::min({remaining, MaxPending - Pending, WindowSize - Mark});
        if (n > 0) {
            CopyIn(from, n);
            from += n;
            remaining -= n;
        }
        if (Pending > MaxMatch - 1 || Finishing) Compress();
    }
    return Count;
}

void TDeflateStream::Flush() {
    while (CanWrite && (Pending > 0 || BlockOpen || Final)) {
        Finishing = true;
        Compress();
    }
}

void TDeflateStream::CopyIn(const uint8_t* From, int32_t Count) {
    std::memcpy(Window.get() + Mark, From, static_cast<size_t>(Count));
    if (Mark < WindowTail)
        std::memcpy(Window.get() + WindowSize + Mark, From,
                    static_cast<size_t>(std::min(Count, WindowTail - Mark)));
    Mark = static_cast<uint16_t>(Mark + Count);
    Pending += Count;
}

void TDeflateStream::Compress() {
    if (!CostsEstimated) EstimateFirstCosts();
    if (!BlockOpen) {
        SymbolCount = 0;
        BlockOpen = true;
    }
    // Keeping a full match length pending unless finishing means a match is never cut
    // short by the end of what happens to be written so far.
    while (Pending > MaxMatch - 1 || (Finishing && Pending > 2)) {
        // Most positions of literal-heavy data are followed by a search at the next one.
        PrefetchRing(Pos + 1);
        int32_t distance = 0;
        int32_t length = LongestMatch(distance);
        if (length >= 3 && length <= WeighedMatch && !CheaperThanLiterals(length, distance)) length = 0;
        if (length < 3) {
            RecordLiteral(Window[Pos]);
            Advance(1);
        } else {
            RecordMatch(length, distance);
            Advance(length);
        }
        if (SymbolCount > BlockSymbols) {
            const bool final = Final;
            Final = false;  // more blocks follow this one
            EmitBlock();
            Final = final;
            SymbolCount = 0;
            BlockOpen = true;
        }
    }
    if (Finishing) {
        while (Pending > 0) {
            RecordLiteral(Window[Pos]);
            Advance(1);
        }
        EmitBlock();
        Finishing = false;
    }
}

int32_t TDeflateStream::LongestMatch(int32_t& Distance) const {
    const uint8_t* window = Window.get();
    const TPairEntry& entry = PairTable[window[Pos] << 8 | window[Pos + 1]];
    const int32_t limit = std::min(Pending, MaxMatch);
    const uint8_t* here = window + Pos;
    int32_t best = 2;
    // Takes the match at distance d when it is longer than the best so far (ties keep the
    // earlier, nearer candidate); true when nothing longer is possible.
    auto measure = [&](uint32_t d) {
        // The window tail lets both runs extend past its end without wrapping.
        const uint8_t* there = window + ((Pos - d) & 0xFFFF);
        if (there[best] != here[best]) return false;
        int32_t length = 0;
        while (length < limit) {
            uint64_t a;
            uint64_t b;
            std::memcpy(&a, here + length, 8);
            std::memcpy(&b, there + length, 8);
            if (a != b) {
                length += std::countr_zero(a ^ b) / 8;
                break;
            }
            length += 8;
        }
        length = std::min(length, limit);
        if (length <= best) return false;
        best = length;
        Distance = static_cast<int32_t>(d);
        return best == limit;
    };
    const int32_t candidates = LiteralRun > LiteralRunLimit ? LiteralRunCandidates : RingSize;
    // Every earlier position of this pair up to this distance has been measured.
    uint32_t reach = MaxDistance;
    for (int32_t k = 1; k <= candidates; ++k) {
        const int32_t position = entry.Positions[(entry.Counter - k) & (RingSize - 1)];
        // Unsigned, so that empty slots and anything not behind us land far out of range.
        const uint32_t d = static_cast<uint32_t>(TotalPos) - static_cast<uint32_t>(position) + 1;
        if (d - 1 >= static_cast<uint32_t>(MaxDistance)) {
            reach = MaxDistance;
            break;
        }
        if (measure(d)) return best;
        reach = d;
    }
    // Rows within the ring's reach were among its candidates when they start with this pair,
    // and cannot give a match of three when they do not. Inside a run of literals (noise)
    // rows are left alone: a chance short match there saves nothing and would end the run's
    // shortened search.
    if (RowDistance > 0 && LiteralRun <= LiteralRunLimit && reach < static_cast<uint32_t>(MaxDistance)) {
        const uint32_t last = static_cast<uint32_t>(std::min(TotalPos, MaxDistance));
        uint32_t head;  // only a row that starts with the same three bytes can give a match
        std::memcpy(&head, here, 4);
        uint32_t d = static_cast<uint32_t>(RowDistance);
        for (int32_t row = 0; row < RowCandidates && d <= last; ++row, d += static_cast<uint32_t>(RowDistance)) {
            if (d <= reach) continue;
            uint32_t there;
            std::memcpy(&there, window + ((Pos - d) & 0xFFFF), 4);
            if (((head ^ there) & 0xFFFFFF) == 0 && measure(d)) break;
        }
    }
    return best;
}

void TDeflateStream::PrefetchRing(int32_t Position) const {
    // The table is far larger than the caches: the search's ring is asked for early. The
    // window tail makes bytes past the end readable; stale ones only cost a useless hint.
    const auto* entry = reinterpret_cast<const char*>(&PairTable[Window[Position] << 8 | Window[Position + 1]]);
    for (size_t offset = 0; offset < sizeof(TPairEntry); offset += 64) __builtin_prefetch(entry + offset);
}

void TDeflateStream::EstimateFirstCosts() {
    // Before any block exists, a literal is priced by how often its byte occurs in what is
    // waiting: pricing by fixed codes would take the first block's noisy short matches, and
    // the following blocks, priced by their predecessor, would keep doing so.
    uint32_t frequencies[256] = {};
    for (int32_t i = 0; i < Pending; ++i) ++frequencies[Window[static_cast<uint16_t>(Pos + i)]];
    uint8_t lengths[256];
    BuildLengths(frequencies, 256, MaxCodeBits, lengths);
    // Length and distance symbols start at their fixed-code lengths.
    uint8_t symbolLengths[CostSymbols] = {};
    std::copy(lengths, lengths + 256, symbolLengths);
    std::fill(symbolLengths + 256, symbolLengths + 280, 7);
    std::fill(symbolLengths + 280, symbolLengths + 286, 8);
    std::fill(symbolLengths + 286, symbolLengths + CostSymbols, 5);
    EstimateCosts(symbolLengths, symbolLengths + 286);
    CostsEstimated = true;
}

void TDeflateStream::EstimateCosts(const uint8_t* LiteralLengths, const uint8_t* DistanceLengths) {
    // A symbol without a code would cost at least one bit more than the longest one.
    auto estimate = [](const uint8_t* Lengths, int32_t Count, int32_t Floor, uint8_t* Costs) {
        const int32_t unused = std::max<int32_t>(*std::max_element(Lengths, Lengths + Count), Floor) + 1;
        for (int32_t i = 0; i < Count; ++i) Costs[i] = static_cast<uint8_t>(Lengths[i] != 0 ? Lengths[i] : unused);
    };
    estimate(LiteralLengths, 286, 8, SymbolCosts);
    estimate(DistanceLengths, 30, 5, SymbolCosts + 286);
}

bool TDeflateStream::CheaperThanLiterals(int32_t Length, int32_t Distance) const {
    const int32_t lengthIndex = LengthSymbols.Index[Length];
    const int32_t distanceSymbol = DistanceSymbol(Distance);
    int32_t bits = SymbolCosts[257 + lengthIndex] + LengthBits[lengthIndex] + SymbolCosts[286 + distanceSymbol] +
                   DistanceBits[distanceSymbol];
    for (int32_t i = 0; i < Length; ++i) bits -= SymbolCosts[Window[Pos + i]];
    return bits < 0;
}

void TDeflateStream::RecordMatch(int32_t Length, int32_t Distance) {
    LiteralRun = 0;
    const int32_t lengthIndex = LengthSymbols.Index[Length];
    Symbols[SymbolCount++] = {static_cast<int16_t>(257 + lengthIndex), LiteralKind};
    if (LengthBits[lengthIndex] != 0)
        Symbols[SymbolCount++] = {static_cast<int16_t>(Length - LengthBase[lengthIndex]),
                                  static_cast<int16_t>(LengthBits[lengthIndex])};
    const int32_t distanceSymbol = DistanceSymbol(Distance);
    Symbols[SymbolCount++] = {static_cast<int16_t>(distanceSymbol), DistanceKind};
    if (DistanceBits[distanceSymbol] != 0)
        Symbols[SymbolCount++] = {static_cast<int16_t>(Distance - DistanceBase[distanceSymbol]),
                                  static_cast<int16_t>(DistanceBits[distanceSymbol])};
}

void TDeflateStream::Advance(int32_t Count) {
    const uint8_t* window = Window.get();
    PrefetchRing(Pos + Count);
    for (int32_t i = 0; i < Count; ++i) {
        // A position's pair enters the table only when the position is passed.
        if (TotalPos != 0) {
            TPairEntry& entry = PairTable[window[static_cast<uint16_t>(Pos - 1)] << 8 | window[Pos]];
            entry.Positions[entry.Counter & (RingSize - 1)] = TotalPos;
            ++entry.Counter;
        }
        ++Pos;
        ++TotalPos;
    }
    Pending -= Count;
    if (TotalPos >= RebaseAt) RebasePositions(RebaseBy);
}

void TDeflateStream::RebasePositions(int32_t Delta) {
    for (int32_t key = 0; key < WindowSize; ++key)
        for (int32_t& position : PairTable[key].Positions)
            position = position >= Delta ? position - Delta : EmptyPosition;
    TotalPos -= Delta;
}

void TDeflateStream::EmitBlock() {
    const bool last = Final && Pending == 0;
    if (last) Final = false;
    Symbols[SymbolCount++] = {EndOfBlock, LiteralKind};

    uint32_t literalFrequencies[286] = {};
    uint32_t distanceFrequencies[30] = {};
    for (int32_t i = 0; i < SymbolCount; ++i) {
        if (Symbols[i].Kind == LiteralKind) ++literalFrequencies[Symbols[i].Value];
        else if (Symbols[i].Kind == DistanceKind) ++distanceFrequencies[Symbols[i].Value];
    }
    uint8_t literalLengths[286];
    uint8_t distanceLengths[30];
    BuildLengths(literalFrequencies, 286, MaxCodeBits, literalLengths);
    BuildLengths(distanceFrequencies, 30, MaxCodeBits, distanceLengths);
    int32_t hlit = 285;
    while (hlit > 1 && literalLengths[hlit] == 0) --hlit;
    int32_t hdist = 29;
    while (hdist > 1 && distanceLengths[hdist] == 0) --hdist;
    if (hdist == 1 && distanceLengths[1] == 0) hdist = 0;
    // The next block is likely to look like this one.
    EstimateCosts(literalLengths, distanceLengths);
    BuildCodes(literalLengths, hlit + 1, MaxCodeBits, LiteralCodes);
    BuildCodes(distanceLengths, hdist + 1, MaxCodeBits, DistanceCodes);

    WriteBits(last ? 1 : 0, 1);
    WriteBits(2, 2);
    WriteCodeLengths(LiteralCodes, DistanceCodes);
    for (int32_t i = 0; i < SymbolCount; ++i) {
        const TSymbol symbol = Symbols[i];
        if (symbol.Kind == LiteralKind) WriteSymbol(LiteralCodes, symbol.Value);
        else if (symbol.Kind == DistanceKind) WriteSymbol(DistanceCodes, symbol.Value);
        else WriteBits(static_cast<uint32_t>(symbol.Value), symbol.Kind);
    }
    PassBytes();
    BlockOpen = false;
}

// ---- Reader ----

int32_t TDeflateStream::ShortRead(int32_t Done) {
    if (Strict) throw EInOutError("Read less than expected");
    return Done;
}

int32_t TDeflateStream::Read(void* Buffer, int32_t Count) {
    auto* to = static_cast<uint8_t*>(Buffer);
    int32_t done = 0;
    if (!CanRead) return ShortRead(0);
    while (done < Count) {
        if (State == 1) {
            done += CopyPending(to + done, Count - done);
            if (Pending == 0) State = BlockOpen ? 2 : 0;
        } else if (State == 2) {
            if (!Inflate(to, done, Count)) return ShortRead(done);
        } else if (Final || InputEnded || !ReadBlockHeader()) {
            return ShortRead(done);
        }
    }
    return done;
}

int32_t TDeflateStream::CopyPending(uint8_t* To, int32_t Count) {
    const int32_t n = std::min({Count, Pending, WindowSize - Mark});
    std::memcpy(To, Window.get() + Mark, static_cast<size_t>(n));
    Mark = static_cast<uint16_t>(Mark + n);
    Pending -= n;
    return n;
}

bool TDeflateStream::ReadBlockHeader() {
    if (!NeedBits(3)) {
        InputEnded = true;
        return false;
    }
    Final = TakeBits(1) != 0;
    switch (TakeBits(2)) {
        case 0:
            return ReadStoredBlock();
        case 1:
            LiteralDecoder = &FixedLiteralTree();
            DistanceDecoder = &FixedDistanceTree();
            break;
        case 2: {
            if (!ReadCodeLengths(LiteralCodes, DistanceCodes)) {
                InputEnded = true;
                return false;
            }
            if (!LiteralTree) {
                LiteralTree = std::make_unique<THuffmanTree>();
                DistanceTree = std::make_unique<THuffmanTree>();
            }
            BuildTree(LiteralCodes, *LiteralTree);
            BuildTree(DistanceCodes, *DistanceTree);
            LiteralDecoder = LiteralTree.get();
            DistanceDecoder = DistanceTree.get();
            break;
        }
        default:
            RaiseDataError();
    }
    BlockOpen = true;
    State = 2;
    return true;
}

bool TDeflateStream::ReadStoredBlock() {
    TakeBits(ReadBitCount % 8);
    if (!NeedBits(32)) {
        InputEnded = true;
        return false;
    }
    const uint32_t length = TakeBits(16);
    if (TakeBits(16) != (~length & 0xFFFF)) RaiseDataError();
    Mark = Pos;
    int32_t got = 0;
    const auto wanted = static_cast<int32_t>(length);
    while (got < wanted && ReadBitCount >= 8) {
        Window[Pos++] = static_cast<uint8_t>(TakeBits(8));
        ++got;
    }
    while (got < wanted) {
        const int32_t part = std::min(wanted - got, WindowSize - Pos);
        const int32_t n = std::max(Source->Read(Window.get() + Pos, part), 0);
        Pos = static_cast<uint16_t>(Pos + n);
        got += n;
        if (n < part) {
            InputEnded = true;  // hand out what did arrive, then stop
            break;
        }
    }
    ReadTotal += got;
    Pending = got;
    BlockOpen = false;
    State = 1;
    return true;
}

bool TDeflateStream::Inflate(uint8_t* To, int32_t& Done, int32_t Count) {
    // The hot loop keeps the bit buffer and positions in locals and stores them back below.
    uint64_t bits = ReadBuffer;
    int32_t count = ReadBitCount;
    uint32_t pos = Pos;
    int64_t total = ReadTotal;
    int32_t done = Done;
    uint8_t* window = Window.get();
    const THuffmanTree& literals = *LiteralDecoder;
    const THuffmanTree& distances = *DistanceDecoder;
    auto pull = [&] {
        uint8_t byte;
        if (Source->Read(&byte, 1) != 1) return false;
        bits |= static_cast<uint64_t>(byte) << count;
        count += 8;
        return true;
    };
    auto take = [&](int32_t n) -> int32_t {
        while (count < n)
            if (!pull()) return -1;
        const auto value = static_cast<int32_t>(bits & ((uint64_t{1} << n) - 1));
        bits >>= n;
        count -= n;
        return value;
    };
    auto store = [&] {
        ReadBuffer = bits;
        ReadBitCount = count;
        Pos = static_cast<uint16_t>(pos);
        ReadTotal = total;
        Done = done;
    };

    while (done < Count) {
        const int32_t symbol = Decode(literals, bits, count, pull);
        if (symbol >= 0 && symbol < 256) {
            window[pos] = To[done++] = static_cast<uint8_t>(symbol);
            pos = (pos + 1) & 0xFFFF;
            ++total;
            continue;
        }
        if (symbol == EndOfBlock) {
            State = 0;
            BlockOpen = false;
            break;
        }
        int32_t length = -1;
        int32_t distance = -1;
        if (symbol > 256) {
            if (symbol > 285) {
                store();
                RaiseDataError();
            }
            const int32_t index = symbol - 257;
            const int32_t extra = take(LengthBits[index]);
            const int32_t distanceSymbol = extra < 0 ? -1 : Decode(distances, bits, count, pull);
            if (distanceSymbol > 29) {
                store();
                RaiseDataError();
            }
            const int32_t distanceExtra = distanceSymbol < 0 ? -1 : take(DistanceBits[distanceSymbol]);
            if (distanceExtra >= 0) {
                length = LengthBase[index] + extra;
                distance = DistanceBase[distanceSymbol] + distanceExtra;
            }
        }
        if (length < 0) {
            store();
            InputEnded = true;
            return false;
        }
        if (distance > total) {
            store();
            RaiseDataError();
        }
        CopyMatch(window, pos, length, distance);
        total += length;
        // Hand out what fits now; the rest waits in the window for the next Read.
        const uint32_t start = pos;
        pos = (pos + static_cast<uint32_t>(length)) & 0xFFFF;
        Mark = static_cast<uint16_t>(start);
        Pending = length;
        const int32_t n = std::min(length, Count - done);
        if (start + static_cast<uint32_t>(n) <= WindowSize) {
            std::memcpy(To + done, window + start, static_cast<size_t>(n));
            Mark = static_cast<uint16_t>(start + static_cast<uint32_t>(n));
            Pending -= n;
            done += n;
        } else {
            done += CopyPending(To + done, n);
            done += CopyPending(To + done, n - (WindowSize - start));
        }
        if (Pending > 0) {
            State = 1;
            break;
        }
    }
    store();
    return true;
}

}  // namespace vellumix
