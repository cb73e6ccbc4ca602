// The Qt image plug-in's handler on arbitrary bytes, asked as QImageReader asks: by content,
// for its size, then for the picture, at a scaled size that follows from the input's length
// (so that diagram files serve as seeds unchanged).
#include <QBuffer>
#include <QImage>
#include <cstddef>
#include <cstdint>

#include "FuzzObjects.h"
#include "plugin/VlmImageHandler.h"

namespace {

// Each damaged input explains itself on the log; thousands a second would bury findings.
void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    vellumix::fuzz::StartOffscreenApplication();
    qInstallMessageHandler(Quiet);
    QByteArray bytes(reinterpret_cast<const char*>(Data), qsizetype(Size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    vellumix::TVlmImageHandler handler;
    handler.setDevice(&buffer);
    const QSize scaled = Size % 3 == 0 ? QSize() : QSize(int(Size % 300), int(Size / 3 % 300));
    handler.setOption(QImageIOHandler::ScaledSize, scaled);
    if (handler.canRead()) handler.option(QImageIOHandler::Size);
    QImage image;
    if (handler.read(&image) && !scaled.isEmpty() && image.size() != scaled) std::abort();
    return 0;
}
