#pragma once
// The CRC-32 of PNG chunks, and a filter stream that keeps it over what passes through.
#include <cstddef>
#include <cstdint>

#include "core/Streams.h"

namespace vellumix {

// Continues a CRC register (initially 0xFFFFFFFF; the CRC is its complement).
uint32_t UpdateCRC32(uint32_t Register, const void* Data, size_t Count);

class TCRC32Stream : public TFilterStream {
public:
    explicit TCRC32Stream(TBaseStream* Source);
    const char* ClassName() const override { return "TCRC32Stream"; }

    int32_t Write(const void* Buffer, int32_t Count) override;
    int32_t Read(void* Buffer, int32_t Count) override;

    void ResetCRC() { Register = 0xFFFFFFFF; }
    uint32_t CRC() const { return ~Register; }

private:
    uint32_t Register = 0xFFFFFFFF;
};

}  // namespace vellumix
