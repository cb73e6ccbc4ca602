#pragma once
// The open dialog's preview thread: loads the file the dialog asks for while the user goes
// on browsing, and hands each finished image to the user-interface thread. Requests
// overtake each other; only the result of the latest one is handed over.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "imaging/LinarBitmap.h"

class QObject;

namespace vellumix {

class TCodecSet;

class TImageLoader {
public:
    // Called on the user-interface thread while the loader thread waits, so the bitmap
    // may be taken over or changed; it is disposed once the receiver returns. ErrorText is
    // empty unless the load failed.
    using TLoadedEvent =
        std::function<void(TImageLoader& Loader, TLinearBitmap& Bitmap, const std::string& ErrorText)>;
    // Reads a file into a bitmap on the loader thread.
    using TLoadFunction = std::function<void(const std::string& FileName, TLinearBitmap& Bitmap)>;

    // Must be made on the user-interface thread, which receives OnLoaded. Without Load the
    // files are read through a codec set of the loader's own, made here, so that the
    // thread never shares a codec object with the rest of the program.
    explicit TImageLoader(TLoadedEvent OnLoaded, TLoadFunction Load = {});
    // Tells the thread to end, wakes it and waits for it; a hand-over it is waiting for is
    // called off.
    ~TImageLoader();
    TImageLoader(const TImageLoader&) = delete;
    TImageLoader& operator=(const TImageLoader&) = delete;

    // The thread starts with the first request and sleeps between requests.
    void RequestPreview(const std::string& FileName);
    void CancelPreview();

    std::string Requested() const;
    // The file being loaded; read it on the user-interface thread only inside OnLoaded.
    const std::string& Current() const { return FCurrent; }
    // The codecs the thread reads with; none when a load function was given.
    const TCodecSet* Codecs() const { return FCodecs.get(); }

private:
    void Execute();
    void Notify();
    void RunNotify();
    bool Terminated() const;

    TLoadedEvent FOnLoaded;
    std::unique_ptr<TCodecSet> FCodecs;
    TLoadFunction FLoad;
    std::unique_ptr<QObject> FContext;  // lives on the user-interface thread; receives hand-overs

    mutable std::mutex FLock;  // guards FRequested, the wake-up event and the hand-over state
    std::condition_variable FWakeUp;
    std::condition_variable FNotifyDone;
    std::string FRequested;
    bool FSignalled = false;  // the wake-up event: automatic reset
    bool FTerminated = false;
    bool FNotifyPending = false;

    std::string FCurrent;    // written by the loader thread only
    std::string FErrorText;  // written by the loader thread only
    std::unique_ptr<TLinearBitmap> FBitmap;  // exists while the thread runs
    std::thread FThread;
};

}  // namespace vellumix
