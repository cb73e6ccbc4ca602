/*
 * Checks that a window's place survives being saved and restored through the program's settings.
 * Position and size are each stored as one 32-bit integer made of two signed 16-bit halves, x or
 * width in the low one. The fixture puts a store of its own in force for each test, and the tests
 * either save a window or write the integers themselves before restoring into a fresh one. The
 * last test works without the fixture because it needs the store to be absent.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "services/ProgramSetupRegistry.h"
#include "services/WindowPlacement.h"
#include "services/SettingsTestSupport.h"

namespace vellumix {
namespace {

TEST(WindowPlacementWords, SignedHalvesPackAndUnpack) {
    struct Case {
        int32_t Low, High;
        uint32_t Packed;
    };
    // As a 16-bit half, -8 is 0xFFF8. The pairs with -1 and 0 show that a negative low half must
    // not spill its sign bits into the high one.
    const Case cases[] = {
        {-8, -8, 0xFFF8FFF8u}, {100, 200, 0x00C80064u}, {-1, 0, 0x0000FFFFu},
        {0, -1, 0xFFFF0000u},  {32767, -32768, 0x80007FFFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.Low << "," << c.High);
        EXPECT_EQ(uint32_t(PackWords(c.Low, c.High)), c.Packed);
        EXPECT_EQ(LowWord(int32_t(c.Packed)), c.Low);
        EXPECT_EQ(HighWord(int32_t(c.Packed)), c.High);
    }
}

// The store in force is owned by SetProgramSetup. Setup is only a borrowed pointer to it, valid
// until TearDown.
class WindowPlacementTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto setup = std::make_unique<TProgramSetupRegistry>("Software\\Quorvane\\Vellumix", false, Folder.Path());
        // The pointer is taken before the move, after which the local unique_ptr is empty.
        Setup = setup.get();
        SetProgramSetup(std::move(setup));
    }
    // Removes the store while its folder still exists, since Folder is destroyed only after
    // TearDown.
    void TearDown() override { SetProgramSetup(nullptr); }

    testing::TSettingsFolder Folder;
    TProgramSetup* Setup = nullptr;
};

TEST_F(WindowPlacementTest, WindowOffTheTopLeftCornerComesBackWhereItWas) {
    QWidget saved;
    saved.move(-8, -8);
    saved.resize(640, 480);
    SaveWindowPlacement(saved);
    EXPECT_EQ(uint32_t(Setup->ReadIntegerDef("TopLeft", 0)), 0xFFF8FFF8u);
    EXPECT_EQ(Setup->ReadIntegerDef("WidthHeight", 0), (480 << 16) | 640);
    // The default is the opposite of the expected value, so a missing entry would fail the test
    // too.
    EXPECT_FALSE(Setup->ReadBoolDef("IsMaximized", true));

    QWidget restored;
    EXPECT_TRUE(RestoreWindowPlacement(restored));
    EXPECT_EQ(restored.pos(), QPoint(-8, -8));
    EXPECT_EQ(restored.size(), QSize(640, 480));
}

TEST_F(WindowPlacementTest, StoredPlacesAreCheckedAgainstTheScreen) {
    struct Case {
        const char* Label;
        QPoint Stored;
        QSize Size;
        bool Result;
        QPoint Expected;
    };
    // The window starts at (50, 60).
    const QSize screen = QGuiApplication::primaryScreen()->virtualGeometry().size();
    // A place whose left or top lies at or past the far edge is refused. A window at -250 with
    // width 300 still shows 50 pixels and stays, while -700 + 600 = -100 shows none, so x becomes
    // 0. Only the coordinate at fault changes.
    const Case cases[] = {
        {"left beyond the screen", {screen.width(), 10}, {300, 200}, false, {50, 60}},
        {"top beyond the screen", {10, screen.height() + 5}, {300, 200}, false, {50, 60}},
        {"just inside the screen", {screen.width() - 1, screen.height() - 1}, {300, 200}, true,
         {screen.width() - 1, screen.height() - 1}},
        {"far left, still partly visible", {-250, 10}, {300, 200}, true, {-250, 10}},
        {"wholly left of the screen", {-700, 10}, {600, 400}, true, {0, 10}},
        {"wholly above the screen", {20, -500}, {600, 400}, true, {20, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        Setup->WriteBool("IsMaximized", false);
        Setup->WriteInteger("TopLeft", PackWords(c.Stored.x(), c.Stored.y()));
        Setup->WriteInteger("WidthHeight", PackWords(c.Size.width(), c.Size.height()));
        QWidget window;
        window.move(50, 60);
        EXPECT_EQ(RestoreWindowPlacement(window), c.Result);
        EXPECT_EQ(window.pos(), c.Expected);
        // The stored size is applied even where the position is refused and the result is false.
        EXPECT_EQ(window.size(), c.Size);
    }
}

TEST_F(WindowPlacementTest, MaximisedWindowIsStoredAsSuchAndRestoredMaximised) {
    QWidget window;
    window.setWindowState(Qt::WindowMaximized);
    window.show();
    SaveWindowPlacement(window);
    EXPECT_TRUE(Setup->ReadBoolDef("IsMaximized", false));
    int32_t unused = 0;
    // ReadInteger returns false for a missing entry: a maximised window stores no position that
    // could be mistaken for its normal one.
    EXPECT_FALSE(Setup->ReadInteger("TopLeft", unused));

    QWidget restored;
    EXPECT_TRUE(RestoreWindowPlacement(restored));
    EXPECT_TRUE(restored.windowState() & Qt::WindowMaximized);
}

TEST_F(WindowPlacementTest, NothingStoredLeavesTheWindowAlone) {
    QWidget window;
    window.move(30, 40);
    window.resize(320, 240);
    EXPECT_FALSE(RestoreWindowPlacement(window));
    EXPECT_EQ(window.pos(), QPoint(30, 40));
    EXPECT_EQ(window.size(), QSize(320, 240));
}

// Uses no fixture, so no store is in force: either none was ever set, or TearDown has removed it.
TEST(WindowPlacementWithoutStore, RaisesSetupNotAssigned) {
    QWidget window;
    try {
        SaveWindowPlacement(window);
        // Reached only if saving raised nothing, which would otherwise let the test pass
        // unnoticed.
        FAIL() << "no error";
    } catch (const ESettingsError& error) {
        EXPECT_EQ(error.Message(), "Setup not assigned");
    }
}

}  // namespace
}  // namespace vellumix
