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
// The reader's fast loop runs while Source holds at least two words of input in memory
// and two literals and a longest match still fit before the window's end.
constexpr int32_t FastInput = 16;
constexpr int32_t FastWindowEnd = 65536 - MaxMatch - 2;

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

// Copies Length bytes from From to To, which lies Distance bytes after it: where they
// overlap the last Distance bytes repeat. Up to 15 bytes past the end may be written (the
// window has a tail for them) and read; they are rewritten before anything reads them.
void CopyForward(uint8_t* To, const uint8_t* From, int32_t Length, int32_t Distance) {
    uint8_t* const end = To + Length;
    if (Distance >= 16) {
        do {
            std::memcpy(To, From, 16);
            To += 16;
            From += 16;
        } while (To < end);
    } else if (Distance >= 8) {
        do {
            std::memcpy(To, From, 8);
            To += 8;
            From += 8;
        } while (To < end);
    } else if (Distance == 1) {
        std::memset(To, *From, static_cast<size_t>(Length));
    } else {
        // A short repeating pattern: a whole number of its repeats spanning at least 8 bytes
        // is a period too, and copies with it can move 8 bytes at a time.
        const int32_t period = (8 + Distance - 1) / Distance * Distance;
        const int32_t head = std::min(period - Distance, Length);
        for (int32_t i = 0; i < head; ++i) To[i] = From[i];
        To += head;
        From = To - period;
        while (To < end) {
            std::memcpy(To, From, 8);
            To += 8;
            From += 8;
        }
    }
}

// Copies a match inside the circular window, wherever it lies.
void CopyMatch(uint8_t* Window, uint32_t To, int32_t Length, int32_t Distance) {
    const uint32_t from = (To - static_cast<uint32_t>(Distance)) & 0xFFFF;
    if (from + static_cast<uint32_t>(Length) <= 65536 && To + static_cast<uint32_t>(Length) <= 65536) {
        // A source at the window's end is far behind the bytes the copy writes.
        CopyForward(Window + To, Window + from, Length, from < To ? Distance : MaxMatch);
        return;
    }
    for (int32_t i = 0; i < Length; ++i) Window[(To + i) & 0xFFFF] = Window[(from + i) & 0xFFFF];
}

// Sets a variable for the rest of a scope and gives it back its old value on every way
// out, also when an exception leaves the scope.
template <typename T>
class TTemporaryValue {
public:
    TTemporaryValue(T& Variable, T Value) : Variable(Variable), Saved(Variable) { Variable = Value; }
    ~TTemporaryValue() { Variable = Saved; }
    TTemporaryValue(const TTemporaryValue&) = delete;
    TTemporaryValue& operator=(const TTemporaryValue&) = delete;

private:
    T& Variable;
    T Saved;
};

}  // namespace

TDeflateStream::TDeflateStream(TBaseStream* Source, int32_t Mode) : THuffmanBitStream(Source) {
    CanWrite = Mode != dsDecompress && Source->CanWrite;
    CanRead = !CanWrite && Mode != dsCompress && Source->CanRead;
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
        const TTemporaryValue<bool> lenient(Strict, false);
        uint8_t sink[4096];
        while (Read(sink, sizeof sink) == sizeof sink) {
        }
    }
    if (!CanWrite) return;
    Final = true;
    Flush();
    TBitStream::Flush();
    CanWrite = false;
}

int32_t TDeflateStream::Available() {
    if (CanRead && State == rsBlockHeader && (Final || InputEnded)) return 0;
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
            {
                const TTemporaryValue<bool> notFinal(Final, false);  // more blocks follow this one
                EmitBlock();
            }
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
        if (State == rsCopyPending) {
            done += CopyPending(to + done, Count - done);
            if (Pending == 0) State = BlockOpen ? rsSymbols : rsBlockHeader;
        } else if (State == rsSymbols) {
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

void TDeflateStream::HandOut(uint8_t* To, int32_t& Done, int32_t Count, uint32_t Start, int32_t Produced) {
    // What does not fit now waits in the window for the next Read.
    Mark = static_cast<uint16_t>(Start);
    Pending = Produced;
    const int32_t n = std::min(Produced, Count - Done);
    Done += CopyPending(To + Done, n);
    if (Pending > 0 && Done < Count) Done += CopyPending(To + Done, n - (WindowSize - static_cast<int32_t>(Start)));
    if (Pending > 0) State = rsCopyPending;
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
            LiteralDecoder = &TInflateTable::FixedLiterals();
            DistanceDecoder = &TInflateTable::FixedDistances();
            break;
        case 2: {
            if (!ReadCodeLengths(LiteralCodes, DistanceCodes)) {
                InputEnded = true;
                return false;
            }
            if (!LiteralTable) {
                LiteralTable = std::make_unique<TInflateTable>();
                DistanceTable = std::make_unique<TInflateTable>();
            }
            LiteralTable->Build(LiteralCodes, TInflateTable::TAlphabet::LiteralLength);
            DistanceTable->Build(DistanceCodes, TInflateTable::TAlphabet::Distance);
            LiteralDecoder = LiteralTable.get();
            DistanceDecoder = DistanceTable.get();
            break;
        }
        default:
            RaiseDataError();
    }
    BlockOpen = true;
    State = rsSymbols;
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
    State = rsCopyPending;
    return true;
}

bool TDeflateStream::Inflate(uint8_t* To, int32_t& Done, int32_t Count) {
    while (Done < Count && State == rsSymbols) {
        InflateFast(To, Done, Count);
        if (Done == Count || State != rsSymbols) break;
        // Close to the end of the input or of the window: one symbol the careful way.
        if (!InflateSymbol(To, Done, Count)) return false;
    }
    return true;
}

void TDeflateStream::InflateFast(uint8_t* To, int32_t& Done, int32_t Count) {
    // Runs while Source holds two words of input in memory and the window has room for
    // two literals and a longest match before its end: no bounds checks per symbol. A
    // refilled bit buffer holds at least 56 bits; a length and distance need at most
    // 15 + 5 + 15 + 13 = 48, a literal at most 15.
    if (Pos > FastWindowEnd) return;
    const uint8_t* input = nullptr;
    const int32_t available = Source->Peek(input);
    if (available < FastInput) return;
    const uint8_t* in = input;
    const uint8_t* const lastRefill = input + available - FastInput;
    uint64_t bits = ReadBuffer;
    int32_t count = ReadBitCount;
    uint8_t* const window = Window.get();
    uint8_t* const start = window + Pos;
    uint8_t* out = start;
    uint8_t* const stop = start + std::min<int64_t>(Count - Done, FastWindowEnd + 1 - Pos);
    const int64_t history = ReadTotal;  // bytes decoded before start
    const uint32_t* const literals = LiteralDecoder->Entries;
    const uint32_t* const distances = DistanceDecoder->Entries;
    bool bad = false;

    // Whole bytes of the word loaded last that no code has used stay in Source.
    auto refill = [&] {
        uint64_t word;
        std::memcpy(&word, in, 8);
        bits |= word << count;
        in += (63 - count) >> 3;
        count |= 56;
    };
    auto consume = [&](uint32_t N) {
        bits >>= N;
        count -= static_cast<int32_t>(N);
    };
    auto extraBits = [&](uint32_t Entry) {
        const uint32_t n = TInflateTable::Extra(Entry);
        const auto value = static_cast<int32_t>(TInflateTable::Value(Entry) + (bits & ((uint64_t{1} << n) - 1)));
        consume(n);
        return value;
    };

    while (out < stop && in <= lastRefill) {
        refill();
        uint32_t entry = TInflateTable::Lookup(literals, bits);
        if (TInflateTable::Kind(entry) == TInflateTable::KindLiteral) {
            // Photographs are mostly literals: up to three of them per refill.
            consume(TInflateTable::Length(entry));
            *out++ = static_cast<uint8_t>(TInflateTable::Value(entry));
            entry = TInflateTable::Lookup(literals, bits);
            if (TInflateTable::Kind(entry) == TInflateTable::KindLiteral) {
                consume(TInflateTable::Length(entry));
                *out++ = static_cast<uint8_t>(TInflateTable::Value(entry));
                entry = TInflateTable::Lookup(literals, bits);
                if (TInflateTable::Kind(entry) == TInflateTable::KindLiteral) {
                    consume(TInflateTable::Length(entry));
                    *out++ = static_cast<uint8_t>(TInflateTable::Value(entry));
                    continue;
                }
            }
            // Loaded before the first literal: at most 7 bytes on, so a second word is there.
            refill();
        }
        if (TInflateTable::Kind(entry) != TInflateTable::KindBase) {
            if (TInflateTable::Kind(entry) == TInflateTable::KindEnd) {
                consume(TInflateTable::Length(entry));
                State = rsBlockHeader;
                BlockOpen = false;
            } else {
                bad = true;
            }
            break;
        }
        consume(TInflateTable::Length(entry));
        const int32_t length = extraBits(entry);
        entry = TInflateTable::Lookup(distances, bits);
        if (TInflateTable::Kind(entry) != TInflateTable::KindBase) {
            bad = true;
            break;
        }
        consume(TInflateTable::Length(entry));
        const int32_t distance = extraBits(entry);
        if (distance > history + (out - start)) {
            bad = true;
            break;
        }
        if (distance <= out - window) {
            CopyForward(out, out - distance, length, distance);
        } else if (distance - (out - window) >= length) {
            // The match lies wholly in the window's end: no overlap with what it writes.
            CopyForward(out, out - distance + WindowSize, length, MaxMatch);
        } else {
            CopyMatch(window, static_cast<uint32_t>(out - window), length, distance);
        }
        out += length;
    }

    // Whole bytes left in the bit buffer go back to Source, so that it stands right after
    // the last byte a code used; bits above the count are cleared again.
    const auto unused = std::min<int64_t>(count >> 3, in - input);
    in -= unused;
    count -= static_cast<int32_t>(unused * 8);
    ReadBuffer = bits & ((uint64_t{1} << count) - 1);
    ReadBitCount = count;
    Source->Consume(static_cast<int32_t>(in - input));
    if (bad) RaiseDataError();
    const auto produced = static_cast<int32_t>(out - start);
    const uint32_t startPos = Pos;
    Pos = static_cast<uint16_t>(Pos + produced);
    ReadTotal += produced;
    HandOut(To, Done, Count, startPos, produced);
}

bool TDeflateStream::InflateSymbol(uint8_t* To, int32_t& Done, int32_t Count) {
    uint64_t bits = ReadBuffer;
    int32_t count = ReadBitCount;
    auto pull = [&] {
        uint8_t byte;
        if (Source->Read(&byte, 1) != 1) return false;
        bits |= static_cast<uint64_t>(byte) << count;
        count += 8;
        return true;
    };
    auto take = [&](uint32_t n) -> int32_t {
        while (count < static_cast<int32_t>(n))
            if (!pull()) return -1;
        const auto value = static_cast<int32_t>(bits & ((uint64_t{1} << n) - 1));
        bits >>= n;
        count -= static_cast<int32_t>(n);
        return value;
    };
    auto store = [&] {
        ReadBuffer = bits;
        ReadBitCount = count;
    };
    auto ended = [&] {
        store();
        InputEnded = true;
        return false;
    };

    const uint32_t entry = LiteralDecoder->Decode(bits, count, pull);
    if (entry == 0) return ended();
    if (TInflateTable::Kind(entry) == TInflateTable::KindLiteral) {
        store();
        Window[Pos] = To[Done++] = static_cast<uint8_t>(TInflateTable::Value(entry));
        ++Pos;
        ++ReadTotal;
        return true;
    }
    if (TInflateTable::Kind(entry) == TInflateTable::KindEnd) {
        store();
        State = rsBlockHeader;
        BlockOpen = false;
        return true;
    }
    const int32_t extra = take(TInflateTable::Extra(entry));
    if (extra < 0) return ended();
    const uint32_t distanceEntry = DistanceDecoder->Decode(bits, count, pull);
    if (distanceEntry == 0) return ended();
    const int32_t distanceExtra = take(TInflateTable::Extra(distanceEntry));
    if (distanceExtra < 0) return ended();
    store();
    const auto length = static_cast<int32_t>(TInflateTable::Value(entry)) + extra;
    const auto distance = static_cast<int32_t>(TInflateTable::Value(distanceEntry)) + distanceExtra;
    if (distance > ReadTotal) RaiseDataError();
    CopyMatch(Window.get(), Pos, length, distance);
    const uint32_t start = Pos;
    Pos = static_cast<uint16_t>(Pos + length);
    ReadTotal += length;
    HandOut(To, Done, Count, start, length);
    return true;
}

}  // namespace vellumix
