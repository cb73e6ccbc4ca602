#include "editor/EditorDialogs.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>
#include <QUrl>

#include "core/StringUtils.h"

namespace vellumix {

namespace {

std::vector<std::string> SplitBars(const std::string& Filter) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= Filter.size()) {
        const size_t bar = Filter.find('|', start);
        if (bar == std::string::npos) {
            if (start < Filter.size()) parts.push_back(Filter.substr(start));
            break;
        }
        parts.push_back(Filter.substr(start, bar - start));
        start = bar + 1;
    }
    return parts;
}

QString Q(const std::string& S) { return QString::fromStdString(S); }

// The extension of the first pattern of a filter entry ("*.png;*.PNG" gives "png").
QString PatternExt(const std::string& Pattern) {
    const size_t dot = Pattern.find("*.");
    if (dot == std::string::npos) return {};
    const size_t end = Pattern.find(';', dot);
    const std::string ext = Pattern.substr(dot + 2, end == std::string::npos ? std::string::npos : end - dot - 2);
    return ext == "*" ? QString() : Q(ext);
}

}  // namespace

int FilterIndexForExt(const std::string& Filter, const std::string& Ext) {
    if (Ext.empty()) return 0;
    const std::vector<std::string> parts = SplitBars(Filter);
    const std::string wanted = UpperCase("*." + Ext);
    for (size_t i = 1; i < parts.size(); i += 2)
        if (UpperCase(parts[i]).find(wanted) != std::string::npos) return int(i / 2) + 1;
    return 0;
}

std::vector<std::string> QtFilterEntries(const std::string& Filter) {
    const std::vector<std::string> parts = SplitBars(Filter);
    std::vector<std::string> entries;
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        std::string pattern = parts[i + 1];
        ReplaceChar(pattern, ';', ' ');
        // Qt reads the patterns from the parentheses of the description.
        entries.push_back(parts[i].find("(" + parts[i + 1] + ")") != std::string::npos
                              ? parts[i]
                              : parts[i] + " (" + pattern + ")");
    }
    return entries;
}

TAnswer TQtEditorDialogs::Confirm(const std::string& Text, bool WithCancel) {
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    if (WithCancel) buttons |= QMessageBox::Cancel;
    QMessageBox box(QMessageBox::Question, "Confirm", Q(Text), buttons, Parent);
    box.setDefaultButton(QMessageBox::Yes);
    switch (box.exec()) {
        case QMessageBox::Yes: return TAnswer::Yes;
        case QMessageBox::No: return TAnswer::No;
        default: return WithCancel ? TAnswer::Cancel : TAnswer::No;
    }
}

void TQtEditorDialogs::ShowError(const std::string& Message) {
    std::string text = Message;
    if (text.empty() || text.back() != '.') text += '.';
    QMessageBox::critical(Parent, "Error", Q(text));
}

void TQtEditorDialogs::ShowInformation(const std::string& Message) {
    QMessageBox::information(Parent, "Information", Q(Message));
}

bool TQtEditorDialogs::OpenFile(std::string& Path, const std::string& Filter, const std::string& Caption) {
    QStringList filters;
    for (const std::string& entry : QtFilterEntries(Filter)) filters << Q(entry);
    const QString chosen = QFileDialog::getOpenFileName(Parent, Q(Caption), Q(Path), filters.join(";;"));
    if (chosen.isEmpty()) return false;
    Path = chosen.toStdString();
    return true;
}

bool TQtEditorDialogs::SaveFile(std::string& Path, const std::string& Filter, const std::string& Caption) {
    const std::vector<std::string> entries = QtFilterEntries(Filter);
    const std::vector<std::string> parts = SplitBars(Filter);
    QStringList filters;
    for (const std::string& entry : entries) filters << Q(entry);
    const QFileInfo proposed(Q(Path));
    QFileDialog dialog(Parent, Q(Caption));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(filters);
    if (Path.empty() || Path.back() == '/') {
        dialog.setDirectory(Q(Path));
    } else {
        dialog.setDirectory(proposed.absolutePath());
        if (!proposed.completeBaseName().isEmpty()) dialog.selectFile(proposed.fileName());
    }
    const int index = FilterIndexForExt(Filter, proposed.suffix().toStdString());
    if (index > 0) dialog.selectNameFilter(filters[index - 1]);
    // A name typed without an extension takes the one of the chosen filter.
    auto suffixOf = [&](const QString& Entry) {
        const qsizetype at = filters.indexOf(Entry);
        return at >= 0 && size_t(at) * 2 + 1 < parts.size() ? PatternExt(parts[size_t(at) * 2 + 1]) : QString();
    };
    dialog.setDefaultSuffix(suffixOf(dialog.selectedNameFilter()));
    QObject::connect(&dialog, &QFileDialog::filterSelected,
                     [&](const QString& Entry) { dialog.setDefaultSuffix(suffixOf(Entry)); });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    Path = dialog.selectedFiles().first().toStdString();
    return true;
}

bool TQtEditorDialogs::InputInteger(const std::string& Caption, const std::string& Prompt, int& Value, int Min,
                                    int Max) {
    bool ok = false;
    const int value = QInputDialog::getInt(Parent, Q(Caption), Q(Prompt), Value, Min, Max, 1, &ok);
    if (ok) Value = value;
    return ok;
}

bool TQtEditorDialogs::Execute(QWidget& Dialog) {
    auto* dialog = qobject_cast<QDialog*>(&Dialog);
    return dialog && dialog->exec() == QDialog::Accepted;
}

bool TQtEditorDialogs::StartProgram(const std::string& Program, const std::vector<std::string>& Arguments) {
    QStringList arguments;
    for (const std::string& argument : Arguments) arguments << Q(argument);
    return QProcess::startDetached(Q(Program), arguments);
}

bool TQtEditorDialogs::OpenUrl(const std::string& Url) {
    const QUrl url = Url.find("://") == std::string::npos ? QUrl::fromLocalFile(Q(Url)) : QUrl(Q(Url));
    return QDesktopServices::openUrl(url);
}

}  // namespace vellumix
