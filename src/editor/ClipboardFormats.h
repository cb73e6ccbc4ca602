#pragma once
// The clipboard's MIME types as the paste commands see them: which of the four kinds of
// data each one carries, the kind Paste takes and the kinds Paste special offers.
#include <cstdint>
#include <vector>

#include <QString>

class QMimeData;

namespace vellumix {

// In the order Paste special lists them.
enum class TClipboardFormat : uint8_t { None, Private, Metafile, Bitmap, Text };

// The copied objects themselves, as the length-prefixed selection record.
extern const char* const PrivateClipboardMime;  // "application/x-vellumix-diagram"
// The enhanced metafile of the copied objects.
extern const char* const MetafileClipboardMime;  // "image/x-emf"
// Pictures of the copied objects for programs that read neither.
extern const char* const PngClipboardMime;  // "image/png"
extern const char* const SvgClipboardMime;  // "image/svg+xml"

// None for a type the program cannot paste.
TClipboardFormat ClipboardFormatOf(const QString& Mime);

// The first of Data's types, in the clipboard's own order, that can be pasted.
TClipboardFormat PasteFormat(const QMimeData& Data);

// Each kind Data offers once, in the fixed order private, metafile, bitmap, text.
std::vector<TClipboardFormat> PasteSpecialFormats(const QMimeData& Data);

// The first of Data's types that carries Format; empty when none does.
QString MimeOfFormat(const QMimeData& Data, TClipboardFormat Format);

}  // namespace vellumix
