// The open dialog previewing a picture and a diagram (read through the Glyphport
// plug-in), and the question which image of an icon file to insert.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QListView>
#include <QTemporaryDir>
#include <stdexcept>

#include "app/SampleDiagrams.h"
#include "core/MemStream.h"
#include "imaging/IconList.h"
#include "imaging/ImageDLLLoader.h"
#include "objects/ObjectClassRegistration.h"
#include "services/IconSelectionForm.h"
#include "services/OpenPictureDialog.h"
#include "support/RunEventsUntil.h"
#include "tour/Tour.h"

namespace vellumix::tour {

namespace {

// A folder with a photo-like picture and a diagram; it lives as long as the tour.
QString PreviewFolder() {
    // The order of the two statics matters: the directory must exist before the lambda builds a
    // path in it. The lambda runs on the first call only, so both pictures are written once and
    // later calls just return the path. The directory is removed when the static is destroyed at
    // program exit.
    static QTemporaryDir temporary;
    static const QString folder = [] {
        const QString path = temporary.filePath(QStringLiteral("Pictures"));
        QDir().mkpath(path);
        TLinearBitmap sunset(640, 400, lpfBGR24);
        for (int32_t y = 0; y < sunset.Height; ++y) {
            uint8_t* row = sunset.ScanLine(y);
            for (int32_t x = 0; x < sunset.Width; ++x) {
                // The sun is a disc of radius 60 around (420, 170): at (450, 210) the sum is 900 +
                // 1600 = 2500, below 3600, so that pixel is sun. It ends at row 229, well above
                // the sea, which begins at row 261.
                const bool sun = (x - 420) * (x - 420) + (y - 170) * (y - 170) < 60 * 60;
                const bool sea = y > 260;
                // The bytes run blue, green, red, as lpfBGR24 has them. No sum passes 255, so the
                // casts never wrap: the bottom row gives 120 + 399 / 8 = 169 for blue.
                row[3 * x] = uint8_t(sea ? 120 + y / 8 : 60 + y / 4);          // blue
                row[3 * x + 1] = uint8_t(sun ? 220 : sea ? 70 : 90 + y / 3);   // green
                row[3 * x + 2] = uint8_t(sun ? 250 : sea ? 30 : 200 + y / 10);  // red
            }
        }
        sunset.SaveToFile((path + "/Sunset.png").toStdString());
        RegisterAllObjectClasses();
        test::WriteSampleDiagram((path + "/Network plan.vlm").toStdString());
        return path;
    }();
    return folder;
}

std::unique_ptr<QWidget> PreviewOf(const char* Name) {
    ImageDLLLoader().AddPlugins(VELLUMIX_GLYPHPORT_DIR);
    const QString folder = PreviewFolder();
    auto dialog = std::make_unique<TOpenPictureDialogThread>();
    dialog->setNameFilters({QStringLiteral("All files (*)")});
    dialog->setDirectory(folder);
    dialog->resize(760, 420);
    dialog->show();
    auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
    // The list view is found by the object name Qt gives it inside its own file dialog. A null
    // list or another kind of model both end in the exception below.
    auto* model = list != nullptr ? qobject_cast<QFileSystemModel*>(list->model()) : nullptr;
    if (model == nullptr) throw std::runtime_error("the dialog has no file list");
    // The file system model reads the folder in the background, so rows appear only while events
    // run. The 2 is the number of files PreviewFolder writes and has to change with it.
    testing::RunEventsUntil([&] { return model->rowCount(list->rootIndex()) == 2; });
    list->setFocus();
    list->selectionModel()->setCurrentIndex(model->index(folder + "/" + Name),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The caption containing " Mp)" is the sign that the preview has arrived. If it does not come,
    // the exception makes TTour::Run count the step as failed instead of saving a dialog without a
    // preview.
    if (!testing::RunEventsUntil([&] { return dialog->PreviewLabel()->text().contains(" Mp)"); }))
        throw std::runtime_error("no preview of " + std::string(Name));
    return dialog;
}

}  // namespace

void AddOpenDialogSteps(TTour& Tour) {
    Tour.Add("open-dialog-picture", [] { return PreviewOf("Sunset.png"); });
    Tour.Add("open-dialog-diagram", [] { return PreviewOf("Network plan.vlm"); });
    Tour.Add("icon-selection", [] {
        // Static, because the form is shown after this lambda has returned. Clear empties what an
        // earlier run of the step left in it.
        static TIconList icons;
        icons.Clear();
        QFile ico(QStringLiteral(VELLUMIX_TEST_DATA "/codecs/sysinfo.ico"));
        if (!ico.open(QIODevice::ReadOnly)) throw std::runtime_error("sysinfo.ico is missing");
        const QByteArray bytes = ico.readAll();
        TMemStream file;
        file.Write(bytes.constData(), int32_t(bytes.size()));
        // Writing leaves the position at the end of the stream, so it goes back to the start
        // before the icons are read.
        file.Seek(0);
        icons.LoadFromStream(file);
        auto form = std::make_unique<TIconSelectionForm>(icons, 0xFF00FF);
        if (icons.Count() > 1) form->SelectBox()->setCurrentIndex(1);
        return form;
    });
}

}  // namespace vellumix::tour
