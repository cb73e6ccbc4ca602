/*
 * Turns numbers and strings into the byte layout of the file records and back. The number
 * functions go through one pair of templates that work on unsigned values byte by byte, so the
 * machine's own byte order does not matter; WriteByte alone hands its byte straight to the stream.
 * Strings are a length followed by raw bytes, and both string readers share one piecewise loop.
 * The file opener at the end supplies the buffered streams that these functions are used on.
 */
#include "core/StreamUtils.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "core/BufStream.h"

namespace vellumix {

namespace {
// Long strings are read in pieces so that a damaged length costs no more memory than
// the stream really holds.
constexpr int32_t StringPieceSize = 65536;

// T must be unsigned: signed and floating values are converted by the callers, so the shifts work
// on plain bits. The 16-bit value 0x1234 is written as 34 12.
template <typename T>
void WriteLittleEndian(TBaseStream& Stream, T Value) {
    uint8_t bytes[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<uint8_t>(Value >> (8 * i));
    Stream.Write(bytes, sizeof(T));
}

template <typename T>
T ReadLittleEndian(TBaseStream& Stream) {
    uint8_t bytes[sizeof(T)] = {};
    if (Stream.Read(bytes, sizeof(T)) < static_cast<int32_t>(sizeof(T))) return 0;
    T value = 0;
    // The inner cast widens the byte before the shift; without it a 64-bit value would shift an
    // int by up to 56 bits, which is undefined.
    for (size_t i = 0; i < sizeof(T); ++i) value |= static_cast<T>(static_cast<T>(bytes[i]) << (8 * i));
    return value;
}

// A length of 100000 is read as 65536 and then 34464 bytes. A zero or negative length skips the
// loop and leaves S empty.
void ReadBytes(std::string& S, TBaseStream& Stream, int32_t Length) {
    S.clear();
    while (Length > 0) {
        const int32_t piece = std::min(Length, StringPieceSize);
        const size_t start = S.size();
        S.resize(start + static_cast<size_t>(piece));
        const int32_t got = Stream.Read(S.data() + start, piece);
        // Cuts S back to what arrived; a negative result counts as nothing read.
        S.resize(start + static_cast<size_t>(std::max(got, 0)));
        if (got < piece) return;
        Length -= piece;
    }
}
}  // namespace

void WriteShortStr(const std::string& S, TBaseStream& Stream) {
    // The length written is the clamped one, so a reader stays in step with the record: of 70000
    // bytes, 65535 are announced and written, and the rest is dropped without an error.
    const auto length = static_cast<uint16_t>(std::min<size_t>(S.size(), 65535));
    WriteUInt16(Stream, length);
    if (length > 0) Stream.Write(S.data(), length);
}

void ReadShortStr(std::string& S, TBaseStream& Stream) {
    ReadBytes(S, Stream, ReadUInt16(Stream));
}

void WriteLongStr(const std::string& S, TBaseStream& Stream) {
    // Checked before the length goes out, so a refused string leaves nothing in the stream.
    if (S.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw EInOutError("String too long for stream");
    const auto length = static_cast<int32_t>(S.size());
    WriteInt32(Stream, length);
    if (length > 0) Stream.Write(S.data(), length);
}

void ReadLongStr(std::string& S, TBaseStream& Stream) {
    ReadBytes(S, Stream, ReadInt32(Stream));
}

void WriteByte(TBaseStream& Stream, uint8_t Value) { Stream.Write(&Value, 1); }
void WriteBool(TBaseStream& Stream, bool Value) { WriteByte(Stream, Value ? 1 : 0); }
void WriteInt16(TBaseStream& Stream, int16_t Value) { WriteLittleEndian(Stream, static_cast<uint16_t>(Value)); }
void WriteUInt16(TBaseStream& Stream, uint16_t Value) { WriteLittleEndian(Stream, Value); }
void WriteInt32(TBaseStream& Stream, int32_t Value) { WriteLittleEndian(Stream, static_cast<uint32_t>(Value)); }
void WriteUInt32(TBaseStream& Stream, uint32_t Value) { WriteLittleEndian(Stream, Value); }
void WriteColor(TBaseStream& Stream, uint32_t Value) { WriteLittleEndian(Stream, Value); }
// The bit pattern is stored, not a converted number, so the value comes back exactly.
void WriteSingle(TBaseStream& Stream, float Value) { WriteLittleEndian(Stream, std::bit_cast<uint32_t>(Value)); }
void WriteDouble(TBaseStream& Stream, double Value) { WriteLittleEndian(Stream, std::bit_cast<uint64_t>(Value)); }

uint8_t ReadByte(TBaseStream& Stream) { return ReadLittleEndian<uint8_t>(Stream); }
bool ReadBool(TBaseStream& Stream) { return ReadByte(Stream) != 0; }
int16_t ReadInt16(TBaseStream& Stream) { return static_cast<int16_t>(ReadLittleEndian<uint16_t>(Stream)); }
uint16_t ReadUInt16(TBaseStream& Stream) { return ReadLittleEndian<uint16_t>(Stream); }
int32_t ReadInt32(TBaseStream& Stream) { return static_cast<int32_t>(ReadLittleEndian<uint32_t>(Stream)); }
uint32_t ReadUInt32(TBaseStream& Stream) { return ReadLittleEndian<uint32_t>(Stream); }
uint32_t ReadColor(TBaseStream& Stream) { return ReadLittleEndian<uint32_t>(Stream); }
// A short read on a non-strict stream gives zero bits, which are 0.0.
float ReadSingle(TBaseStream& Stream) { return std::bit_cast<float>(ReadLittleEndian<uint32_t>(Stream)); }
double ReadDouble(TBaseStream& Stream) { return std::bit_cast<double>(ReadLittleEndian<uint64_t>(Stream)); }

TBaseStream* OpenBufferedFile(const std::string& FileName, bool ForWrite) {
    constexpr int32_t BufferSize = 65536;
    const uint32_t flags = ForWrite ? sfRead | sfWrite | sfCreate | sfShareRead : sfRead | sfShareRead;
    // Held by the unique_ptr until the buffered stream exists, so a failing allocation or
    // constructor still closes the file.
    auto file = std::make_unique<TFileStream>(FileName, flags);
    auto* buffered = ForWrite ? new TBufferedStream(0, file.get(), BufferSize)
                              : new TBufferedStream(BufferSize, file.get(), 0);
    // A filter stream does not own its source, so from here the caller must free the whole chain;
    // deleting the returned stream alone would leave the file open.
    file.release();
    return buffered;
}

}  // namespace vellumix
