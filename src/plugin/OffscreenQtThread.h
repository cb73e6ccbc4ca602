#pragma once
// Qt for hosts that have none: one thread of the plug-in's own owns a QGuiApplication on the
// offscreen platform and runs every drawing job, so that Qt is made, used and ended on one
// thread whichever threads the host loads pictures from.
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace vellumix {

extern const char* const SDrawingThreadEnded;  // "The program is ending; nothing more is drawn"

class TOffscreenQtThread {
public:
    // The process's one instance. Its thread starts with the first job and ends at exit,
    // before Qt's own exit-time clean-ups.
    static TOffscreenQtThread& Instance();

    // Runs Job on the thread that owns Qt and waits for it; what Job throws is thrown here.
    // In a host that made a Qt application of its own, Job runs on the calling thread.
    void Run(const std::function<void()>& Job);

private:
    TOffscreenQtThread() = default;
    void Start();
    void Loop();
    static void StopAtExit();

    std::mutex FCallLock;  // one job at a time, whichever thread asks
    std::mutex FLock;      // guards the fields below
    std::condition_variable FChanged;
    std::thread FThread;
    bool FStarted = false;
    bool FUsesHostApplication = false;
    bool FReady = false;
    bool FStopping = false;
    const std::function<void()>* FJob = nullptr;  // borrowed from Run until the job is done
    std::exception_ptr FError;
};

}  // namespace vellumix
