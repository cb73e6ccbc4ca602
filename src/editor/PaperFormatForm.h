#pragma once
// Chooses one of the standard paper formats (ISO A, B and C, the North American and
// other named sizes), so that a page can take a printer's paper size without a printer.
#include <cstdint>
#include <vector>

#include "core/Geometry.h"
#include "services/StyleForm.h"

class QListWidget;
class QPushButton;

namespace vellumix {

struct TPaperFormat {
    int Id;        // QPageSize::PageSizeId
    TPoint Size;  // portrait, in diagram units
};

// Every standard format, in the order the toolkit numbers them.
const std::vector<TPaperFormat>& PaperFormats();

class TPaperFormatForm : public TStyleForm {
public:
    // The format of size Current (in either orientation) is selected, else A4.
    explicit TPaperFormatForm(TPoint Current, QWidget* Parent = nullptr);

    const char* ClassName() const override { return "TPaperFormatForm"; }

    // The selected format's size in diagram units, portrait.
    TPoint SelectedSize() const;

    QListWidget* PaperListBox;
    QPushButton* OKButton;
    QPushButton* CancelButton;
};

}  // namespace vellumix
