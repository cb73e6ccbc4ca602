#include "services/ErrorReporter.h"

#include <QMessageBox>
#include <iostream>
#include <new>

#include "core/Exceptions.h"
#include "imaging/ICOLoader.h"
#include "services/Application.h"
#include "services/Dialogs.h"
#include "services/MessageText.h"

namespace vellumix {

namespace {
void ShowPlainError(const std::string& Text) {
    try {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Exception"), DecodeMessageText(Text), QMessageBox::Ok);
        box.exec();
    } catch (...) {
        std::cerr << Text << '\n';
    }
}
}  // namespace

std::string ExceptionMessage(std::exception_ptr Error) {
    try {
        std::rethrow_exception(Error);
    } catch (const Exception& error) {
        return error.Message();
    } catch (const std::bad_alloc&) {
        return "Out of memory";
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "Unknown exception";
    }
}

std::string ErrorReportText(const std::string& Message) {
    if (!Message.empty() && Message.back() == '.') return Message;
    return Message + ".";
}

std::string ErrorReportText(std::exception_ptr Error) {
    std::string text = ErrorReportText(ExceptionMessage(Error));
    try {
        std::rethrow_exception(Error);
    } catch (const Exception& error) {
        // On a line of its own, so that the message reads as it always does. Joined as
        // UTF-8, which the dialogs read, so that neither a translated message nor the path
        // loses a character.
        const QString file = QString::fromStdString(error.FileName());
        const QString shown = DecodeMessageText(text);
        if (!file.isEmpty() && !shown.contains(file)) text = (shown + "\n\n" + file).toUtf8().toStdString();
    } catch (...) {
    }
    return text;
}

TErrorReporter::TErrorReporter() : Fallback(ShowPlainError) {}

void TErrorReporter::Report(std::exception_ptr Error) const {
    // A cancelled dialog ends its command without a word.
    try {
        std::rethrow_exception(Error);
    } catch (const EAbort&) {
        return;
    } catch (...) {
    }
    const std::string text = ErrorReportText(Error);
    try {
        MessageDlg(text, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0);
    } catch (...) {
        if (Fallback) Fallback(text);
    }
}

void InstallErrorReporter() {
    static const TErrorReporter reporter;
    TApplication::SetExceptionHandler([](std::exception_ptr Error) { reporter.Report(Error); });
}

}  // namespace vellumix
