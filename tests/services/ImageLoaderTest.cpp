#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <typeinfo>

#include "imaging/BitmapLoaders.h"
#include "imaging/CodecSet.h"
#include "imaging/ImageDLLLoader.h"
#include "services/ImageLoader.h"
#include "support/RunEventsUntil.h"

namespace vellumix {
namespace {

using testing::RunEventsUntil;

struct TReceived {
    std::string File;
    bool Present;
    int32_t Width;
    std::string ErrorText;
};

// Loads "slow" files only once the test opens the gate; every file's width is its name's
// length, so results tell the files apart. "broken" files fail after decoding part of an
// image, "empty" ones leave the bitmap empty.
class TGatedLoads {
public:
    void Load(const std::string& FileName, TLinearBitmap& Bitmap) {
        if (FileName.starts_with("slow")) {
            std::unique_lock<std::mutex> lock(Lock);
            Started = true;
            Changed.notify_all();
            Changed.wait(lock, [this] { return Open; });
        }
        if (FileName.starts_with("empty")) return;
        Bitmap.New(int32_t(FileName.size()), 1, lpfBGR24);
        if (FileName.starts_with("broken")) throw EInOutError("Stream read error");
        std::lock_guard<std::mutex> lock(Lock);
        ++Finished;
        Changed.notify_all();
    }
    void WaitUntilStarted() {
        std::unique_lock<std::mutex> lock(Lock);
        Changed.wait(lock, [this] { return Started; });
    }
    void WaitUntilFinished(int Count) {
        std::unique_lock<std::mutex> lock(Lock);
        Changed.wait(lock, [this, Count] { return Finished >= Count; });
    }
    void OpenGate() {
        std::lock_guard<std::mutex> lock(Lock);
        Open = true;
        Changed.notify_all();
    }

private:
    std::mutex Lock;
    std::condition_variable Changed;
    bool Started = false;
    bool Open = false;
    int Finished = 0;
};

class ImageLoaderTest : public ::testing::Test {
protected:
    TGatedLoads Loads;
    std::vector<TReceived> Received;
    TImageLoader Loader{
        [this](TImageLoader& Sender, TLinearBitmap& Bitmap, const std::string& ErrorText) {
            Received.push_back({Sender.Current(), Bitmap.Present, Bitmap.Width, ErrorText});
        },
        [this](const std::string& FileName, TLinearBitmap& Bitmap) { Loads.Load(FileName, Bitmap); }};

    bool ReceivedFile(const std::string& File) {
        return RunEventsUntil([&] {
            for (const TReceived& received : Received)
                if (received.File == File) return true;
            return false;
        });
    }
};

TEST_F(ImageLoaderTest, OnlyTheLatestRequestIsShownWhenAnOlderOneFinishesLater) {
    Loader.RequestPreview("slow-a.png");
    Loads.WaitUntilStarted();
    Loader.RequestPreview("b.png");
    Loads.OpenGate();
    ASSERT_TRUE(ReceivedFile("b.png"));
    Loads.WaitUntilFinished(2);
    QCoreApplication::processEvents();
    ASSERT_EQ(Received.size(), 1u);
    EXPECT_TRUE(Received[0].Present);
    EXPECT_EQ(Received[0].Width, 5);
    EXPECT_EQ(Received[0].ErrorText, "");
    EXPECT_EQ(Loader.Requested(), "b.png");
}

TEST_F(ImageLoaderTest, ACancelledRequestIsNeverShown) {
    Loader.RequestPreview("slow-a.png");
    Loads.WaitUntilStarted();
    Loader.CancelPreview();
    EXPECT_EQ(Loader.Requested(), "");
    Loads.OpenGate();
    Loads.WaitUntilFinished(1);
    Loader.RequestPreview("c.png");
    ASSERT_TRUE(ReceivedFile("c.png"));
    ASSERT_EQ(Received.size(), 1u);
    EXPECT_EQ(Received[0].File, "c.png");
}

TEST_F(ImageLoaderTest, FailedLoadsAreHandedOverWithTheirMessageAndWhatWasDecoded) {
    const struct {
        const char* File;
        bool Present;
        const char* ErrorText;
    } cases[] = {
        {"broken.png", true, "Stream read error"},  // part of the image is still shown
        {"empty.png", false, "Error in bitmap data"},
        {"fine.png", true, ""},
    };
    for (const auto& c : cases) {
        Received.clear();
        Loader.RequestPreview(c.File);
        ASSERT_TRUE(ReceivedFile(c.File)) << c.File;
        ASSERT_EQ(Received.size(), 1u) << c.File;
        EXPECT_EQ(Received[0].Present, c.Present) << c.File;
        EXPECT_EQ(Received[0].ErrorText, c.ErrorText) << c.File;
    }
}

TEST(ImageLoader, EndingWhileAHandOverWaitsNeitherHangsNorCallsTheReceiver) {
    TGatedLoads loads;
    int calls = 0;
    {
        TImageLoader loader([&](TImageLoader&, TLinearBitmap&, const std::string&) { ++calls; },
                            [&](const std::string& FileName, TLinearBitmap& Bitmap) { loads.Load(FileName, Bitmap); });
        loader.RequestPreview("a.png");
        loads.WaitUntilFinished(1);  // the thread now waits for this thread to take the image
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
}

// The preview thread reads with codec objects of its own: codecs keep state from one file
// to the next and take no locks, so sharing one with the editor would be a data race.
TEST(ImageLoader, ThreadNeverSharesACodecObjectWithTheProgram) {
    TImageLoader loader([](TImageLoader&, TLinearBitmap&, const std::string&) {});

    ASSERT_NE(loader.Codecs(), nullptr);
    const TBitmapLoaders& own = loader.Codecs()->Loaders();
    const TBitmapLoaders& shared = BitmapLoaders();
    ASSERT_EQ(own.Count(), shared.Count());
    for (int i = 0; i < own.Count(); ++i) {
        EXPECT_EQ(typeid(*own[i]), typeid(*shared[i])) << i;
        // The plug-in host keeps no state between loads; its libraries exist once per process.
        if (shared[i] != &ImageDLLLoader()) {
            EXPECT_NE(own[i], shared[i]) << typeid(*shared[i]).name();
        }
    }
    for (const std::string& ext : FilterExtensions(shared.GetLoadFilter())) {
        EXPECT_EQ(typeid(own.FindLoader(ext)), typeid(shared.FindLoader(ext))) << ext;
        if (&shared.FindLoader(ext) != &ImageDLLLoader()) {
            EXPECT_NE(&own.FindLoader(ext), &shared.FindLoader(ext)) << ext;
        }
    }
}

}  // namespace
}  // namespace vellumix
