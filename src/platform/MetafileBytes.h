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
    TByteReader(std::span<const uint8_t> bytes, uint32_t recordType = 0)
        : bytes_(bytes), type_(recordType) {}

    size_t Size() const { return bytes_.size(); }
    size_t Position() const { return pos_; }
    size_t Left() const { return bytes_.size() - pos_; }
    void Seek(size_t position) {
        if (position > bytes_.size()) Fail();
        pos_ = position;
    }
    void Skip(size_t count) { Advance(count); }

    uint8_t U8() { return bytes_[Advance(1)]; }
    uint16_t U16() {
        size_t p = Advance(2);
        return uint16_t(bytes_[p] | (bytes_[p + 1] << 8));
    }
    int16_t I16() { return int16_t(U16()); }
    uint32_t U32() {
        size_t p = Advance(4);
        return uint32_t(bytes_[p]) | (uint32_t(bytes_[p + 1]) << 8) | (uint32_t(bytes_[p + 2]) << 16) |
               (uint32_t(bytes_[p + 3]) << 24);
    }
    int32_t I32() { return int32_t(U32()); }
    float F32() {
        uint32_t bits = U32();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // count items of itemSize bytes at the position, checked against the bytes left
    // before the caller allocates for them.
    void NeedItems(uint64_t count, size_t itemSize) const {
        if (count > Left() / itemSize) Fail();
    }
    std::span<const uint8_t> Bytes(size_t count) {
        size_t p = Advance(count);
        return bytes_.subspan(p, count);
    }
    // A sub-range given by an offset and a size from the record's start.
    std::span<const uint8_t> Range(uint64_t offset, uint64_t count) const {
        if (offset > bytes_.size() || count > bytes_.size() - offset) Fail();
        return bytes_.subspan(size_t(offset), size_t(count));
    }

    [[noreturn]] void Fail() const {
        throw EMetafileError(FormatMessage("Metafile is damaged: record of type %u is too short", type_));
    }

private:
    size_t Need(size_t count) const {
        if (count > bytes_.size() - pos_) Fail();
        return pos_;
    }
    size_t Advance(size_t count) {
        size_t p = Need(count);
        pos_ += count;
        return p;
    }

    std::span<const uint8_t> bytes_;
    uint32_t type_;
    size_t pos_ = 0;
};

class TByteWriter {
public:
    std::vector<uint8_t> Data;

    size_t Size() const { return Data.size(); }
    void U8(uint8_t v) { Data.push_back(v); }
    void U16(uint16_t v) {
        Data.push_back(uint8_t(v));
        Data.push_back(uint8_t(v >> 8));
    }
    void I16(int16_t v) { U16(uint16_t(v)); }
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) Data.push_back(uint8_t(v >> (8 * i)));
    }
    void I32(int32_t v) { U32(uint32_t(v)); }
    void F32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        U32(bits);
    }
    void Append(std::span<const uint8_t> bytes) { Data.insert(Data.end(), bytes.begin(), bytes.end()); }
    void Zeros(size_t count) { Data.insert(Data.end(), count, 0); }
    void PutU32(size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) Data[at + i] = uint8_t(v >> (8 * i));
    }
    void PutU16(size_t at, uint16_t v) {
        Data[at] = uint8_t(v);
        Data[at + 1] = uint8_t(v >> 8);
    }
};

}  // namespace vellumix
