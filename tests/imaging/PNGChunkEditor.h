#pragma once
// Takes PNG files apart into chunks and puts them together again with fresh CRCs, so that
// tests can build damaged and unusual files from good ones. zlib serves as the reference
// for the checksums and for recompressing image data.
#include <zlib.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace vellumix::testing {

struct TChunk {
    std::string Type;
    std::vector<uint8_t> Data;
};

inline uint32_t BigEndian32(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }

inline void AppendBigEndian32(std::vector<uint8_t>& Out, uint32_t Value) {
    for (int shift = 24; shift >= 0; shift -= 8) Out.push_back(static_cast<uint8_t>(Value >> shift));
}

inline std::vector<TChunk> SplitChunks(const std::vector<uint8_t>& File) {
    std::vector<TChunk> chunks;
    for (size_t p = 8; p + 12 <= File.size();) {
        const uint32_t length = BigEndian32(File.data() + p);
        if (length > File.size() - p - 12) break;  // a damaged length: the rest is not a chunk
        TChunk chunk{std::string(File.begin() + long(p) + 4, File.begin() + long(p) + 8),
                     std::vector<uint8_t>(File.begin() + long(p) + 8, File.begin() + long(p) + 8 + length)};
        chunks.push_back(std::move(chunk));
        p += 12 + length;
    }
    return chunks;
}

inline std::vector<uint8_t> ChunkBytes(const TChunk& Chunk) {
    std::vector<uint8_t> out;
    AppendBigEndian32(out, static_cast<uint32_t>(Chunk.Data.size()));
    out.insert(out.end(), Chunk.Type.begin(), Chunk.Type.end());
    out.insert(out.end(), Chunk.Data.begin(), Chunk.Data.end());
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(Chunk.Type.data()), 4);
    // (zlib answers 0 for a null buffer, which an empty vector may give.)
    if (!Chunk.Data.empty()) crc = crc32(crc, Chunk.Data.data(), static_cast<uInt>(Chunk.Data.size()));
    AppendBigEndian32(out, static_cast<uint32_t>(crc));
    return out;
}

inline const uint8_t PNGFileSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
inline const uint8_t MNGFileSignature[8] = {0x8A, 'M', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

inline std::vector<uint8_t> JoinChunks(const std::vector<TChunk>& Chunks, const uint8_t* Signature = PNGFileSignature) {
    std::vector<uint8_t> out(Signature, Signature + 8);
    for (const TChunk& chunk : Chunks) {
        const auto bytes = ChunkBytes(chunk);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

inline size_t FindChunk(const std::vector<TChunk>& Chunks, const std::string& Type) {
    for (size_t i = 0; i < Chunks.size(); ++i)
        if (Chunks[i].Type == Type) return i;
    return Chunks.size();
}

// The zlib stream of all IDAT chunks, and the same replaced by one IDAT chunk.
inline std::vector<uint8_t> ImageData(const std::vector<TChunk>& Chunks) {
    std::vector<uint8_t> data;
    for (const TChunk& chunk : Chunks)
        if (chunk.Type == "IDAT") data.insert(data.end(), chunk.Data.begin(), chunk.Data.end());
    return data;
}

inline std::vector<TChunk> WithImageData(std::vector<TChunk> Chunks, const std::vector<uint8_t>& ZlibData) {
    std::vector<TChunk> out;
    bool placed = false;
    for (TChunk& chunk : Chunks) {
        if (chunk.Type != "IDAT") {
            out.push_back(std::move(chunk));
        } else if (!placed) {
            out.push_back({"IDAT", ZlibData});
            placed = true;
        }
    }
    return out;
}

inline std::vector<uint8_t> Inflate(const std::vector<uint8_t>& ZlibData, size_t Size) {
    std::vector<uint8_t> raw(Size);
    uLongf length = static_cast<uLongf>(Size);
    if (uncompress(raw.data(), &length, ZlibData.data(), static_cast<uLong>(ZlibData.size())) != Z_OK)
        throw std::runtime_error("zlib could not inflate");
    raw.resize(length);
    return raw;
}

inline std::vector<uint8_t> Deflate(const std::vector<uint8_t>& Raw) {
    uLongf length = compressBound(static_cast<uLong>(Raw.size()));
    std::vector<uint8_t> out(length);
    if (compress(out.data(), &length, Raw.data(), static_cast<uLong>(Raw.size())) != Z_OK)
        throw std::runtime_error("zlib could not deflate");
    out.resize(length);
    return out;
}

}  // namespace vellumix::testing
