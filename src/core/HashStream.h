#pragma once
// A write-only stream that keeps a 64-bit digest of what is written to it instead of the
// bytes: two writers compare what they wrote without holding it. Not for security; equal
// digests of different data are possible, only unlikely.
#include <cstddef>
#include <cstdint>

#include "core/Streams.h"

namespace vellumix {

class THashStream : public TBaseStream {
public:
    THashStream();

    const char* ClassName() const override { return "THashStream"; }

    int32_t Write(const void* Buffer, int32_t Count) override;
    // Nothing can be read back: reading is a bug (EInternalError).
    int32_t Read(void* Buffer, int32_t Count) override;
    int32_t Available() override { return 0; }

    // Depends on every byte written, in order.
    uint64_t Digest() const;
    void WriteValue(uint64_t Value);

private:
    void MixPending();

    uint64_t FState;
    uint64_t FLength = 0;
    uint8_t FPending[32];
    size_t FPendingCount = 0;
};

}  // namespace vellumix
