/*
 * Decodes message bytes by trying strict UTF-8 first and falling back to Windows-1252.
 */
#include "services/MessageText.h"

#include <QStringDecoder>

#include "platform/TextEncoding.h"
#include "services/ResourceStrings.h"

namespace vellumix {

QString DecodeMessageText(const std::string& Text) {
    // Stateless decoding reports a sequence cut off at the end as an error too, so such text also
    // reaches the fallback.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(QByteArrayView(Text.data(), qsizetype(Text.size())));
    if (!utf8.hasError()) return decoded;
    return DecodeWindows1252(Text);
}

QString ResourceText(int32_t ID) { return DecodeMessageText(LoadResString(ID)); }

}  // namespace vellumix
