#pragma once
// Every question the program asks the user and every file dialog goes through TDialogs,
// so that tests answer them with scripted replies. The program uses the Qt dialogs.
//
// Texts are byte strings as messages are everywhere in the program (see MessageText.h);
// paths are UTF-8.
#include <memory>
#include <string>
#include <vector>

#include "services/DialogTypes.h"

namespace vellumix {

class TDialogs {
public:
    virtual ~TDialogs() = default;

    // The result of the button pressed. Centred on the screen unless Left and Top are
    // both given (-1 means not given).
    virtual TModalResult MessageDlg(const std::string& Text, TMsgDlgType Kind, TMsgDlgButtons Buttons,
                                    int32_t HelpContext, int32_t Left, int32_t Top) = 0;
    // Buttons with the given captions: the 1-based number of the one pressed, 0 when the
    // dialog was closed without one. The first answers Enter, the one at CancelIndex
    // (clamped into the list) Escape.
    virtual int32_t MessageDlgButtons(const std::string& Text, TMsgDlgType Kind,
                                      const std::vector<std::string>& Captions, int32_t CancelIndex) = 0;
    // True and the edited text on OK; false and Text unchanged on Cancel. Width is in
    // quarters of the average character width.
    virtual bool InputQuery(const std::string& Caption, const std::string& Prompt, std::string& Text,
                            bool Password, int32_t Width) = 0;
    // Path in: the starting folder (a path ending in "/") or a file to preselect. Path
    // out: the chosen file, or with ofAllowMultiSelect every chosen file, one a line.
    // Filter: "Description|*.a;*.b|Description|*.c". False on Cancel.
    virtual bool OpenFileDialog(std::string& Path, const std::string& Filter, TFileDialogOptions Options) = 0;
    // As above; the current name's extension (else Start's) chooses the filter entry, and a
    // name typed without an extension gets the selected entry's.
    virtual bool SaveFileDialog(std::string& Path, const std::string& Filter, TFileDialogOptions Options,
                                const TSaveDialogStart& Start) = 0;
    // As OpenFileDialog, with a preview of the selected picture (or diagram, when an image
    // plug-in reads it). Replacements that do not tell the two apart answer it as the
    // plain open dialog.
    virtual bool PictureOpenDialog(std::string& Path, const std::string& Filter, TFileDialogOptions Options) {
        return OpenFileDialog(Path, Filter, Options);
    }
};

// The dialogs in force: the Qt dialogs unless a replacement was set.
TDialogs& Dialogs();
// Replaces the dialogs in force (null goes back to the Qt dialogs); gives back the
// replacement that was in force before, if any.
std::unique_ptr<TDialogs> SetDialogs(std::unique_ptr<TDialogs> Replacement);

// What commands call.
TModalResult MessageDlg(const std::string& Text, TMsgDlgType Kind, TMsgDlgButtons Buttons, int32_t HelpContext,
                        int32_t Left = -1, int32_t Top = -1);
int32_t MessageDlgButtons(const std::string& Text, TMsgDlgType Kind, const std::vector<std::string>& Captions,
                          int32_t CancelIndex);
bool InputQuery(const std::string& Caption, const std::string& Prompt, std::string& Text, bool Password = false,
                int32_t Width = 180);
bool OpenFileDialog(std::string& Path, const std::string& Filter, TFileDialogOptions Options = 0);
bool SaveFileDialog(std::string& Path, const std::string& Filter, TFileDialogOptions Options = ofOverwritePrompt,
                    const TSaveDialogStart& Start = {});
// The open dialog with the picture preview, for opening diagrams and inserting pictures.
bool ExecutePictureOpenDialog(std::string& FileName, const std::string& Filter, TFileDialogOptions Options);

// From now on a settings file that cannot be read is reported in a warning dialog (once
// for each file) instead of on standard error.
void ShowSettingsProblemsAsWarnings();

}  // namespace vellumix
