/*
 * Measures the font that dialog units depend on and supplies the rounding division that converts
 * them.
 */
#include "services/DialogUnits.h"

#include <QFontMetrics>
#include <cstdlib>

namespace vellumix {

int32_t MulDiv(int32_t A, int32_t B, int32_t C) {
    if (C == 0) return -1;
    // Two 32-bit factors cannot overflow 64 bits. Rounding works on magnitudes: -5 × 1 / 2 gives
    // (5 + 1) / 2 = 3, hence -3.
    const int64_t product = int64_t(A) * B;
    const int64_t half = std::llabs(C) / 2;
    const bool negative = (product < 0) != (C < 0);
    const int64_t magnitude = (std::llabs(product) + half) / std::llabs(C);
    return int32_t(negative ? -magnitude : magnitude);
}

TDialogUnits TDialogUnits::Of(const QFont& Font) {
    const QFontMetrics metrics(Font);
    const int width = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return {width / 52, metrics.height()};
}

}  // namespace vellumix
