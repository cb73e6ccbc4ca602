#pragma once
// Conversions between the program's drawing values and Qt's, used only inside platform/.
#include <QColor>
#include <QRegion>
#include <QTransform>
#include <span>

#include "platform/Graphics.h"

namespace vellumix {

inline QColor ToQColor(TColor C) { return QColor(GetRValue(C), GetGValue(C), GetBValue(C)); }

inline TColor FromQRgb(QRgb Rgb) { return RGB(uint8_t(qRed(Rgb)), uint8_t(qGreen(Rgb)), uint8_t(qBlue(Rgb))); }

inline QTransform ToQTransform(const TXForm& T) {
    return QTransform(T.eM11, T.eM12, T.eM21, T.eM22, T.eDx, T.eDy);
}

// The union of many parts, joined pairwise so that its cost grows with n log n rather
// than with the square of their number.
inline QRegion UnitedRegions(std::span<const QRegion> Parts) {
    if (Parts.empty()) return {};
    if (Parts.size() == 1) return Parts[0];
    size_t half = Parts.size() / 2;
    return UnitedRegions(Parts.first(half)).united(UnitedRegions(Parts.subspan(half)));
}

}  // namespace vellumix
