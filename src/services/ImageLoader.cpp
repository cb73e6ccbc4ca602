/*
 * Loads files on one worker thread and hands each result to the owner's thread through a queued
 * call, waiting there until the receiver has finished with the bitmap. RequestPreview stores the
 * wanted name and signals; Execute copies that name, loads it and compares it with the wanted one
 * before Notify posts RunNotify, which compares again. FLock guards the wanted name and the flags,
 * while FCurrent, FErrorText and FBitmap are kept apart by the wait in Notify.
 */
#include "services/ImageLoader.h"

#include <QMetaObject>
#include <QObject>

#include "imaging/BitmapLoaders.h"
#include "imaging/CodecSet.h"
#include "services/CallbackGuard.h"

namespace vellumix {

TImageLoader::TImageLoader(TLoadedEvent OnLoaded, TLoadFunction Load)
    : FOnLoaded(std::move(OnLoaded)), FLoad(std::move(Load)), FContext(std::make_unique<QObject>()) {
    if (!FLoad) {
        FCodecs = std::make_unique<TCodecSet>();
        FLoad = [codecs = FCodecs.get()](const std::string& FileName, TLinearBitmap& Bitmap) {
            codecs->LoadFromFile(FileName, Bitmap);
        };
    }
}

TImageLoader::~TImageLoader() {
    {
        // Setting the flag under the lock keeps a thread that is just about to sleep from missing
        // the wake-up. Both conditions are notified because the thread may be waiting for a
        // request or for a hand-over.
        const std::lock_guard<std::mutex> lock(FLock);
        FTerminated = true;
    }
    FWakeUp.notify_all();
    FNotifyDone.notify_all();
    if (FThread.joinable()) FThread.join();
    // FContext goes after the thread, taking any hand-over still queued for it along.
}

void TImageLoader::RequestPreview(const std::string& FileName) {
    {
        const std::lock_guard<std::mutex> lock(FLock);
        FRequested = FileName;
        // A new thread reads FRequested on its first pass and needs no signal. For a running one
        // the flag stays set until its next wait: if b.png and then c.png are requested while
        // a.png loads, a.png is dropped and the next pass loads c.png.
        FSignalled = FThread.joinable();
    }
    if (!FThread.joinable())
        FThread = std::thread([this] { Execute(); });
    else
        FWakeUp.notify_one();
}

void TImageLoader::CancelPreview() {
    const std::lock_guard<std::mutex> lock(FLock);
    FRequested.clear();
}

std::string TImageLoader::Requested() const {
    const std::lock_guard<std::mutex> lock(FLock);
    return FRequested;
}

bool TImageLoader::Terminated() const {
    const std::lock_guard<std::mutex> lock(FLock);
    return FTerminated;
}

void TImageLoader::Execute() {
    FBitmap = std::make_unique<TLinearBitmap>();
    while (!Terminated()) {
        {
            const std::lock_guard<std::mutex> lock(FLock);
            FCurrent = FRequested;
        }
        FErrorText.clear();
        if (!FCurrent.empty()) {
            bool failed = false;
            try {
                FLoad(FCurrent, *FBitmap);
                // A load that returns without an image takes the same path as one that throws.
                if (!FBitmap->Present) throw ELinearBitmap(SErrorInBitmapData);
            } catch (const Exception& error) {
                FErrorText = error.Message();
                failed = true;
            } catch (const std::exception& error) {
                FErrorText = error.what();
                failed = true;
            } catch (...) {
                FErrorText = SErrorInBitmapData;
                failed = true;
            }
            if (failed) {
                Notify();  // a partly decoded image is still worth showing
            } else {
                bool latest;
                {
                    const std::lock_guard<std::mutex> lock(FLock);
                    latest = FCurrent == FRequested;
                }
                if (latest) Notify();
            }
            FBitmap->Dispose();
        }
        std::unique_lock<std::mutex> lock(FLock);
        FWakeUp.wait(lock, [this] { return FSignalled || FTerminated; });
        FSignalled = false;
    }
    FBitmap.reset();
}

// The receiver runs on the user-interface thread while this thread waits, so the bitmap
// is never touched by both at once.
void TImageLoader::Notify() {
    std::unique_lock<std::mutex> lock(FLock);
    if (FTerminated) return;
    FNotifyPending = true;
    // The call is queued, so RunNotify, which needs the lock held here, cannot run inside this
    // statement.
    QMetaObject::invokeMethod(FContext.get(), Guarded([this] { RunNotify(); }), Qt::QueuedConnection);
    FNotifyDone.wait(lock, [this] { return !FNotifyPending || FTerminated; });
}

void TImageLoader::RunNotify() {
    bool latest;
    {
        const std::lock_guard<std::mutex> lock(FLock);
        if (!FNotifyPending) return;
        // The request may have changed while the call was queued. FCurrent can be read here
        // because the loader thread is waiting in Notify.
        latest = FCurrent == FRequested;
    }
    // The destructor releases the loader thread on every way out, also when the receiver throws;
    // otherwise the thread would stay in Notify until termination.
    struct TRelease {
        TImageLoader& Loader;
        ~TRelease() {
            {
                const std::lock_guard<std::mutex> lock(Loader.FLock);
                Loader.FNotifyPending = false;
            }
            Loader.FNotifyDone.notify_all();
        }
    } release{*this};
    if (FOnLoaded && latest) FOnLoaded(*this, *FBitmap, FErrorText);
}

}  // namespace vellumix
