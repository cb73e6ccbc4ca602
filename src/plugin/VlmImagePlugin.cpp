/*
 * Tells Qt whether a picture can be read as `vlm` and hands out the handler that reads it; the
 * plug-in offers reading only.
 */
#include "plugin/VlmImagePlugin.h"

#include "plugin/VlmImageHandler.h"

namespace vellumix {

TVlmImagePlugin::Capabilities TVlmImagePlugin::capabilities(QIODevice* Device, const QByteArray& Format) const {
    if (Format == "vlm") return CanRead;
    // Content is probed only when Qt names no format; another format's name is refused without
    // touching the device.
    if (!Format.isEmpty() || Device == nullptr || !Device->isReadable()) return {};
    return TVlmImageHandler::CanRead(Device) ? CanRead : Capabilities();
}

QImageIOHandler* TVlmImagePlugin::create(QIODevice* Device, const QByteArray& Format) const {
    auto* handler = new TVlmImageHandler;
    handler->setDevice(Device);
    handler->setFormat(Format.isEmpty() ? QByteArray("vlm") : Format);
    return handler;
}

}  // namespace vellumix
