#pragma once
// Conversions between the program's drawing values and Qt's, used only inside platform/.
#include <QColor>
#include <QTransform>

#include "platform/Graphics.h"

namespace vellumix {

inline QColor ToQColor(TColor c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

inline TColor FromQRgb(QRgb rgb) { return RGB(uint8_t(qRed(rgb)), uint8_t(qGreen(rgb)), uint8_t(qBlue(rgb))); }

inline QTransform ToQTransform(const TXForm& t) {
    return QTransform(t.eM11, t.eM12, t.eM21, t.eM22, t.eDx, t.eDy);
}

}  // namespace vellumix
