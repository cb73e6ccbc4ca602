#pragma once
// The dialog that asks for one number: a prompt, a numeric field and OK and Cancel, in
// dialog units of the message font.
#include <QString>
#include <cstdint>

#include "services/StyleForm.h"

class QLabel;
class QPushButton;

namespace vellumix {

class TValueEdit;

class TNumberInputForm : public TStyleForm {
public:
    // Takes Edit over (already given its range, value and spin increment). Width: the
    // client width in quarters of the average character width.
    TNumberInputForm(const QString& Caption, const QString& Prompt, TValueEdit* Edit, int32_t Width);

    const char* ClassName() const override { return "TNumberInputForm"; }

    QLabel* PromptLabel() const { return Prompt; }
    TValueEdit* Edit() const { return FEdit; }
    QPushButton* OKButton() const { return OK; }
    QPushButton* CancelButton() const { return Cancel; }

private:
    QLabel* Prompt;
    TValueEdit* FEdit;
    QPushButton* OK;
    QPushButton* Cancel;
};

}  // namespace vellumix
