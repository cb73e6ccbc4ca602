// Copy in one running copy of the editor and paste in another, through a real display
// server's clipboard (Xvfb, started here; the test is skipped where none can start).
#include <QFile>
#include <cmath>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "model/Document.h"
#include "objects/LineObject.h"
#include "objects/ShapeObject.h"
#include "platform/Metafile.h"

namespace vellumix {
namespace {

constexpr int Mm = 2520;
constexpr int WaitMilliseconds = 60000;

// A display server of its own for the length of a test.
class TXvfb {
public:
    TXvfb() {
        const QString program = QStandardPaths::findExecutable("Xvfb");
        if (program.isEmpty()) return;
        // It writes its display number once it accepts connections.
        FServer.start(program, {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "640x480x24"});
        if (!FServer.waitForStarted(WaitMilliseconds)) return;
        while (!FServer.canReadLine() && FServer.waitForReadyRead(WaitMilliseconds)) {
        }
        const QByteArray number = FServer.readLine().trimmed();
        if (!number.isEmpty()) FDisplay = ":" + QString::fromLatin1(number);
    }
    ~TXvfb() {
        FServer.terminate();
        FServer.waitForFinished(WaitMilliseconds);
    }
    // Empty when no server could start.
    QString Display() const { return FDisplay; }

private:
    QProcess FServer;
    QString FDisplay;
};

class ClipboardProcesses : public ::testing::Test {
public:
    QTemporaryDir Temp;
    std::unique_ptr<TXvfb> Server;

    void SetUp() override {
        ASSERT_TRUE(Temp.isValid());
        Server = std::make_unique<TXvfb>();
        if (Server->Display().isEmpty()) GTEST_SKIP() << "no X server could be started";
    }

    // A peer on the test's display, as a running copy of the program would be.
    void Prepare(QProcess& Peer) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", Server->Display());
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("VELLUMIX_DPI", "96");
        environment.remove("WAYLAND_DISPLAY");
        // Under the leak checker, a peer on the real display must not fail for what the
        // display's D-Bus library keeps until exit.
        const QString suppressions = QStringLiteral("suppressions=" VELLUMIX_TEST_DATA "/x11-peer-lsan.supp");
        const QString leakOptions = environment.value("LSAN_OPTIONS");
        environment.insert("LSAN_OPTIONS", leakOptions.isEmpty() ? suppressions : leakOptions + ":" + suppressions);
        Peer.setProcessEnvironment(environment);
        Peer.setProgram(VELLUMIX_CLIPBOARD_PEER);
    }
    // Runs a peer to its end; its error messages, empty when it succeeded.
    std::string RunPeer(const QStringList& Arguments) {
        QProcess peer;
        Prepare(peer);
        peer.setArguments(Arguments);
        peer.start();
        if (!peer.waitForFinished(WaitMilliseconds)) return "did not finish";
        const std::string errors = peer.readAllStandardError().toStdString();
        if (peer.exitStatus() != QProcess::NormalExit || peer.exitCode() != 0)
            return "exit " + std::to_string(peer.exitCode()) + ": " + errors;
        return {};
    }
    std::string Path(const char* Name) const { return (Temp.path() + "/" + Name).toStdString(); }
};

// A box and a connector glued to it, saved as a diagram.
std::string WriteGluedPair(const std::string& Path) {
    TDiagramContainer document;
    document.NewDocument();
    TDiagramLayer& layer = *(*document[0])[0];
    std::unique_ptr<TBaseObject> box = TRectangleObject::CreateDefault(nullptr);
    box->Bounds = TRect{20 * Mm, 20 * Mm, 40 * Mm, 40 * Mm};
    TBaseObject* target = box.get();
    layer.Add(std::move(box));
    std::unique_ptr<TBaseObject> line = TConnectorObject::CreateDefault(nullptr);
    line->Bounds = TRect{5 * Mm, 10 * Mm, 20 * Mm, 30 * Mm};
    auto* connector = static_cast<TConnectorObject*>(line.get());
    layer.Add(std::move(line));
    connector->LinkTo(FinishEnd, target, 0);
    document.SaveToFile(Path);
    return Path;
}

// Starts a peer that copies objects Indices of Diagram and serves the clipboard until
// its input closes.
class TCopyingPeer {
public:
    TCopyingPeer(ClipboardProcesses& Test, const std::string& Diagram, const QStringList& Indices) {
        Test.Prepare(FPeer);
        FPeer.setArguments(QStringList{"copy", QString::fromStdString(Diagram)} + Indices);
        FPeer.start();
        while (FPeer.waitForReadyRead(WaitMilliseconds))
            if (FPeer.canReadLine()) break;
        Ready = FPeer.readLine().trimmed() == "copied";
    }
    ~TCopyingPeer() {
        FPeer.closeWriteChannel();
        if (!FPeer.waitForFinished(WaitMilliseconds)) FPeer.kill();
    }
    bool Ready = false;

private:
    QProcess FPeer;
};

TEST_F(ClipboardProcesses, PastingInAnotherRunningCopyKeepsTheGlueAmongTheCopiedObjects) {
    struct TCase {
        QStringList Copied;
        bool Glued;
    };
    const std::string diagram = WriteGluedPair(Path("pair.vlm"));
    for (const TCase& c : {TCase{{"0", "1"}, true}, TCase{{"1"}, false}}) {
        const std::string name = c.Copied.join(' ').toStdString();
        TCopyingPeer copier(*this, diagram, c.Copied);
        ASSERT_TRUE(copier.Ready) << name;
        const std::string pasted = Path("pasted.vlm");
        ASSERT_EQ(RunPeer({"paste", QString::fromStdString(pasted)}), "") << name;

        TDiagramContainer document;
        document.LoadFromFile(pasted);
        TDiagramLayer& layer = *(*document[0])[0];
        ASSERT_EQ(layer.Count(), c.Copied.size()) << name;
        auto* connector = dynamic_cast<TBaseConnectorObject*>(layer[layer.Count() - 1]);
        ASSERT_NE(connector, nullptr) << name;
        EXPECT_EQ(connector->End.Object, c.Glued ? layer[0] : nullptr) << name;
    }
}

TEST_F(ClipboardProcesses, OtherProgramsReceiveThePicturesRenderedWhenTheyAskForThem) {
    const std::string diagram = WriteGluedPair(Path("pair.vlm"));
    TCopyingPeer copier(*this, diagram, {"0", "1"});
    ASSERT_TRUE(copier.Ready);
    // What the two objects cover at 96 pixels per inch, and a pixel of margin around.
    TDiagramContainer document;
    document.LoadFromFile(diagram);
    TRect extent;
    (*document[0])[0]->GetListExtent(extent);
    const QSize size(int(std::lround((extent.Right - extent.Left) * 96.0 / 64008)) + 2,
                     int(std::lround((extent.Bottom - extent.Top) * 96.0 / 64008)) + 2);
    const std::string png = Path("copy.png"), svg = Path("copy.svg"), emf = Path("copy.emf");
    ASSERT_EQ(RunPeer({"fetch", "image/png", QString::fromStdString(png)}), "");
    EXPECT_EQ(QImage(QString::fromStdString(png), "PNG").size(), size);
    ASSERT_EQ(RunPeer({"fetch", "image/svg+xml", QString::fromStdString(svg)}), "");
    QFile svgFile(QString::fromStdString(svg));
    ASSERT_TRUE(svgFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(svgFile.readAll().contains("<svg"));
    ASSERT_EQ(RunPeer({"fetch", "image/x-emf", QString::fromStdString(emf)}), "");
    TMetafile metafile;
    metafile.LoadFromFile(emf);
    EXPECT_EQ(QSize(metafile.Width(), metafile.Height()), size);
}

}  // namespace
}  // namespace vellumix
