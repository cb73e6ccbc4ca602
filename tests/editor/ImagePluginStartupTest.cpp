// At start-up the image viewer's plug-ins join the codec registry, and a nudge at idle time
// lets the window settle its layout.
#include <QFile>
#include <QLabel>
#include <QScrollArea>
#include <QSplitter>
#include <QPointer>
#include <QWidget>

#include "EditorTestSupport.h"
#include "editor/ActionOnIdle.h"
#include "editor/IdleEventMulticast.h"
#include "imaging/BitmapLoaders.h"
#include "imaging/ImageDLLLoader.h"

namespace vellumix {
namespace {

class ImagePluginStartup : public EditorTest {
public:
    void TearDown() override {
        // Later tests start without a viewer, as on a machine that has none.
        TProgramSetupRegistry("Software\\Quorvane\\Rastermind", false).WriteString("RastermindPath", "");
        EditorTest::TearDown();
    }
};

TEST_F(ImagePluginStartup, TheViewersPluginsAreLoadedAndOfferedForOpeningAndExport) {
    // A viewer installed in a folder of its own, with one plug-in; the program's folder has
    // a Glyphport of its own that the viewer is given.
    const std::string viewer = Path("viewer/");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(viewer)));
    ASSERT_TRUE(QDir().mkpath(Temp.filePath("program")));
    ASSERT_TRUE(QFile::copy(VELLUMIX_TEST_PLUGIN, QString::fromStdString(viewer + "TestImagePlugin.so")));
    QFile executable(QString::fromStdString(viewer + "Rastermind"));
    ASSERT_TRUE(executable.open(QIODevice::WriteOnly));
    executable.close();
    QFile glyphport(QString::fromStdString(Path("program/Glyphport.so")));
    ASSERT_TRUE(glyphport.open(QIODevice::WriteOnly));
    glyphport.write("not a library, the viewer skips it");
    glyphport.close();
    TProgramSetupRegistry("Software\\Quorvane\\Rastermind", false).WriteString("RastermindPath", viewer);
    const int before = ImageDLLLoader().Count();
    ASSERT_EQ(BitmapLoaders().GetLoadFilter().find("*.tst"), std::string::npos);

    TMainForm& form = Start();
    EXPECT_EQ(form.RastermindPath, viewer);
    EXPECT_EQ(ImageDLLLoader().Count(), before + 1);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(viewer + "Glyphport.so")));
    EXPECT_NE(BitmapLoaders().GetLoadFilter().find("*.tst"), std::string::npos);

    // Export page offers the plug-in's format among the codecs'.
    Script().Cancel();
    form.Action("ExportAction")->trigger();
    ASSERT_EQ(Script().SaveFilters.size(), 1u);
    EXPECT_NE(Script().SaveFilters[0].find("*.tst"), std::string::npos);
    EXPECT_NE(Script().SaveFilters[0].find("*.png"), std::string::npos);

    // A second window of the same program does not load the folder again.
    Form.reset();
    Start();
    EXPECT_EQ(ImageDLLLoader().Count(), before + 1);
}

// Counts the moves a widget is told about.
class TMoveCounter : public QWidget {
public:
    int Moves = 0;
    bool Unmoved = false;

protected:
    void moveEvent(QMoveEvent* Event) override {
        ++Moves;
        Unmoved = Event->pos() == Event->oldPos() && Event->pos() == pos();
    }
};

TEST(ActionOnIdle, TellsItsOwnerOnceAtTheNextIdleTimeThenGoesAway) {
    TMoveCounter owner;
    owner.move(30, 40);
    const int subscriptions = TIdleEventMulticast::SubscriptionCount();
    QPointer<TActionOnIdle> nudge = new TActionOnIdle(owner);
    EXPECT_EQ(TIdleEventMulticast::SubscriptionCount(), subscriptions + 1);
    const int movesBefore = owner.Moves;
    IdleTurn();
    EXPECT_EQ(owner.Moves, movesBefore + 1);
    EXPECT_TRUE(owner.Unmoved);
    EXPECT_TRUE(nudge.isNull());
    EXPECT_EQ(TIdleEventMulticast::SubscriptionCount(), subscriptions);
    IdleTurn();
    EXPECT_EQ(owner.Moves, movesBefore + 1);
}

TEST(ActionOnIdle, GoesAwayWithAnOwnerThatIsFreedFirst) {
    const int subscriptions = TIdleEventMulticast::SubscriptionCount();
    {
        TMoveCounter owner;
        new TActionOnIdle(owner);
        new TActionOnIdle(owner);
        EXPECT_EQ(TIdleEventMulticast::SubscriptionCount(), subscriptions + 2);
    }
    EXPECT_EQ(TIdleEventMulticast::SubscriptionCount(), subscriptions);
    IdleTurn();
}

using WindowLayout = EditorTest;

TEST_F(WindowLayout, TheCoordinatePanelTakesThePalettesWidthWhenTheWindowIsNudged) {
    TMainForm& form = Start();
    // Sizes set by the program move no splitter handle, so nothing follows them at once.
    form.Splitter2->setSizes({form.Splitter2->width() - 250, 250});
    IdleTurn();
    ASSERT_EQ(form.TemplateScrollBox->width(), 250);
    EXPECT_NE(form.StatusPanels[2]->width(), 250);
    new TActionOnIdle(form);
    IdleTurn();
    EXPECT_EQ(form.StatusPanels[2]->width(), 250);
}

}  // namespace
}  // namespace vellumix
