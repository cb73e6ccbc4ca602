// Files shown through the desktop's opener (xdg-open), which tells by its exit status
// whether it found a program for them; stand-in openers from tests/data take its place.
#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

#include "editor/EditorDialogs.h"
#include "support/RunEventsUntil.h"

namespace vellumix {
namespace {

// No opener started for File is still running.
bool OpenerEnded(const QString& File) {
    for (const QProcess* process : QCoreApplication::instance()->findChildren<QProcess*>())
        if (process->arguments() == QStringList{File} && process->state() != QProcess::NotRunning) return false;
    return true;
}

TEST(DesktopOpener, ReportsAFileNoProgramShowedAndNoOther) {
    const struct {
        const char* Opener;
        bool Reported;
    } cases[] = {{"no-program", true}, {"shown", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Opener);
        const std::string file = std::string("/guide/") + c.Opener + ".html";
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QByteArray(VELLUMIX_TEST_DATA "/openers/") + c.Opener + ":" + path);
        TQtEditorDialogs desktop;
        bool reported = false;
        const bool started = desktop.OpenFile(file, [&reported] { reported = true; });
        qputenv("PATH", path);
        ASSERT_TRUE(started);
        ASSERT_TRUE(testing::RunEventsUntil([&] { return reported || OpenerEnded(QString::fromStdString(file)); }));
        EXPECT_EQ(reported, c.Reported);
    }
}

}  // namespace
}  // namespace vellumix
