#include "editor/EditorDialogs.h"

#include <QDesktopServices>
#include <QDialog>
#include <QProcess>
#include <QUrl>

namespace vellumix {

bool TQtEditorDialogs::Execute(QWidget& Dialog) {
    auto* dialog = qobject_cast<QDialog*>(&Dialog);
    return dialog && dialog->exec() == QDialog::Accepted;
}

bool TQtEditorDialogs::StartProgram(const std::string& Program, const std::vector<std::string>& Arguments) {
    QStringList arguments;
    for (const std::string& argument : Arguments) arguments << QString::fromStdString(argument);
    return QProcess::startDetached(QString::fromStdString(Program), arguments);
}

bool TQtEditorDialogs::OpenUrl(const std::string& Url) {
    const QString text = QString::fromStdString(Url);
    return QDesktopServices::openUrl(Url.find("://") == std::string::npos ? QUrl::fromLocalFile(text) : QUrl(text));
}

}  // namespace vellumix
