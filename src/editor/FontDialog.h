#pragma once
// The font dialog: a font name, bold and italic, and a size in points within the range
// the caller allows; no effects (underline, strikeout, colour).
#include <cstdint>

#include "platform/Graphics.h"
#include "services/StyleForm.h"

class QComboBox;
class QLabel;
class QSpinBox;

namespace vellumix {

class TFontDialog : public TStyleForm {
public:
    // Starts at Font, its size clamped into MinSize..MaxSize points.
    TFontDialog(const TFont& Font, int32_t MinSize, int32_t MaxSize, QWidget* Parent = nullptr);

    const char* ClassName() const override { return "TFontDialog"; }

    // The font as the dialog shows it now; the colour of the starting font is kept.
    TFont SelectedFont() const;

    QComboBox* NameBox() const { return FNameBox; }
    QComboBox* StyleBox() const { return FStyleBox; }
    QSpinBox* SizeBox() const { return FSizeBox; }

private:
    void UpdateSample();

    TFont FStart;
    QComboBox* FNameBox;
    QComboBox* FStyleBox;
    QSpinBox* FSizeBox;
    QLabel* FSample;
};

}  // namespace vellumix
