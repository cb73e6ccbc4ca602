// The Qt image-format plug-in seen through QImageReader, as Gwenview, KDE's thumbnails and
// any Qt program use it: its pictures equal the program's own export and thumbnail of the
// same page, it knows diagrams by their content, and damaged files are not read.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <cmath>
#include <cstdlib>

#include "app/SampleDiagrams.h"
#include "app/ThumbnailMode.h"
#include "core/CoreTestSupport.h"
#include "export/PageExport.h"
#include "model/PageRendering.h"
#include "objects/ObjectClassRegistration.h"

namespace vellumix {
namespace {

class QtImagePlugin : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        RegisterAllObjectClasses();
        setenv("VELLUMIX_DPI", "96", 1);
        // Only the built plug-in, never one an installed package put in Qt's own folder.
        FLibraryPaths = QCoreApplication::libraryPaths();
        QCoreApplication::setLibraryPaths({VELLUMIX_QT_PLUGIN_DIR});
        test::BuildSampleDiagram(FSample);
        FSample.SaveToFile(PathOf("sample.vlm"));
    }
    void TearDown() override {
        QCoreApplication::setLibraryPaths(FLibraryPaths);
        unsetenv("VELLUMIX_DPI");
        TempFolderTest::TearDown();
    }

    QImage Picture(const std::string& Name) const {
        return QImage(QString::fromStdString(PathOf(Name))).convertToFormat(QImage::Format_RGB32);
    }
    static int32_t DifferentPixels(const QImage& Actual, const QImage& Expected) {
        const QImage actual = Actual.convertToFormat(QImage::Format_RGB32);
        int32_t different = 0;
        for (int y = 0; y < Expected.height(); ++y)
            for (int x = 0; x < Expected.width(); ++x) different += actual.pixel(x, y) != Expected.pixel(x, y);
        return different;
    }

    TDiagramContainer FSample;
    QStringList FLibraryPaths;
};

TEST_F(QtImagePlugin, ReadsThePageAsPageExportDrawsIt) {
    ExportPage(FSample, 0, DefaultExportDpi, PathOf("export.png"));
    const QImage exported = Picture("export.png");
    QImageReader reader(QString::fromStdString(PathOf("sample.vlm")));
    ASSERT_TRUE(reader.canRead()) << reader.errorString().toStdString();
    EXPECT_EQ(reader.format(), "vlm");
    EXPECT_EQ(reader.size(), exported.size());
    const QImage read = reader.read();
    ASSERT_EQ(read.size(), exported.size()) << reader.errorString().toStdString();
    EXPECT_EQ(DifferentPixels(read, exported), 0);
}

TEST_F(QtImagePlugin, ReadsAThumbnailsSizeAsTheThumbnailDrawsIt) {
    for (int32_t side : {64, 256}) {
        WriteThumbnail(PathOf("sample.vlm"), side, PathOf("thumbnail.png"));
        const QImage thumbnail = Picture("thumbnail.png");
        QImageReader reader(QString::fromStdString(PathOf("sample.vlm")));
        reader.setScaledSize(thumbnail.size());
        const QImage read = reader.read();
        ASSERT_EQ(read.size(), thumbnail.size()) << side;
        EXPECT_EQ(DifferentPixels(read, thumbnail), 0) << side;
    }
}

TEST_F(QtImagePlugin, StretchesThePageToASizeOfOtherProportions) {
    QImageReader reader(QString::fromStdString(PathOf("sample.vlm")));
    reader.setScaledSize(QSize(300, 300));
    const QImage read = reader.read();
    ASSERT_EQ(read.size(), QSize(300, 300));
    // The red box spans 20 to 80 mm across an A4 page 210 mm wide and 30 to 70 mm down its
    // 297 mm: stretched, it covers x = 100 and leaves x = 24 white; kept in proportion to
    // the longer side it would do the opposite.
    EXPECT_EQ(read.pixel(100, 50), qRgb(255, 0, 0));
    EXPECT_EQ(read.pixel(24, 50), qRgb(255, 255, 255));
}

TEST_F(QtImagePlugin, KnowsDiagramsByTheirContentNotTheirName) {
    MakeFile(PathOf("renamed.dat"), FileContents(PathOf("sample.vlm")));
    MakeFile(PathOf("notes.vlm"), "Not a diagram.\n");
    QImageReader renamed(QString::fromStdString(PathOf("renamed.dat")));
    EXPECT_TRUE(renamed.canRead());
    EXPECT_EQ(renamed.format(), "vlm");
    QImageReader notes(QString::fromStdString(PathOf("notes.vlm")));
    EXPECT_FALSE(notes.canRead());
    EXPECT_TRUE(notes.read().isNull());
}

TEST_F(QtImagePlugin, DamagedFilesAreNotRead) {
    const std::string sample = FileContents(PathOf("sample.vlm"));
    std::string later = sample;
    later[4] = 13;
    MakeFile(PathOf("later.vlm"), later);
    MakeFile(PathOf("cut.vlm"), sample.substr(0, 40));
    TDiagramContainer empty;
    empty.SaveToFile(PathOf("empty.vlm"));
    for (const char* name : {"later.vlm", "cut.vlm", "empty.vlm"}) {
        QImageReader reader(QString::fromStdString(PathOf(name)));
        EXPECT_TRUE(reader.read().isNull()) << name;
        EXPECT_EQ(reader.error(), QImageReader::InvalidDataError) << name;
    }
}

TEST_F(QtImagePlugin, APageTooLargeToDrawWholeStillGivesAThumbnail) {
    // Twice the pixels a page image for another program may have.
    TDiagramContainer huge;
    huge.NewDocument();
    const double scale = PageContext(huge, 0, 96, 96, dmOutput).ScaleX;
    huge[0]->Width = huge[0]->Height = int32_t(std::ceil(std::sqrt(2.0 * double(MaxScreenPageImagePixels)) / scale));
    huge.SaveToFile(PathOf("huge.vlm"));
    QImageReader whole(QString::fromStdString(PathOf("huge.vlm")));
    EXPECT_GT(int64_t(whole.size().width()) * whole.size().height(), MaxScreenPageImagePixels);
    EXPECT_TRUE(whole.read().isNull());
    QImageReader scaled(QString::fromStdString(PathOf("huge.vlm")));
    scaled.setScaledSize(QSize(128, 128));
    EXPECT_EQ(scaled.read().size(), QSize(128, 128));
}

}  // namespace
}  // namespace vellumix
