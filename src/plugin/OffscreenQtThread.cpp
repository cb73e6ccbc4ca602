#include "plugin/OffscreenQtThread.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "core/Exceptions.h"

namespace vellumix {

const char* const SDrawingThreadEnded = "The program is ending; nothing more is drawn";

namespace {

// The host's standard error is not ours to fill with Qt's notes about the session (no
// runtime folder, not the main thread); real errors still reach it.
void QuietMessages(QtMsgType Type, const QMessageLogContext&, const QString& Message) {
    if (Type == QtCriticalMsg || Type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(Message));
}

// Made by argument, so that the host's environment stays as it was: the offscreen platform
// and its own theme, never a desktop theme plug-in that would start a toolkit of its own.
struct TOffscreenArguments {
    char Name[10] = "vellumix";
    char PlatformOption[10] = "-platform";
    char Platform[10] = "offscreen";
    char ThemeOption[15] = "-platformtheme";
    char Theme[10] = "offscreen";
    char* Values[6] = {Name, PlatformOption, Platform, ThemeOption, Theme, nullptr};
    int Count = 5;
};

std::unique_ptr<QGuiApplication> MakeApplication(TOffscreenArguments& Arguments) {
    // The GLib dispatcher would hang Qt's event sources on the host's main loop, which runs
    // on another thread; the plain dispatcher keeps them to this one.
    const bool setNoGlib = std::getenv("QT_NO_GLIB") == nullptr;
    if (setNoGlib) setenv("QT_NO_GLIB", "1", 0);
    auto application = std::make_unique<QGuiApplication>(Arguments.Count, Arguments.Values);
    if (setNoGlib) unsetenv("QT_NO_GLIB");
    return application;
}

}  // namespace

TOffscreenQtThread& TOffscreenQtThread::Instance() {
    // Never destroyed by static destruction, which would come after Qt's clean-ups; the
    // exit handler stops its thread instead.
    static TOffscreenQtThread* instance = new TOffscreenQtThread;
    return *instance;
}

void TOffscreenQtThread::Run(const std::function<void()>& Job) {
    std::lock_guard<std::mutex> call(FCallLock);
    if (!FStarted) {
        FUsesHostApplication = QCoreApplication::instance() != nullptr;
        if (!FUsesHostApplication) Start();
        FStarted = true;
    }
    if (FUsesHostApplication) {
        Job();
        return;
    }
    std::unique_lock<std::mutex> lock(FLock);
    if (FStopping) throw Exception(SDrawingThreadEnded);
    FJob = &Job;
    FError = nullptr;
    FChanged.notify_all();
    FChanged.wait(lock, [this] { return FJob == nullptr; });
    if (FError) std::rethrow_exception(FError);
}

void TOffscreenQtThread::Start() {
    FThread = std::thread([this] { Loop(); });
    std::unique_lock<std::mutex> lock(FLock);
    FChanged.wait(lock, [this] { return FReady; });
    // Registered after Qt registered its own clean-ups while the application was made, so
    // that it runs before them.
    std::atexit(StopAtExit);
}

void TOffscreenQtThread::Loop() {
    qInstallMessageHandler(QuietMessages);
    TOffscreenArguments arguments;
    std::unique_ptr<QGuiApplication> application = MakeApplication(arguments);
    // Qt registers the exit-time clean-ups of its font caches at their first use; using them
    // now, before the exit handler is registered, lets this thread end before they go.
    QFontMetrics(QGuiApplication::font()).height();
    std::unique_lock<std::mutex> lock(FLock);
    FReady = true;
    FChanged.notify_all();
    for (;;) {
        FChanged.wait(lock, [this] { return FJob != nullptr || FStopping; });
        if (FJob == nullptr) break;
        try {
            (*FJob)();
        } catch (...) {
            FError = std::current_exception();
        }
        FJob = nullptr;
        FChanged.notify_all();
    }
    lock.unlock();
    application.reset();
}

void TOffscreenQtThread::StopAtExit() {
    TOffscreenQtThread& self = Instance();
    {
        std::lock_guard<std::mutex> lock(self.FLock);
        self.FStopping = true;
        self.FChanged.notify_all();
    }
    if (self.FThread.joinable()) self.FThread.join();
}

}  // namespace vellumix
