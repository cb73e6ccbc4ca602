#pragma once
// A vector picture in one of the two metafile forms other programs exchange: an enhanced
// metafile, or a Windows metafile with or without the 22-byte placeable header. The bytes
// are kept exactly as read or recorded, so a picture that nothing edits is written back
// unchanged; the other form is made on request by playing the picture into a recorder.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/Geometry.h"
#include "platform/MetafileBytes.h"

namespace vellumix {

class TBaseStream;
class TCanvas;

enum class TMetafileFormat : uint8_t { mfEmpty, mfEnhanced, mfPlaceable, mfWindows };

// What the player needs of an enhanced metafile's header.
struct TEmfHeader {
    TRect Bounds;      // device pixels of the reference device, inclusive
    TRect Frame;       // hundredths of a millimetre, inclusive
    TSize Device;      // the reference device in pixels
    TSize Micrometers; // the reference device in micrometres (from millimetres when absent)
    uint32_t Bytes = 0;
    uint32_t Handles = 0;
    uint32_t HeaderSize = 0;
};

// What the player needs of a Windows metafile's headers.
struct TWmfHeader {
    bool Placeable = false;
    TRect BoundingBox;         // logical units; the window extent of a plain file
    uint16_t Inch = 0;         // logical units per inch
    uint32_t RecordsOffset = 0;  // first record after the headers
    uint32_t Bytes = 0;          // end of the records
    uint16_t Objects = 0;
};

class TMetafile {
public:
    TMetafile() = default;

    // Recognises the form from the bytes and checks every record's size against them;
    // a damaged file raises EMetafileError and leaves the picture unchanged.
    void LoadFromBytes(std::span<const uint8_t> Bytes);
    void LoadFromStream(TBaseStream& Stream);
    void LoadFromFile(const std::string& FileName);

    // As an enhanced metafile when Enhanced, else as a placeable Windows metafile.
    std::vector<uint8_t> SaveToBytes() const;
    void SaveToStream(TBaseStream& Stream) const;
    void SaveToFile(const std::string& FileName) const;

    // The form written by the savers. Loading sets it to the form read.
    bool Enhanced = true;

    TMetafileFormat Format() const { return FFormat; }
    bool Empty() const { return FFormat == TMetafileFormat::mfEmpty; }
    // The bytes as read or recorded.
    const std::vector<uint8_t>& Data() const { return FData; }

    // At the screen's pixels per inch.
    int32_t Width() const;
    int32_t Height() const;
    // Hundredths of a millimetre.
    int32_t MMWidth() const { return FMmSize.cx; }
    int32_t MMHeight() const { return FMmSize.cy; }

    // Stretched into dest (right and bottom exclusive; reversed edges mirror it).
    void Draw(TCanvas& Canvas, const TRect& Dest) const;

    const TEmfHeader& EmfHeader() const { return FEmf; }
    const TWmfHeader& WmfHeader() const { return FWmf; }

    // Takes recorded enhanced-metafile bytes; used by the recorder.
    void AssignRecorded(std::vector<uint8_t> EmfBytes);

    friend bool operator==(const TMetafile& a, const TMetafile& b) { return a.FData == b.FData; }

private:
    std::vector<uint8_t> EnhancedBytes() const;
    std::vector<uint8_t> PlaceableBytes() const;

    TMetafileFormat FFormat = TMetafileFormat::mfEmpty;
    std::vector<uint8_t> FData;
    TEmfHeader FEmf;
    TWmfHeader FWmf;
    TSize FMmSize;
};

// Header parsing with full record walks; raise EMetafileError on damage.
TEmfHeader ReadEmfHeader(std::span<const uint8_t> Bytes);
TWmfHeader ReadWmfHeader(std::span<const uint8_t> Bytes);

// XOR of the first ten 16-bit words of a placeable header.
uint16_t PlaceableChecksum(std::span<const uint8_t> Header);

// a * b / c rounded half away from zero; 0 when c is 0.
int32_t MulDivRound(int64_t A, int64_t B, int64_t C);

}  // namespace vellumix
