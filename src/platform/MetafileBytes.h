/*
 * Turns bytes into numbers and back, low byte first, whatever the machine's own order. The
 * reader's sequential reads go through Advance, which checks the length before it moves the
 * position, so the position stays within the bytes. The writer appends to a growing vector and can
 * later overwrite fields whose values were not known at first.
 */
#pragma once
// Little-endian reading and writing of metafile records. Reading is bounded by the record
// it was made for: a field past its end raises the metafile error instead of reading on.
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "core/Exceptions.h"

namespace vellumix {

class EMetafileError : public Exception {
public:
    using Exception::Exception;
};

class TByteReader {
public:
    // Holds a view and no copy, so the bytes must outlive the reader. The record type serves the
    // error message alone.
    TByteReader(std::span<const uint8_t> Bytes, uint32_t RecordType = 0)
        : FBytes(Bytes), FType(RecordType) {}

    size_t Size() const { return FBytes.size(); }
    size_t Position() const { return FPos; }
    size_t Left() const { return FBytes.size() - FPos; }
    // Seeking exactly to the end is allowed; a read of one byte or more from there then fails.
    void Seek(size_t Position) {
        if (Position > FBytes.size()) Fail();
        FPos = Position;
    }
    void Skip(size_t Count) { Advance(Count); }

    uint8_t U8() { return FBytes[Advance(1)]; }
    uint16_t U16() {
        size_t p = Advance(2);
        return uint16_t(FBytes[p] | (FBytes[p + 1] << 8));
    }
    int16_t I16() { return int16_t(U16()); }
    uint32_t U32() {
        size_t p = Advance(4);
        // Each byte is widened before its shift, as shifting a high byte as a signed int could
        // reach the sign bit. 78 56 34 12 reads as 0x12345678.
        return uint32_t(FBytes[p]) | (uint32_t(FBytes[p + 1]) << 8) | (uint32_t(FBytes[p + 2]) << 16) |
               (uint32_t(FBytes[p + 3]) << 24);
    }
    int32_t I32() { return int32_t(U32()); }
    float F32() {
        uint32_t bits = U32();
        float value;
        // Copies the bit pattern; a cast would convert the number instead.
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // count items of itemSize bytes at the position, checked against the bytes left
    // before the caller allocates for them.
    void NeedItems(uint64_t Count, size_t ItemSize) const {
        // Dividing the space left avoids the overflow that Count * ItemSize could cause. With 10
        // bytes left, two items of 4 fit and three fail. ItemSize must not be 0.
        if (Count > Left() / ItemSize) Fail();
    }
    std::span<const uint8_t> Bytes(size_t Count) {
        size_t p = Advance(Count);
        return FBytes.subspan(p, Count);
    }
    // A sub-range given by an offset and a size from the record's start.
    std::span<const uint8_t> Range(uint64_t Offset, uint64_t Count) const {
        // Checking Offset first keeps the subtraction from wrapping. The position neither matters
        // nor moves.
        if (Offset > FBytes.size() || Count > FBytes.size() - Offset) Fail();
        return FBytes.subspan(size_t(Offset), size_t(Count));
    }

    [[noreturn]] void Fail() const {
        throw EMetafileError(FormatMessage("Metafile is damaged: record of type %u is too short", FType));
    }

private:
    size_t Need(size_t Count) const {
        if (Count > FBytes.size() - FPos) Fail();
        return FPos;
    }
    size_t Advance(size_t Count) {
        size_t p = Need(Count);
        FPos += Count;
        return p;
    }

    std::span<const uint8_t> FBytes;
    uint32_t FType;
    size_t FPos = 0;
};

class TByteWriter {
public:
    std::vector<uint8_t> Data;

    size_t Size() const { return Data.size(); }
    void U8(uint8_t V) { Data.push_back(V); }
    void U16(uint16_t V) {
        Data.push_back(uint8_t(V));
        Data.push_back(uint8_t(V >> 8));
    }
    void I16(int16_t V) { U16(uint16_t(V)); }
    void U32(uint32_t V) {
        for (int i = 0; i < 4; ++i) Data.push_back(uint8_t(V >> (8 * i)));
    }
    void I32(int32_t V) { U32(uint32_t(V)); }
    void F32(float V) {
        uint32_t bits;
        std::memcpy(&bits, &V, sizeof bits);
        U32(bits);
    }
    void Append(std::span<const uint8_t> Bytes) { Data.insert(Data.end(), Bytes.begin(), Bytes.end()); }
    void Zeros(size_t Count) { Data.insert(Data.end(), Count, 0); }
    // Overwrites four bytes that must already be there; nothing is appended and At is not checked.
    // It suits a length filled in after the data is written.
    void PutU32(size_t At, uint32_t V) {
        for (int i = 0; i < 4; ++i) Data[At + i] = uint8_t(V >> (8 * i));
    }
    void PutU16(size_t At, uint16_t V) {
        Data[At] = uint8_t(V);
        Data[At + 1] = uint8_t(V >> 8);
    }
};

}  // namespace vellumix
