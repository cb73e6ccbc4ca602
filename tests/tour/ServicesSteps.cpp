// The standard dialogs with the texts the program shows in them.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "services/FileDialogs.h"
#include "services/InputQueryForm.h"
#include "services/MessageForm.h"
#include "tour/Tour.h"

namespace vellumix::tour {

namespace {

// A folder with a few diagrams and pictures for the file dialogs to list; it lives as
// long as the tour.
QString SampleFolder() {
    // The directory is declared first because the lambda below builds its path from it. The files
    // are made on the first call only; both file dialog steps then list the same folder.
    static QTemporaryDir temporary;
    static const QString folder = [] {
        const QString path = temporary.filePath(QStringLiteral("Diagrams"));
        QDir().mkpath(path);
        // Opening for writing is enough to create each file, and the temporary QFile closes it
        // again at the end of the statement. The files stay empty, which does for a list of names.
        for (const char* name : {"Network plan.vlm", "Org chart.vlm", "Process.vlm", "logo.png", "photo.jpg"})
            QFile(path + "/" + name).open(QIODevice::WriteOnly);
        return path;
    }();
    return folder;
}

// Builds the dialog and places it but does not show it or wait for an answer; TTour::Run shows it.
// Nothing here ever runs modally, so no button needs to be pressed.
std::unique_ptr<QWidget> Message(const std::string& Text, TMsgDlgType Kind, TMsgDlgButtons Buttons) {
    auto form = CreateMessageDialog(Text, Kind, Buttons, 0);
    form->Place(-1, -1);
    return form;
}

}  // namespace

void AddServicesSteps(TTour& Tour) {
    Tour.Add("message-confirm", [] {
        return Message("Save changes to \"Untitled\"?", TMsgDlgType::mtConfirmation,
                       {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel});
    });
    Tour.Add("message-error", [] {
        // The path is only part of the text; no file of that name is opened.
        return Message("Error opening \"/home/ann/Network plan.vlm\" - No such file or directory.",
                       TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
    });
    Tour.Add("message-warning", [] {
        // The newline in the text asks for two lines, whatever the width of the dialog.
        return Message("The diagram was changed by another program.\nReload it and lose your changes?",
                       TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel});
    });
    Tour.Add("message-information", [] {
        return Message("Program must be restarted for changes to take effect.", TMsgDlgType::mtInformation,
                       {TMsgDlgBtn::mbOK});
    });
    Tour.Add("message-custom", [] {
        // The tab between the two parts is deliberate: it shows how a message with a tab in it is
        // laid out.
        return Message("Vellumix 0.1\tdiagram editor", TMsgDlgType::mtCustom, {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbHelp});
    });
    Tour.Add("message-long", [] {
        // The same clause is appended six times, each with its own leading space, giving a text of
        // several hundred characters that has to be wrapped.
        std::string text = "The picture could not be inserted:";
        for (int i = 0; i < 6; ++i)
            text += " the file uses a compression this program does not read, and no image plug-in offers it.";
        return Message(text, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbAbort, TMsgDlgBtn::mbRetry, TMsgDlgBtn::mbIgnore});
    });
    Tour.Add("message-all-buttons", [] {
        // All eleven buttons at once make the widest row these steps ask for.
        return Message("Replace the file \"Org chart.vlm\"?", TMsgDlgType::mtConfirmation,
                       {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel,
                        TMsgDlgBtn::mbAbort, TMsgDlgBtn::mbRetry, TMsgDlgBtn::mbIgnore, TMsgDlgBtn::mbAll,
                        TMsgDlgBtn::mbNoToAll, TMsgDlgBtn::mbYesToAll, TMsgDlgBtn::mbHelp});
    });
    Tour.Add("free-buttons", [] {
        // The buttons are given as captions here instead of TMsgDlgBtn values. An ampersand marks
        // the letter that serves as the shortcut.
        auto form = CreateFreeButtonDialog("The template palette has unsaved changes.", TMsgDlgType::mtWarning,
                                           {"&Save palette", "&Discard changes", "Cancel"}, 2);
        form->Place(-1, -1);
        return form;
    });
    Tour.Add("input-query", [] {
        return std::make_unique<TInputQueryForm>("Page title", "&Title of the page:", "Page 1", false, 180);
    });
    Tour.Add("input-password", [] {
        // The same form as in the step before, with the flag for a password set to true.
        return std::make_unique<TInputQueryForm>("Proxy", "&Password:", "secret", true, 180);
    });
    Tour.Add("open-file", [] {
        // The filter is a chain of captions and patterns separated by bars, so this one offers two
        // choices. Process.vlm is one of the files SampleFolder makes, so the dialog starts on an
        // existing file.
        auto dialog = CreateOpenFileDialog(SampleFolder().toStdString() + "/Process.vlm",
                                           "Diagram (*.vlm)|*.vlm|All files|*.*", ofFileMustExist);
        // A native dialog is drawn by the desktop and could not be grabbed as a widget. Qt's own
        // is asked for before the dialog is shown.
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->resize(720, 460);
        return std::unique_ptr<QWidget>(std::move(dialog));
    });
    Tour.Add("save-file", [] {
        // The suggested name is not in the folder, which has only Network plan.vlm. Its extension
        // belongs to the second filter, not the first.
        auto dialog = CreateSaveFileDialog(SampleFolder().toStdString() + "/Network plan.jpg",
                                           "PNG image (*.png)|*.png|JPEG image (*.jpg;*.jpeg)|*.jpg;*.jpeg",
                                           ofOverwritePrompt);
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->resize(720, 460);
        return std::unique_ptr<QWidget>(std::move(dialog));
    });
}

}  // namespace vellumix::tour
