/*
 * Runs the selection form modally and hands back the chosen index and colour. Cancelling returns
 * false and leaves both arguments as the caller set them.
 */
#include "services/IconSelectionDialog.h"

#include "services/IconSelectionForm.h"

namespace vellumix {

bool TIconSelectionDialog::Select(const TIconList& Icons, int& Index, uint32_t& TransparentColor) {
    TIconSelectionForm form(Icons, TransparentColor);
    if (form.exec() != QDialog::Accepted) return false;
    Index = form.SelectedIndex();
    TransparentColor = form.TransparentColor();
    return true;
}

TIconSelectionDialog& IconSelectionDialog() {
    static TIconSelectionDialog dialog;
    return dialog;
}

}  // namespace vellumix
