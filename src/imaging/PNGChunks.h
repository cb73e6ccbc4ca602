#pragma once
// The byte-level layout shared by the PNG reader and writer: signatures, big-endian
// numbers and chunk framing.
#include <cstdint>
#include <cstring>

#include "core/Streams.h"

namespace vellumix {

inline constexpr uint8_t PNGSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
inline constexpr uint8_t MNGSignature[8] = {0x8A, 'M', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

inline uint32_t GetBE32(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }
inline uint16_t GetBE16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
inline void PutBE32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}
inline void PutBE16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}
inline bool IsChunk(const char* Type, const char* Name) { return std::memcmp(Type, Name, 4) == 0; }

// Writes one whole chunk: length, type, data and the CRC over type and data.
void WritePNGChunk(TBaseStream& Stream, const char* Type, const uint8_t* Data, uint32_t Length);

}  // namespace vellumix
