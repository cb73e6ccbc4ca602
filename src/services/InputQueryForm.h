#pragma once
// The text input dialog: a prompt, one text field and OK and Cancel, in dialog units.
#include <QString>
#include <memory>

#include "services/StyleForm.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace vellumix {

class TInputQueryForm : public TStyleForm {
public:
    // Width: the client width in quarters of the average character width. With Password
    // the field shows "*" for every character.
    TInputQueryForm(const QString& Caption, const QString& Prompt, const QString& Text, bool Password, int32_t Width);

    const char* ClassName() const override { return "TInputQueryForm"; }

    QLabel* PromptLabel() const { return Prompt; }
    QLineEdit* Edit() const { return FEdit; }
    QPushButton* OKButton() const { return OK; }
    QPushButton* CancelButton() const { return Cancel; }

private:
    QLabel* Prompt;
    QLineEdit* FEdit;
    QPushButton* OK;
    QPushButton* Cancel;
};

}  // namespace vellumix
