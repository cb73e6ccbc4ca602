#pragma once
// The Qt image-format plug-in `vlm`: Gwenview, KDE's thumbnails and every Qt program that
// reads pictures through QImageReader open diagrams with it.
#include <QImageIOPlugin>

namespace vellumix {

class TVlmImagePlugin : public QImageIOPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "VlmImagePlugin.json")

public:
    Capabilities capabilities(QIODevice* Device, const QByteArray& Format) const override;
    QImageIOHandler* create(QIODevice* Device, const QByteArray& Format = QByteArray()) const override;
};

}  // namespace vellumix
