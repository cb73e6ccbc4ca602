/*
 * Loads, checks, measures and saves metafiles. Loading tells the form from the first bytes, parses
 * the header, walks the records to the end record and works out the size in hundredths of a
 * millimetre, from which the pixel size and drawing for conversion follow. Saving returns the
 * stored bytes when they already have the wanted form, puts a header before a plain Windows
 * metafile, and otherwise plays the picture into a recording canvas. Loaded data passes the record
 * walks before it is stored.
 */
#include "platform/Metafile.h"

#include <algorithm>
#include <cstdlib>

#include "core/SafeFile.h"
#include "core/Streams.h"
#include "platform/EmfRecords.h"
#include "platform/MetafilePlayer.h"
#include "platform/MetafileRecorder.h"
#include "platform/Screen.h"
#include "platform/WmfRecords.h"
#include "platform/WmfWriter.h"

namespace vellumix {

namespace {

constexpr int32_t HundredthMillimetresPerInch = 2540;

[[noreturn]] void NotValid() { throw EMetafileError("Metafile is not valid"); }

[[noreturn]] void Damaged(const char* What) {
    throw EMetafileError(FormatMessage("Metafile is damaged: %s", What));
}

TRect ReadRect32(TByteReader& R) {
    TRect rect;
    rect.Left = R.I32();
    rect.Top = R.I32();
    rect.Right = R.I32();
    rect.Bottom = R.I32();
    return rect;
}

// Answers false for short input instead of letting the reader raise, because LoadFromBytes then
// tries the bytes as a Windows metafile. 44 bytes reach just past the signature at 40.
bool IsEnhanced(std::span<const uint8_t> Bytes) {
    if (Bytes.size() < 44) return false;
    TByteReader r(Bytes);
    if (r.U32() != emf::EMR_HEADER) return false;
    r.Seek(40);
    return r.U32() == emf::HeaderSignature;
}

bool IsPlaceable(std::span<const uint8_t> Bytes) {
    return Bytes.size() >= 4 && TByteReader(Bytes).U32() == wmf::PlaceableKey;
}

// A plain Windows metafile says its size only through the window it sets up.
TRect WindowOfRecords(std::span<const uint8_t> Bytes, uint32_t From, uint32_t To) {
    // The records must already have passed the walk in ReadWmfHeader: a size of 0 words would keep
    // this loop in place. When several records set the origin or extent, the last one counts.
    TPoint origin;
    TSize extent;
    for (uint32_t pos = From; pos < To;) {
        TByteReader r(Bytes.subspan(pos, To - pos));
        uint32_t words = r.U32();
        uint16_t function = r.U16();
        // Five words are two for the size, one for the function and two for the values, which are
        // stored with y before x.
        if (function == wmf::META_SETWINDOWORG && words >= 5) {
            origin.Y = r.I16();
            origin.X = r.I16();
        } else if (function == wmf::META_SETWINDOWEXT && words >= 5) {
            extent.cy = r.I16();
            extent.cx = r.I16();
        }
        pos += words * 2;
    }
    return {origin.X, origin.Y, origin.X + extent.cx, origin.Y + extent.cy};
}

}  // namespace

// Rounds the magnitudes and then puts the sign back, so halves go away from zero: -5 * 1 / 2
// becomes (5 + 1) / 2 = 3, then -3. A * B must fit in 64 bits.
int32_t MulDivRound(int64_t A, int64_t B, int64_t C) {
    if (C == 0) return 0;
    int64_t product = A * B;
    int64_t q = (std::llabs(product) + std::llabs(C) / 2) / std::llabs(C);
    return int32_t((product < 0) != (C < 0) ? -q : q);
}

// The ten words are the 20 bytes before the stored checksum. A shorter header makes the reader
// raise the metafile error.
uint16_t PlaceableChecksum(std::span<const uint8_t> Header) {
    TByteReader r(Header.first(std::min<size_t>(Header.size(), 20)));
    uint16_t sum = 0;
    for (int i = 0; i < 10; ++i) sum ^= r.U16();
    return sum;
}

TEmfHeader ReadEmfHeader(std::span<const uint8_t> Bytes) {
    if (!IsEnhanced(Bytes)) NotValid();
    TByteReader r(Bytes);
    TEmfHeader h;
    r.U32();
    h.HeaderSize = r.U32();
    // With at least 88 bytes present, the reads in sequence below cannot run out. The size is also
    // compared with the real length because it comes from the file.
    if (h.HeaderSize < emf::HeaderBytes || h.HeaderSize > Bytes.size()) Damaged("the header is cut short");
    h.Bounds = ReadRect32(r);
    h.Frame = ReadRect32(r);
    r.U32();  // signature
    r.U32();  // version
    h.Bytes = r.U32();
    r.U32();  // record count
    h.Handles = r.U16();
    r.U16();
    r.Skip(12);  // description and palette
    h.Device.cx = r.I32();
    h.Device.cy = r.I32();
    int32_t mmX = r.I32(), mmY = r.I32();
    // The upper limit keeps the change to micrometres within 32 bits: 1000000 mm * 1000 is
    // 1000000000. Zero or negative sizes would give no usable scale.
    if (h.Device.cx <= 0 || h.Device.cy <= 0 || mmX <= 0 || mmY <= 0 || mmX > 1000000 || mmY > 1000000)
        Damaged("the reference device has no size");
    h.Micrometers = {mmX * 1000, mmY * 1000};
    if (h.HeaderSize >= emf::HeaderBytesWithMicrometers) {
        r.Seek(100);
        int32_t umX = r.I32(), umY = r.I32();
        // The finer size replaces the one from millimetres when both values are positive;
        // otherwise the millimetres stand.
        if (umX > 0 && umY > 0) h.Micrometers = {umX, umY};
    }
    // Bytes after the declared length are allowed and stay in the stored data, but the walk does
    // not look at them.
    if (h.Bytes > Bytes.size()) Damaged("the file is cut short");
    if (h.Bytes < h.HeaderSize) Damaged("the header is cut short");
    // Every record must fit, and the last one ends the file.
    uint32_t lastType = 0;
    // Starts at 0, so the header is walked as the first record and its own size is checked too.
    for (uint32_t pos = 0; pos < h.Bytes;) {
        if (h.Bytes - pos < 8) Damaged("a record is cut short");
        TByteReader record(Bytes.subspan(pos, 8));
        lastType = record.U32();
        uint32_t size = record.U32();
        // A record holds at least its type and size, 8 bytes, which also makes the loop move on.
        // Comparing with the bytes left avoids a sum that could overflow.
        if (size < 8 || size % 4 != 0 || size > h.Bytes - pos) Damaged("a record is cut short");
        pos += size;
    }
    // The header's record count is not checked: some programs write it wrong.
    if (lastType != emf::EMR_EOF) Damaged("the end record is missing");
    return h;
}

// Where the end record of the Windows metafile records from Offset ends, walking only the
// bytes there are; 0 when the records run off the end before it.
uint32_t EndOfRecords(std::span<const uint8_t> Bytes, uint32_t Offset) {
    // Offset must not lie beyond the bytes, or the unsigned subtraction would wrap. The size check
    // below keeps pos within them afterwards.
    for (uint64_t pos = Offset; Bytes.size() - pos >= 6;) {
        TByteReader record(Bytes.subspan(pos, 6));
        const uint64_t words = record.U32();
        const uint16_t function = record.U16();
        if (words < 3 || words * 2 > Bytes.size() - pos) return 0;
        pos += words * 2;
        if (function == wmf::META_EOF) return pos <= UINT32_MAX ? uint32_t(pos) : 0;
    }
    return 0;
}

TWmfHeader ReadWmfHeader(std::span<const uint8_t> Bytes) {
    TWmfHeader h;
    uint32_t start = 0;
    if (IsPlaceable(Bytes)) {
        if (Bytes.size() < wmf::PlaceableHeaderBytes) Damaged("the header is cut short");
        TByteReader r(Bytes.first(wmf::PlaceableHeaderBytes));
        // Passes over the four-byte key and a two-byte field to reach the bounding box.
        r.Skip(6);
        h.Placeable = true;
        h.BoundingBox.Left = r.I16();
        h.BoundingBox.Top = r.I16();
        h.BoundingBox.Right = r.I16();
        h.BoundingBox.Bottom = r.I16();
        h.Inch = r.U16();
        r.U32();
        if (r.U16() != PlaceableChecksum(Bytes)) Damaged("the header checksum is wrong");
        // Inch is the divisor when the size is worked out, so a zero must be refused here.
        if (h.Inch == 0) Damaged("the header has no resolution");
        start = wmf::PlaceableHeaderBytes;
    }
    // A placeable key marks the file as a metafile, so a fault after it is reported as damage;
    // without the key the bytes may be something else and are called not valid.
    if (Bytes.size() - start < wmf::HeaderBytes) {
        if (h.Placeable) Damaged("the header is cut short");
        NotValid();
    }
    TByteReader r(Bytes.subspan(start, wmf::HeaderBytes));
    uint16_t type = r.U16();
    uint16_t headerWords = r.U16();
    uint16_t version = r.U16();
    if ((type != 1 && type != 2) || headerWords != wmf::HeaderWords || (version != 0x0100 && version != 0x0300)) {
        if (h.Placeable) Damaged("the header is not a metafile header");
        NotValid();
    }
    // The size is stored in 16-bit words and doubled in 64 bits, since a large count would
    // overflow 32.
    uint64_t size = uint64_t(r.U32()) * 2;
    h.Objects = r.U16();
    if (size < wmf::HeaderBytes) Damaged("the file is cut short");
    h.RecordsOffset = start + wmf::HeaderBytes;
    if (size > Bytes.size() - start) {
        // Some writers count the placeable header in the size. Where the size of a placeable
        // file claims more than the file holds, the records decide, as long as they reach
        // the end record.
        if (!h.Placeable) Damaged("the file is cut short");
        const uint32_t end = EndOfRecords(Bytes, h.RecordsOffset);
        if (end == 0) Damaged("the file is cut short");
        // The end counts from the start of the file and the size from the standard header. In a
        // 100-byte placeable file claiming 100 bytes, only 78 follow the 22-byte header; if the
        // records end at 100, size becomes 78 and Bytes 100.
        size = end - start;
    }
    h.Bytes = uint32_t(start + size);
    // Not the end function, so a file without records fails the check after the loop.
    uint16_t lastFunction = 0xFFFF;
    for (uint32_t pos = h.RecordsOffset; pos < h.Bytes;) {
        if (h.Bytes - pos < 6) Damaged("a record is cut short");
        TByteReader record(Bytes.subspan(pos, 6));
        uint64_t words = record.U32();
        lastFunction = record.U16();
        // Three words are the size and function alone, the smallest record. The lower limit keeps
        // the loop moving.
        if (words < 3 || words * 2 > h.Bytes - pos) Damaged("a record is cut short");
        pos += uint32_t(words * 2);
    }
    if (lastFunction != wmf::META_EOF) Damaged("the end record is missing");
    if (!h.Placeable) {
        // Done after the walk, as WindowOfRecords relies on sound record sizes. The screen's
        // resolution then stands in for the missing one, so one logical unit counts as one pixel.
        h.BoundingBox = WindowOfRecords(Bytes, h.RecordsOffset, h.Bytes);
        h.Inch = uint16_t(std::clamp(ScreenPixelsPerInch(), 1, 0xFFFF));
    }
    return h;
}

// Everything is built in a local picture and moved over at the end, so an error on the way leaves
// this one as it was.
void TMetafile::LoadFromBytes(std::span<const uint8_t> Bytes) {
    TMetafile loaded;
    if (IsEnhanced(Bytes)) {
        loaded.FEmf = ReadEmfHeader(Bytes);
        loaded.FFormat = TMetafileFormat::mfEnhanced;
        // The edges are subtracted in 64 bits because they come from the file and may be far
        // apart; a reversed frame gives size 0.
        const TRect& f = loaded.FEmf.Frame;
        loaded.FMmSize = {int32_t(std::clamp<int64_t>(int64_t(f.Right) - f.Left, 0, INT32_MAX)),
                          int32_t(std::clamp<int64_t>(int64_t(f.Bottom) - f.Top, 0, INT32_MAX))};
    } else {
        loaded.FWmf = ReadWmfHeader(Bytes);
        loaded.FFormat = loaded.FWmf.Placeable ? TMetafileFormat::mfPlaceable : TMetafileFormat::mfWindows;
        const TRect& b = loaded.FWmf.BoundingBox;
        // The extent may be negative, hence the absolute value. A box 1440 units wide at 1440 per
        // inch gives 2540, one inch.
        loaded.FMmSize = {MulDivRound(std::abs(b.Width()), HundredthMillimetresPerInch, loaded.FWmf.Inch),
                          MulDivRound(std::abs(b.Height()), HundredthMillimetresPerInch, loaded.FWmf.Inch)};
    }
    loaded.FData.assign(Bytes.begin(), Bytes.end());
    loaded.Enhanced = loaded.FFormat == TMetafileFormat::mfEnhanced;
    *this = std::move(loaded);
}

// Recorded bytes go through the same checks as a file, so the recorder must deliver a complete
// metafile with its end record.
void TMetafile::AssignRecorded(std::vector<uint8_t> EmfBytes) {
    LoadFromBytes(EmfBytes);
}

void TMetafile::LoadFromStream(TBaseStream& Stream) {
    std::vector<uint8_t> bytes(size_t(std::max(Stream.Available(), 0)));
    // Keeps just the bytes really read. An empty stream passes no bytes on, which LoadFromBytes
    // refuses as not valid.
    if (!bytes.empty()) bytes.resize(size_t(std::max(Stream.Read(bytes.data(), int32_t(bytes.size())), 0)));
    LoadFromBytes(bytes);
}

void TMetafile::LoadFromFile(const std::string& FileName) {
    TFileStream stream(FileName, sfRead | sfShareRead);
    LoadFromStream(stream);
}

// A stored width of 2540 gives 96 at 96 pixels per inch, so the result depends on the screen while
// MMWidth does not.
int32_t TMetafile::Width() const {
    return MulDivRound(FMmSize.cx, ScreenPixelsPerInchX(), HundredthMillimetresPerInch);
}

int32_t TMetafile::Height() const {
    return MulDivRound(FMmSize.cy, ScreenPixelsPerInchY(), HundredthMillimetresPerInch);
}

void TMetafile::Draw(TCanvas& Canvas, const TRect& Dest) const { PlayMetafile(*this, Canvas, Dest); }

// A Windows metafile is converted by drawing it at its pixel size into a recorder; the stored
// picture itself stays as it is.
std::vector<uint8_t> TMetafile::EnhancedBytes() const {
    if (FFormat == TMetafileFormat::mfEnhanced) return FData;
    TMetafileCanvas recorder(Width(), Height());
    Draw(recorder, {0, 0, Width(), Height()});
    return recorder.EndRecording().Data();
}

std::vector<uint8_t> TMetafile::PlaceableBytes() const {
    if (FFormat == TMetafileFormat::mfPlaceable) return FData;
    if (FFormat == TMetafileFormat::mfWindows) {
        // The records need no conversion here: the new header states the box and resolution found
        // at loading, and the old bytes follow unchanged.
        std::vector<uint8_t> out = PlaceableHeader(FWmf.BoundingBox, FWmf.Inch);
        out.insert(out.end(), FData.begin(), FData.end());
        return out;
    }
    TWmfCanvas writer(Width(), Height());
    Draw(writer, {0, 0, Width(), Height()});
    return writer.Finish();
}

std::vector<uint8_t> TMetafile::SaveToBytes() const {
    // An empty picture has no form to convert and gives no bytes, whatever Enhanced says.
    if (Empty()) return {};
    return Enhanced ? EnhancedBytes() : PlaceableBytes();
}

void TMetafile::SaveToStream(TBaseStream& Stream) const {
    std::vector<uint8_t> bytes = SaveToBytes();
    if (!bytes.empty()) Stream.Write(bytes.data(), int32_t(bytes.size()));
}

void TMetafile::SaveToFile(const std::string& FileName) const {
    // The bytes are made before the file is written, so a conversion that raises does so before
    // WriteFileSafely is called.
    std::vector<uint8_t> bytes = SaveToBytes();
    WriteFileSafely(FileName, [&](TBaseStream& Stream) {
        if (!bytes.empty()) Stream.Write(bytes.data(), int32_t(bytes.size()));
    });
}

}  // namespace vellumix
