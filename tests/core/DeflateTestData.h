#pragma once
// Inputs and stream helpers shared by the deflate tests.
#include <algorithm>
#include <cstring>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/Deflate.h"
#include "core/MemStream.h"
#include <gtest/gtest.h>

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

// Decompresses all the deflate data of Source with our reader in pieces of PieceSize
// bytes, stopping at its end.
inline Bytes DecompressFrom(TBaseStream& Source, size_t PieceSize) {
    TDeflateStream inflate(&Source, TDeflateStream::dsDecompress);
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

inline Bytes Decompress(const Bytes& Compressed, size_t PieceSize = 1 << 20) {
    TMemStream in;
    Fill(in, Compressed);
    return DecompressFrom(in, PieceSize);
}

// A source that shows its bytes in memory only a few at a time, the sizes taken in turn
// from Pieces, so that the reader keeps switching between reading them in place and
// reading byte by byte.
class TPiecewiseSource : public TBaseStream {
public:
    TPiecewiseSource(Bytes Data, std::vector<int32_t> Pieces) : Data(std::move(Data)), Pieces(std::move(Pieces)) {
        CanRead = true;
    }
    int32_t Read(void* Buffer, int32_t Count) override {
        const int32_t n = std::min(std::max(Count, 0), Available());
        std::memcpy(Buffer, Data.data() + Position, static_cast<size_t>(n));
        Position += static_cast<size_t>(n);
        if (n < Count && Strict) throw EInOutError("Read less than expected");
        return n;
    }
    int32_t Write(const void*, int32_t) override { throw EInOutError("Stream not open for write"); }
    int32_t Available() override { return static_cast<int32_t>(Data.size() - Position); }
    int32_t Peek(const uint8_t*& Shown) override {
        Shown = Data.data() + Position;
        Visible = std::min(Pieces[Turn++ % Pieces.size()], Available());
        return Visible;
    }
    void Consume(int32_t Count) override {
        EXPECT_LE(Count, Visible);
        Position += static_cast<size_t>(Count);
        Visible = 0;
    }

    size_t Position = 0;

private:
    Bytes Data;
    std::vector<int32_t> Pieces;
    size_t Turn = 0;
    int32_t Visible = 0;
};

}  // namespace vellumix::testdata
