#pragma once
// The question which image of an icon or cursor file to import, with a preview of each
// image on the transparent colour and a way to change that colour.
#include <cstdint>

#include "services/StyleForm.h"

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

namespace vellumix {

class TIconList;

class TIconSelectionForm : public TStyleForm {
public:
    // Icons is borrowed for the form's lifetime.
    TIconSelectionForm(const TIconList& Icons, uint32_t TransparentColor, QWidget* Parent = nullptr);

    const char* ClassName() const override { return "TIconSelectionForm"; }

    int SelectedIndex() const;
    uint32_t TransparentColor() const { return FTransparentColor; }
    void SetTransparentColor(uint32_t Color);

    QComboBox* SelectBox() const { return FSelectBox; }
    QFrame* PanelFrame() const { return FPanelFrame; }
    QPushButton* TransparentButton() const { return FTransparentButton; }
    QLabel* ColorPanel() const { return FColorPanel; }
    QPushButton* OkButton() const { return FOkButton; }
    QPushButton* CancelButton() const { return FCancelButton; }

    void SelectBoxChange();
    // Asks for another transparent colour in the colour dialog.
    void TransparentButtonClick();

private:
    const TIconList& FIcons;
    uint32_t FTransparentColor;
    QComboBox* FSelectBox;
    QFrame* FPanelFrame;
    QLabel* FPanelImage;  // inside PanelFrame: the selected image on the transparent colour
    QPushButton* FTransparentButton;
    QLabel* FColorPanel;
    QPushButton* FOkButton;
    QPushButton* FCancelButton;
};

}  // namespace vellumix
