/*
 * Tells palettes from diagrams by comparing a file's first bytes with the two signatures.
 */
#include "app/DocumentFiles.h"

#include <cstring>

#include "core/StreamUtils.h"
#include "model/DiagramFile.h"
#include "model/TemplateObjects.h"

namespace vellumix {

TDocumentKind DocumentKindOf(const std::string& FileName) {
    TStreamChain stream(OpenBufferedFile(FileName, false));
    stream->SetStrict(false);
    uint8_t tag[4] = {};
    const int32_t got = stream->Read(tag, sizeof tag);
    // A file shorter than four bytes matches neither signature, because got must be 4 before the
    // bytes are compared.
    if (got == sizeof tag && std::memcmp(tag, TemplateSignature, sizeof tag) == 0) return TDocumentKind::Palette;
    if (got == sizeof tag && std::memcmp(tag, DiagramSignature, sizeof tag) == 0) return TDocumentKind::Diagram;
    throw EDiagramFile(SInvalidDiagram);
}

}  // namespace vellumix
