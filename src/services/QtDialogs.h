/*
 * Declares the Qt implementation of the TDialogs interface. It has no fields, so one object can
 * serve any number of calls, and callers that hold a TDialogs need not know about Qt forms.
 */
#pragma once
// The dialogs the program shows: the message and input forms of this folder and the
// desktop's file dialogs.
#include "services/Dialogs.h"

namespace vellumix {

class TQtDialogs : public TDialogs {
public:
    TModalResult MessageDlg(const std::string& Text, TMsgDlgType Kind, TMsgDlgButtons Buttons, int32_t HelpContext,
                            int32_t Left, int32_t Top) override;
    int32_t MessageDlgButtons(const std::string& Text, TMsgDlgType Kind, const std::vector<std::string>& Captions,
                              int32_t CancelIndex) override;
    // Text and the Path of the file dialogs go both ways: the value passed in sets up the dialog,
    // and the user's choice replaces it when the result is true.
    bool InputQuery(const std::string& Caption, const std::string& Prompt, std::string& Text, bool Password,
                    int32_t Width) override;
    bool OpenFileDialog(std::string& Path, const std::string& Filter, TFileDialogOptions Options) override;
    bool SaveFileDialog(std::string& Path, const std::string& Filter, TFileDialogOptions Options,
                        const TSaveDialogStart& Start) override;
    bool PictureOpenDialog(std::string& Path, const std::string& Filter, TFileDialogOptions Options) override;
};

}  // namespace vellumix
