#pragma once
// Reads diagrams for QImageReader: page 1 at 96 pixels per inch, or at the scaled size the
// reader asks for, drawn as page export and thumbnails draw it.
#include <QImageIOHandler>
#include <QSize>
#include <memory>

namespace vellumix {

class TDiagramPicture;

class TVlmImageHandler : public QImageIOHandler {
public:
    TVlmImageHandler();
    ~TVlmImageHandler() override;

    bool canRead() const override;
    bool read(QImage* Image) override;
    QVariant option(ImageOption Option) const override;
    void setOption(ImageOption Option, const QVariant& Value) override;
    bool supportsOption(ImageOption Option) const override;

    // Whether Device holds a diagram, judged by its first bytes without consuming them.
    static bool CanRead(QIODevice* Device);

private:
    // Reads the whole device once; null when it is no diagram this program reads.
    TDiagramPicture* Picture() const;

    mutable std::unique_ptr<TDiagramPicture> FPicture;
    mutable bool FReadAttempted = false;
    QSize FScaledSize;
};

}  // namespace vellumix
