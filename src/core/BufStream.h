#pragma once
// A filter that gathers small reads and writes into large transfers of its source.
#include <cstdint>
#include <memory>

#include "core/Streams.h"

namespace vellumix {

// Buffers reads and writes of Source (not owned). A buffer size of 0 gives no buffer in
// that direction, -1 gives 65536 bytes; a buffer is only made in a direction Source
// supports. Call Flush before freeing a written stream: the destructor flushes too, but
// cannot report a failure.
class TBufferedStream : public TFilterStream {
public:
    TBufferedStream(int32_t ReadBufferSize, TBaseStream* Source, int32_t WriteBufferSize);
    ~TBufferedStream() override;
    TBufferedStream(const TBufferedStream&) = delete;
    TBufferedStream& operator=(const TBufferedStream&) = delete;

    const char* ClassName() const override { return "TBufferedStream"; }

    // Source's strictness was cleared for the read-ahead and is set again on destruction.
    bool RestoreStrict = false;
    int32_t ReadPos = 0;   // next byte of the read buffer to deliver
    int32_t ReadFill = 0;  // valid bytes in the read buffer
    int32_t ReadBufferSize = 0;
    int32_t WriteUsed = 0;
    int32_t WriteBufferSize = 0;

    // While reading ahead Source stays lenient; strictness is then checked here only.
    void SetStrict(bool Value) override;
    int32_t Write(const void* Buffer, int32_t Count) override;
    int32_t Read(void* Buffer, int32_t Count) override;
    int32_t Available() override { return Source->Available() + ReadFill - ReadPos; }
    // Writes the buffered bytes to Source.
    void Flush() override;
    // The rest of the read buffer, refilled first when it is empty.
    int32_t Peek(const uint8_t*& Data) override;
    void Consume(int32_t Count) override;

private:
    std::unique_ptr<uint8_t[]> FReadBuffer;
    std::unique_ptr<uint8_t[]> FWriteBuffer;
};

}  // namespace vellumix
