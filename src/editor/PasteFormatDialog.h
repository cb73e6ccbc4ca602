#pragma once
// The Paste special dialog: the clipboard formats the program can paste, one chosen.
#include <string>
#include <vector>

#include "services/StyleForm.h"

class QListWidget;
class QPushButton;

namespace vellumix {

class TPasteSpecialForm : public TStyleForm {
public:
    // Entries: the names of the formats offered, in order; the first one is chosen.
    explicit TPasteSpecialForm(const std::vector<std::string>& Entries, QWidget* Parent = nullptr);
    const char* ClassName() const override { return "TPasteSpecialForm"; }

    QListWidget* ListBox;
    QPushButton* OKButton;
    QPushButton* CancelButton;
};

}  // namespace vellumix
