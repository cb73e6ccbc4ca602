// Pictures dropped on the window or chosen with Insert picture become picture objects.
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <cmath>

#include "EditorTestSupport.h"
#include "core/RestoreOnExit.h"
#include "imaging/ICOLoader.h"
#include "imaging/IconList.h"
#include "imaging/LinarBitmap.h"
#include "objects/BitmapObject.h"
#include "objects/MetafileObject.h"
#include "platform/Metafile.h"
#include "platform/MetafileRecorder.h"

namespace vellumix {
namespace {

// Checks how picture files become objects in the active layer, whether they arrive by a drop, the
// clipboard or the menu command. A test starts the window with Start, creates or picks its input
// file, triggers the insertion, and then reads the layer, the active object and the scripted error
// list. Bitmaps are sized from pixels and metafiles from their own frame, so the two kinds have
// separate size tests. Start has to come first, because Layer reaches the layer through Form.
class InsertPicture : public EditorTest {
public:
    // The pixels are never drawn, since the tests look at size, name and selection rather than at
    // content. The full path is returned so that it can go straight into DropFiles or ChooseFile.
    std::string WritePicture(const std::string& Name, int32_t Width, int32_t Height) {
        TLinearBitmap bitmap(Width, Height, lpfBGR24);
        const std::string path = Path(Name);
        bitmap.SaveToFile(path);
        return path;
    }
    TDiagramLayer& Layer() { return Form->GetActiveLayer(); }
};

TEST_F(InsertPicture, ADroppedPictureIsSizedByTheScreenResolutionAndNamedAfterItsFile) {
    TMainForm& form = Start();
    const std::string photo = WritePicture("holiday photo.png", 96, 48);
    form.MousePos = TPoint{1000, 2000};
    // Two files in one drop: the picture comes first and is inserted, and the diagram behind it
    // must not replace the open document.
    DropFiles({photo, WriteDiagram("ignored.vlm")});
    ASSERT_EQ(Layer().Count(), 1);
    auto* picture = dynamic_cast<TBitmapObject*>(Layer().Items(0));
    ASSERT_NE(picture, nullptr);
    // The tests' screen has 96 pixels per inch: 96 pixels are one inch.
    EXPECT_EQ(picture->Bounds, (TRect{1000, 2000, 1000 + 64008, 2000 + 32004}));
    // The default name is read from a fresh object, so the expectation holds whatever wording that
    // default has. The file adds its name without folder or extension, and the space inside it is
    // kept.
    EXPECT_EQ(picture->Name, TBitmapObject(TLinearBitmap()).Name + " holiday photo");
    EXPECT_EQ(picture->Bitmap.Width, 96);
    EXPECT_TRUE(picture->Selected);
    EXPECT_EQ(form.ActiveObject, picture);
    EXPECT_EQ(form.PicturePath, photo);
    EXPECT_NE(form.Modified, 0);
    EXPECT_TRUE(form.FileName.empty());  // the diagram dropped with it is not opened
}

TEST_F(InsertPicture, AFileNameBeyondAsciiNamesThePictureAndItsUndoStepAsWritten) {
    TMainForm& form = Start();
    // The path is UTF-8, where é is the two bytes C3 A9; in the object's name it becomes the
    // single byte E9. The letters after the hex escapes are not hex digits, so each escape ends
    // after two digits.
    DropFiles({WritePicture("Caf\xC3\xA9 d\xC3\xA9j\xC3\xA0 vu.png", 8, 8)});
    ASSERT_EQ(Layer().Count(), 1);
    // The diagram keeps names in its single-byte encoding.
    EXPECT_EQ(Layer()[0]->Name, TBitmapObject(TLinearBitmap()).Name + " Caf\xE9 d\xE9j\xE0 vu");
    // The undo caption is refreshed in the idle update, so it can be read only after this turn.
    IdleTurn();
    // An accelerator mark may fall on a letter inside the name, so the marks are removed before
    // the comparison. Matching the end alone leaves the wording of the command open.
    EXPECT_TRUE(form.Action("UndoAction")->text().remove('&').endsWith(QString::fromUtf8("Café déjà vu")))
        << form.Action("UndoAction")->text().toStdString();
}

// Answers the icon question with the file's last image (or cancels) and counts how often
// it was asked.
class TLastIconSelector : public TIconSelector {
public:
    bool Select(const TIconList& Icons, int& Index, uint32_t&) override {
        ++Asked;
        // With the two images of sysinfo.ico this gives index 1, which differs from the first
        // image that a load without a question takes.
        Index = Icons.Count() - 1;
        return !Cancel;
    }
    int Asked = 0;
    bool Cancel = false;
};

TEST_F(InsertPicture, AnIconFileAsksWhichImageOnlyWhileItIsInserted) {
    Start();
    TLastIconSelector selector;
    // Declared after the selector and therefore destroyed before it: the loader gets its former
    // pointer back while the local selector still exists, and later tests find the loader as it
    // was.
    TRestoreOnExit<TIconSelector*> keepSelector(ICOLoader().Selector);
    ICOLoader().Selector = &selector;
    const std::string icon = std::string(VELLUMIX_TEST_DATA) + "/codecs/sysinfo.ico";  // two images
    DropFiles({icon});
    EXPECT_EQ(selector.Asked, 1);
    EXPECT_TRUE(ICOLoader().Silent);
    ASSERT_EQ(Layer().Count(), 1);
    // The selector is still installed at this point, so an unchanged count shows that a plain load
    // asks nothing even when somebody could answer.
    TLinearBitmap elsewhere;
    elsewhere.LoadFromFile(icon);
    EXPECT_EQ(selector.Asked, 1);  // other loads take the first image without asking
}

TEST_F(InsertPicture, CancellingTheIconChoiceEndsTheDropSilently) {
    TMainForm& form = Start();
    TLastIconSelector selector;
    selector.Cancel = true;
    TRestoreOnExit<TIconSelector*> keepSelector(ICOLoader().Selector);
    ICOLoader().Selector = &selector;
    DropFiles({std::string(VELLUMIX_TEST_DATA) + "/codecs/sysinfo.ico"});
    EXPECT_EQ(selector.Asked, 1);
    // The streamed message is evaluated only when the expectation fails, so element 0 is read only
    // if the list has an entry.
    EXPECT_TRUE(Script().Errors().empty()) << Script().Errors()[0];
    EXPECT_EQ(Layer().Count(), 0);
    // Cancelling is neither an error nor an edit: no message, no object, and the document stays
    // unmodified.
    EXPECT_EQ(form.Modified, 0);
}

TEST_F(InsertPicture, TheInsertedPictureBecomesTheOnlySelectedObject) {
    TMainForm& form = Start();
    DropFiles({WritePicture("one.bmp", 8, 8)});
    // The second drop has to deselect what the first one left selected; the new object goes to the
    // end of the layer, at index 1.
    DropFiles({WritePicture("two.png", 8, 8)});
    ASSERT_EQ(Layer().Count(), 2);
    EXPECT_FALSE(Layer().Items(0)->Selected);
    EXPECT_TRUE(Layer().Items(1)->Selected);
    EXPECT_EQ(form.ActiveObject, Layer().Items(1));
}

TEST_F(InsertPicture, AMetafileKeepsItsOwnSize) {
    TMainForm& form = Start();
    TMetafileCanvas canvas(200, 100);
    canvas.Rectangle(10, 10, 190, 90);
    const TMetafile recorded = canvas.EndRecording();
    const std::string path = Path("chart.emf");
    recorded.SaveToFile(path);
    // The expected size is taken from the file read back, so it includes whatever rounding the
    // recorder applied to the frame.
    TMetafile loaded;
    loaded.LoadFromFile(path);
    ASSERT_GT(loaded.MMWidth(), 0);

    DropFiles({path});
    ASSERT_EQ(Layer().Count(), 1);
    auto* picture = dynamic_cast<TMetafileObject*>(Layer().Items(0));
    ASSERT_NE(picture, nullptr);
    // Hundredths of a millimetre to diagram units (2520 per millimetre).
    EXPECT_EQ(picture->Width(), int32_t(std::lround(loaded.MMWidth() * 25.2)));
    // A height of 1000 hundredths is 10 mm and gives 25200 units.
    EXPECT_EQ(picture->Height(), int32_t(std::lround(loaded.MMHeight() * 25.2)));
    EXPECT_EQ(picture->Name, TMetafileObject(TMetafile()).Name + " chart");
    EXPECT_EQ(form.ActiveObject, picture);
}

TEST_F(InsertPicture, AMetafileFrameBeyondTheDiagramsReachEndsAtItsEdge) {
    TMainForm& form = Start();
    TMetafileCanvas canvas(20, 10);
    canvas.Rectangle(1, 1, 19, 9);
    std::vector<uint8_t> bytes = canvas.EndRecording().SaveToBytes();
    // The header's frame (hundredths of a millimetre) claims some 21 kilometres each way.
    ASSERT_GT(bytes.size(), 40u);
    // In an EMF header the frame rectangle starts at byte 24 with left and top, so right and
    // bottom are at 32 and 36. The size check above keeps these eight bytes inside the buffer.
    for (const size_t at : {32u, 36u}) {  // right and bottom
        const uint32_t far = INT32_MAX;
        // Stored with the low byte first, INT32_MAX becomes FF FF FF 7F.
        for (size_t i = 0; i < 4; ++i) bytes[at + i] = uint8_t(far >> (8 * i));
    }
    const QByteArray emf(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    const std::string path = Path("huge.emf");
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(emf);
    file.close();

    // The same bytes go through both entrances, so the limit must hold for the clipboard as well
    // as for the file.
    for (const bool pasted : {false, true}) {
        SCOPED_TRACE(pasted ? "pasted" : "dropped");
        form.MousePos = TPoint{1000, 2000};
        if (pasted) {
            // The clipboard takes ownership of the data object, so it is not deleted here.
            auto* data = new QMimeData;
            data->setData("image/x-emf", emf);
            QGuiApplication::clipboard()->setMimeData(data);
            form.Action("PasteAction")->trigger();
            IdleTurn();
        } else {
            DropFiles({path});
        }
        auto* picture = dynamic_cast<TMetafileObject*>(form.ActiveObject);
        ASSERT_NE(picture, nullptr);
        // INT32_MAX hundredths times 25.2 is about 54 thousand million units, far beyond 32 bits.
        // The edge must stop at the largest coordinate and not wrap to a negative one.
        EXPECT_EQ(picture->Bounds.Right, INT32_MAX);
        EXPECT_EQ(picture->Bounds.Bottom, INT32_MAX);
    }
    EXPECT_TRUE(Script().Errors().empty());
}

TEST_F(InsertPicture, TheMenuCommandAsksForAFileOfAKnownFormat) {
    TMainForm& form = Start();
    const std::string photo = WritePicture("scan.png", 10, 20);
    // The answer is queued before the command runs, because the dialog is answered while trigger
    // is still executing.
    Script().Cancel();
    form.Action("InsertPictureAction")->trigger();
    EXPECT_EQ(Layer().Count(), 0);
    ASSERT_EQ(Script().Asked.size(), 1u);
    // Searching backwards from position 0 can match only at the start, which makes this a test for
    // the prefix.
    EXPECT_EQ(Script().Asked[0].Text.rfind("Known image formats (", 0), 0u);
    EXPECT_NE(Script().Asked[0].Text.find("*.png"), std::string::npos);

    Script().ChooseFile(photo);
    form.Action("InsertPictureAction")->trigger();
    ASSERT_EQ(Layer().Count(), 1);
    EXPECT_EQ(Layer().Items(0)->Name, TBitmapObject(TLinearBitmap()).Name + " scan");
    EXPECT_EQ(form.PicturePath, photo);
}

TEST_F(InsertPicture, AFileTheCodecsCannotReadIsReportedAndNothingIsInserted) {
    TMainForm& form = Start();
    QFile broken(QString::fromStdString(Path("broken.png")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The eight signature bytes are a correct PNG signature and the rest is not, so the file is
    // recognisable as PNG but cannot be decoded.
    broken.write("\x89PNG\r\n\x1a\nnot really");
    broken.close();
    DropFiles({Path("broken.png"), Path("missing.gif")});
    DropFiles({Path("missing.gif")});
    EXPECT_EQ(Layer().Count(), 0);
    EXPECT_EQ(form.ActiveObject, nullptr);
    EXPECT_EQ(form.Modified, 0);
    // Two drops naming three files leave two messages: the first drop, with two unreadable files,
    // does not report both.
    EXPECT_EQ(Script().Errors().size(), 2u);
}

}  // namespace
}  // namespace vellumix
