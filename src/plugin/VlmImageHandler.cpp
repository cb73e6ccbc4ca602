/*
 * Lets Qt read diagrams through TDiagramPicture. The device is read whole when the picture or its
 * size is first needed, and the outcome, good or bad, is kept for later calls. Exceptions end here
 * as a logged warning and a false or empty answer.
 */
#include "plugin/VlmImageHandler.h"

#include <QIODevice>
#include <QImage>
#include <QVariant>
#include <exception>

#include "core/Exceptions.h"
#include "plugin/DiagramPicture.h"

namespace vellumix {

namespace {

constexpr qint64 ReadChunkBytes = qint64(1) << 20;

// Qt's handlers have no error message of their own to give; the reason goes to the log.
void Warn(const char* Message) { qWarning("vlm: %s", Message); }

}  // namespace

TVlmImageHandler::TVlmImageHandler() = default;
// Defined where TDiagramPicture is complete, as the unique_ptr needs to delete it.
TVlmImageHandler::~TVlmImageHandler() = default;

bool TVlmImageHandler::CanRead(QIODevice* Device) {
    if (Device == nullptr) return false;
    const QByteArray head = Device->peek(4);
    return TDiagramPicture::HasSignature(reinterpret_cast<const uint8_t*>(head.constData()), size_t(head.size()));
}

bool TVlmImageHandler::canRead() const {
    // Once the device has been consumed its first bytes can't be peeked at, so the kept outcome
    // answers instead.
    if (FReadAttempted) return FPicture != nullptr;
    if (!CanRead(device())) return false;
    setFormat("vlm");
    return true;
}

TDiagramPicture* TVlmImageHandler::Picture() const {
    if (FReadAttempted) return FPicture.get();
    // Set before anything can fail, so a failed read is not repeated on a device already consumed.
    FReadAttempted = true;
    QIODevice* source = device();
    if (source == nullptr) return nullptr;
    try {
        // In pieces, so that a device without an end takes no more than the limit.
        QByteArray bytes;
        // An empty chunk means the end or a read error; either way, what has come so far is
        // parsed.
        for (QByteArray chunk; !(chunk = source->read(ReadChunkBytes)).isEmpty();) {
            // Compared before appending, so the buffer never passes the limit: 256 full chunks
            // fit, and one more byte throws.
            if (chunk.size() > MaxViewerFileBytes - bytes.size()) throw Exception(SViewerFileTooLarge);
            bytes += chunk;
        }
        FPicture = std::make_unique<TDiagramPicture>(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                                     size_t(bytes.size()));
    } catch (const std::exception& error) {
        Warn(error.what());
    } catch (...) {
        Warn(SViewerUnknownFailure);
    }
    return FPicture.get();
}

bool TVlmImageHandler::read(QImage* Image) {
    TDiagramPicture* picture = Picture();
    if (picture == nullptr) return false;
    // An unset size, or one with a side of zero or less, counts as empty and gives the page's own
    // size.
    const QSize size = FScaledSize.isEmpty() ? QSize(picture->Width(), picture->Height()) : FScaledSize;
    try {
        *Image = picture->Render(size.width(), size.height());
        return true;
    } catch (const std::exception& error) {
        Warn(error.what());
    } catch (...) {
        Warn(SViewerUnknownFailure);
    }
    return false;
}

QVariant TVlmImageHandler::option(ImageOption Option) const {
    if (Option == ScaledSize) return FScaledSize;
    if (Option != Size) return {};
    // Asking for the size reads and parses the whole device if that has not happened yet.
    const TDiagramPicture* picture = Picture();
    return picture == nullptr ? QVariant() : QVariant(QSize(picture->Width(), picture->Height()));
}

void TVlmImageHandler::setOption(ImageOption Option, const QVariant& Value) {
    // A value that holds no size becomes an invalid QSize, which puts read back to the page's own
    // size.
    if (Option == ScaledSize) FScaledSize = Value.toSize();
}

bool TVlmImageHandler::supportsOption(ImageOption Option) const { return Option == Size || Option == ScaledSize; }

}  // namespace vellumix
