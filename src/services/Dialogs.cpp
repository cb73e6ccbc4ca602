/*
 * Sends dialog requests to one current TDialogs object. Dialogs() picks it: the replacement
 * installed through SetDialogs if there is one, otherwise the Qt dialogs. The free functions look
 * it up at each call and pass their arguments on, so a replacement takes effect from the next
 * call.
 */
#include "services/Dialogs.h"

#include "services/QtDialogs.h"
#include "services/SettingsFile.h"

namespace vellumix {

namespace {
std::unique_ptr<TDialogs>& Replacement() {
    static std::unique_ptr<TDialogs> replacement;
    return replacement;
}
}  // namespace

TDialogs& Dialogs() {
    if (Replacement()) return *Replacement();
    // Made at the first call that finds no replacement, and kept from then on; if one is installed
    // before that, the Qt dialogs are not created until it is removed.
    static TQtDialogs qtDialogs;
    return qtDialogs;
}

// Takes ownership of FReplacement and hands the previous one to the caller, who can pass it in
// again to restore it. Null brings back the Qt dialogs, and null is returned when no replacement
// was set. If the caller drops the result, the old object is destroyed, and references to it from
// Dialogs() end with it.
std::unique_ptr<TDialogs> SetDialogs(std::unique_ptr<TDialogs> FReplacement) {
    std::unique_ptr<TDialogs> previous = std::move(Replacement());
    Replacement() = std::move(FReplacement);
    return previous;
}

TModalResult MessageDlg(const std::string& Text, TMsgDlgType Kind, TMsgDlgButtons Buttons, int32_t HelpContext,
                        int32_t Left, int32_t Top) {
    return Dialogs().MessageDlg(Text, Kind, Buttons, HelpContext, Left, Top);
}

int32_t MessageDlgButtons(const std::string& Text, TMsgDlgType Kind, const std::vector<std::string>& Captions,
                          int32_t CancelIndex) {
    return Dialogs().MessageDlgButtons(Text, Kind, Captions, CancelIndex);
}

bool InputQuery(const std::string& Caption, const std::string& Prompt, std::string& Text, bool Password,
                int32_t Width) {
    return Dialogs().InputQuery(Caption, Prompt, Text, Password, Width);
}

bool OpenFileDialog(std::string& Path, const std::string& Filter, TFileDialogOptions Options) {
    return Dialogs().OpenFileDialog(Path, Filter, Options);
}

bool SaveFileDialog(std::string& Path, const std::string& Filter, TFileDialogOptions Options,
                    const TSaveDialogStart& Start) {
    return Dialogs().SaveFileDialog(Path, Filter, Options, Start);
}

bool ExecutePictureOpenDialog(std::string& FileName, const std::string& Filter, TFileDialogOptions Options) {
    return Dialogs().PictureOpenDialog(FileName, Filter, Options);
}

void ShowSettingsProblemsAsWarnings() {
    // The dialogs are looked up when a message arrives, so a later SetDialogs applies to these
    // warnings too.
    SetSettingsProblemHandler(
        [](const std::string& Message) { MessageDlg(Message, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, 0); });
}

}  // namespace vellumix
