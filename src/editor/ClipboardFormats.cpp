/*
 * Sorts MIME type names into the four kinds that can be pasted. ClipboardFormatOf is the one place
 * where a name gets its kind; the three functions that take a QMimeData run its formats() through
 * it, so they agree on what a type is. Only names are looked at here, not the data behind them.
 */
#include "editor/ClipboardFormats.h"

#include <QImageReader>
#include <QMimeData>
#include <algorithm>

namespace vellumix {

const char* const PrivateClipboardMime = "application/x-vellumix-diagram";
const char* const MetafileClipboardMime = "image/x-emf";
const char* const PngClipboardMime = "image/png";
const char* const SvgClipboardMime = "image/svg+xml";

namespace {

// The names other programs use for enhanced and placeable Windows metafiles; the
// metafile reader tells them apart by their contents.
const char* const MetafileMimes[] = {"image/x-emf", "image/emf", "application/x-emf", "image/x-wmf",
                                     "image/wmf", "application/x-wmf"};

// Qt's own in-process picture type, and every picture type Qt's readers decode.
bool IsBitmapMime(const QString& Mime) {
    // This name lacks the "image/" prefix, so it must be tested before the prefix check turns it
    // away.
    if (Mime == "application/x-qt-image") return true;
    if (!Mime.startsWith("image/")) return false;
    static const QList<QByteArray> readable = QImageReader::supportedMimeTypes();
    return readable.contains(Mime.toLatin1());
}

}  // namespace

TClipboardFormat ClipboardFormatOf(const QString& Mime) {
    if (Mime == PrivateClipboardMime) return TClipboardFormat::Private;
    // Must come before the bitmap test: some of these names start with "image/" too, and a Qt
    // reader that lists one would make it a Bitmap.
    if (std::any_of(std::begin(MetafileMimes), std::end(MetafileMimes),
                    [&Mime](const char* Name) { return Mime == Name; }))
        return TClipboardFormat::Metafile;
    // Parameters may follow the type: "text/plain;charset=utf-8" is Text, "text/plainer" is not.
    if (Mime == "text/plain" || Mime.startsWith("text/plain;")) return TClipboardFormat::Text;
    if (IsBitmapMime(Mime)) return TClipboardFormat::Bitmap;
    return TClipboardFormat::None;
}

TClipboardFormat PasteFormat(const QMimeData& Data) {
    // The source's order decides: text/html, text/plain, image/png gives Text, since HTML has no
    // kind here.
    for (const QString& mime : Data.formats())
        if (const TClipboardFormat format = ClipboardFormatOf(mime); format != TClipboardFormat::None) return format;
    return TClipboardFormat::None;
}

std::vector<TClipboardFormat> PasteSpecialFormats(const QMimeData& Data) {
    std::vector<TClipboardFormat> offered;
    for (const TClipboardFormat format : {TClipboardFormat::Private, TClipboardFormat::Metafile,
                                          TClipboardFormat::Bitmap, TClipboardFormat::Text})
        if (!MimeOfFormat(Data, format).isEmpty()) offered.push_back(format);
    return offered;
}

QString MimeOfFormat(const QMimeData& Data, TClipboardFormat Format) {
    for (const QString& mime : Data.formats())
        if (ClipboardFormatOf(mime) == Format) return mime;
    return {};
}

}  // namespace vellumix
