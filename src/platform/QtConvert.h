#pragma once
// Conversions between the program's drawing values and Qt's, used only inside platform/.
#include <QColor>
#include <QRegion>
#include <QTransform>
#include <span>

#include "platform/Graphics.h"

namespace vellumix {

inline QColor ToQColor(TColor c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

inline TColor FromQRgb(QRgb rgb) { return RGB(uint8_t(qRed(rgb)), uint8_t(qGreen(rgb)), uint8_t(qBlue(rgb))); }

inline QTransform ToQTransform(const TXForm& t) {
    return QTransform(t.eM11, t.eM12, t.eM21, t.eM22, t.eDx, t.eDy);
}

// The union of many parts, joined pairwise so that its cost grows with n log n rather
// than with the square of their number.
inline QRegion UnitedRegions(std::span<const QRegion> parts) {
    if (parts.empty()) return {};
    if (parts.size() == 1) return parts[0];
    size_t half = parts.size() / 2;
    return UnitedRegions(parts.first(half)).united(UnitedRegions(parts.subspan(half)));
}

}  // namespace vellumix
