/*
 * Gathers small transfers in one buffer per direction; a direction without a buffer passes its
 * calls straight to Source. Reads are served between ReadPos and ReadFill and refill the buffer
 * when it runs out, while writes collect until it is full. Refilling may ask for more than Source
 * has left, so Source is made lenient and shortness is judged here by what the caller asked for.
 */
#include "core/BufStream.h"

#include <algorithm>
#include <cstring>

namespace vellumix {

namespace {
constexpr int32_t DefaultBufferSize = 65536;

// The constructor handles 0 itself, as no buffer. Here -1 picks the default, while 1 and other
// negative sizes are refused.
int32_t CheckedBufferSize(int32_t Size) {
    if (Size == -1) return DefaultBufferSize;
    if (Size < 2) throw EStreamCreate("Invalid buffer size");
    return Size;
}

[[noreturn]] void RaiseReadShort() { throw EInOutError("Read less than expected"); }
}  // namespace

TBufferedStream::TBufferedStream(int32_t ReadBufferSize, TBaseStream* Source, int32_t WriteBufferSize)
    : TFilterStream(Source) {
    CanRead = Source->CanRead;
    CanWrite = Source->CanWrite;
    Strict = Source->Strict;
    if (Source->CanRead && ReadBufferSize != 0) {
        this->ReadBufferSize = CheckedBufferSize(ReadBufferSize);
        FReadBuffer = std::make_unique<uint8_t[]>(static_cast<size_t>(this->ReadBufferSize));
    }
    if (Source->CanWrite && WriteBufferSize != 0) {
        this->WriteBufferSize = CheckedBufferSize(WriteBufferSize);
        FWriteBuffer = std::make_unique<uint8_t[]>(static_cast<size_t>(this->WriteBufferSize));
    }
    // Only after every check, so that a refused buffer leaves Source as it was.
    RestoreStrict = Source->CanRead && ReadBufferSize != 0 && Source->Strict;
    if (RestoreStrict) Source->SetStrict(false);
}

TBufferedStream::~TBufferedStream() {
    if (FWriteBuffer) {
        try {
            Flush();
        } catch (...) {
            // A destructor cannot report it; callers that must know flush first.
        }
    }
    if (RestoreStrict) Source->SetStrict(true);
}

void TBufferedStream::SetStrict(bool Value) {
    TBaseStream::SetStrict(Value);
    // With a read buffer only this stream's own flag changes, because a strict Source would fail
    // on a normal refill near its end.
    if (!FReadBuffer) Source->SetStrict(Value);
}

int32_t TBufferedStream::Read(void* Buffer, int32_t Count) {
    if (!FReadBuffer) return Source->Read(Buffer, Count);
    if (Count <= 0) return 0;
    auto* to = static_cast<uint8_t*>(Buffer);
    const int32_t avail = ReadFill - ReadPos;
    if (Count <= avail) {
        std::memcpy(to, FReadBuffer.get() + ReadPos, static_cast<size_t>(Count));
        ReadPos += Count;
        return Count;
    }
    if (avail > 0) std::memcpy(to, FReadBuffer.get() + ReadPos, static_cast<size_t>(avail));
    // Emptied before Source is asked, so that an exception there cannot make the bytes already
    // copied count as unread.
    ReadPos = ReadFill = 0;
    const int32_t rest = Count - avail;
    // With a buffer of 10 and 3 bytes left, a read of 20 takes those 3 and fetches 17 directly,
    // sparing a second copy. A read of 8 needs only 5 more and refills the buffer instead.
    if (rest >= ReadBufferSize) {
        const int32_t got = Source->Read(to + avail, rest);
        if (got < rest && Strict) RaiseReadShort();
        return avail + got;
    }
    const int32_t got = Source->Read(FReadBuffer.get(), ReadBufferSize);
    // Source could not cover the request: what came is handed over and the buffer stays marked
    // empty. A strict stream raises the error only after that copy.
    if (got < rest) {
        if (got > 0) std::memcpy(to + avail, FReadBuffer.get(), static_cast<size_t>(got));
        if (Strict) RaiseReadShort();
        return avail + got;
    }
    std::memcpy(to + avail, FReadBuffer.get(), static_cast<size_t>(rest));
    ReadFill = got;
    ReadPos = rest;
    return Count;
}

int32_t TBufferedStream::Peek(const uint8_t*& Data) {
    if (!FReadBuffer) return Source->Peek(Data);
    // Refills only when nothing is left, so a result of 0 means that Source gave nothing. ReadPos
    // stays put until Consume moves it, and the pointer holds only until the next refill.
    if (ReadPos == ReadFill) {
        ReadPos = 0;
        ReadFill = std::max(Source->Read(FReadBuffer.get(), ReadBufferSize), 0);
    }
    Data = FReadBuffer.get() + ReadPos;
    return ReadFill - ReadPos;
}

// Count must not exceed what the last Peek returned; the position is moved without a check.
void TBufferedStream::Consume(int32_t Count) {
    if (FReadBuffer) ReadPos += Count;
    else Source->Consume(Count);
}

int32_t TBufferedStream::Write(const void* Buffer, int32_t Count) {
    if (!FWriteBuffer) return Source->Write(Buffer, Count);
    if (Count <= 0) return 0;
    auto* from = static_cast<const uint8_t*>(Buffer);
    const int32_t room = WriteBufferSize - WriteUsed;
    if (Count <= room) {
        std::memcpy(FWriteBuffer.get() + WriteUsed, from, static_cast<size_t>(Count));
        WriteUsed += Count;
        return Count;
    }
    // Topped up and sent first, so that bytes reach Source in the order written. With a buffer of
    // 10 holding 7, a write of 8 sends 10 and keeps 5; a write of 25 sends 10 and then the other
    // 22 directly.
    std::memcpy(FWriteBuffer.get() + WriteUsed, from, static_cast<size_t>(room));
    WriteUsed = WriteBufferSize;
    Source->Write(FWriteBuffer.get(), WriteBufferSize);
    WriteUsed = 0;
    const int32_t rest = Count - room;
    if (rest >= WriteBufferSize) {
        Source->Write(from + room, rest);
    } else {
        std::memcpy(FWriteBuffer.get(), from + room, static_cast<size_t>(rest));
        WriteUsed = rest;
    }
    return Count;
}

void TBufferedStream::Flush() {
    if (!FWriteBuffer || WriteUsed == 0) return;
    // Hands the bytes to Source but does not flush Source itself.
    Source->Write(FWriteBuffer.get(), WriteUsed);
    WriteUsed = 0;
}

}  // namespace vellumix
