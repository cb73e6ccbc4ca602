/*
 * Turns symbol statistics into deflate Huffman codes and moves the code descriptions through the
 * bit stream. A writer goes from frequencies to lengths to codes, then sends only the lengths,
 * run-length coded under a small code of their own. A reader decodes those lengths, rebuilds the
 * same codes and makes lookup tables from them. Both directions share BuildCodes, because the two
 * sides must number the codes identically. Input that runs out is reported by a false result,
 * malformed input by an exception.
 */
#include "core/Huffman.h"

#include <algorithm>
#include <cstring>
#include <queue>
#include <vector>

namespace vellumix {

namespace {

// The order in which a dynamic block sends the lengths of the code-length code.
constexpr uint8_t CodeLengthOrder[CodeLengthSymbols] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5,
                                                        11, 4,  12, 3, 13, 2, 14, 1, 15};

// Every byte with its bits in reverse order: a decoder's tables are built for every block.
// Made at compile time, so that it is ready before any static initialiser builds codes.
struct TReversedBytes {
    uint8_t Byte[256];
    constexpr TReversedBytes() : Byte() {
        for (uint32_t n = 0; n < 256; ++n)
            for (int32_t i = 0; i < 8; ++i)
                if ((n >> i) & 1) Byte[n] = static_cast<uint8_t>(Byte[n] | 0x80 >> i);
    }
};
constexpr TReversedBytes ReversedBytes;

// The Length low bits of Code (Length <= 16) in reverse order.
uint16_t Reverse(uint32_t Code, int32_t Length) {
    // Deflate sends a code from its top bit while the stream fills from the low bit, so codes are
    // stored reversed. Swapping the reversed bytes leaves the code at the top of 16 bits: 110 with
    // Length 3 becomes 0x6000, and shifting by 13 gives 011.
    const uint32_t reversed = static_cast<uint32_t>(ReversedBytes.Byte[Code & 0xFF]) << 8 | ReversedBytes.Byte[(Code >> 8) & 0xFF];
    return static_cast<uint16_t>(reversed >> (16 - Length));
}

// One item of the run-length coded length sequence: a code-length symbol and its extra bits.
struct TLengthItem {
    // 0 to 15 is a length itself, 16 repeats the previous length, and 17 and 18 are runs of zeros.
    // Extra holds the run less the shortest run its symbol can express.
    uint8_t Symbol;
    uint8_t Extra;
};

void AppendRun(std::vector<TLengthItem>& Items, uint8_t Length, int32_t Run) {
    if (Length != 0) {
        // Symbol 16 copies what came before, so the length must be sent once first. Nine fives
        // become a 5, a repeat of six (Extra 3) and two plain fives.
        Items.push_back({Length, 0});
        --Run;
        while (Run > 2) {
            const int32_t n = std::min(Run, 6);
            Items.push_back({16, static_cast<uint8_t>(n - 3)});
            Run -= n;
        }
    } else {
        // A run of 140 zeros becomes 138 under symbol 18 (Extra 127) and two plain zeros.
        while (Run > 10) {
            const int32_t n = std::min(Run, 138);
            Items.push_back({18, static_cast<uint8_t>(n - 11)});
            Run -= n;
        }
        while (Run > 2) {
            const int32_t n = std::min(Run, 10);
            Items.push_back({17, static_cast<uint8_t>(n - 3)});
            Run -= n;
        }
    }
    for (; Run > 0; --Run) Items.push_back({Length, 0});
}

THuffmanCodes MakeFixedCodes(int32_t Count, uint8_t (*LengthOf)(int32_t)) {
    uint8_t lengths[LiteralSymbols];
    for (int32_t i = 0; i < Count; ++i) lengths[i] = LengthOf(i);
    THuffmanCodes codes;
    THuffmanBitStream::BuildCodes(lengths, Count, MaxCodeBits, codes);
    return codes;
}

THuffmanTree MakeTree(const THuffmanCodes& Codes) {
    THuffmanTree tree;
    THuffmanBitStream::BuildTree(Codes, tree);
    return tree;
}

}  // namespace

void RaiseDataError() { throw Exception("Error in compressed data"); }

void THuffmanBitStream::BuildLengths(const uint32_t* Frequencies, int32_t Count, int32_t MaxBits,
                                     uint8_t* Lengths) {
    std::memset(Lengths, 0, static_cast<size_t>(Count));
    // Merged groups add up many 32-bit frequencies, so the sums are kept in 64 bits.
    std::vector<uint64_t> weight(Frequencies, Frequencies + Count);
    // The least group first; among equal weights the higher symbol number.
    auto greater = [&weight](int32_t a, int32_t b) {
        // priority_queue puts its greatest element on top, so the comparison is inverted. Breaking
        // ties by symbol makes the result depend on the frequencies alone.
        return weight[a] != weight[b] ? weight[a] > weight[b] : a < b;
    };
    std::priority_queue<int32_t, std::vector<int32_t>, decltype(greater)> queue(greater);
    for (int32_t i = 0; i < Count; ++i)
        if (weight[i] != 0) queue.push(i);
    if (queue.empty()) return;
    if (queue.size() == 1) {
        // A lone symbol still needs one bit, since length 0 means unused.
        Lengths[queue.top()] = 1;
        return;
    }

    // A group is a chain of symbols through `next`, named by its first symbol.
    std::vector<int32_t> depth(Count, 0);
    std::vector<int32_t> next(Count, -1);
    while (queue.size() > 1) {
        int32_t c1 = queue.top();
        queue.pop();
        int32_t c2 = queue.top();
        queue.pop();
        // The weight may change only while c1 is out of the queue, or the heap order would break.
        weight[c1] += weight[c2];
        const int32_t group = c1;
        // Joining two groups puts each member one level deeper. This walk stops on the last symbol
        // of the first chain, where the second is attached. Frequencies 1, 1, 2 end with depths 2,
        // 2, 1.
        for (;; c1 = next[c1]) {
            ++depth[c1];
            if (next[c1] < 0) break;
        }
        next[c1] = c2;
        for (; c2 >= 0; c2 = next[c2]) ++depth[c2];
        queue.push(group);
    }

    // Codes per depth, then the JPEG adjustment: while a code is too long, two codes of the
    // deepest level become one a level up, and a shorter code is split into two.
    std::vector<int32_t> bits(static_cast<size_t>(std::max(Count, MaxBits)) + 1, 0);
    int32_t deepest = 0;
    for (int32_t i = 0; i < Count; ++i) {
        ++bits[depth[i]];
        deepest = std::max(deepest, depth[i]);
    }
    for (int32_t i = deepest; i > MaxBits; --i) {
        while (bits[i] > 0) {
            // Each round keeps both the number of codes and the completeness of the set. With
            // MaxBits 2 and depths 1, 2, 3, 3, the pair at 3 leaves one code at 2 and the code at
            // 1 splits into two more, giving four codes of length 2.
            int32_t j = i - 2;
            while (bits[j] == 0) --j;
            bits[i] -= 2;
            bits[i - 1] += 1;
            bits[j + 1] += 2;
            bits[j] -= 1;
        }
    }

    // The adjustment changed only the counts per length, so lengths are dealt out again, the
    // shortest to the symbols that were least deep.
    std::vector<int32_t> order;
    for (int32_t i = 0; i < Count; ++i)
        if (Frequencies[i] != 0) order.push_back(i);
    std::stable_sort(order.begin(), order.end(),
                     [&depth](int32_t a, int32_t b) { return depth[a] < depth[b]; });
    size_t k = 0;
    for (int32_t length = 1; length <= MaxBits; ++length)
        for (int32_t n = 0; n < bits[length]; ++n) Lengths[order[k++]] = static_cast<uint8_t>(length);
}

void THuffmanBitStream::BuildCodes(const uint8_t* Lengths, int32_t Count, int32_t MaxBits,
                                   THuffmanCodes& Codes) {
    int32_t counts[MaxCodeBits + 1] = {};
    for (int32_t i = 0; i < Count; ++i) {
        // Lengths may come straight from the input, and they index counts below.
        if (Lengths[i] > MaxBits) RaiseDataError();
        ++counts[Lengths[i]];
    }
    // Unused symbols take no code; counting them would shift the first code of every length.
    counts[0] = 0;
    uint32_t nextCode[MaxCodeBits + 2] = {};
    uint32_t code = 0;
    for (int32_t bits = 1; bits <= MaxCodeBits; ++bits) {
        // The first code of a length follows the last one of the length before, with a zero bit
        // appended. Lengths 2, 1, 3, 3 give 10, 0, 110, 111 before reversal.
        code = (code + static_cast<uint32_t>(counts[bits - 1])) << 1;
        nextCode[bits] = code;
    }
    Codes = THuffmanCodes();
    Codes.Count = Count;
    for (int32_t i = 0; i < Count; ++i) {
        const int32_t length = Lengths[i];
        Codes.Length[i] = static_cast<uint8_t>(length);
        if (length != 0) Codes.Code[i] = Reverse(nextCode[length]++, length);
    }
}

void THuffmanBitStream::BuildTree(const THuffmanCodes& Codes, THuffmanTree& Tree) {
    std::memset(Tree.Counts, 0, sizeof Tree.Counts);
    for (int32_t i = 0; i < Codes.Count; ++i) ++Tree.Counts[Codes.Length[i]];
    Tree.Counts[0] = 0;
    int32_t left = 1;
    int32_t offsets[MaxCodeBits + 2] = {};
    for (int32_t length = 1; length <= MaxCodeBits; ++length) {
        // left is the number of codes still free at this length. Three codes of length 1 give 2 -
        // 3 = -1, which no prefix code can satisfy. Leftover codes are accepted, as the one-symbol
        // code from BuildLengths needs.
        left = (left << 1) - Tree.Counts[length];
        if (left < 0) RaiseDataError();
        offsets[length + 1] = offsets[length] + Tree.Counts[length];
    }
    std::memset(Tree.Fast, 0, sizeof Tree.Fast);
    for (int32_t symbol = 0; symbol < Codes.Count; ++symbol) {
        const int32_t length = Codes.Length[symbol];
        if (length == 0) continue;
        // Symbols are placed by length and then by number, the order in which BuildCodes numbered
        // them.
        Tree.Sorted[offsets[length]++] = static_cast<uint16_t>(symbol);
        if (length > THuffmanTree::FastBits) continue;
        // The low four bits hold the length, which is at least 1 here, so a zero entry means that
        // no short code matches.
        const auto entry = static_cast<uint16_t>(symbol << 4 | length);
        // The code sits in the low bits of the index and the bits above it belong to whatever
        // follows, so each such index gets the entry: code 1 of length 2 fills 1, 5, 9 and so on.
        for (uint32_t i = Codes.Code[symbol]; i < (1u << THuffmanTree::FastBits); i += 1u << length)
            Tree.Fast[i] = entry;
    }
}

const THuffmanCodes& THuffmanBitStream::FixedLiteralCodes() {
    static const THuffmanCodes codes = MakeFixedCodes(LiteralSymbols, [](int32_t s) -> uint8_t {
        return s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
    });
    return codes;
}

const THuffmanCodes& THuffmanBitStream::FixedDistanceCodes() {
    static const THuffmanCodes codes = MakeFixedCodes(DistanceSymbols, [](int32_t) -> uint8_t { return 5; });
    return codes;
}

const THuffmanTree& THuffmanBitStream::FixedLiteralTree() {
    static const THuffmanTree tree = MakeTree(FixedLiteralCodes());
    return tree;
}

const THuffmanTree& THuffmanBitStream::FixedDistanceTree() {
    static const THuffmanTree tree = MakeTree(FixedDistanceCodes());
    return tree;
}

int32_t THuffmanBitStream::ReadSymbol(const THuffmanTree& Tree) {
    return Decode(Tree, ReadBuffer, ReadBitCount, [this] { return PullByte(); });
}

void THuffmanBitStream::WriteCodeLengths(const THuffmanCodes& Literals, const THuffmanCodes& Distances) {
    std::vector<uint8_t> sequence(Literals.Length, Literals.Length + Literals.Count);
    // Both tables form one sequence, so a run may cross from the literals into the distances.
    sequence.insert(sequence.end(), Distances.Length, Distances.Length + Distances.Count);
    std::vector<TLengthItem> items;
    for (size_t i = 0; i < sequence.size();) {
        size_t end = i + 1;
        while (end < sequence.size() && sequence[end] == sequence[i]) ++end;
        AppendRun(items, sequence[i], static_cast<int32_t>(end - i));
        i = end;
    }

    uint32_t frequencies[CodeLengthSymbols] = {};
    for (const TLengthItem& item : items) ++frequencies[item.Symbol];
    uint8_t lengths[CodeLengthSymbols];
    // The limit is 7 because each of these lengths is sent in three bits.
    BuildLengths(frequencies, CodeLengthSymbols, 7, lengths);
    THuffmanCodes codes;
    BuildCodes(lengths, CodeLengthSymbols, 7, codes);
    int32_t hclen = CodeLengthSymbols;
    while (hclen > 4 && lengths[CodeLengthOrder[hclen - 1]] == 0) --hclen;

    // The counts are sent less their minimum, so callers must supply at least 257 literal lengths
    // and one distance length.
    WriteBits(static_cast<uint32_t>(Literals.Count - 257), 5);
    WriteBits(static_cast<uint32_t>(Distances.Count - 1), 5);
    WriteBits(static_cast<uint32_t>(hclen - 4), 4);
    for (int32_t i = 0; i < hclen; ++i) WriteBits(lengths[CodeLengthOrder[i]], 3);
    for (const TLengthItem& item : items) {
        WriteSymbol(codes, item.Symbol);
        if (item.Symbol == 16) WriteBits(item.Extra, 2);
        if (item.Symbol == 17) WriteBits(item.Extra, 3);
        if (item.Symbol == 18) WriteBits(item.Extra, 7);
    }
}

bool THuffmanBitStream::ReadCodeLengths(THuffmanCodes& Literals, THuffmanCodes& Distances) {
    // The three counts take 5 + 5 + 4 bits. On a false result the two outputs are untouched, as
    // they are filled only after the last length has arrived.
    if (!NeedBits(14)) return false;
    const int32_t hlit = static_cast<int32_t>(TakeBits(5)) + 257;
    const int32_t hdist = static_cast<int32_t>(TakeBits(5)) + 1;
    const int32_t hclen = static_cast<int32_t>(TakeBits(4)) + 4;
    uint8_t codeLengths[CodeLengthSymbols] = {};
    for (int32_t i = 0; i < hclen; ++i) {
        if (!NeedBits(3)) return false;
        codeLengths[CodeLengthOrder[i]] = static_cast<uint8_t>(TakeBits(3));
    }
    THuffmanCodes codes;
    BuildCodes(codeLengths, CodeLengthSymbols, 7, codes);
    THuffmanTree tree;
    BuildTree(codes, tree);

    uint8_t lengths[LiteralSymbols + DistanceSymbols] = {};
    const int32_t total = hlit + hdist;
    for (int32_t i = 0; i < total;) {
        const int32_t symbol = ReadSymbol(tree);
        if (symbol < 0) return false;
        if (symbol < 16) {
            lengths[i++] = static_cast<uint8_t>(symbol);
            continue;
        }
        uint8_t value = 0;
        int32_t repeat;
        if (symbol == 16) {
            // There is no earlier length to repeat at the very start.
            if (i == 0) RaiseDataError();
            if (!NeedBits(2)) return false;
            value = lengths[i - 1];
            repeat = 3 + static_cast<int32_t>(TakeBits(2));
        } else if (symbol == 17) {
            if (!NeedBits(3)) return false;
            repeat = 3 + static_cast<int32_t>(TakeBits(3));
        } else if (symbol == 18) {
            if (!NeedBits(7)) return false;
            repeat = 11 + static_cast<int32_t>(TakeBits(7));
        } else {
            RaiseDataError();
        }
        // This check keeps the fill inside the announced tables: with a total of 258, a run of 11
        // starting at 250 is refused.
        if (i + repeat > total) RaiseDataError();
        std::memset(lengths + i, value, static_cast<size_t>(repeat));
        i += repeat;
    }
    // The tables are split only now, since a run may have crossed the boundary at hlit.
    BuildCodes(lengths, hlit, MaxCodeBits, Literals);
    BuildCodes(lengths + hlit, hdist, MaxCodeBits, Distances);
    return true;
}

}  // namespace vellumix
