/*
 * Runs the editor's dialogs and outside programs through Qt, each call reporting its outcome as a
 * bool. The dialog calls return only once the user has answered, and the caller's colour or font
 * is overwritten only on acceptance. Programs and files are opened without waiting for them to
 * end; a file that turns out not to open is reported later through a callback.
 */
#include "editor/EditorDialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDialog>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include "editor/FontDialog.h"
#include "platform/QtConvert.h"
#include "services/CallbackGuard.h"

namespace vellumix {

bool TQtEditorDialogs::Execute(QWidget& Dialog) {
    // A widget that is not a QDialog gives null here and counts as refused, without being shown.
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

bool TQtEditorDialogs::OpenFile(const std::string& Path, std::function<void()> OnNotShown) {
    // Qt starts the desktop's opener detached, which hides whether it found a program;
    // run directly, it says so by its exit status.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) return OpenUrl(Path);
    // The application owns the process, so it outlives this call while the opener runs.
    auto* process = new QProcess(QCoreApplication::instance());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process,
                     Guarded([process, OnNotShown = std::move(OnNotShown)](int ExitCode, QProcess::ExitStatus Status) {
                         // Deferred, because the process is still emitting this signal. It comes
                         // before OnNotShown so that the process is freed even when that raises.
                         process->deleteLater();
                         if ((Status != QProcess::NormalExit || ExitCode != 0) && OnNotShown) OnNotShown();
                     }));
    process->start(opener, {QString::fromStdString(Path)});
    if (process->waitForStarted()) return true;
    // A process that failed to start never emits finished, so the handler above will not free it.
    delete process;
    return false;
}

bool TQtEditorDialogs::ChooseColor(uint32_t& Color) {
    const QColor chosen = QColorDialog::getColor(ToQColor(Color), QApplication::activeWindow());
    // Cancelling yields an invalid colour, and Color keeps its value.
    if (!chosen.isValid()) return false;
    Color = FromQRgb(chosen.rgb());
    return true;
}

bool TQtEditorDialogs::ChooseFont(TFont& Font, int32_t MinSize, int32_t MaxSize) {
    TFontDialog dialog(Font, MinSize, MaxSize, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted) return false;
    Font = dialog.SelectedFont();
    return true;
}

}  // namespace vellumix
