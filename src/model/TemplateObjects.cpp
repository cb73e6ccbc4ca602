/*
 * Keeps a column of template objects and stores it as a palette file. Appending clones an object,
 * shifts the clone to the left margin at NextY, then recomputes NextY from the extent of the whole
 * list so that the next one lands below. Saving and loading mirror each other: a plain signature
 * and version, then a deflated body with the two sizes ahead of the objects.
 */
#include "model/TemplateObjects.h"

#include <cstring>

#include "core/Deflate.h"
#include "core/MathUtils.h"
#include "core/StreamUtils.h"
#include "core/StrictOff.h"
#include "model/DiagramFile.h"

namespace vellumix {

const char* const SInvalidTemplatePalette = "Invalid template palette";

void TTemplateSheet::AppendTemplate(const TBaseObject& Object) {
    std::unique_ptr<TBaseObject> copy = Object.Clone();
    TPoint delta{};
    // Bounds from a damaged file may lie anywhere in the int32 range.
    copy->MoveHandle(ClampToInt32(int64_t(TemplateMargin) - copy->Bounds.Left),
                     ClampToInt32(int64_t(NextY) - copy->Bounds.Top), delta, 0, TPoint{0, 0}, -1);
    Add(std::move(copy));
    // Has to follow Add: the extent is measured over the list, new template included.
    Relayout();
}

void TTemplateSheet::TakeOver(TTemplateSheet& Source) {
    TBaseObjectList::TakeOver(Source);
    SheetWidth = Source.SheetWidth;
    NextY = Source.NextY;
}

void TTemplateSheet::Relayout() {
    if (Count() == 0) {
        NextY = TemplateMargin;
        return;
    }
    TRect extent{};
    GetListExtent(extent);
    // An extent ending at 100000 gives 120160. The sum is made in 64 bits and clamped, so a huge
    // Bottom cannot wrap to a negative position.
    NextY = ClampToInt32(int64_t(extent.Bottom) + TemplateMargin);
}

void TTemplateSheet::SaveToStream(TBaseStream& Stream) const {
    Stream.Write(TemplateSignature, sizeof(TemplateSignature));
    WriteUInt16(Stream, TemplateFileVersion);
    TDeflateStream body(&Stream, 1);
    WriteInt32(body, SheetWidth);
    WriteInt32(body, NextY);
    TBaseObjectList::SaveToStream(body);
    body.Finish();
}

void TTemplateSheet::LoadFromStream(TBaseStream& Stream) {
    Clear();
    // A file too short for a header is no palette either, not a read error.
    uint8_t header[DiagramHeaderSize] = {};
    int32_t got = 0;
    {
        TStrictOff relaxed(Stream);
        got = Stream.Read(header, DiagramHeaderSize);
    }
    if (got < DiagramHeaderSize || std::memcmp(header, TemplateSignature, sizeof(TemplateSignature)) != 0)
        throw EDiagramFile(SInvalidTemplatePalette);
    // Low byte first: bytes 12 and 0 give version 12. Older versions pass, and the list reader is
    // told the number.
    const int32_t version = header[4] | header[5] << 8;
    if (version > TemplateFileVersion) throw EDiagramFile(SLaterFileVersion);
    TDeflateStream body(&Stream, 0);
    SheetWidth = ReadInt32(body);
    NextY = ReadInt32(body);
    TBaseObjectList::LoadFromStream(body, version);
}

}  // namespace vellumix
