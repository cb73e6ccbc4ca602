/*
 * Checks the settings store that keeps typed values under registry-style keys in files. The
 * fixture writes one value of each kind into a store in a temporary folder, and the tests read
 * them back with the right type, the wrong type, a default, or a reader that throws. Further tests
 * open a second store on the same key and a read-only one on another. The last two need no store:
 * they check how a key becomes a file path and how the environment decides the user's folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "services/ProgramSetupRegistry.h"
#include "services/SettingsTestSupport.h"

namespace vellumix {
namespace {

using testing::TSettingsFolder;

class ProgramSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        Setup.WriteString("Text", "2520");
        // The same digits as the string above, so only the stored type can tell the two values
        // apart.
        Setup.WriteInteger("Number", 2520);
        Setup.WriteBool("Flag", true);
        // One negative coordinate and one beyond 16 bits, so both the sign and the full range have
        // to survive storage.
        Setup.WritePoint("Point", -8, 70000);
        const uint8_t four[4] = {1, 2, 3, 4};
        Setup.WriteBinary("Four", four, 4);
        const uint8_t twelve[12] = {};
        Setup.WriteBinary("Twelve", twelve, 12);
    }

    // Must be declared before the store, whose initialiser already asks for the folder's path.
    TSettingsFolder Folder;
    TProgramSetupRegistry Setup{"Software\\Quorvane\\Vellumix", false, Folder.Path()};
};

TEST_F(ProgramSetupTest, TypedReadersTreatOtherTypesAsMissing) {
    struct Case {
        const char* Name;
        bool String, Integer, Bool, Point;
        int32_t BinaryBytes;  // into a 8-byte buffer
    };
    // Numbers and flags can be read as each other, but a string of digits does not count as a
    // number. A point also reads as 8 bytes of binary data, which just fills the buffer. The 12
    // bytes do not fit and give 0, not a shortened copy.
    const Case cases[] = {
        {"Text", true, false, false, false, 0},   {"Number", false, true, true, false, 0},
        {"Flag", false, true, true, false, 0},    {"Point", false, false, false, true, 8},
        {"Four", false, false, false, false, 4},  {"Twelve", false, false, false, false, 0},
        {"Missing", false, false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string text;
        int32_t number = 0;
        bool flag = false;
        TSetupPoint point;
        uint8_t buffer[8];
        EXPECT_EQ(Setup.ReadString(c.Name, text), c.String);
        EXPECT_EQ(Setup.ReadInteger(c.Name, number), c.Integer);
        EXPECT_EQ(Setup.ReadBool(c.Name, flag), c.Bool);
        EXPECT_EQ(Setup.ReadPoint(c.Name, point), c.Point);
        EXPECT_EQ(Setup.ReadBinary(c.Name, buffer, 8), c.BinaryBytes);
    }
}

TEST_F(ProgramSetupTest, ReadersGiveTheStoredValuesAndDefaultsOtherwise) {
    TSetupPoint point;
    ASSERT_TRUE(Setup.ReadPoint("Point", point));
    EXPECT_EQ(point, (TSetupPoint{-8, 70000}));
    EXPECT_EQ(Setup.ReadIntegerDef("Number", 0), 2520);
    // Each default in this test that should not be used differs from the stored value, so a result
    // shows which of the two was returned.
    EXPECT_EQ(Setup.ReadIntegerDef("Text", 96), 96);  // a string where an integer belongs
    EXPECT_TRUE(Setup.ReadBoolDef("Flag", false));
    EXPECT_TRUE(Setup.ReadBoolDef("Text", true));
    std::string text;
    Setup.ReadStringDef("Text", "none", text);
    EXPECT_EQ(text, "2520");
    Setup.ReadStringDef("Number", "none", text);
    EXPECT_EQ(text, "none");
    // A stored false must win over a default of true; otherwise it could be mistaken for a missing
    // value.
    Setup.WriteBool("Flag", false);
    EXPECT_FALSE(Setup.ReadBoolDef("Flag", true));
    uint8_t four[4] = {};
    EXPECT_EQ(Setup.ReadBinary("Four", four, 4), 4);
    EXPECT_EQ(four[3], 4);
}

TEST_F(ProgramSetupTest, ValuesWrittenByOneStoreAreSeenByAnotherOnTheSameKey) {
    // The same key written with forward slashes, which must lead to the same file. Values then
    // pass in both directions while both stores are open.
    TProgramSetupRegistry other("Software/Quorvane/Vellumix", false, Folder.Path());
    other.WriteInteger("Zoom", 150);
    EXPECT_EQ(Setup.ReadIntegerDef("Zoom", 100), 150);
    EXPECT_EQ(other.ReadIntegerDef("Number", 0), 2520);
}

TEST_F(ProgramSetupTest, FailingReadersRaiseTheirErrors) {
    using Reader = std::function<void()>;
    struct Case {
        const char* Label;
        Reader Read;
        const char* Message;
    };
    // Naming the class in the call bypasses the override and runs the base version on the same
    // object. The base reports a value as not found even when it exists with another type, as for
    // Number; the store's own version speaks of an invalid type even when the value is missing.
    TProgramSetup& base = Setup;
    const Case cases[] = {
        {"abstract string", [&] { base.TProgramSetup::ReadStringOrFail("Number"); },
         "TProgramSetupRegistry: Value not found: Number"},
        {"abstract integer", [&] { base.TProgramSetup::ReadIntegerOrFail("Missing"); },
         "TProgramSetupRegistry: Value not found: Missing"},
        {"abstract bool", [&] { base.TProgramSetup::ReadBoolOrFail("Text"); },
         "TProgramSetupRegistry: Value not found: Text"},
        {"store string", [&] { Setup.ReadStringOrFail("Missing"); }, "Invalid data type for 'Missing'"},
        {"store integer", [&] { Setup.ReadIntegerOrFail("Text"); }, "Invalid data type for 'Text'"},
        {"store bool", [&] { Setup.ReadBoolOrFail("Point"); }, "Invalid data type for 'Point'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        try {
            c.Read();
            // Reached only if the reader did not throw. It records the failure without leaving the
            // loop, so the other cases still run.
            ADD_FAILURE() << "no error";
        } catch (const ESettingsError& error) {
            EXPECT_EQ(error.Message(), c.Message);
        }
    }
    EXPECT_EQ(Setup.ReadStringOrFail("Text"), "2520");
    EXPECT_EQ(base.TProgramSetup::ReadIntegerOrFail("Number"), 2520);
    EXPECT_TRUE(Setup.ReadBoolOrFail("Flag"));
}

TEST_F(ProgramSetupTest, ReadOnlyStoreRefusesWritesAndCreatesNothing) {
    // The second argument opens the store read-only. The key is one that the fixture has not
    // written, so a file found at the end could only come from this store.
    TProgramSetupRegistry viewer("Software\\Quorvane\\Rastermind", true, Folder.Path());
    try {
        viewer.WriteString("Path", "/opt/rastermind");
        FAIL() << "no error";
    } catch (const ESettingsError& error) {
        EXPECT_EQ(error.Message(), "Failed to set data for 'Path'");
    }
    std::string path;
    EXPECT_FALSE(viewer.ReadString("Path", path));
    EXPECT_FALSE(std::filesystem::exists(viewer.FileName()));
}

TEST(SettingsKeys, KeyPathsMapToFilesUnderTheRoot) {
    // The leading Software is dropped whatever its case, the last name becomes the file and those
    // before it the folders. With a single name left, it serves as both: Quorvane/Quorvane.conf. A
    // closing backslash adds nothing.
    const std::pair<const char*, const char*> cases[] = {
        {"Software\\Quorvane\\Vellumix", "/r/Quorvane/Vellumix.conf"},
        {"Software\\Quorvane\\Rastermind", "/r/Quorvane/Rastermind.conf"},
        {"Software\\Quorvane\\", "/r/Quorvane/Quorvane.conf"},
        {"SOFTWARE\\Quorvane", "/r/Quorvane/Quorvane.conf"},
        {"Software\\Quorvane\\Vellumix\\Plugins", "/r/Quorvane/Vellumix/Plugins.conf"},
    };
    for (const auto& [key, file] : cases) EXPECT_EQ(SettingsFileOfKey("/r", key), file) << key;
    // A key needs at least one name after Software. The parts . and .. are refused because, used
    // in a path, they would point to another folder than the key says, even outside the root.
    for (const char* bad : {"Software\\", "", "Software\\..\\etc", "Software\\Quorvane\\.\\x"})
        EXPECT_THROW(SettingsFileOfKey("/r", bad), ESettingsError) << bad;
}

TEST(SettingsKeys, UserFolderFollowsTheEnvironment) {
    // Copied into a string, since the setenv calls below replace the value that getenv points to.
    const std::string saved = std::getenv("XDG_CONFIG_HOME");
    setenv("XDG_CONFIG_HOME", "/x/config", 1);
    EXPECT_EQ(UserSettingsFolder(), "/x/config");
    // A relative path is ignored, and the folder falls back to .config under the home folder.
    setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    const std::string home = std::getenv("HOME");
    EXPECT_EQ(UserSettingsFolder(), home + "/.config");
    // The environment belongs to the whole process, so later tests need the earlier value back.
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}

}  // namespace
}  // namespace vellumix
