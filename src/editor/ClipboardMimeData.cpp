/*
 * Keeps a selection record and turns it into clipboard bytes on request. Both retrieveData and
 * RenderAll go through Rendered, which answers from FRendered when it can. Otherwise it wraps the
 * record as the private block, or loads it into a TSelectionPicture and draws that onto a
 * metafile, bitmap or SVG canvas. FRendered is mutable because filling it happens inside const
 * calls.
 */
#include "editor/ClipboardMimeData.h"

#include <QBuffer>
#include <QSvgGenerator>
#include <cmath>

#include "core/Exceptions.h"
#include "core/MathUtils.h"
#include "core/MemStream.h"
#include "editor/ClipboardFormats.h"
#include "editor/SelectionPicture.h"
#include "imaging/LinarBitmap.h"
#include "model/DiagramFile.h"
#include "model/Document.h"
#include "model/SelectionBlock.h"
#include "platform/Bitmap.h"
#include "platform/MetafileRecorder.h"
#include "platform/QtCanvas.h"
#include "services/CallbackGuard.h"

namespace vellumix {

namespace {

// Past this the PNG picture is made smaller: a page of objects at scale 16 would take
// gigabytes of pixels.
constexpr double MaxPicturePixels = 64.0 * 1024 * 1024;

QByteArray ToByteArray(const std::vector<uint8_t>& Bytes) {
    return QByteArray(reinterpret_cast<const char*>(Bytes.data()), qsizetype(Bytes.size()));
}

QByteArray RenderMetafile(TSelectionPicture& Picture) {
    TMetafileCanvas canvas(Picture.Width, Picture.Height);
    Picture.Draw(canvas);
    return ToByteArray(canvas.EndRecording().SaveToBytes());
}

QByteArray RenderPng(TSelectionPicture& Picture) {
    // Multiplied as double, so that two large sides cannot overflow an integer. The root turns an
    // excess of area into a factor for each side: 16384 by 8192 is twice the limit, so Reduce gets
    // about 1.41.
    const double pixels = double(Picture.Width) * Picture.Height;
    if (pixels > MaxPicturePixels) Picture.Reduce(std::sqrt(pixels / MaxPicturePixels));
    // Declared outside the block so that the bitmap is freed before the encoding starts.
    TLinearBitmap image;
    {
        TBitmap32 bitmap(Picture.Width, Picture.Height);
        // Whatever the objects leave uncovered shows this white in the PNG.
        bitmap.Fill(clWhite);
        Picture.Draw(bitmap.Canvas());
        image.Assign(bitmap, lpfBGR24);
    }
    TMemStream stream;
    image.SaveToStream(stream, "PNG");
    std::vector<uint8_t> bytes(size_t(stream.Size()));
    // Saving has moved the stream's position past the PNG, so reading has to go back to the start.
    stream.Seek(0);
    if (!bytes.empty()) stream.Read(bytes.data(), int32_t(bytes.size()));
    return ToByteArray(bytes);
}

QByteArray RenderSvg(TSelectionPicture& Picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(QSize(Picture.Width, Picture.Height));
    generator.setViewBox(QRect(0, 0, Picture.Width, Picture.Height));
    {
        TQtCanvas canvas(generator);
        Picture.Draw(canvas);
        // QSvgGenerator writes its document to the buffer when painting ends, so this must happen
        // before bytes is returned.
        canvas.EndPaint();
    }
    return bytes;
}

}  // namespace

TClipboardMimeData::TClipboardMimeData(std::vector<uint8_t> Record, double Scale, const TFont& Font)
    : FRecord(std::move(Record)), FScale(Scale), FFont(Font) {}

QStringList TClipboardMimeData::formats() const {
    return {PrivateClipboardMime, MetafileClipboardMime, PngClipboardMime, SvgClipboardMime};
}

bool TClipboardMimeData::hasFormat(const QString& Mime) const { return formats().contains(Mime); }

std::unique_ptr<QMimeData> TClipboardMimeData::RenderAll() const {
    auto copy = std::make_unique<QMimeData>();
    for (const QString& mime : formats()) {
        // Formats already asked for come from FRendered; one that cannot be made is left out of
        // the copy.
        const QByteArray bytes = Rendered(mime);
        if (!bytes.isEmpty()) copy->setData(mime, bytes);
    }
    return copy;
}

QVariant TClipboardMimeData::retrieveData(const QString& Mime, QMetaType Type) const {
    // Types outside formats() go to the base class. For the others Type is not looked at: they are
    // delivered as a byte array, or as an invalid variant when there are no bytes.
    if (!hasFormat(Mime)) return QMimeData::retrieveData(Mime, Type);
    const QByteArray bytes = Rendered(Mime);
    if (bytes.isEmpty()) return {};
    return bytes;
}

QByteArray TClipboardMimeData::Rendered(const QString& Mime) const {
    const auto found = FRendered.find(Mime);
    if (found != FRendered.end()) return found->second;
    QByteArray bytes;
    // Asked for by another program, often from inside the event loop: a picture that
    // cannot be made is simply not delivered; running out of memory is said. Neither is
    // kept, so a later request tries again.
    bool made = false;
    RunGuarded([&] {
        try {
            if (Mime == PrivateClipboardMime) {
                bytes = ToByteArray(MakeSelectionBlock(FRecord));
            } else {
                // Each format loads a picture of its own, because RenderPng may reduce the one it
                // gets and the metafile and SVG must keep their full size.
                TSelectionPicture picture;
                TMemBlockStream stream(const_cast<uint8_t*>(FRecord.data()), false, int32_t(FRecord.size()));
                picture.Layer.LoadFromStream(stream, DiagramFileVersion);
                picture.Place(FScale, FFont);
                if (Mime == MetafileClipboardMime) bytes = RenderMetafile(picture);
                else if (Mime == PngClipboardMime) bytes = RenderPng(picture);
                else if (Mime == SvgClipboardMime) bytes = RenderSvg(picture);
            }
            // Not reached when anything above throws, so made tells a finished rendering from a
            // failed one even if the bytes are empty.
            made = true;
        } catch (const Exception&) {
            bytes.clear();
        }
    });
    if (!made) return {};
    FRendered[Mime] = bytes;
    return bytes;
}

}  // namespace vellumix
