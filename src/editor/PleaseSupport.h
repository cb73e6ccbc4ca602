#pragma once
// The dialog asking the user to support the program, shown at start unless switched off.
#include <string>

#include "services/StyleForm.h"

class QCheckBox;

namespace vellumix {

class TEditorDialogs;

class TPleaseSupportForm : public TStyleForm {
public:
    TPleaseSupportForm(const std::string& AppTitle, const std::string& SupportUrl, bool ShowOnStartup,
                       TEditorDialogs& Dialogs, QWidget* Parent);
    bool ShowOnStartup() const;

    QCheckBox* ShowBox;
};

}  // namespace vellumix
