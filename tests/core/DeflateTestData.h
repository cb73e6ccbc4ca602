#pragma once
// Inputs and stream helpers shared by the deflate tests.
#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/Deflate.h"
#include "core/MemStream.h"

namespace vellumix::testdata {

using Bytes = std::vector<uint8_t>;

inline Bytes RandomBytes(size_t Count, uint32_t Seed) {
    std::mt19937 random(Seed);
    Bytes data(Count);
    for (uint8_t& b : data) b = static_cast<uint8_t>(random());
    return data;
}

// Text-like data: words of a small vocabulary with punctuation, so matches of every length
// and distance occur.
inline Bytes TextBytes(size_t Count, uint32_t Seed) {
    static const char* const words[] = {"the",    "diagram", "layer",   "object", "page",   "stream",
                                        "window", "of",      "and",     "a",      "to",     "connector",
                                        "shape",  "text",    "picture", "line",   "curve",  "group",
                                        "is",     "in",      "with",    "every",  "block",  "symbol"};
    std::mt19937 random(Seed);
    std::string text;
    while (text.size() < Count) {
        text += words[random() % (sizeof words / sizeof *words)];
        const uint32_t r = random() % 16;
        text += r == 0 ? ".\n" : r == 1 ? ", " : " ";
    }
    return Bytes(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(Count));
}

// Short runs, a repeating ramp and some noise: long matches at small and large distances.
inline Bytes RepetitiveBytes(size_t Count, uint32_t Seed) {
    std::mt19937 random(Seed);
    Bytes data(Count);
    for (size_t i = 0; i < Count; ++i) {
        const uint32_t r = random() % 64;
        data[i] = r == 0 ? static_cast<uint8_t>(random()) : static_cast<uint8_t>((i / 7) % 200);
    }
    return data;
}

// Geometrically distributed bytes: many rare symbols, so codes reach the 15-bit limit.
inline Bytes SkewedBytes(size_t Count, uint32_t Seed) {
    std::mt19937 random(Seed);
    std::geometric_distribution<int> geometric(0.35);
    Bytes data(Count);
    for (uint8_t& b : data) b = static_cast<uint8_t>(std::min(geometric(random), 255));
    return data;
}

inline Bytes StreamBytes(TMemStream& Stream) {
    Bytes data(static_cast<size_t>(Stream.Size()));
    Stream.Seek(0);
    Stream.Read(data.data(), Stream.Size());
    return data;
}

inline void Fill(TMemStream& Stream, const Bytes& Data) {
    Stream.Write(Data.data(), static_cast<int32_t>(Data.size()));
    Stream.Seek(0);
}

// Our compressed form of Data, written in pieces of PieceSize bytes.
inline Bytes Compress(const Bytes& Data, size_t PieceSize = 1 << 20, int32_t RowDistance = 0) {
    TMemStream out;
    {
        TDeflateStream deflate(&out, 1);
        deflate.RowDistance = RowDistance;
        for (size_t i = 0; i < Data.size(); i += PieceSize) {
            const size_t n = std::min(PieceSize, Data.size() - i);
            deflate.Write(Data.data() + i, static_cast<int32_t>(n));
        }
        deflate.Finish();
    }
    return StreamBytes(out);
}

// Decompresses all of Compressed with our reader in pieces of PieceSize bytes, stopping at
// the end of the deflate data.
inline Bytes Decompress(const Bytes& Compressed, size_t PieceSize = 1 << 20) {
    TMemStream in;
    Fill(in, Compressed);
    TDeflateStream inflate(&in, 0);
    inflate.SetStrict(false);
    Bytes data;
    Bytes piece(PieceSize);
    for (;;) {
        const int32_t n = inflate.Read(piece.data(), static_cast<int32_t>(PieceSize));
        data.insert(data.end(), piece.begin(), piece.begin() + n);
        if (n < static_cast<int32_t>(PieceSize)) break;
    }
    return data;
}

}  // namespace vellumix::testdata
