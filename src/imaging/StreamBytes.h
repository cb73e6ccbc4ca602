#pragma once
// Whole-stream reading for the codecs that parse a file in memory.
#include <cstdint>
#include <vector>

#include "core/Streams.h"

namespace vellumix {

// The rest of Stream, read in large pieces without a short-read error; memory follows the
// bytes that really arrive. More than MaxBytes raises ELinearBitmap "Invalid bitmap size".
std::vector<uint8_t> ReadStreamBytes(TBaseStream& Stream, int64_t MaxBytes = int64_t(1) << 30);

// Little-endian fields of a byte buffer.
inline uint16_t GetLE16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t GetLE32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
inline void PutLE16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void PutLE32(uint8_t* p, uint32_t v) {
    PutLE16(p, v);
    PutLE16(p + 2, v >> 16);
}

}  // namespace vellumix
