// File-format associations in a temporary desktop: the entries Associate writes, what
// IsAssociated answers, releasing, and the association dialog.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "SettingsTestSupport.h"
#include "core/Exceptions.h"
#include "services/DesktopIntegration.h"
#include "services/DialogTypes.h"
#include "services/FormatAssociateForm.h"
#include "services/FormatAssociation.h"
#include "services/MimeAppsList.h"
#include "services/ProgramSetupRegistry.h"

namespace vellumix {
namespace {

using testing::TSettingsFolder;

// XDG_DATA_HOME and XDG_CONFIG_HOME point into a fresh folder for one test.
class TTemporaryDesktop {
public:
    // The folder is the first member, so it exists before the old values are read and the new ones
    // set. The data and config subfolders are only named here, not created, which lets a test
    // check that nothing at all was written.
    TTemporaryDesktop() : FOldData(qgetenv("XDG_DATA_HOME")), FOldConfig(qgetenv("XDG_CONFIG_HOME")) {
        qputenv("XDG_DATA_HOME", QFile::encodeName(FFolder.filePath("data")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(FFolder.filePath("config")));
    }
    // Runs before the members are destroyed, so the variables stop pointing into the folder before
    // it is deleted. A variable that was unset comes back empty, which the XDG base directory
    // rules treat as unset.
    ~TTemporaryDesktop() {
        qputenv("XDG_DATA_HOME", FOldData);
        qputenv("XDG_CONFIG_HOME", FOldConfig);
    }
    // With an empty name this gives the data folder itself, which some tests use to check that it
    // was never made.
    std::string Data(const std::string& Name) const { return FFolder.filePath("data").toStdString() + "/" + Name; }
    std::string MimeApps() const { return TSettingsFolder::ReadText(FFolder.filePath("config/mimeapps.list").toStdString()); }
    std::string Default(const std::string& MimeType) const {
        TMimeAppsList list;
        list.LoadFromFile(UserMimeAppsFile());
        return list.Value(DefaultApplicationsGroup, MimeType).value_or("<none>");
    }

private:
    QTemporaryDir FFolder;
    QByteArray FOldData, FOldConfig;
};

class FormatAssociation : public ::testing::Test {
protected:
    // The dialog tests pass no title of their own, yet expect this one in the window caption and
    // in entry names such as Vellumix.vlm.desktop.
    void SetUp() override { SetApplicationTitle("Vellumix"); }
    // GoogleTest builds a new fixture for each test, so the environment is redirected before SetUp
    // runs and no association carries over from one test to the next.
    TTemporaryDesktop Desktop;
};

// With a description the entry is named after the title and the extension. The extension goes in
// as ".VLM" and comes out in lower case, both in the entry name and in the glob pattern.
TEST_F(FormatAssociation, AssociatingWithADescriptionWritesTypeEntryAndDefault) {
    Associate(".VLM", "Vellumix", "Diagram", 0, "/opt/vellumix/bin/vellumix");
    EXPECT_EQ(Desktop.Default(DiagramMimeType), "Vellumix.vlm.desktop;");
    const std::string entry = TSettingsFolder::ReadText(Desktop.Data("applications/Vellumix.vlm.desktop"));
    for (const char* line : {"Name=Vellumix\n", "Comment=Diagram\n", "Icon=vellumix\n",
                             "Exec=\"/opt/vellumix/bin/vellumix\" %f\n", "MimeType=application/x-vellumix-diagram;\n"})
        EXPECT_NE(entry.find(line), std::string::npos) << line << entry;
    const std::string package = TSettingsFolder::ReadText(Desktop.Data("mime/packages/application-x-vellumix-diagram.xml"));
    // The magic value is expected as the text \x03 with a real backslash, because the XML holds
    // the escape and not the byte itself.
    for (const char* part : {"<comment>Diagram</comment>", "<glob pattern=\"*.vlm\"/>", "value=\"\\x03VLm\""})
        EXPECT_NE(package.find(part), std::string::npos) << part << package;
    EXPECT_TRUE(IsAssociated(".vlm", "Vellumix"));
    // Taking the space out of this title gives "Velumix", with one l, so it still differs from the
    // owner "Vellumix".
    EXPECT_TRUE(IsAssociated("VLM", "Velu mix") == false);
}

// Without a description the entry is named after the icon index, here 0, so both types land in
// Vellumix.0.desktop. The second call has to add its type to the MimeType line; replacing the line
// would leave the first type pointing at an entry that no longer lists it.
TEST_F(FormatAssociation, WithoutDescriptionBothTypesShareTheIconProgId) {
    Associate(".vlm", "Vellumix", "", 0, "/bin/v");
    Associate(".vlt", "Vellumix", "", 0, "/bin/v");
    EXPECT_EQ(Desktop.Default(DiagramMimeType), "Vellumix.0.desktop;");
    EXPECT_EQ(Desktop.Default(TemplateMimeType), "Vellumix.0.desktop;");
    const std::string entry = TSettingsFolder::ReadText(Desktop.Data("applications/Vellumix.0.desktop"));
    EXPECT_NE(entry.find("MimeType=application/x-vellumix-diagram;application/x-vellumix-template;\n"), std::string::npos)
        << entry;
    EXPECT_EQ(entry.find("Comment="), std::string::npos);
    const std::string package = TSettingsFolder::ReadText(Desktop.Data("mime/packages/application-x-vellumix-template.xml"));
    // The type still needs a comment, so one is built from the upper-case extension.
    EXPECT_NE(package.find("<comment>VLT File</comment>"), std::string::npos) << package;
}

// The owner is the part of the entry name before the first dot. It must equal the title once
// spaces are removed, including case: "Vel lumix" matches, while "Vellumix2" and "vellumix" do
// not. The closing semicolon is optional, but a bare "Vellumix" without a dot is no match.
TEST_F(FormatAssociation, IsAssociatedComparesTheProgIdOwner) {
    const struct {
        const char* Value;
        const char* Title;
        bool Associated;
    } cases[] = {
        {"Vellumix.vlm.desktop;", "Vellumix", true},
        {"Vellumix.0.desktop", "Vellumix", true},
        {"Vellumix.vlm.desktop;", "Vel lumix", true},
        {"Vellumix2.vlm.desktop;", "Vellumix", false},
        {"vellumix.vlm.desktop;", "Vellumix", false},
        {"inkscape.desktop;", "Vellumix", false},
        {"Vellumix", "Vellumix", false},
        {"", "Vellumix", false},
    };
    for (const auto& c : cases) {
        // Each round saves a new list with just this one value, so an earlier case cannot affect
        // the next.
        TMimeAppsList list;
        list.SetValue(DefaultApplicationsGroup, DiagramMimeType, c.Value);
        list.SaveToFile(UserMimeAppsFile());
        EXPECT_EQ(IsAssociated(".vlm", c.Title), c.Associated) << c.Value << " / " << c.Title;
    }
    // A missing file means not associated and must not raise an error.
    QFile::remove(QString::fromStdString(UserMimeAppsFile()));
    EXPECT_FALSE(IsAssociated(".vlm", "Vellumix"));
}

// An empty title asks for a release instead of an association.
TEST_F(FormatAssociation, ReleasingRemovesTheDefaultAndKeepsOtherLines) {
    // The fixture does not create the config folder, so it is made before a file is written into
    // it.
    QDir().mkpath(QString::fromStdString(UserSettingsFolder()));
    TSettingsFolder::WriteText(UserMimeAppsFile(), "# mine\n[Default Applications]\ntext/plain=gedit.desktop\n\n[Other]\nx=y\n");
    Associate(".vlm", "Vellumix", "Diagram", 0, "/bin/v");
    EXPECT_TRUE(IsAssociated(".vlm", "Vellumix"));
    Associate(".vlm", "");
    EXPECT_FALSE(IsAssociated(".vlm", "Vellumix"));
    // Only the default goes. The line under Added Associations stays, so the desktop can still
    // offer the program for this type, and the comment, the other default and the unrelated group
    // keep their text and order.
    EXPECT_EQ(Desktop.MimeApps(),
              "# mine\n[Default Applications]\ntext/plain=gedit.desktop\n\n[Other]\nx=y\n\n"
              "[Added Associations]\napplication/x-vellumix-diagram=Vellumix.vlm.desktop;\n");
}

// Releasing a type that was never associated must not leave an empty list or folder behind.
TEST_F(FormatAssociation, ReleasingAnIconTypeWritesNothing) {
    Associate(".ico", "");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(UserMimeAppsFile())));
    EXPECT_FALSE(QDir(QString::fromStdString(Desktop.Data(""))).exists());
}

// The description is empty and the index is 0, yet the entry is named after the extension and not
// Vellumix.0. It has no Icon line, since one fixed icon would not suit files that are each their
// own picture.
TEST_F(FormatAssociation, AnIconTypeIsItsOwnIcon) {
    Associate(".ico", "Vellumix", "", 0, "/bin/v");
    const std::string entry = TSettingsFolder::ReadText(Desktop.Data("applications/Vellumix.ico.desktop"));
    EXPECT_EQ(entry.find("Icon="), std::string::npos) << entry;
    EXPECT_EQ(Desktop.Default(MimeTypeForExtension(".ico")), "Vellumix.ico.desktop;");
}

TEST_F(FormatAssociation, ExtensionsAreNormalisedAndHostileOnesRefused) {
    EXPECT_EQ(NormalizeExtension("VLM"), ".vlm");
    EXPECT_EQ(NormalizeExtension(".Vlt"), ".vlt");
    EXPECT_EQ(MimeTypeForExtension("vlm"), DiagramMimeType);
    // An extension without a type of its own gets a generic one made from its letters.
    EXPECT_EQ(MimeTypeForExtension(".qzxw"), "application/x-extension-qzxw");
    // An extension that climbs out of the MIME folder.
    const std::string climbing = std::string("..") + "/" + ".." + "/x";
    EXPECT_THROW(Associate(climbing, "Vellumix", "", 0, "/bin/v"), Exception);
    // The refusal has to come before the first write, so not even the data folder may exist
    // afterwards.
    EXPECT_FALSE(QDir(QString::fromStdString(Desktop.Data(""))).exists());
}

TEST_F(FormatAssociation, ExecLinesQuoteTheProgram) {
    EXPECT_EQ(DesktopExecProgram("/opt/my apps/v"), "\"/opt/my apps/v\"");
    // Two layers of escaping apply. Quoting puts a backslash before a quote, a dollar sign and a
    // backslash; the desktop file's string rules then double each backslash. One backslash thus
    // becomes two and then four, and a quote ends up behind two. The percent sign is doubled
    // because a single one starts a field code such as %f.
    EXPECT_EQ(DesktopExecProgram("/a\"b$c%d\\e"), "\"/a\\\\\"b\\\\$c%%d\\\\\\\\e\"");
}

// The dialog.

TEST_F(FormatAssociation, DialogBuildsOneBoxPerPatternWithItsIconIndex) {
    // The filter alternates captions and patterns, and a pattern list is split at its semicolons
    // into one box each, with the caption showing just that box's pattern. Two icon indexes serve
    // four boxes: the last is repeated, giving 5, 7, 7, 7.
    TFormatAssociateForm form("Diagram (*.vlm)|*.vlm|Palette (*.vlt;*.vlx)|*.vlt;*.vlx|Other (*.oth)|*.oth|",
                              {5, 7}, true, true);
    std::vector<std::string> captions;
    std::vector<int32_t> tags;
    for (const auto& type : form.TypeBoxes()) {
        captions.push_back(type.Box->text().toStdString());
        tags.push_back(type.Tag);
        EXPECT_TRUE(type.Box->isChecked());
    }
    EXPECT_EQ(captions, (std::vector<std::string>{"Diagram (*.vlm)", "Palette (*.vlt)", "Palette (*.vlx)", "Other (*.oth)"}));
    EXPECT_EQ(tags, (std::vector<int32_t>{5, 7, 7, 7}));
    EXPECT_EQ(form.CancelButton->text().toStdString(), "Skip");
    // The form is never shown, so isVisible would be false for every button; isHidden tells
    // whether this one was hidden explicitly.
    EXPECT_FALSE(form.AllButton->isHidden());
    EXPECT_EQ(form.windowTitle().toStdString(), "Associate file formats with Vellumix");
}

TEST_F(FormatAssociation, DialogWithOneTypeHidesTheSelectButtonsAndAnEmptyFilterShowsNothing) {
    TFormatAssociateForm form("Diagram (*.vlm)|*.vlm|", {0}, false, false);
    ASSERT_EQ(form.TypeBoxes().size(), 1u);
    EXPECT_FALSE(form.TypeBoxes()[0].Box->isChecked());
    EXPECT_TRUE(form.AllButton->isHidden());
    EXPECT_TRUE(form.NoneButton->isHidden());
    EXPECT_EQ(form.CancelButton->text().toStdString(), "Cancel");
    bool executed = false;
    // The callback takes the place of running the dialog. It would set the flag and answer true,
    // so both checks fail if an empty filter opens anything.
    EXPECT_FALSE(ShowFormatAssociation("", {0}, false, false, [&](QWidget&) { return executed = true; }));
    EXPECT_FALSE(executed);
}

TEST_F(FormatAssociation, DialogOKAssociatesCheckedTypesAndReleasesUncheckedOnes) {
    // Gives the dialog one associated and one free type to start from. This entry is
    // Vellumix.0.desktop, so the box must recognise the index form of the name too.
    Associate(".vlt", "Vellumix", "", 0, "/bin/v");
    const bool accepted = ShowFormatAssociation(
        "Diagram (*.vlm)|*.vlm|Diagram template palette (*.vlt)|*.vlt|", {0}, false, false, [](QWidget& Dialog) {
            auto& form = static_cast<TFormatAssociateForm&>(Dialog);
            // The boxes start from what is associated now.
            EXPECT_FALSE(form.TypeBoxes()[0].Box->isChecked());
            EXPECT_TRUE(form.TypeBoxes()[1].Box->isChecked());
            // Ticks both boxes; the second is then cleared, so that accepting has to associate one
            // type and release the other.
            form.AllButton->click();
            form.TypeBoxes()[1].Box->setChecked(false);
            form.AssociateButton->click();
            return form.result() == QDialog::Accepted;
        });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(Desktop.Default(DiagramMimeType), "Vellumix.vlm.desktop;");
    EXPECT_EQ(Desktop.Default(TemplateMimeType), "<none>");
    const std::string entry = TSettingsFolder::ReadText(Desktop.Data("applications/Vellumix.vlm.desktop"));
    // The pattern in brackets is dropped from the caption before it becomes the description.
    EXPECT_NE(entry.find("Comment=Diagram\n"), std::string::npos) << entry;
}

TEST_F(FormatAssociation, DialogWithoutDescriptionBoxUsesTheIndexProgId) {
    ShowFormatAssociation("Diagram (*.vlm)|*.vlm|", {3}, true, true, [](QWidget& Dialog) {
        auto& form = static_cast<TFormatAssociateForm&>(Dialog);
        // Without descriptions the entry falls back to the icon index, here 3.
        form.DescriptionBox->setChecked(false);
        form.AssociateButton->click();
        return true;
    });
    EXPECT_EQ(Desktop.Default(DiagramMimeType), "Vellumix.3.desktop;");
}

// The desktop's own tools agree: the MIME database knows the types (by name and by
// content) and xdg-mime names our entry as the default.
TEST_F(FormatAssociation, DesktopToolsSeeTheInstallAndTheAssociation) {
    if (QStandardPaths::findExecutable("xdg-mime").isEmpty() || QStandardPaths::findExecutable("update-mime-database").isEmpty())
        GTEST_SKIP() << "xdg-utils or shared-mime-info is not installed";
    const std::vector<std::string> written = InstallDesktopIntegration("/opt/vellumix/vellumix");
    EXPECT_TRUE(QFile::exists(QString::fromStdString(Desktop.Data("icons/hicolor/48x48/apps/vellumix.png"))));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(Desktop.Data("thumbnailers/vellumix.thumbnailer"))));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(Desktop.Data("mime/mime.cache"))));
    EXPECT_EQ(Desktop.Default(DiagramMimeType), "<none>");  // installing chooses no default
    Associate(".vlm", "Vellumix", "Diagram", 0, "/opt/vellumix/vellumix");

    QProcess query;
    // The child process inherits the redirected variables, so xdg-mime looks at the temporary
    // desktop and not at the real one.
    query.start("xdg-mime", {"query", "default", DiagramMimeType});
    ASSERT_TRUE(query.waitForFinished(20000));
    EXPECT_EQ(query.readAllStandardOutput().trimmed().toStdString(), "Vellumix.vlm.desktop");

    // The database the desktop reads knows the type by name and by content, so that a
    // renamed diagram is still recognised.
    const std::string types = TSettingsFolder::ReadText(Desktop.Data("mime/types"));
    EXPECT_NE(types.find(DiagramMimeType), std::string::npos);
    const std::string magic = TSettingsFolder::ReadText(Desktop.Data("mime/magic"));
    // The compiled magic file starts a type's section with its priority and name in brackets, so
    // 80 is the priority.
    EXPECT_NE(magic.find(std::string("[80:") + DiagramMimeType + "]"), std::string::npos) << magic;
    // Here the real byte 3 is expected, where the XML package held its escaped text.
    EXPECT_NE(magic.find("\x03VLm"), std::string::npos) << magic;
}

TEST_F(FormatAssociation, InstalledEntriesPassTheDesktopValidator) {
    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    if (validator.isEmpty()) GTEST_SKIP() << "desktop-file-utils is not installed";
    InstallDesktopIntegration("/opt/vellumix/vellumix");
    // The space in the path makes the validator check the quoting of the Exec line as well.
    Associate(".vlm", "Vellumix", "Diagram", 0, "/opt/my apps/vellumix");
    for (const char* entry : {"applications/vellumix.desktop", "applications/Vellumix.vlm.desktop"}) {
        QProcess process;
        process.start(validator, {QString::fromStdString(Desktop.Data(entry))});
        ASSERT_TRUE(process.waitForFinished(20000));
        EXPECT_EQ(process.exitCode(), 0) << entry << process.readAllStandardOutput().toStdString();
    }
}

}  // namespace
}  // namespace vellumix
