#pragma once
// The primitive readers and writers every file record is made of. Integers are
// little-endian in the width the record names; strings are raw bytes without terminator.
//
// A number reader on a non-strict stream that delivers fewer bytes than the number's
// width yields 0 (the bytes that did arrive are consumed); a string reader yields the
// bytes that arrived. Strict streams raise their own short-read error instead.
#include <cstdint>
#include <memory>
#include <string>

#include "core/Streams.h"

namespace vellumix {

// Unsigned 16-bit length n = min(size, 65535), then the first n bytes.
void WriteShortStr(const std::string& S, TBaseStream& Stream);
// A 16-bit length (0 when fewer than 2 bytes arrive), then that many bytes.
void ReadShortStr(std::string& S, TBaseStream& Stream);
// Int32 length, then every byte.
void WriteLongStr(const std::string& S, TBaseStream& Stream);
// An int32 length (0 when fewer than 4 bytes arrive, or when negative), then that many bytes.
void ReadLongStr(std::string& S, TBaseStream& Stream);

void WriteByte(TBaseStream& Stream, uint8_t Value);
void WriteBool(TBaseStream& Stream, bool Value);  // one byte, 0 or 1
void WriteInt16(TBaseStream& Stream, int16_t Value);
void WriteUInt16(TBaseStream& Stream, uint16_t Value);
void WriteInt32(TBaseStream& Stream, int32_t Value);
void WriteUInt32(TBaseStream& Stream, uint32_t Value);
// A colour value, red in the low byte (clNone = 0x1FFFFFFF), as four bytes.
void WriteColor(TBaseStream& Stream, uint32_t Value);
void WriteSingle(TBaseStream& Stream, float Value);    // IEEE 754 binary32
void WriteDouble(TBaseStream& Stream, double Value);   // IEEE 754 binary64

uint8_t ReadByte(TBaseStream& Stream);
bool ReadBool(TBaseStream& Stream);  // any non-zero byte is true
int16_t ReadInt16(TBaseStream& Stream);
uint16_t ReadUInt16(TBaseStream& Stream);
int32_t ReadInt32(TBaseStream& Stream);
uint32_t ReadUInt32(TBaseStream& Stream);
uint32_t ReadColor(TBaseStream& Stream);
float ReadSingle(TBaseStream& Stream);
double ReadDouble(TBaseStream& Stream);

// A file behind a 64 KiB buffer. For writing: no read buffer and a write buffer over the
// file opened with sfRead + sfWrite + sfCreate + sfShareRead. For reading: a read buffer
// and no write buffer over the file opened with sfRead + sfShareRead. The caller releases
// it with TFilterStream::FreeChain (or holds it in a TStreamChain), after a Flush when
// written, so that a failing last write is reported.
TBaseStream* OpenBufferedFile(const std::string& FileName, bool ForWrite);

// Owns a stack of filter streams together with the stream at its bottom.
struct TFreeChain {
    void operator()(TBaseStream* Stream) const { TFilterStream::FreeChain(Stream); }
};
using TStreamChain = std::unique_ptr<TBaseStream, TFreeChain>;

}  // namespace vellumix
