// The diagram file: its header, the document record and the page records.
#include "model/DiagramFile.h"

#include <cstring>

#include "core/Deflate.h"
#include "core/StreamUtils.h"
#include "model/Document.h"

namespace vellumix {

const char* const SInvalidDiagram = "Invalid diagram";
const char* const SLaterFileVersion = "File from later program version";

namespace {

thread_local int32_t BudgetDepth = 0;
thread_local int32_t RecordsTaken = 0;

}  // namespace

TRecordBudget::TRecordBudget() {
    // Only the outermost budget resets the count. Reading a file raises the depth to 1, and each
    // page's own budget goes to 2 and back without touching the total.
    if (BudgetDepth++ == 0) RecordsTaken = 0;
}

TRecordBudget::~TRecordBudget() { --BudgetDepth; }

void TRecordBudget::Take() {
    // The limit itself is still allowed: record 4194304 passes and the next one throws.
    if (++RecordsTaken > MaxRecordsPerRead) throw EDiagramFile(SInvalidDiagram);
}

int32_t ReadDiagramHeader(TBaseStream& Stream) {
    uint8_t header[DiagramHeaderSize] = {};
    const int32_t got = Stream.Read(header, DiagramHeaderSize);
    if (got < DiagramHeaderSize || std::memcmp(header, DiagramSignature, sizeof(DiagramSignature)) != 0)
        throw EDiagramFile(SInvalidDiagram);
    // The low byte comes first: bytes 12 and 0 give version 12, while 0 and 1 would give 256.
    const int32_t version = header[4] | header[5] << 8;
    if (version > DiagramFileVersion) throw EDiagramFile(SLaterFileVersion);
    return version;
}

void WriteDiagramHeader(TBaseStream& Stream) {
    Stream.Write(DiagramSignature, sizeof(DiagramSignature));
    WriteUInt16(Stream, DiagramFileVersion);
}

void WriteRecordCount(TBaseStream& Stream, int32_t Count) {
    // Without this test the cast below would wrap, and 65536 items would be stored as a count of
    // 0.
    if (Count > MaxRecordCount)
        throw EDiagramFile(FormatMessage("Too many items for a diagram record: %d", Count));
    WriteUInt16(Stream, static_cast<uint16_t>(Count));
}

void TDiagramPage::SaveToStream(TBaseStream& Stream) const {
    WriteInt32(Stream, Width);
    WriteInt32(Stream, Height);
    WriteShortStr(Title, Stream);
    WriteRecordCount(Stream, Count());
    for (const TDiagramLayer* layer : *this) layer->SaveToStream(Stream);
}

void TDiagramPage::LoadFromStream(TBaseStream& Stream) { LoadFromStream(Stream, DiagramFileVersion); }

void TDiagramPage::LoadFromStream(TBaseStream& Stream, int32_t Version) {
    Clear();
    Width = ReadInt32(Stream);
    Height = ReadInt32(Stream);
    ReadShortStr(Title, Stream);
    const TRecordBudget budget;
    const int32_t count = ReadUInt16(Stream);
    for (int32_t i = 0; i < count; ++i) {
        TRecordBudget::Take();
        // The layer joins the page before it is read, so that if its record fails it can still be
        // reached through the page.
        auto* layer = new TDiagramLayer;
        Add(layer);
        layer->LoadFromStream(Stream, Version);
    }
}

void TDiagramContainer::SaveToStream(TBaseStream& Stream) const {
    WriteDiagramHeader(Stream);
    // Only the header goes to Stream directly; everything from here on passes through the deflate
    // stream, in the order LoadFromStream reads it.
    TDeflateStream body(&Stream, 1);
    WriteShortStr(FontName, body);
    WriteInt32(body, FontSize);
    WriteUInt32(body, Reserved);
    WriteRecordCount(body, Count());
    for (const TDiagramPage* page : *this) page->SaveToStream(body);
    StencilLayer->SaveToStream(body);
    // Here rather than in the destructor, which could not report a failing Stream.
    body.Finish();
}

void TDiagramContainer::LoadFromStream(TBaseStream& Stream) {
    // The header is checked before anything is cleared, so a foreign or later file leaves the
    // current document as it was. An error further on leaves it partly read.
    const int32_t version = ReadDiagramHeader(Stream);
    Clear();
    StencilLayer->Clear();
    const TRecordBudget budget;
    TDeflateStream body(&Stream, 0);
    ReadShortStr(FontName, body);
    FontSize = ReadInt32(body);
    Reserved = ReadUInt32(body);
    const int32_t count = ReadUInt16(body);
    for (int32_t i = 0; i < count; ++i) {
        TRecordBudget::Take();
        auto* page = new TDiagramPage;
        Add(page);
        page->LoadFromStream(body, version);
    }
    // In older versions no stencil record follows the pages, and the layer stays empty as cleared
    // above.
    if (version >= VersionWithStencilLayer) StencilLayer->LoadFromStream(body, version);
}

}  // namespace vellumix
