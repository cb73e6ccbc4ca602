#pragma once
// The zlib checksum that ends the compressed image data of PNG files.
#include <cstddef>
#include <cstdint>

namespace vellumix {

uint32_t UpdateAdler32(uint32_t Adler, const void* Data, size_t Count);

// Sums a (from 1) and b (from 0) modulo 65521; the value is b × 65536 + a.
struct TAdler32 {
    uint32_t Value = 1;
    void Update(const void* Data, size_t Count) { Value = UpdateAdler32(Value, Data, Count); }
};

}  // namespace vellumix
