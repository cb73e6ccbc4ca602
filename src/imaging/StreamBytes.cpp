/*
 * Reads the rest of a stream into memory by growing the buffer one piece at a time, until a read
 * comes up short.
 */
#include "imaging/StreamBytes.h"

#include "core/StrictOff.h"
#include "imaging/LinarBitmap.h"

namespace vellumix {

std::vector<uint8_t> ReadStreamBytes(TBaseStream& Stream, int64_t MaxBytes) {
    constexpr int32_t Piece = 65536;
    std::vector<uint8_t> bytes;
    // Reading to the end comes up short by design.
    const TStrictOff relaxed(Stream);
    for (;;) {
        const size_t at = bytes.size();
        bytes.resize(at + Piece);
        const int32_t got = Stream.Read(bytes.data() + at, Piece);
        // A failed or short read keeps just the bytes that arrived.
        bytes.resize(at + size_t(got > 0 ? got : 0));
        if (got < Piece) break;
        if (int64_t(bytes.size()) > MaxBytes) throw ELinearBitmap(SInvalidBitmapSize);
    }
    return bytes;
}

}  // namespace vellumix
