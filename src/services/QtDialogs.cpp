/*
 * Puts the dialogs behind the TDialogs interface on screen, blocking in exec until the user closes
 * them. Each method builds its form or file dialog on the spot and drops it on return, so nothing
 * is kept between calls. The input and file methods return true only for an accepted dialog and
 * copy the result into the caller's reference argument after that check, so a cancelled dialog
 * leaves it as it was.
 */
#include "services/QtDialogs.h"

#include <QLineEdit>

#include "platform/TextEncoding.h"
#include "services/FileDialogs.h"
#include "services/InputQueryForm.h"
#include "services/MessageForm.h"
#include "services/MessageText.h"
#include "services/OpenPictureDialog.h"

namespace vellumix {

TModalResult TQtDialogs::MessageDlg(const std::string& Text, TMsgDlgType Kind, TMsgDlgButtons Buttons,
                                    int32_t HelpContext, int32_t Left, int32_t Top) {
    const std::unique_ptr<TMessageForm> form = CreateMessageDialog(Text, Kind, Buttons, HelpContext);
    form->Place(Left, Top);
    // The dialog's result code is the answer itself, so the codes the form ends with must be
    // TModalResult values.
    return TModalResult(form->exec());
}

int32_t TQtDialogs::MessageDlgButtons(const std::string& Text, TMsgDlgType Kind,
                                      const std::vector<std::string>& Captions, int32_t CancelIndex) {
    const std::unique_ptr<TMessageForm> form = CreateFreeButtonDialog(Text, Kind, Captions, CancelIndex);
    form->Place(-1, -1);
    // Returned as a plain number, since the captions are free and have no TModalResult of their
    // own.
    return form->exec();
}

// The edited text is user text like any other the program keeps: Windows-1252 bytes.
bool TQtDialogs::InputQuery(const std::string& Caption, const std::string& Prompt, std::string& Text, bool Password,
                            int32_t Width) {
    // Caption and prompt go through the decoder for message texts, the editable text through the
    // Windows-1252 one that matches the encoding on the way out.
    TInputQueryForm form(DecodeMessageText(Caption), DecodeMessageText(Prompt), DecodeWindows1252(Text), Password,
                         Width);
    if (form.exec() != QDialog::Accepted) return false;
    Text = EncodeWindows1252(form.Edit()->text());
    return true;
}

bool TQtDialogs::OpenFileDialog(std::string& Path, const std::string& Filter, TFileDialogOptions Options) {
    const std::unique_ptr<QFileDialog> dialog = CreateOpenFileDialog(Path, Filter, Options);
    if (dialog->exec() != QDialog::Accepted) return false;
    Path = OpenFileDialogResult(*dialog);
    return true;
}

bool TQtDialogs::SaveFileDialog(std::string& Path, const std::string& Filter, TFileDialogOptions Options,
                                const TSaveDialogStart& Start) {
    const std::unique_ptr<QFileDialog> dialog = CreateSaveFileDialog(Path, Filter, Options, Start);
    if (dialog->exec() != QDialog::Accepted) return false;
    // The old Path is still an input here; it is overwritten only once the result has been worked
    // out from it.
    Path = SaveFileDialogResult(*dialog, Path, Filter);
    return true;
}

bool TQtDialogs::PictureOpenDialog(std::string& Path, const std::string& Filter, TFileDialogOptions Options) {
    return RunOpenPictureDialog(Path, Filter, Options);
}

}  // namespace vellumix
