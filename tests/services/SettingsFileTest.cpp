/*
 * Checks reading and writing of a settings file on disk: values survive a round trip, damaged or
 * unreadable files read as empty, and concurrent or killed writers leave a usable file. The
 * fixture gives each test a fresh folder and gathers reported problems in Notices, so a test can
 * tell whether a problem was reported once or not at all. Two tests fork child processes that
 * write to the same file, and the parent waits for them to end before it inspects the result.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

#include "core/Exceptions.h"
#include "services/Dialogs.h"
#include "services/SettingsFile.h"
#include "support/ScriptedDialogs.h"
#include "services/SettingsTestSupport.h"

namespace vellumix {
namespace {

using testing::TSettingsFolder;

class SettingsFileTest : public ::testing::Test {
protected:
    // The reset makes problems reportable again, so a notice raised by an earlier test cannot hide
    // one expected here.
    void SetUp() override {
        ResetSettingsProblemNotices();
        SetSettingsProblemHandler([this](const std::string& Message) { Notices.push_back(Message); });
    }
    // The handler captures this fixture, so it is removed before the fixture is destroyed; a later
    // report would otherwise push into a dead vector.
    void TearDown() override { SetSettingsProblemHandler(nullptr); }

    TSettingsFolder Folder;
    // Must stay below Folder, whose path it uses, because members are initialised in declaration
    // order. The Quorvane folder does not exist yet, so the first Write has to create it.
    std::string FileName = Folder.File("Quorvane/Vellumix.conf");
    std::vector<std::string> Notices;
};

TEST_F(SettingsFileTest, EveryValueComesBackWithItsTypeAndBytes) {
    // These are awkward cases: line breaks, a backslash, bytes that are not valid UTF-8, both
    // integer limits, empty values, and a name holding the comment sign, the separator and a line
    // break. Point is given its length of 8 because its zero bytes would end a plain C string
    // early. The Latin literal is split so that the e is not read as another hex digit.
    const std::vector<std::pair<std::string, TSettingValue>> values = {
        {"RecentFileList", TSettingValue::FromString("/home/ann/a b.vlm\r\n/home/ann/\xC3\xA9t\xC3\xA9.vlm")},
        {"Empty", TSettingValue::FromString("")},
        {"Escapes", TSettingValue::FromString("back\\slash=equals\ttab\x7F #not a comment")},
        {"Latin", TSettingValue::FromString("Gr\xFC\xDF" "e")},
        {"Smallest", TSettingValue::FromInteger(INT32_MIN)},
        {"Largest", TSettingValue::FromInteger(INT32_MAX)},
        {"Point", TSettingValue::FromBinary(std::string("\xF8\xFF\xFF\xFF\x00\x00\x00\x80", 8))},
        {"NoBytes", TSettingValue::FromBinary("")},
        {"#Name=with;odd\nparts", TSettingValue::FromInteger(7)},
    };
    TSettingsFile writer(FileName);
    for (const auto& [name, value] : values) writer.Write(name, value);

    // Reads through a second object, so nothing held by the writer can stand in for what is on
    // disk.
    const TSettingValues read = TSettingsFile(FileName).ReadAll();
    ASSERT_EQ(read.size(), values.size());
    for (const auto& [name, value] : values) {
        SCOPED_TRACE(name);
        ASSERT_EQ(read.count(name), 1u);
        EXPECT_EQ(read.at(name), value);
    }
    EXPECT_TRUE(Notices.empty());
}

TEST_F(SettingsFileTest, FileIsTextAPersonCanRead) {
    TSettingValues values;
    values.emplace("GridX", TSettingValue::FromInteger(-2520));
    values.emplace("Language", TSettingValue::FromString("0407_Deutsch"));
    values.emplace("Pos", TSettingValue::FromBinary(std::string("\x01\xAB", 2)));
    // Binary values are written as two lower-case hex digits a byte, so 0x01 0xAB becomes 01ab.
    EXPECT_EQ(FormatSettings(values),
              "# Quorvane settings: one value a line, Name=type:value\n"
              "GridX=integer:-2520\nLanguage=string:0407_Deutsch\nPos=binary:01ab\n");
}

TEST_F(SettingsFileTest, NamesIgnoreCaseAndTheLatestSpellingIsKept) {
    TSettingsFile file(FileName);
    file.Write("ShowGrid", TSettingValue::FromInteger(1));
    // Differs from the first name in case alone, so it replaces both the value and the key: one
    // entry remains, SHOWGRID with 0, and a third spelling still finds it.
    file.Write("SHOWGRID", TSettingValue::FromInteger(0));
    const TSettingValues values = file.ReadAll();
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values.begin()->first, "SHOWGRID");
    EXPECT_EQ(file.Find("showgrid")->Integer, 0);
}

TEST_F(SettingsFileTest, DamagedFileReadsAsEmptyIsReportedOnceAndKeptAsideOnTheNextWrite) {
    // Each text breaks one rule, for example 2147483648 is one above INT32_MAX, abc is an odd
    // number of hex digits, and \x4 lacks its second digit. The last is 5 << 20 = 5242880 number
    // signs, a comment in form, so it tests size and not syntax.
    const std::vector<std::string> damaged = {
        "GridX=integer:12x\n",        "just some words\n",          "GridX=float:1.5\n",
        "GridX=integer:2147483648\n", "Pos=binary:abc\n",           "Pos=binary:zz\n",
        "Text=string:bad\\q\n",       "=string:no name\n",          "Text=string:cut\\x4\n",
        std::string(5 << 20, '#'),
    };
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text.substr(0, 40));
        // All rounds use the same file name, so the report from the previous round would otherwise
        // suppress this one.
        ResetSettingsProblemNotices();
        Notices.clear();
        std::filesystem::create_directories(Folder.File("Quorvane"));
        // The valid first line shows that one bad line discards the whole file: Good is not found
        // either.
        TSettingsFolder::WriteText(FileName, "Good=integer:1\n" + text);
        TSettingsFile file(FileName);
        EXPECT_FALSE(file.Find("Good").has_value());
        EXPECT_TRUE(file.ReadAll().empty());
        ASSERT_EQ(Notices.size(), 1u);
        EXPECT_NE(Notices[0].find("is damaged"), std::string::npos) << Notices[0];

        // The write starts afresh with Language alone and keeps the damaged text under another
        // name, without a second notice.
        file.Write("Language", TSettingValue::FromString("0409_English"));
        EXPECT_EQ(TSettingsFolder::ReadText(FileName + ".damaged"), "Good=integer:1\n" + text);
        const TSettingValues values = file.ReadAll();
        ASSERT_EQ(values.size(), 1u);
        EXPECT_EQ(values.at("Language").Bytes, "0409_English");
        EXPECT_EQ(Notices.size(), 1u);
    }
}

TEST_F(SettingsFileTest, UnreadableFileReadsAsEmptyAndRefusesToBeOverwritten) {
    // A folder where the file should be cannot be read, even by root.
    std::filesystem::create_directories(FileName);
    TSettingsFile file(FileName);
    EXPECT_TRUE(file.ReadAll().empty());
    EXPECT_FALSE(file.Find("GridX").has_value());
    ASSERT_EQ(Notices.size(), 1u);
    EXPECT_NE(Notices[0].find("cannot be read"), std::string::npos) << Notices[0];
    // The contents could not be read, so the write raises an error instead of replacing what is
    // there.
    EXPECT_THROW(file.Write("GridX", TSettingValue::FromInteger(1)), EInOutError);
    EXPECT_TRUE(std::filesystem::is_directory(FileName));
}

TEST_F(SettingsFileTest, WriteIntoAnUncreatableFolderRaisesTheFileError) {
    // A plain file takes the name of the parent folder, so that folder cannot be created.
    TSettingsFolder::WriteText(Folder.File("Quorvane"), "a file, not a folder");
    TSettingsFile file(FileName);
    try {
        file.Write("GridX", TSettingValue::FromInteger(1));
        FAIL() << "no error raised";
    } catch (const EInOutError& error) {
        EXPECT_NE(error.Message().find("Quorvane"), std::string::npos) << error.Message();
    }
}

TEST_F(SettingsFileTest, ProblemsCanBeShownAsAWarningOnce) {
    testing::TDialogsScope dialogs;
    dialogs->MessageAnswers = {mrOk};
    ShowSettingsProblemsAsWarnings();
    std::filesystem::create_directories(Folder.File("Quorvane"));
    TSettingsFolder::WriteText(FileName, "GridX=integer:\n");
    TSettingsFile file(FileName);
    EXPECT_FALSE(file.Find("GridX").has_value());
    EXPECT_FALSE(file.Find("GridY").has_value());
    // Two failed look-ups lead to a single message.
    ASSERT_EQ(dialogs->Asked.size(), 1u);
    EXPECT_EQ(dialogs->Asked[0].Kind, TMsgDlgType::mtWarning);
    EXPECT_NE(dialogs->Asked[0].Text.find(FileName), std::string::npos);
    EXPECT_NE(dialogs->Asked[0].Text.find("line 1 is not a setting"), std::string::npos) << dialogs->Asked[0].Text;
}

// Runs Body in a child process that ends with status 0 when Body returns normally.
pid_t RunInChild(const std::function<void()>& Body) {
    // The child leaves through _exit, so it neither runs the remaining tests nor destroys its copy
    // of the fixture, which would delete the folder the parent still uses.
    const pid_t child = fork();
    if (child == 0) {
        try {
            Body();
        } catch (...) {
            _exit(1);
        }
        _exit(0);
    }
    return child;
}

int ExitStatusOf(pid_t Child) {
    int status = 0;
    waitpid(Child, &status, 0);
    // A child ended by a signal has no exit status and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(SettingsFileTest, TwoProgramsWritingAtOnceKeepEachOthersValues) {
    constexpr int Count = 150;
    const auto writer = [this](char Prefix) {
        // Prefix is copied into the inner lambda, which runs after the call to writer has
        // returned.
        return [this, Prefix] {
            TSettingsFile file(FileName);
            for (int i = 0; i < Count; ++i) file.Write(Prefix + std::to_string(i), TSettingValue::FromInteger(i));
        };
    };
    // Both children are started before either is waited for, so that their writes overlap.
    const pid_t first = RunInChild(writer('A'));
    const pid_t second = RunInChild(writer('B'));
    ASSERT_EQ(ExitStatusOf(first), 0);
    ASSERT_EQ(ExitStatusOf(second), 0);

    const TSettingValues values = TSettingsFile(FileName).ReadAll();
    // 2 * 150 = 300 values; a writer that saved over the other's newer file would leave fewer.
    EXPECT_EQ(values.size(), size_t(2 * Count));
    for (int i = 0; i < Count; ++i) {
        for (const char prefix : {'A', 'B'}) {
            const auto found = values.find(prefix + std::to_string(i));
            ASSERT_NE(found, values.end()) << prefix << i;
            EXPECT_EQ(found->second.Integer, i);
        }
    }
    EXPECT_TRUE(Notices.empty());
}

TEST_F(SettingsFileTest, ProgramKilledWhileWritingLeavesACompleteFile) {
    TSettingsFile file(FileName);
    file.Write("Kept", TSettingValue::FromString("before"));
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = RunInChild([&] {
        TSettingsFile writer(FileName);
        writer.Write("Busy0", TSettingValue::FromInteger(0));
        const char byte = 1;
        // Sent only after Busy0 is written, so the parent may rely on that value once the byte
        // arrives.
        if (write(ready[1], &byte, 1) != 1) _exit(2);
        // Runs until killed. Reusing 50 names keeps the file at about 100000 bytes of text,
        // however many writes are made.
        for (int i = 1;; ++i) writer.Write("Busy" + std::to_string(i % 50), TSettingValue::FromString(std::string(2000, 'x')));
    });
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    kill(child, SIGKILL);
    // -1 confirms that the signal ended the child, and the wait ensures it is gone before the file
    // is read.
    EXPECT_EQ(ExitStatusOf(child), -1);
    close(ready[0]);
    close(ready[1]);

    EXPECT_EQ(file.Find("Kept")->Bytes, "before");
    EXPECT_TRUE(file.Find("Busy0").has_value());
    // Whatever the killed writer left behind, the next write works and tidies up.
    TSettingsFolder::WriteText(Folder.File("Quorvane/.Vellumix.conf.123.tmp"), "half a fil");
    file.Write("After", TSettingValue::FromInteger(1));
    EXPECT_EQ(file.Find("After")->Integer, 1);
    EXPECT_EQ(file.Find("Kept")->Bytes, "before");
    // The lock file may stay, but a leftover .tmp file fails this check.
    for (const auto& entry : std::filesystem::directory_iterator(Folder.File("Quorvane")))
        EXPECT_EQ(entry.path().extension(), entry.path().filename() == ".Vellumix.conf.lock" ? ".lock" : ".conf")
            << entry.path();
    EXPECT_TRUE(Notices.empty());
}

}  // namespace
}  // namespace vellumix
