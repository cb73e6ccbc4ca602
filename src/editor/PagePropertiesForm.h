#pragma once
// The page properties dialog: the active page's width and height in the display unit,
// swapped by Flip or taken from a standard paper format, for this page or every page.
#include <cstdint>
#include <string>

#include "services/StyleForm.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace vellumix {

class TEditorDialogs;
class TFloatEdit;
struct TDisplayUnit;

class TPagePropertiesForm : public TStyleForm {
public:
    // Width and Height in diagram units. SeveralPages enables "Apply to all pages"; without
    // CancelAllowed (the dialog that follows New) there is no Cancel and Escape does
    // nothing. The paper formats are chosen through Dialogs.
    TPagePropertiesForm(int32_t Width, int32_t Height, const TDisplayUnit& Unit, bool SeveralPages,
                        bool CancelAllowed, TEditorDialogs& Dialogs, QWidget* Parent = nullptr);

    const char* ClassName() const override { return "TPagePropertiesForm"; }

    // Whether OK should resize pages: a value was changed, or "Apply to all pages" is
    // enabled and checked.
    bool Counts() const;
    // The fields in diagram units, at least 1.
    int32_t PageWidth() const;
    int32_t PageHeight() const;
    bool ApplyToAll() const;

    TFloatEdit* WidthEdit;
    TFloatEdit* HeightEdit;
    QLabel* UnitLabel1;
    QLabel* UnitLabel2;
    QPushButton* FlipButton;
    QPushButton* PrinterButton;
    QCheckBox* ApplyToAllBox;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    // Closing without OK; ignored while the dialog has no Cancel.
    void reject() override;

private:
    void FlipButtonClick();
    void PrinterButtonClick();
    // Any value change: the dialog counts as changed, and OK waits for two valid fields.
    void ValueChanged();

    const TDisplayUnit& FUnit;
    TEditorDialogs& FDialogs;
    bool FChanged = false;
};

// The number pattern of a display unit ("0.0" for millimetres, "0" for points).
std::string DisplayUnitFormat(const TDisplayUnit& Unit);

}  // namespace vellumix
