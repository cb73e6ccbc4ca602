/*
 * Builds Qt open and save dialogs from the program's path, filter and options, and turns the
 * user's choice back into a text. The name filters are handed to Qt in the order of the parsed
 * entries, and that shared order is what leads from the selected filter back to its entry. The
 * save side relies on it while the dialog is open, to keep the default suffix in step, and again
 * when the result is read. SaveFileDialogResult parses the filter anew, so it needs the same
 * filter text the dialog was created with.
 */
#include "services/FileDialogs.h"


#include "services/CallbackGuard.h"
#include "services/FileDialogFilter.h"
#include "services/MessageText.h"

namespace vellumix {

namespace {

QStringList NameFilters(const std::vector<TFilterEntry>& Entries) {
    QStringList filters;
    for (const TFilterEntry& entry : Entries) filters << DecodeMessageText(QtNameFilter(entry));
    return filters;
}

// A path ending in "/" names a folder; any other path a file in its folder.
void StartAt(QFileDialog& Dialog, const std::string& Path, bool PreselectName) {
    if (Path.empty()) return;
    const QString path = QString::fromStdString(Path);
    if (path.endsWith(u'/')) {
        Dialog.setDirectory(path);
        return;
    }
    const qsizetype slash = path.lastIndexOf(u'/');
    // For "/a.vlm" the part before the slash is empty, so the root is named outright. A name
    // without a slash leaves the dialog's folder alone.
    if (slash >= 0) Dialog.setDirectory(slash == 0 ? QStringLiteral("/") : path.left(slash));
    if (PreselectName) Dialog.selectFile(path.mid(slash + 1));
}

// Gives -1 when the selected filter is not in the list, which the callers check. Of two entries
// that read the same, the first is taken.
int32_t SelectedEntry(const QFileDialog& Dialog) {
    return int32_t(Dialog.nameFilters().indexOf(Dialog.selectedNameFilter()));
}

}  // namespace

void SetUpOpenFileDialog(QFileDialog& Dialog, const std::string& Path, const std::string& Filter,
                         TFileDialogOptions Options) {
    Dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Multiple selection goes before ofFileMustExist, which it covers: ExistingFiles accepts
    // existing files only.
    if ((Options & ofAllowMultiSelect) != 0)
        Dialog.setFileMode(QFileDialog::ExistingFiles);
    else
        Dialog.setFileMode((Options & ofFileMustExist) != 0 ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    const QStringList filters = NameFilters(ParseFileFilter(Filter));
    if (!filters.isEmpty()) Dialog.setNameFilters(filters);
    StartAt(Dialog, Path, true);
}

std::unique_ptr<QFileDialog> CreateOpenFileDialog(const std::string& Path, const std::string& Filter,
                                                  TFileDialogOptions Options) {
    auto dialog = std::make_unique<QFileDialog>();
    SetUpOpenFileDialog(*dialog, Path, Filter, Options);
    return dialog;
}

std::unique_ptr<QFileDialog> CreateSaveFileDialog(const std::string& Path, const std::string& Filter,
                                                  TFileDialogOptions Options, const TSaveDialogStart& Start) {
    auto dialog = std::make_unique<QFileDialog>();
    if (!Start.Title.empty()) dialog->setWindowTitle(DecodeMessageText(Start.Title));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // The sense is reversed: Qt asks before overwriting unless told not to, the program only when
    // ofOverwritePrompt is set.
    dialog->setOption(QFileDialog::DontConfirmOverwrite, (Options & ofOverwritePrompt) == 0);
    const std::vector<TFilterEntry> entries = ParseFileFilter(Filter);
    const QStringList filters = NameFilters(entries);
    if (!filters.isEmpty()) dialog->setNameFilters(filters);
    const bool isFolder = !Path.empty() && Path.back() == '/';
    const std::string named = isFolder ? std::string() : FileNameExtension(Path);
    const std::string defaultExtension = named.empty() ? Start.DefaultExtension : named;
    const int32_t entry = FilterIndexOfExtension(Filter, defaultExtension);
    // The number is 1-based, and 0 means no match. It can also exceed the list: in "A|*.a|*.b" the
    // extension "b" is found after two bars and gives 2, but the unpaired last part made no entry.
    if (entry > 0 && entry <= filters.size()) dialog->selectNameFilter(filters[entry - 1]);
    StartAt(*dialog, Path, !isFolder);

    // Outlives this function, so it holds copies of the entries and the extension. The dialog is
    // held as a plain pointer, which stays valid because the connection below ends with the
    // dialog.
    const auto followEntry = [dialog = dialog.get(), entries, defaultExtension](const QString&) {
        const int32_t selected = SelectedEntry(*dialog);
        std::string extension;
        if (selected >= 0 && size_t(selected) < entries.size()) extension = FilterEntryExtension(entries[size_t(selected)]);
        dialog->setDefaultSuffix(QString::fromStdString(extension.empty() ? defaultExtension : extension));
    };
    // The signal tells of later changes only; the suffix for the entry selected at the start is
    // set by this call.
    followEntry(QString());
    QObject::connect(dialog.get(), &QFileDialog::filterSelected, dialog.get(), Guarded(followEntry));
    return dialog;
}

std::string OpenFileDialogResult(const QFileDialog& Dialog) {
    std::string result;
    for (const QString& file : Dialog.selectedFiles()) {
        if (!result.empty()) result += '\n';
        result += file.toStdString();
    }
    return result;
}

std::string SaveFileDialogResult(const QFileDialog& Dialog, const std::string& Path, const std::string& Filter) {
    const QStringList files = Dialog.selectedFiles();
    if (files.isEmpty()) return {};
    const std::vector<TFilterEntry> entries = ParseFileFilter(Filter);
    const int32_t selected = SelectedEntry(Dialog);
    const TFilterEntry entry = selected >= 0 && size_t(selected) < entries.size() ? entries[size_t(selected)] : TFilterEntry();
    const std::string defaultExtension = !Path.empty() && Path.back() == '/' ? std::string() : FileNameExtension(Path);
    // A name that already got an extension from the dialog's default suffix comes back unchanged,
    // so none is added twice.
    return WithFilterExtension(files.front().toStdString(), entry, defaultExtension);
}

}  // namespace vellumix
