/*
 * Checks how an exception turns into the text of an error message and how that text reaches the
 * user. Some tests call the text functions directly, while others post an event to an object that
 * throws while handling it and then look at what the scripted dialogs were asked. The reporter has
 * to be installed before such an event is delivered, and each message box needs an answer scripted
 * beforehand. The last test runs a reporter of its own with no answer scripted, to reach its
 * fallback.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <new>

#include "core/Exceptions.h"
#include "services/Application.h"
#include "services/ErrorReporter.h"
#include "services/MessageText.h"
#include "services/StyleForm.h"
#include "support/ScriptedDialogs.h"

namespace vellumix {
namespace {

using testing::TDialogsScope;

TEST(ErrorReporter, MessagesEndWithAFullStop) {
    // The stop is added only where the text doesn't end in one: the dot inside "Value: 3.5" does
    // not count, and an empty message becomes a lone stop.
    const std::pair<const char*, const char*> cases[] = {
        {"Abstract Error", "Abstract Error."},
        {"Stream read error.", "Stream read error."},
        {"Value: 3.5", "Value: 3.5."},
        {"", "."},
    };
    for (const auto& [message, shown] : cases) EXPECT_EQ(ErrorReportText(message), shown) << message;
}

// An object whose event handling fails the way a command does.
class TFailingObject : public QObject {
public:
    explicit TFailingObject(std::exception_ptr Error) : Error(std::move(Error)) {}
    bool event(QEvent* Event) override {
        // Only the User event throws; other events take the normal path, so Qt's own events to the
        // object do no harm.
        if (Event->type() == QEvent::User) std::rethrow_exception(Error);
        return QObject::event(Event);
    }

private:
    std::exception_ptr Error;
};

TEST(ErrorReporter, ExceptionsReachingTheEventLoopAreShownAsErrors) {
    InstallErrorReporter();
    // The last case throws an int, which has no message to show and so gets a fixed text.
    // bad_alloc gets a fixed text as well, while the other exceptions show their own.
    const std::pair<std::exception_ptr, const char*> cases[] = {
        {std::make_exception_ptr(EInOutError("Abstract Error")), "Abstract Error."},
        {std::make_exception_ptr(EStreamError("Stream read error")), "Stream read error."},
        {std::make_exception_ptr(std::bad_alloc()), "Out of memory."},
        {std::make_exception_ptr(std::runtime_error("Disk gone.")), "Disk gone."},
        {std::make_exception_ptr(42), "Unknown exception."},
    };
    for (const auto& [error, shown] : cases) {
        // A new scope for each case starts with an empty record, so the count of one below belongs
        // to this case alone.
        TDialogsScope dialogs;
        dialogs->MessageAnswers = {mrOk};
        TFailingObject object(error);
        // The event must come from new, because postEvent takes ownership and deletes it after
        // delivery.
        QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
        // Delivers the event before returning, so the message has been shown by the next line and
        // no event loop has to run.
        QCoreApplication::sendPostedEvents(&object, QEvent::User);
        ASSERT_EQ(dialogs->Asked.size(), 1u) << shown;
        EXPECT_EQ(dialogs->Asked[0].Text, shown);
        EXPECT_EQ(dialogs->Asked[0].Kind, TMsgDlgType::mtError);
        EXPECT_EQ(dialogs->Asked[0].Buttons, TMsgDlgButtons{TMsgDlgBtn::mbOK});
    }
}

TEST(ErrorReporter, EveryDialogInstallsTheReporter) {
    // Clears the handler that an earlier test may have installed; otherwise this test could pass
    // without the form doing anything.
    TApplication::SetExceptionHandler(nullptr);
    TStyleForm form;
    TDialogsScope dialogs;
    dialogs->MessageAnswers = {mrOk};
    TFailingObject object(std::make_exception_ptr(EListError("List capacity out of bounds (-1)")));
    QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
    QCoreApplication::sendPostedEvents(&object, QEvent::User);
    ASSERT_EQ(dialogs->Asked.size(), 1u);
    EXPECT_EQ(dialogs->Asked[0].Text, "List capacity out of bounds (-1).");
}

// The first text is valid UTF-8 and is read as such. The second is not, so its bytes are read as
// Windows-1252, where 0xF6 is ö and 0x80 the euro sign. The literal is split before the "e"
// because a hex escape would take that letter as another digit.
TEST(ErrorReporter, MessagesShowFileNamesAndProgramTextsAlike) {
    const std::pair<std::string, QString> cases[] = {
        {"Error opening \"/home/ann/\xC3\xA9t\xC3\xA9.vlm\"", QString::fromUtf8("Error opening \"/home/ann/\xC3\xA9t\xC3\xA9.vlm\"")},
        {"Gr\xF6\xDF" "e: 12 \x80", QString::fromUtf8("Gr\xC3\xB6\xC3\x9F" "e: 12 \xE2\x82\xAC")},
        {"plain", QStringLiteral("plain")},
    };
    for (const auto& [bytes, shown] : cases) EXPECT_EQ(DecodeMessageText(bytes), shown);
}

// A failure on a file shows the file below the message, which stays as it is; a message
// that names the file already is left alone.
TEST(ErrorReporter, AFailureOnAFileNamesTheFileBelowTheMessage) {
    // Throws Error inside OnFile and returns whatever comes out, or a null pointer if nothing
    // does.
    const auto onFile = [](Exception Error, const std::string& Path) {
        try {
            OnFile(Path, [&] { throw Error; });
        } catch (...) {
            return std::current_exception();
        }
        return std::exception_ptr();
    };
    // In the second case the message is Windows-1252 and the path UTF-8, so decoding the whole
    // text in one encoding would garble one of them. The third message already contains the path,
    // and the fourth never passed through OnFile, so neither gets a file line.
    const struct {
        std::exception_ptr Error;
        QString Shown;
    } cases[] = {
        {onFile(EInOutError("Read less than expected"), "/home/ann/plan.vlm"),
         "Read less than expected.\n\n/home/ann/plan.vlm"},
        {onFile(EInOutError("Weniger gelesen als erwartet \x96 Gr\xF6\xDF" "e"), "/home/ann/\xC3\xA9t\xC3\xA9.vlm"),
         QString::fromUtf8("Weniger gelesen als erwartet \xE2\x80\x93 Gr\xC3\xB6\xC3\x9F" "e.\n\n/home/ann/\xC3\xA9t\xC3\xA9.vlm")},
        {onFile(EInOutError("Error opening \"/tmp/x.vlm\" - No such file or directory"), "/tmp/x.vlm"),
         "Error opening \"/tmp/x.vlm\" - No such file or directory."},
        {std::make_exception_ptr(EInOutError("Stream read error")), "Stream read error."},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeMessageText(ErrorReportText(c.Error)), c.Shown);

    // The class travels on, and the file named first stays.
    try {
        // The inner call sees the exception first and records its file; the outer one must neither
        // replace that name nor throw a different class, which the catch below would miss.
        OnFile("/outer.vlm", [] { OnFile("/inner.png", [] { throw EStreamError("Stream read error"); }); });
        FAIL() << "nothing was raised";
    } catch (const EStreamError& error) {
        EXPECT_EQ(error.FileName(), "/inner.png");
    }
}

TEST(ErrorReporter, FallsBackToAPlainBoxWhenTheDialogFails) {
    TDialogsScope dialogs;  // with no answer scripted, showing the dialog fails
    TErrorReporter reporter;
    std::vector<std::string> plain;
    // Collects the text in place of showing it, so the test can check that the fallback ran
    // exactly once and with the finished message.
    reporter.Fallback = [&plain](const std::string& Text) { plain.push_back(Text); };
    reporter.Report(std::make_exception_ptr(EListError("List index out of bounds (5)")));
    EXPECT_EQ(plain, std::vector<std::string>{"List index out of bounds (5)."});
}

}  // namespace
}  // namespace vellumix
