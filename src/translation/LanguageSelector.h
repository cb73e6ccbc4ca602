#pragma once
// The dialog in which the user picks the language of the user interface.
#include <string>

#include "services/StyleForm.h"

class QListWidget;
class QPushButton;

namespace vellumix {

class TLanguageSelectorForm : public TStyleForm {
public:
    explicit TLanguageSelectorForm(QWidget* Parent = nullptr);
    const char* ClassName() const override { return "TLanguageSelectorForm"; }

    QListWidget* ListBox = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

    // The code of the selected entry; empty when none is selected.
    std::string SelectedCode() const;
    void OKButtonClick();
    void done(int Result) override;
};

// Runs the dialog; with Always false only when there is more than one language to choose.
void ShowLanguageSelector(bool Always);

}  // namespace vellumix
