#pragma once
// What Copy puts on the clipboard: the copied objects' selection record, rendered only
// when a program asks for a format (the private block, an enhanced metafile, PNG and SVG
// pictures), each format at most once.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <QMimeData>

#include "platform/Graphics.h"

namespace vellumix {

class TClipboardMimeData : public QMimeData {
public:
    // Record: the selection record of the copied objects. Scale: picture pixels per
    // diagram unit. Font: the document font the objects' texts fall back on. Everything
    // is kept here, so that rendering needs nothing of the window that copied.
    TClipboardMimeData(std::vector<uint8_t> Record, double Scale, const TFont& Font);

    const std::vector<uint8_t>& Record() const { return FRecord; }

    QStringList formats() const override;
    bool hasFormat(const QString& Mime) const override;

    // A plain copy with every format rendered, for the clipboard to keep when the
    // program that copied is gone.
    std::unique_ptr<QMimeData> RenderAll() const;

protected:
    QVariant retrieveData(const QString& Mime, QMetaType Type) const override;

private:
    // The bytes of one of formats(); empty when they cannot be made.
    QByteArray Rendered(const QString& Mime) const;

    std::vector<uint8_t> FRecord;
    double FScale;
    TFont FFont;
    mutable std::map<QString, QByteArray> FRendered;
};

}  // namespace vellumix
