/*
 * Keeps a running CRC-32 of the bytes that pass through a stream in either direction, while the
 * wrapped stream does the actual transfer. Reads and writes feed the same register, so a checksum
 * covers one direction only if the stream is used that way. UpdateCRC32 does not invert the
 * register before or after; that is left to whoever uses the value.
 */
#include "imaging/CRC32Stream.h"

#include <array>

namespace vellumix {

namespace {

// Eight tables let the loop consume eight bytes per step.
using TCRCTables = std::array<std::array<uint32_t, 256>, 8>;

constexpr TCRCTables MakeCRCTables() {
    TCRCTables tables{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320 ^ (c >> 1) : c >> 1;
        tables[0][n] = c;
    }
    // Table t gives the effect of a byte followed by t zero bytes, each derived from the table
    // before it.
    for (uint32_t n = 0; n < 256; ++n)
        for (size_t t = 1; t < 8; ++t) tables[t][n] = (tables[t - 1][n] >> 8) ^ tables[0][tables[t - 1][n] & 0xFF];
    return tables;
}

constexpr TCRCTables CRCTables = MakeCRCTables();

}  // namespace

// The first of eight bytes has seven behind it and so uses table 7, the last uses table 0. Data
// may be split between calls at any point: ten bytes take one step of eight and two single ones.
uint32_t UpdateCRC32(uint32_t Register, const void* Data, size_t Count) {
    const auto* p = static_cast<const uint8_t*>(Data);
    uint32_t c = Register;
    const auto& t = CRCTables;
    for (; Count >= 8; Count -= 8, p += 8) {
        const uint32_t low = c ^ (p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24));
        c = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^ t[3][p[4]] ^
            t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
    }
    for (; Count > 0; --Count, ++p) c = t[0][(c ^ *p) & 0xFF] ^ (c >> 8);
    return c;
}

TCRC32Stream::TCRC32Stream(TBaseStream* Source) : TFilterStream(Source) {
    CanRead = Source->CanRead;
    CanWrite = Source->CanWrite;
}

int32_t TCRC32Stream::Write(const void* Buffer, int32_t Count) {
    if (Count > 0) Register = UpdateCRC32(Register, Buffer, static_cast<size_t>(Count));
    return Source->Write(Buffer, Count);
}

int32_t TCRC32Stream::Read(void* Buffer, int32_t Count) {
    const int32_t got = Source->Read(Buffer, Count);
    // Only bytes that really arrived are counted, and only after the read has filled the buffer.
    if (got > 0) Register = UpdateCRC32(Register, Buffer, static_cast<size_t>(got));
    return got;
}

}  // namespace vellumix
