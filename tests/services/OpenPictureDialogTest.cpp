/*
 * Drives the picture dialog as a user would and checks the preview column beside the file list.
 * The fixture writes pictures into a temporary folder, opens that folder and selects files; the
 * preview is then loaded in the background and reported through the event loop, so the tests run
 * events until the label has the expected text. What changes at once, such as the loading text or
 * a cleared preview, is checked before any events run. The last test does without the fixture,
 * because the function it calls runs a modal dialog of its own.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <functional>

#include "imaging/LinarBitmap.h"
#include "services/ImageLoader.h"
#include "services/OpenPictureDialog.h"
#include "services/PicturePreview.h"
#include "services/PreviewFullView.h"
#include "support/ModalAnswer.h"
#include "support/RunEventsUntil.h"

namespace vellumix {
namespace {

using testing::AnswerNextModal;
using testing::RunEventsUntil;

// Selects a file in the dialog's list the way a click on it does.
void SelectInList(QFileDialog& Dialog, const std::string& File) {
    // The widgets inside QFileDialog are reached by their object names. Here and in the tests a
    // null check follows, so that a missing widget is reported as a failure and not dereferenced.
    auto* list = Dialog.findChild<QListView*>(QStringLiteral("listView"));
    ASSERT_NE(list, nullptr);
    // The index below is looked up by path, which only the file system model offers, so the list
    // must be attached to that model directly.
    auto* model = qobject_cast<QFileSystemModel*>(list->model());
    ASSERT_NE(model, nullptr);
    const QModelIndex item = model->index(QString::fromStdString(File));
    ASSERT_TRUE(item.isValid()) << File;
    list->setFocus();
    // ClearAndSelect drops the earlier selection, so a single file is selected and is also the
    // current one.
    list->selectionModel()->setCurrentIndex(item, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

class OpenPictureDialogTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running without a folder to write to.
    void SetUp() override { ASSERT_TRUE(Folder.isValid()); }

    // Files appearing while the dialog lists the folder move the list's current item, as
    // they would for a user; so every test writes its files first, then opens the folder
    // and waits until the list holds them all.
    void Show() {
        Dialog.setDirectory(Folder.path());
        Dialog.show();
        auto* list = Dialog.findChild<QListView*>(QStringLiteral("listView"));
        ASSERT_NE(list, nullptr);
        // Counts what is on disk without the two dot entries. The wait compares for equality, so
        // it relies on the list showing every one of these entries.
        const auto entries = QDir(Folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size();
        ASSERT_TRUE(RunEventsUntil([&] { return list->model()->rowCount(list->rootIndex()) == entries; }));
    }

    std::string Path(const char* Name) const { return QDir(Folder.path()).filePath(Name).toStdString(); }

    // A picture of one colour (red in the low byte).
    std::string WritePicture(const char* Name, int32_t Width, int32_t Height, uint32_t Color) const {
        TLinearBitmap bitmap(Width, Height, lpfBGR24);
        bitmap.Clear(Color);
        bitmap.SaveToFile(Path(Name));
        // Returns the full path, which is what Select expects.
        return Path(Name);
    }

    void Select(const std::string& File) { SelectInList(Dialog, File); }

    std::string Label() const { return Dialog.PreviewLabel()->text().toStdString(); }
    // Loading finishes only while events are handled, so a plain comparison right after Select
    // would still see the old text.
    bool LabelBecomes(const std::string& Text) { return RunEventsUntil([&] { return Label() == Text; }); }

    // Members are destroyed in reverse order, so the dialog goes before the folder it shows is
    // removed.
    QTemporaryDir Folder;
    TOpenPictureDialogThread Dialog;
};

TEST_F(OpenPictureDialogTest, SelectingAPictureShowsItWithItsSize) {
    const std::string file = WritePicture("small.png", 40, 30, 0x0000FF);
    Show();
    EXPECT_EQ(Label(), "Preview: choose a file");  // the empty column says what it is for
    Select(file);
    // Must be checked before events run again, since the finished preview replaces this text. It
    // proves that the request starts within the selection itself.
    EXPECT_EQ(Label(), "Loading...");
    // 40 × 30 is 1200 pixels or 0.0012 megapixels, which rounds to 0.0.
    ASSERT_TRUE(LabelBecomes("40 x 30  (0.0 Mp)"));
    const QImage& shown = Dialog.PreviewPicture().Image();
    ASSERT_EQ(shown.size(), QSize(40, 30));
    // The last pixel is read, so a picture cut short would show up. The colour 0x0000FF has red in
    // its low byte and has to arrive as pure red.
    EXPECT_EQ(QColor(shown.pixel(39, 29)), QColor(255, 0, 0));
    EXPECT_EQ(Dialog.FullImage(), nullptr);  // it fits: nothing to keep
    EXPECT_EQ(Dialog.PreviewFile(), file);
    EXPECT_EQ(Dialog.PreviewBox()->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(OpenPictureDialogTest, APictureLargerThanTheBoxIsReducedAndKeptAtFullSize) {
    const std::string file = WritePicture("wide.png", 1200, 300, 0x00FF00);
    Show();
    // Inside the box's frame.
    const QSize box = Dialog.PreviewBox()->contentsRect().size();
    // A condition for the rest of the test: in a wider box nothing would be reduced and no full
    // image kept.
    ASSERT_LT(box.width(), 1200);
    Select(file);
    ASSERT_TRUE(LabelBecomes("1200 x 300  (0.36 Mp)"));
    // The expected size is computed from the real box, whose size is not fixed here. In a box of
    // 157 × 145 a picture with these 4 : 1 proportions would become 157 × 39.
    const TPreviewSize reduced = PreviewImageSize(1200, 300, box.width(), box.height());
    EXPECT_EQ(Dialog.PreviewPicture().Image().size(), QSize(reduced.Width, reduced.Height));
    ASSERT_NE(Dialog.FullImage(), nullptr);
    EXPECT_EQ(Dialog.FullImage()->Width, 1200);
    EXPECT_EQ(Dialog.FullImage()->Height, 300);

    // A click on the preview shows the full image in a window of its own; Escape closes it.
    bool answered = false;
    // Registered before the click, because the click does not return until the full view has
    // closed.
    AnswerNextModal([&](QWidget& Modal) {
        auto* view = dynamic_cast<TPreviewFullView*>(&Modal);
        ASSERT_NE(view, nullptr);
        // Set only after the window has proved to be of the right type, so the check at the end
        // also catches a click that opened nothing.
        answered = true;
        EXPECT_EQ(view->windowTitle().toStdString(), Dialog.PreviewFile());
        EXPECT_EQ(view->ImageWidth(), 1200);
        // Compares the proportions by multiplying crosswise, which needs no division: the window
        // has to be exactly four times as wide as high.
        EXPECT_EQ(view->width() * 300, view->height() * 1200);
        QTest::keyClick(view, Qt::Key_Escape);
        EXPECT_FALSE(view->isVisible());
        // Ends the modal loop even if Escape did not, so that a failure is reported instead of
        // hanging the run.
        view->close();
    });
    QTest::mouseClick(Dialog.PreviewBox(), Qt::LeftButton);
    EXPECT_TRUE(answered);
}

// The detail view shows whole sizes and dates: its columns are as wide as their texts.
TEST_F(OpenPictureDialogTest, TheDetailColumnsShowTheirTextsWhole) {
    WritePicture("a picture with a long name.png", 300, 200, 0);
    Show();
    auto* details = Dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(details, nullptr);
    Dialog.setViewMode(QFileDialog::Detail);
    ASSERT_TRUE(RunEventsUntil([&] { return details->isVisible(); }));
    QHeaderView* header = details->header();
    ASSERT_GE(header->count(), 4);
    auto* model = qobject_cast<QFileSystemModel*>(details->model());
    ASSERT_NE(model, nullptr);
    const QString file = QString::fromStdString(Path("a picture with a long name.png"));
    // Starts at 1 because column 0 holds the file name, which may be longer than its column.
    for (int column = 1; column < header->count(); ++column) {
        const QString text = model->index(file, column).data().toString();
        EXPECT_FALSE(text.isEmpty()) << column;
        EXPECT_GT(header->sectionSize(column), details->fontMetrics().horizontalAdvance(text)) << text.toStdString();
    }
    EXPECT_GE(Dialog.width(), 880);
}

TEST_F(OpenPictureDialogTest, OnPreviewLoadedMayChangeTheLabel) {
    int32_t seenWidth = 0;
    // The label text is passed by reference with the size already in it, so the callback adds to
    // it and the dialog shows the outcome.
    Dialog.OnPreviewLoaded = [&](TOpenPictureDialogThread&, const TLinearBitmap& Image, std::string& Text) {
        seenWidth = Image.Width;
        Text += " sRGB";
    };
    const std::string file = WritePicture("small.bmp", 12, 10, 0x808080);
    Show();
    Select(file);
    ASSERT_TRUE(LabelBecomes("12 x 10  (0.0 Mp) sRGB"));
    // May be read now, because the suffix in the label shows that the callback has run.
    EXPECT_EQ(seenWidth, 12);
}

TEST_F(OpenPictureDialogTest, FilesThatCannotBeReadShowThatNoPreviewIsAvailable) {
    const std::pair<const char*, const char*> files[] = {
        {"damaged.png", "not a picture at all"},
        {"notes.xyz", "no codec reads this"},
    };
    for (const auto& [name, contents] : files) {
        // Each QFile is closed at the end of its pass through the loop, so the contents are on
        // disk before the folder is shown.
        QFile file(QString::fromStdString(Path(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    const std::string good = WritePicture("good.png", 20, 20, 0);
    Show();
    for (const auto& [name, contents] : files) {
        // The good picture comes first each time. Without it the second bad file would find the
        // message of the first still in the label, and an empty preview would prove nothing.
        Select(good);
        ASSERT_TRUE(LabelBecomes("20 x 20  (0.0 Mp)"));
        Select(Path(name));
        ASSERT_TRUE(LabelBecomes("Preview not available")) << name << ": " << Label();
        EXPECT_TRUE(Dialog.PreviewPicture().Empty()) << name;
        EXPECT_EQ(Dialog.PreviewBox()->cursor().shape(), Qt::ArrowCursor) << name;
    }
}

TEST_F(OpenPictureDialogTest, AFolderOrAMissingNameClearsThePreviewAndWithdrawsTheRequest) {
    ASSERT_TRUE(QDir(Folder.path()).mkdir("sub"));
    WritePicture("first.png", 20, 20, 0);
    WritePicture("second.png", 20, 20, 0);
    Show();
    auto* edit = Dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    const std::pair<const char*, std::function<void()>> leaves[] = {
        {"first.png", [&] { Select(Path("sub")); }},         // then a folder
        {"second.png", [&] { edit->setText(QStringLiteral("missing.png")); }},  // then a name typed
    };
    for (const auto& [what, leave] : leaves) {
        Select(Path(what));
        ASSERT_TRUE(LabelBecomes("20 x 20  (0.0 Mp)")) << what << ": " << Label();
        leave();
        // No events run between leaving the file and this check, so the label and the picture must
        // be cleared at once.
        EXPECT_EQ(Label(), "Preview: choose a file") << what;
        EXPECT_TRUE(Dialog.PreviewPicture().Empty()) << what;
        ASSERT_NE(Dialog.Loader(), nullptr);
        // The loader itself stays alive; only its request is emptied, so a late result has no file
        // to belong to.
        EXPECT_EQ(Dialog.Loader()->Requested(), "") << what;
    }
}

TEST_F(OpenPictureDialogTest, SeveralSelectedFilesAreCounted) {
    Show();
    Dialog.setFileMode(QFileDialog::ExistingFiles);
    auto* edit = Dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    // None of these files exists, since the folder is empty. The count comes from the quoted text
    // alone.
    edit->setText(QStringLiteral("\"a.png\" \"b.png\" \"c.png\""));
    EXPECT_EQ(Label(), "3 files selected");
}

TEST_F(OpenPictureDialogTest, ClosingTheDialogEndsThePreviewThread) {
    const std::string file = WritePicture("small.png", 4, 4, 0);
    Show();
    Select(file);
    ASSERT_NE(Dialog.Loader(), nullptr);
    // The preview is not waited for, so the dialog may close while the loader is still at work.
    Dialog.reject();
    EXPECT_EQ(Dialog.Loader(), nullptr);
}

TEST(OpenPictureDialog, ChosenFileComesBackAndCancelKeepsTheName) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = QDir(folder.path()).filePath("chosen.png");
    TLinearBitmap picture(8, 8, lpfBGR24);
    picture.Clear(0xFFFFFF);
    picture.SaveToFile(file.toStdString());

    for (const bool accept : {true, false}) {
        std::string name = folder.path().toStdString() + "/";  // a folder: open it, preset no name
        AnswerNextModal([&](QWidget& Modal) {
            auto* dialog = dynamic_cast<TOpenPictureDialogThread*>(&Modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->directory().absolutePath(), QDir(folder.path()).absolutePath());
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->text(), QString());
            SelectInList(*dialog, file.toStdString());
            EXPECT_TRUE(RunEventsUntil([&] { return dialog->PreviewLabel()->text() == "8 x 8  (0.0 Mp)"; }));
            QDialog& asked = *dialog;  // OK and Cancel, through the dialog's public slots
            if (accept) {
                // QFileDialog makes accept() protected, but it is public in QDialog. The call is
                // virtual and still runs the file dialog's own version.
                asked.accept();
            } else {
                asked.reject();
            }
        });
        // A copy of the start value, because the call below replaces the name when a file is
        // accepted. After Cancel it has to be unchanged, down to the closing slash.
        const std::string start = name;
        EXPECT_EQ(RunOpenPictureDialog(name, "Pictures (*.png)|*.png", ofFileMustExist), accept);
        EXPECT_EQ(name, accept ? file.toStdString() : start);
    }
}

}  // namespace
}  // namespace vellumix
