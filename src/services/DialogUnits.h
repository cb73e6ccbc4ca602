#pragma once
// Dialog units: distances that grow with the dialog's font, horizontal ones in quarters
// of the average character width, vertical ones in eighths of the character height.
#include <cstdint>

class QFont;

namespace vellumix {

// A × B / C rounded to the nearest whole number, halves away from zero.
int32_t MulDiv(int32_t A, int32_t B, int32_t C);

struct TDialogUnits {
    int32_t AverageCharWidth = 0;  // the width of "A".."Z" and "a".."z" divided by 52
    int32_t CharHeight = 0;

    static TDialogUnits Of(const QFont& Font);
    int32_t Horz(int32_t Quarters) const { return MulDiv(Quarters, AverageCharWidth, 4); }
    int32_t Vert(int32_t Eighths) const { return MulDiv(Eighths, CharHeight, 8); }

    // The distances every standard dialog shares.
    int32_t HorzMargin() const { return Horz(8); }
    int32_t VertMargin() const { return Vert(8); }
    int32_t IconGap() const { return Horz(10); }
    int32_t TextButtonGap() const { return Vert(10); }
    int32_t MinButtonWidth() const { return Horz(50); }
    int32_t ButtonHeight() const { return Vert(14); }
    int32_t ButtonGap() const { return Horz(4); }
};

}  // namespace vellumix
