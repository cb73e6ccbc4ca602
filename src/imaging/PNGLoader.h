#pragma once
// The PNG and MNG codec.
#include <cstdint>
#include <memory>
#include <vector>

#include "imaging/BitmapLoaders.h"
#include "imaging/CRC32Stream.h"

namespace vellumix {

extern const char* const SInvalidPNGHeader;    // "Invalid PNG header"
extern const char* const SInvalidPNGData;      // "Invalid PNG data"
extern const char* const SUnsupportedPNGData;  // "Unsupported PNG data"
extern const char* const SCRCError;            // "CRC error"
extern const char* const SAdler32Error;        // "Adler32 error"

// The data of consecutive IDAT chunks as one byte stream. Reads ahead only within the
// current chunk, so what is left of it is always known.
class TIDATStream : public TFilterStream {
public:
    TIDATStream(TCRC32Stream& Source, uint32_t FirstChunkLength);
    const char* ClassName() const override { return "TIDATStream"; }

    int32_t Read(void* Buffer, int32_t Count) override;
    int32_t Write(const void* Buffer, int32_t Count) override;
    int32_t Available() override;
    // Strictness stays here: a reader above that expects to run out must not make the
    // chunk layer below lenient.
    void SetStrict(bool Value) override { Strict = Value; }
    // The buffered rest of the current chunk, refilled first when it is used up; never
    // beyond the chunk, whose end is known only after the next chunk's header is read.
    int32_t Peek(const uint8_t*& Data) override;
    void Consume(int32_t Count) override { BufferPos += static_cast<size_t>(Count); }

    // Data bytes of the current chunk not yet delivered.
    uint32_t Remaining() const { return ChunkLeft + (BufferFill - BufferPos); }
    // Skips what is left of the current chunk (through the CRC), stopping before its CRC.
    void SkipRestOfChunk();

private:
    TCRC32Stream& CRCSource;
    uint32_t ChunkLeft;  // not yet read from the source
    std::vector<uint8_t> Buffer;
    size_t BufferPos = 0, BufferFill = 0;

    void NextChunk();
    // Reads the next piece of the current chunk, which must have data left.
    void FillBuffer();
};

class TPNGLoader : public TBitmapLoader {
public:
    TPNGLoader();
    ~TPNGLoader() override;

    bool CanLoad(const std::string& Ext) const override;
    bool CanSave(const std::string& Ext) const override;
    std::string GetLoadFilter() const override;
    void LoadFromStream(TBaseStream& Stream, const std::string& Ext, TLinearBitmap& Bitmap) override;
    void SaveToStream(TBaseStream& Stream, const std::string& Ext, const TLinearBitmap& Bitmap) override;

    // Carried from the last file read into the next file written.
    double Gamma = 0;               // 0 = none
    int32_t TransparentColor = -1;  // -1 = none
    uint8_t SourceBitDepth = 0;

    // Keep the alpha samples of colour types 4 and 6 in AlphaMap (an lpfIndexed8 grey image).
    bool ReadAlpha = false;
    std::unique_ptr<TLinearBitmap> AlphaMap;
};

// The codec the registry holds.
TPNGLoader& PNGLoader();

}  // namespace vellumix
