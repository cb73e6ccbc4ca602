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

constexpr int32_t kHundredthMillimetresPerInch = 2540;

[[noreturn]] void NotValid() { throw EMetafileError("Metafile is not valid"); }

[[noreturn]] void Damaged(const char* what) {
    throw EMetafileError(FormatMessage("Metafile is damaged: %s", what));
}

TRect ReadRect32(TByteReader& r) {
    TRect rect;
    rect.Left = r.I32();
    rect.Top = r.I32();
    rect.Right = r.I32();
    rect.Bottom = r.I32();
    return rect;
}

bool IsEnhanced(std::span<const uint8_t> bytes) {
    if (bytes.size() < 44) return false;
    TByteReader r(bytes);
    if (r.U32() != emf::EMR_HEADER) return false;
    r.Seek(40);
    return r.U32() == emf::kSignature;
}

bool IsPlaceable(std::span<const uint8_t> bytes) {
    return bytes.size() >= 4 && TByteReader(bytes).U32() == wmf::kPlaceableKey;
}

// A plain Windows metafile says its size only through the window it sets up.
TRect WindowOfRecords(std::span<const uint8_t> bytes, uint32_t from, uint32_t to) {
    TPoint origin;
    TSize extent;
    for (uint32_t pos = from; pos < to;) {
        TByteReader r(bytes.subspan(pos, to - pos));
        uint32_t words = r.U32();
        uint16_t function = r.U16();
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

int32_t MulDivRound(int64_t a, int64_t b, int64_t c) {
    if (c == 0) return 0;
    int64_t product = a * b;
    int64_t q = (std::llabs(product) + std::llabs(c) / 2) / std::llabs(c);
    return int32_t((product < 0) != (c < 0) ? -q : q);
}

uint16_t PlaceableChecksum(std::span<const uint8_t> header) {
    TByteReader r(header.first(std::min<size_t>(header.size(), 20)));
    uint16_t sum = 0;
    for (int i = 0; i < 10; ++i) sum ^= r.U16();
    return sum;
}

TEmfHeader ReadEmfHeader(std::span<const uint8_t> bytes) {
    if (!IsEnhanced(bytes)) NotValid();
    TByteReader r(bytes);
    TEmfHeader h;
    r.U32();
    h.HeaderSize = r.U32();
    if (h.HeaderSize < emf::kHeaderSize || h.HeaderSize > bytes.size()) Damaged("the header is cut short");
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
    if (h.Device.cx <= 0 || h.Device.cy <= 0 || mmX <= 0 || mmY <= 0 || mmX > 1000000 || mmY > 1000000)
        Damaged("the reference device has no size");
    h.Micrometers = {mmX * 1000, mmY * 1000};
    if (h.HeaderSize >= emf::kHeaderSizeWithMicrometers) {
        r.Seek(100);
        int32_t umX = r.I32(), umY = r.I32();
        if (umX > 0 && umY > 0) h.Micrometers = {umX, umY};
    }
    if (h.Bytes > bytes.size()) Damaged("the file is cut short");
    if (h.Bytes < h.HeaderSize) Damaged("the header is cut short");
    // Every record must fit, and the last one ends the file.
    uint32_t lastType = 0;
    for (uint32_t pos = 0; pos < h.Bytes;) {
        if (h.Bytes - pos < 8) Damaged("a record is cut short");
        TByteReader record(bytes.subspan(pos, 8));
        lastType = record.U32();
        uint32_t size = record.U32();
        if (size < 8 || size % 4 != 0 || size > h.Bytes - pos) Damaged("a record is cut short");
        pos += size;
    }
    // The header's record count is not checked: some programs write it wrong.
    if (lastType != emf::EMR_EOF) Damaged("the end record is missing");
    return h;
}

// Where the end record of the Windows metafile records from Offset ends, walking only the
// bytes there are; 0 when the records run off the end before it.
uint32_t EndOfRecords(std::span<const uint8_t> bytes, uint32_t Offset) {
    for (uint64_t pos = Offset; bytes.size() - pos >= 6;) {
        TByteReader record(bytes.subspan(pos, 6));
        const uint64_t words = record.U32();
        const uint16_t function = record.U16();
        if (words < 3 || words * 2 > bytes.size() - pos) return 0;
        pos += words * 2;
        if (function == wmf::META_EOF) return pos <= UINT32_MAX ? uint32_t(pos) : 0;
    }
    return 0;
}

TWmfHeader ReadWmfHeader(std::span<const uint8_t> bytes) {
    TWmfHeader h;
    uint32_t start = 0;
    if (IsPlaceable(bytes)) {
        if (bytes.size() < wmf::kPlaceableHeaderSize) Damaged("the header is cut short");
        TByteReader r(bytes.first(wmf::kPlaceableHeaderSize));
        r.Skip(6);
        h.Placeable = true;
        h.BoundingBox.Left = r.I16();
        h.BoundingBox.Top = r.I16();
        h.BoundingBox.Right = r.I16();
        h.BoundingBox.Bottom = r.I16();
        h.Inch = r.U16();
        r.U32();
        if (r.U16() != PlaceableChecksum(bytes)) Damaged("the header checksum is wrong");
        if (h.Inch == 0) Damaged("the header has no resolution");
        start = wmf::kPlaceableHeaderSize;
    }
    if (bytes.size() - start < wmf::kHeaderSize) {
        if (h.Placeable) Damaged("the header is cut short");
        NotValid();
    }
    TByteReader r(bytes.subspan(start, wmf::kHeaderSize));
    uint16_t type = r.U16();
    uint16_t headerWords = r.U16();
    uint16_t version = r.U16();
    if ((type != 1 && type != 2) || headerWords != wmf::kHeaderWords || (version != 0x0100 && version != 0x0300)) {
        if (h.Placeable) Damaged("the header is not a metafile header");
        NotValid();
    }
    uint64_t size = uint64_t(r.U32()) * 2;
    h.Objects = r.U16();
    if (size < wmf::kHeaderSize) Damaged("the file is cut short");
    h.RecordsOffset = start + wmf::kHeaderSize;
    if (size > bytes.size() - start) {
        // Some writers count the placeable header in the size. Where the size of a placeable
        // file claims more than the file holds, the records decide, as long as they reach
        // the end record.
        if (!h.Placeable) Damaged("the file is cut short");
        const uint32_t end = EndOfRecords(bytes, h.RecordsOffset);
        if (end == 0) Damaged("the file is cut short");
        size = end - start;
    }
    h.Bytes = uint32_t(start + size);
    uint16_t lastFunction = 0xFFFF;
    for (uint32_t pos = h.RecordsOffset; pos < h.Bytes;) {
        if (h.Bytes - pos < 6) Damaged("a record is cut short");
        TByteReader record(bytes.subspan(pos, 6));
        uint64_t words = record.U32();
        lastFunction = record.U16();
        if (words < 3 || words * 2 > h.Bytes - pos) Damaged("a record is cut short");
        pos += uint32_t(words * 2);
    }
    if (lastFunction != wmf::META_EOF) Damaged("the end record is missing");
    if (!h.Placeable) {
        h.BoundingBox = WindowOfRecords(bytes, h.RecordsOffset, h.Bytes);
        h.Inch = uint16_t(std::clamp(ScreenPixelsPerInch(), 1, 0xFFFF));
    }
    return h;
}

void TMetafile::LoadFromBytes(std::span<const uint8_t> bytes) {
    TMetafile loaded;
    if (IsEnhanced(bytes)) {
        loaded.emf_ = ReadEmfHeader(bytes);
        loaded.format_ = TMetafileFormat::mfEnhanced;
        const TRect& f = loaded.emf_.Frame;
        loaded.mmSize_ = {int32_t(std::clamp<int64_t>(int64_t(f.Right) - f.Left, 0, INT32_MAX)),
                          int32_t(std::clamp<int64_t>(int64_t(f.Bottom) - f.Top, 0, INT32_MAX))};
    } else {
        loaded.wmf_ = ReadWmfHeader(bytes);
        loaded.format_ = loaded.wmf_.Placeable ? TMetafileFormat::mfPlaceable : TMetafileFormat::mfWindows;
        const TRect& b = loaded.wmf_.BoundingBox;
        loaded.mmSize_ = {MulDivRound(std::abs(b.Width()), kHundredthMillimetresPerInch, loaded.wmf_.Inch),
                          MulDivRound(std::abs(b.Height()), kHundredthMillimetresPerInch, loaded.wmf_.Inch)};
    }
    loaded.data_.assign(bytes.begin(), bytes.end());
    loaded.Enhanced = loaded.format_ == TMetafileFormat::mfEnhanced;
    *this = std::move(loaded);
}

void TMetafile::AssignRecorded(std::vector<uint8_t> emfBytes) {
    LoadFromBytes(emfBytes);
}

void TMetafile::LoadFromStream(TBaseStream& stream) {
    std::vector<uint8_t> bytes(size_t(std::max(stream.Available(), 0)));
    if (!bytes.empty()) bytes.resize(size_t(std::max(stream.Read(bytes.data(), int32_t(bytes.size())), 0)));
    LoadFromBytes(bytes);
}

void TMetafile::LoadFromFile(const std::string& fileName) {
    TFileStream stream(fileName, sfRead | sfShareRead);
    LoadFromStream(stream);
}

int32_t TMetafile::Width() const {
    return MulDivRound(mmSize_.cx, ScreenPixelsPerInchX(), kHundredthMillimetresPerInch);
}

int32_t TMetafile::Height() const {
    return MulDivRound(mmSize_.cy, ScreenPixelsPerInchY(), kHundredthMillimetresPerInch);
}

void TMetafile::Draw(TCanvas& canvas, const TRect& dest) const { PlayMetafile(*this, canvas, dest); }

std::vector<uint8_t> TMetafile::EnhancedBytes() const {
    if (format_ == TMetafileFormat::mfEnhanced) return data_;
    TMetafileCanvas recorder(Width(), Height());
    Draw(recorder, {0, 0, Width(), Height()});
    return recorder.EndRecording().Data();
}

std::vector<uint8_t> TMetafile::PlaceableBytes() const {
    if (format_ == TMetafileFormat::mfPlaceable) return data_;
    if (format_ == TMetafileFormat::mfWindows) {
        std::vector<uint8_t> out = PlaceableHeader(wmf_.BoundingBox, wmf_.Inch);
        out.insert(out.end(), data_.begin(), data_.end());
        return out;
    }
    TWmfCanvas writer(Width(), Height());
    Draw(writer, {0, 0, Width(), Height()});
    return writer.Finish();
}

std::vector<uint8_t> TMetafile::SaveToBytes() const {
    if (Empty()) return {};
    return Enhanced ? EnhancedBytes() : PlaceableBytes();
}

void TMetafile::SaveToStream(TBaseStream& stream) const {
    std::vector<uint8_t> bytes = SaveToBytes();
    if (!bytes.empty()) stream.Write(bytes.data(), int32_t(bytes.size()));
}

void TMetafile::SaveToFile(const std::string& fileName) const {
    std::vector<uint8_t> bytes = SaveToBytes();
    WriteFileSafely(fileName, [&](TBaseStream& stream) {
        if (!bytes.empty()) stream.Write(bytes.data(), int32_t(bytes.size()));
    });
}

}  // namespace vellumix
