// Copy, Cut, Paste, Paste special and Delete on the real window, with the process's own
// clipboard: what Copy offers other programs, how each kind of clipboard data is pasted,
// and damaged data put there by another program.
#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>

#include "EditorTestSupport.h"
#include "core/MemStream.h"
#include "core/StreamUtils.h"
#include "editor/ClipboardMimeData.h"
#include "editor/PanelFrame.h"
#include "editor/PasteFormatDialog.h"
#include "model/SelectionBlock.h"
#include "objects/BitmapObject.h"
#include "objects/LineObject.h"
#include "objects/MetafileObject.h"
#include "objects/ShapeObject.h"
#include "objects/TextObject.h"
#include "platform/Metafile.h"
#include "platform/MetafileRecorder.h"

namespace vellumix {
namespace {

// Diagram units per millimetre: an inch is 64008 units here, and 64008 / 25.4 is 2520. A hundredth
// of a millimetre is therefore 25.2 units, the factor the metafile test uses.
constexpr int32_t Mm = 2520;

// The bytes are copied, so Data may be a temporary, as it is when a save function's result is
// passed straight in.
QByteArray Bytes(const std::vector<uint8_t>& Data) {
    return QByteArray(reinterpret_cast<const char*>(Data.data()), qsizetype(Data.size()));
}

// Fixture for tests that drive the window through its named actions. Tests read the outcome from
// three places: the layer's objects, the error messages in Script() and the dialogs recorded in
// Desktop.
class ClipboardCommands : public EditorTest {
public:
    // Set in SetUp to the window that Start() returns, so a test body can use it from its first
    // line.
    TMainForm* F = nullptr;

    void SetUp() override {
        EditorTest::SetUp();
        // The clipboard belongs to the whole process and outlives a test, so it is emptied before
        // the window starts and first looks at it.
        QGuiApplication::clipboard()->clear();
        F = &Start();
        F->resize(760, 600);
        IdleTurn();
        // Only the dialogs of the clipboard commands count.
        Desktop.Executed.clear();
    }
    TDiagramLayer& Layer() { return F->GetActiveLayer(); }
    QClipboard& Clipboard() { return *QGuiApplication::clipboard(); }
    // Empties the layer, and forgets its active object first.
    void ClearLayer() {
        F->SetActiveObject(nullptr);
        Layer().Clear();
    }

    // Returns a plain pointer for later comparisons while the layer receives the object. The
    // pointer is taken before the move, because afterwards box is empty. It may be used only as
    // long as the object stays in the layer.
    TRectangleObject* AddBox(TRect Bounds) {
        std::unique_ptr<TBaseObject> box = TRectangleObject::CreateDefault(nullptr);
        box->Bounds = Bounds;
        auto* result = static_cast<TRectangleObject*>(box.get());
        Layer().Add(std::move(box));
        return result;
    }
    // A box at 20..40 mm and a connector from the left whose end is glued to the box.
    std::pair<TRectangleObject*, TConnectorObject*> AddGluedPair() {
        TRectangleObject* box = AddBox(TRect{20 * Mm, 20 * Mm, 40 * Mm, 40 * Mm});
        std::unique_ptr<TBaseObject> line = TConnectorObject::CreateDefault(nullptr);
        // Its right edge is at 20 mm and its bounds end at 30 mm down, which is the middle of the
        // box's left edge. Box first, connector second is the order tests count on when they index
        // the layer.
        line->Bounds = TRect{5 * Mm, 10 * Mm, 20 * Mm, 30 * Mm};
        auto* connector = static_cast<TConnectorObject*>(line.get());
        Layer().Add(std::move(line));
        connector->LinkTo(FinishEnd, box, 0);
        return {box, connector};
    }
    // Selects Objects, the last one active, as clicking them with Shift would; the
    // commands follow at the next idle time.
    void Select(std::initializer_list<TBaseObject*> Objects) {
        Layer().DeselectAll();
        for (TBaseObject* object : Objects) object->Selected = true;
        // Objects must not be empty, since std::prev needs an element before the end.
        F->SetActiveObject(*std::prev(Objects.end()));
        // Without this turn the actions would still reflect the earlier selection, and triggering
        // a disabled action does nothing.
        IdleTurn();
    }
    // Triggering runs the command before the call returns, including any dialog answered through
    // Desktop. The idle turn then brings action states and captions up to date for the checks that
    // follow.
    void Run(const char* Action) {
        F->Action(Action)->trigger();
        IdleTurn();
    }
    // Data as another program offers it; the clipboard owns it.
    void Offer(std::vector<std::pair<QString, QByteArray>> Formats) {
        auto* data = new QMimeData;
        // The order of Formats is the order in which the clipboard lists them, which matters to
        // Paste because it takes the first one it can use. An empty list leaves the clipboard with
        // data that has no format.
        for (const auto& [mime, bytes] : Formats) data->setData(mime, bytes);
        Clipboard().setMimeData(data);
    }
    std::string UndoCaption() const { return F->Action("UndoAction")->text().toStdString(); }
    void MoveMouseTo(TPoint ModelPoint) {
        // The model point is converted to a device pixel and back by the window, so only points
        // that came from DeviceToModel are sure to arrive unchanged.
        const QPoint device = F->ModelToDevice(ModelPoint);
        QMouseEvent move(QEvent::MouseMove, QPointF(device), QPointF(F->CanvasFrame->mapToGlobal(device)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        // Sent, not posted: the event lives on the stack, and MousePos must be up to date when
        // this returns.
        QApplication::sendEvent(F->CanvasFrame, &move);
    }
};

// PNG is lossless and keeps transparency, so tests can compare pasted pixels with the exact
// colours they set.
QByteArray PngOf(const QImage& Image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Image.save(&buffer, "PNG");
    return bytes;
}

// Records one rectangle as large as the canvas, so the metafile has content as well as a size.
QByteArray EmfOf(int32_t Width, int32_t Height) {
    TMetafileCanvas canvas(Width, Height);
    canvas.Rectangle(0, 0, Width, Height);
    return Bytes(canvas.EndRecording().SaveToBytes());
}

TEST_F(ClipboardCommands, PastedObjectsKeepTheGlueAmongThemAndLoseItToObjectsLeftBehind) {
    struct TCase {
        const char* Name;
        bool WithBox;
    };
    for (const TCase c : {TCase{"box and connector", true}, TCase{"connector alone", false}}) {
        ClearLayer();
        auto [box, connector] = AddGluedPair();
        if (c.WithBox) Select({box, connector});
        else Select({connector});
        Run("CopyAction");
        // Pasted objects are appended, so this count is also the index of the first pasted one.
        // The checks below use it to tell originals from copies.
        const int32_t before = Layer().Count();
        Run("PasteAction");

        ASSERT_EQ(Layer().Count(), before + (c.WithBox ? 2 : 1)) << c.Name;
        // The connector comes last in both cases, because copies keep the layer's order of box,
        // then connector.
        auto* pasted = dynamic_cast<TBaseConnectorObject*>(Layer()[Layer().Count() - 1]);
        ASSERT_NE(pasted, nullptr) << c.Name;
        // With the box copied too, the glue must lead to the new box and not the original. For the
        // connector alone there is no copy to point at, so its end must be free even though the
        // original box is still in the layer.
        EXPECT_EQ(pasted->End.Object, c.WithBox ? Layer()[before] : nullptr) << c.Name;
        EXPECT_EQ(F->ActiveObject, pasted) << c.Name;
        for (int32_t i = 0; i < Layer().Count(); ++i) EXPECT_EQ(Layer()[i]->Selected, i >= before) << c.Name << i;
        // The original keeps its own glue.
        EXPECT_EQ(connector->End.Object, box) << c.Name;
        EXPECT_EQ(UndoCaption(), "Undo Paste") << c.Name;
    }
}

TEST_F(ClipboardCommands, ThePrivateBlockIsTheRecordAfterItsLength) {
    auto [box, connector] = AddGluedPair();
    Select({box, connector});
    Run("CopyAction");
    // The block starts with a four-byte length that doesn't count itself, so a block of 104 bytes
    // declares 100. The record follows directly.
    QByteArray block = Clipboard().mimeData()->data("application/x-vellumix-diagram");
    ASSERT_GE(block.size(), 4);
    TMemBlockStream header(block.data(), false, 4);
    EXPECT_EQ(ReadUInt32(header), uint32_t(block.size() - 4));
    // The selection hasn't changed since Copy, so saving it again must give the same bytes.
    EXPECT_EQ(block.mid(4), Bytes(SaveSelectionRecord(Layer())));
}

TEST_F(ClipboardCommands, APasteIntoTheSameViewMovesByOneGridStep) {
    struct TCase {
        int32_t Grid;
        TPoint Shift;
    };
    // A grid of 1 gives no shift at all, so the copy lies exactly on the original. Larger grids
    // shift by one full step in both directions.
    for (const TCase c : {TCase{2520, {2520, 2520}}, TCase{1, {0, 0}}, TCase{5040, {5040, 5040}}}) {
        ClearLayer();
        F->Setup.GridX = F->Setup.GridY = c.Grid;
        // The corner is deliberately off the grid, to tell shifting from snapping. With a grid of
        // 2520, Left goes from 50407 to 52927; snapping would have given a multiple of 2520.
        const TRect original{20 * Mm + 7, 20 * Mm + 3, 40 * Mm, 30 * Mm};
        Select({AddBox(original)});
        Run("CopyAction");
        Run("PasteAction");
        ASSERT_EQ(Layer().Count(), 2) << c.Grid;
        const TRect expected{original.Left + c.Shift.X, original.Top + c.Shift.Y, original.Right + c.Shift.X,
                             original.Bottom + c.Shift.Y};
        EXPECT_EQ(Layer()[1]->Bounds, expected) << c.Grid;
    }
}

TEST_F(ClipboardCommands, APasteWhoseObjectsAreOutOfViewLandsAroundTheMouse) {
    // With a step of 1 the position isn't rounded to a coarser grid, so the centre can be compared
    // with the mouse exactly.
    F->Setup.GridX = F->Setup.GridY = 1;
    auto [box, connector] = AddGluedPair();
    Select({box, connector});
    Run("CopyAction");
    // The page's far corner in view, the copied objects far outside it.
    F->ScrollBarX->setValue(F->ScrollBarX->maximum());
    F->ScrollBarY->setValue(F->ScrollBarY->maximum());
    IdleTurn();
    const TPoint mouse = F->DeviceToModel(QPoint(200, 150));
    MoveMouseTo(mouse);
    // The expected position rests on this round trip through device pixels, so the test stops here
    // if the window recorded another point.
    ASSERT_EQ(F->MousePos, mouse);
    Run("PasteAction");

    ASSERT_EQ(Layer().Count(), 4);
    TRect extent;
    // Paste leaves only the new objects selected, so this extent covers the pasted pair and not
    // the originals.
    Layer().GetSelectionExtent(extent);
    EXPECT_EQ((extent.Left + extent.Right) / 2, mouse.X);
    EXPECT_EQ((extent.Top + extent.Bottom) / 2, mouse.Y);
    // Moved together, still glued.
    EXPECT_EQ(static_cast<TBaseConnectorObject*>(Layer()[3])->End.Object, Layer()[2]);
}

TEST_F(ClipboardCommands, TextFromAnotherProgramBecomesATextObjectShowingWhatWasWritten) {
    struct TCase {
        const char* Clipboard;
        const char* Text;
    };
    // Backslashes are doubled, so that what was written shows: no code starts a new line,
    // ends the text or swallows a letter.
    const TCase cases[] = {{"a\r\nb", "a\\nb"},           {"a\nb", "a\\nb"},
                           {"a\rb", "a\\nb"},             {"a\r\n\r\nb", "a\\n\\nb"},
                           {"one line", "one line"},      {"C:\\new", "C:\\\\new"},
                           {"\\A and \\N", "\\\\A and \\\\N"}, {"ends in \\", "ends in \\\\"},
                           {"caf\xC3\xA9", "caf\xE9"}};
    F->Setup.GridX = F->Setup.GridY = 2520;
    MoveMouseTo(F->DeviceToModel(QPoint(123, 77)));
    // Integer division drops the part beyond the last grid point, so 7000 becomes 2 * 2520 = 5040.
    // Pasted text and pictures put their top left corner there.
    const TPoint at{F->MousePos.X / 2520 * 2520, F->MousePos.Y / 2520 * 2520};
    for (const TCase& c : cases) {
        ClearLayer();
        Offer({{"text/plain", QByteArray(c.Clipboard)}});
        Run("PasteAction");
        ASSERT_EQ(Layer().Count(), 1) << c.Text;
        auto* text = dynamic_cast<TTextObject*>(Layer()[0]);
        ASSERT_NE(text, nullptr) << c.Text;
        EXPECT_EQ(text->Text, c.Text);
        // The name must be the one the constructor derives from the same text, so it is compared
        // with a fresh object instead of a fixed string.
        EXPECT_EQ(text->Name, TTextObject(c.Text).Name);
        EXPECT_EQ(TPoint(text->Bounds.Left, text->Bounds.Top), at) << c.Text;
        EXPECT_GT(text->Bounds.Right, text->Bounds.Left) << c.Text;
        EXPECT_GT(text->Bounds.Bottom, text->Bounds.Top) << c.Text;
        EXPECT_TRUE(text->Selected);
        EXPECT_EQ(F->ActiveObject, text);
    }
    // Measured as one line in the document font: a longer text is wider than the last case.
    const int32_t shortWidth = Layer()[0]->Bounds.Right - Layer()[0]->Bounds.Left;
    // The layer isn't cleared first, so the last case's object stays at index 0 and the longer
    // text lands at index 1.
    Offer({{"text/plain", QByteArray("caf\xC3\xA9 caf\xC3\xA9")}});
    Run("PasteAction");
    EXPECT_GT(Layer()[1]->Bounds.Right - Layer()[1]->Bounds.Left, shortWidth);
}

TEST_F(ClipboardCommands, PicturesFromAnotherProgramKeepTheirOwnSize) {
    F->Setup.GridX = F->Setup.GridY = 2520;
    MoveMouseTo(F->DeviceToModel(QPoint(101, 99)));
    const TPoint at{F->MousePos.X / 2520 * 2520, F->MousePos.Y / 2520 * 2520};

    // At 666.75 units per pixel, 30 x 20 pixels give 20002 x 13335 units. The expected value
    // multiplies before dividing; dividing first would cut each pixel to 666 units and give a
    // width of 19980.
    QImage image(30, 20, QImage::Format_ARGB32);
    image.fill(QColor(255, 0, 0));
    // A single transparent pixel beside a red one lets the first six bytes of the row check both:
    // white for the transparent pixel, then 0, 0, 255 for red.
    image.setPixelColor(0, 0, Qt::transparent);
    Offer({{"image/png", PngOf(image)}});
    Run("PasteAction");
    ASSERT_EQ(Layer().Count(), 1);
    auto* bitmap = dynamic_cast<TBitmapObject*>(Layer()[0]);
    ASSERT_NE(bitmap, nullptr);
    // One screen pixel (96 per inch here) per pixel.
    EXPECT_EQ(bitmap->Bounds, (TRect{at.X, at.Y, at.X + 30 * 64008 / 96, at.Y + 20 * 64008 / 96}));
    ASSERT_EQ(bitmap->Bitmap.Width, 30);
    // Must hold before the row is read: six bytes are two pixels only at three bytes each.
    ASSERT_EQ(bitmap->Bitmap.PixelFormat, lpfBGR24);
    // Transparent pixels on white, as the page shows them; blue, green, red bytes.
    const uint8_t* row = bitmap->Bitmap.ScanLine(0);
    EXPECT_EQ(std::vector<int>(row, row + 6), (std::vector<int>{255, 255, 255, 0, 0, 255}));

    const QByteArray emf = EmfOf(200, 100);
    TMetafile expected;
    // The expected size comes from loading the same bytes, so the test doesn't depend on how the
    // recorder turns 200 x 100 into physical units. The span only views emf, which must live until
    // the load is done.
    expected.LoadFromBytes(std::span(reinterpret_cast<const uint8_t*>(emf.data()), size_t(emf.size())));
    Offer({{"image/x-emf", emf}});
    Run("PasteAction");
    ASSERT_EQ(Layer().Count(), 2);
    auto* metafile = dynamic_cast<TMetafileObject*>(Layer()[1]);
    ASSERT_NE(metafile, nullptr);
    // Hundredths of a millimetre to diagram units.
    EXPECT_EQ(metafile->Bounds, (TRect{at.X, at.Y, at.X + int32_t(std::lround(expected.MMWidth() * 25.2)),
                                       at.Y + int32_t(std::lround(expected.MMHeight() * 25.2))}));
    EXPECT_FALSE(Layer()[0]->Selected);
    EXPECT_EQ(F->ActiveObject, metafile);
}

TEST_F(ClipboardCommands, PasteTakesTheClipboardsFirstFormatAndPasteSpecialListsTheFixedOrder) {
    // A private block of one box, offered last.
    TDiagramLayer source;
    source.Add(TRectangleObject::CreateDefault(nullptr));
    source.SelectAll();
    const QByteArray block = Bytes(MakeSelectionBlock(SaveSelectionRecord(source)));
    const std::pair<QString, QByteArray> text{"text/plain", "words"}, picture{"image/png", PngOf(QImage(4, 4, QImage::Format_RGB32))},
        metafile{"image/x-emf", EmfOf(20, 10)}, objects{"application/x-vellumix-diagram", block};
    // This is nearly the reverse of the dialog's order, so a Paste that followed the dialog's
    // fixed order would bring in the box and fail below.
    Offer({text, picture, metafile, objects});
    Run("PasteAction");
    ASSERT_EQ(Layer().Count(), 1);
    EXPECT_NE(dynamic_cast<TTextObject*>(Layer()[0]), nullptr);
    EXPECT_EQ(dynamic_cast<TRectangleObject*>(Layer()[0]), nullptr);

    // A row of the dialog and a test for the kind of object that choosing it must produce.
    struct TChoice {
        int Row;
        bool (*IsKind)(const TBaseObject*);
    };
    const TChoice choices[] = {
        {0, [](const TBaseObject* O) { return dynamic_cast<const TRectangleObject*>(O) != nullptr; }},
        {1, [](const TBaseObject* O) { return dynamic_cast<const TMetafileObject*>(O) != nullptr; }},
        {2, [](const TBaseObject* O) { return dynamic_cast<const TBitmapObject*>(O) != nullptr; }},
        {3, [](const TBaseObject* O) { return O->ClassName() == std::string("TTextObject"); }},
    };
    for (const TChoice& choice : choices) {
        std::vector<std::string> listed;
        // Called while PasteSpecialAction runs, in place of a user. It captures listed and choice
        // by reference, so each pass installs its own handler before triggering the action.
        // Returning true accepts the dialog.
        Desktop.OnExecute = [&](QWidget& Dialog) {
            auto& form = dynamic_cast<TPasteSpecialForm&>(Dialog);
            EXPECT_EQ(form.windowTitle().toStdString(), "Paste special");
            for (int i = 0; i < form.ListBox->count(); ++i) listed.push_back(form.ListBox->item(i)->text().toStdString());
            EXPECT_EQ(form.ListBox->currentRow(), 0);
            form.ListBox->setCurrentRow(choice.Row);
            return true;
        };
        const int32_t before = Layer().Count();
        Run("PasteSpecialAction");
        // The private objects are listed under the program's own title.
        EXPECT_EQ(listed, (std::vector<std::string>{F->AppTitle, "Windows metafile", "Bitmap", "Text"}));
        ASSERT_EQ(Layer().Count(), before + 1) << choice.Row;
        EXPECT_TRUE(choice.IsKind(Layer()[before])) << choice.Row;
    }
    EXPECT_TRUE(Script().Errors().empty());
}

TEST_F(ClipboardCommands, PasteSpecialListsOnlyWhatTheClipboardHolds) {
    // Text is offered first but listed second: leaving out absent kinds doesn't change the order
    // of the rest.
    Offer({{"text/plain", "words"}, {"image/x-emf", EmfOf(20, 10)}});
    std::vector<std::string> listed;
    Desktop.OnExecute = [&](QWidget& Dialog) {
        auto& form = dynamic_cast<TPasteSpecialForm&>(Dialog);
        for (int i = 0; i < form.ListBox->count(); ++i) listed.push_back(form.ListBox->item(i)->text().toStdString());
        return false;
    };
    Run("PasteSpecialAction");
    EXPECT_EQ(listed, (std::vector<std::string>{"Windows metafile", "Text"}));
}

TEST_F(ClipboardCommands, CancellingPasteSpecialChangesNothingAndRecordsNothing) {
    Select({AddBox(TRect{0, 0, 10 * Mm, 10 * Mm})});
    Run("CopyAction");
    const std::string caption = UndoCaption();
    // Taken after Copy, so the comparison below covers only the cancelled dialog.
    const int32_t undoCount = F->UndoCount;
    Desktop.OnExecute = [](QWidget&) { return false; };
    Run("PasteSpecialAction");
    // Shows that the dialog really opened; otherwise an action that did nothing would pass the
    // remaining checks.
    EXPECT_EQ(Desktop.Executed, std::vector<std::string>{"PasteSpecialForm"});
    EXPECT_EQ(Layer().Count(), 1);
    EXPECT_EQ(F->UndoCount, undoCount);
    EXPECT_EQ(UndoCaption(), caption);
    // AddBox puts its object straight into the layer without a command, so the count of changes is
    // still zero here.
    EXPECT_EQ(F->Modified, 0);
    EXPECT_TRUE(Script().Errors().empty());
}

TEST_F(ClipboardCommands, NothingPastableIsAnUnsupportedFormatAndNoDialogShows) {
    // No format at all, an unknown one, and HTML alone, which isn't accepted as text.
    const std::vector<std::vector<std::pair<QString, QByteArray>>> clipboards = {
        {}, {{"application/x-unknown", "???"}}, {{"text/html", "<b>x</b>"}}};
    for (const auto& formats : clipboards) {
        Offer(formats);
        for (const char* action : {"PasteAction", "PasteSpecialAction"}) {
            // Errors gather in Script() across commands, so they are cleared to make each action
            // prove its own message.
            Script().Asked.clear();
            Run(action);
            EXPECT_EQ(Script().Errors(), std::vector<std::string>{"Unsupported clipboard format."}) << action;
        }
    }
    EXPECT_TRUE(Desktop.Executed.empty());
    EXPECT_EQ(Layer().Count(), 0);
    EXPECT_EQ(F->Modified, 0);
}

// A record of one box followed by what Tail appends, with its object count raised to
// Count; Length is the declared length (the real one when negative).
QByteArray DamagedBlock(uint16_t Count, const std::string& Tail, int64_t Length = -1) {
    TDiagramLayer source;
    source.Add(TRectangleObject::CreateDefault(nullptr));
    source.SelectAll();
    std::vector<uint8_t> record = SaveSelectionRecord(source);
    // Bytes 4 and 5 of the record hold the object count, low byte first: a Count of 3 is written
    // as 03 00. The record itself still has one box.
    record[4] = uint8_t(Count);
    record[5] = uint8_t(Count >> 8);
    record.insert(record.end(), Tail.begin(), Tail.end());
    // The length is computed with Tail included, so it matches the real size unless Length
    // replaces it below.
    std::vector<uint8_t> block = MakeSelectionBlock(record);
    // Overwrites the four length bytes, low byte first: 0x7FFFFFF0 becomes F0 FF FF 7F.
    if (Length >= 0)
        for (size_t i = 0; i < 4; ++i) block[i] = uint8_t(uint64_t(Length) >> (8 * i));
    return Bytes(block);
}

TEST_F(ClipboardCommands, ADamagedPrivateBlockIsReportedAndKeepsWhatWasReadBeforeTheDamage) {
    struct TCase {
        const char* Name;
        QByteArray Block;
        const char* Message;
        int32_t Kept;
    };
    // The size of the whole block, including the four length bytes. Declaring boxRecord - 10 is
    // therefore six bytes less than the record, which cuts into the box, so nothing is kept.
    const int32_t boxRecord = int32_t(DamagedBlock(1, "").size());
    // Kept counts the objects read completely before the damage. A length beyond the block is
    // tolerated, because the one record is complete, so its Message is null. The two-byte block
    // needs its explicit size, since a zero byte would otherwise end the string.
    const TCase cases[] = {
        {"unknown type code", DamagedBlock(2, "\x63"), "Invalid diagram.", 1},
        {"length beyond the block", DamagedBlock(1, "", 0x7FFFFFF0), nullptr, 1},
        {"record cut short by its length", DamagedBlock(1, "", boxRecord - 10), "Error reading from stream - TMemBlockStream.", 0},
        {"count beyond the objects", DamagedBlock(3, ""), "Error reading from stream - TMemBlockStream.", 1},
        {"shorter than its length field", QByteArray("\x05\x00", 2), "Error reading from stream - TMemBlockStream.", 0},
        {"garbage", QByteArray(64, '\xEE'), "Invalid diagram.", 0},
    };
    for (const TCase& c : cases) {
        ClearLayer();
        // Starts each case from an empty history, so a count of zero below means that this failed
        // paste recorded no undo step.
        F->ResetUndoHistory();
        Script().Asked.clear();
        Offer({{"application/x-vellumix-diagram", c.Block}});
        Run("PasteAction");
        if (c.Message) EXPECT_EQ(Script().Errors(), std::vector<std::string>{c.Message}) << c.Name;
        else EXPECT_TRUE(Script().Errors().empty()) << c.Name;
        ASSERT_EQ(Layer().Count(), c.Kept) << c.Name;
        if (c.Kept > 0) {
            EXPECT_TRUE(Layer()[0]->Selected) << c.Name;
            EXPECT_EQ(F->ActiveObject, Layer()[0]) << c.Name;
            EXPECT_EQ(UndoCaption(), "Undo Paste") << c.Name;
        } else {
            EXPECT_EQ(F->ActiveObject, nullptr) << c.Name;
            EXPECT_EQ(F->UndoCount, 0) << c.Name;
        }
    }
}

TEST_F(ClipboardCommands, CutIsCopyThenDeleteAndUndoBringsTheObjectsBack) {
    auto [box, connector] = AddGluedPair();
    TRectangleObject* other = AddBox(TRect{50 * Mm, 50 * Mm, 60 * Mm, 60 * Mm});
    F->ResetUndoHistory();
    Select({box});
    Run("CutAction");
    ASSERT_EQ(Layer().Count(), 2);
    // Removing the box moves the others down one place while keeping their order.
    EXPECT_EQ(Layer()[0], connector);
    EXPECT_EQ(Layer()[1], other);
    // The connector glued to the deleted box is free now.
    EXPECT_EQ(connector->End.Object, nullptr);
    EXPECT_EQ(F->ActiveObject, nullptr);
    // Cut has no undo step of its own; the deletion records the only one.
    EXPECT_EQ(UndoCaption(), "Undo Delete");
    IdleTurn();
    // Nothing is selected after the cut, so there is nothing to copy, while the cut box can be
    // pasted.
    EXPECT_FALSE(F->Action("CopyAction")->isEnabled());
    EXPECT_TRUE(F->Action("PasteAction")->isEnabled());

    Run("UndoAction");
    ASSERT_EQ(Layer().Count(), 3);
    // The clipboard keeps the cut box.
    Run("PasteAction");
    ASSERT_EQ(Layer().Count(), 4);
    // The undo brought the layer back to three objects, so the pasted box is the one at index 3.
    EXPECT_NE(dynamic_cast<TRectangleObject*>(Layer()[3]), nullptr);
}

TEST_F(ClipboardCommands, DeleteRemovesEverySelectedObject) {
    TRectangleObject* a = AddBox(TRect{0, 0, Mm, Mm});
    TRectangleObject* b = AddBox(TRect{2 * Mm, 0, 3 * Mm, Mm});
    TRectangleObject* c = AddBox(TRect{4 * Mm, 0, 5 * Mm, Mm});
    // The selected boxes lie on both sides of the one that stays, so a loop that skipped an object
    // after each removal, or removed a whole range, would show.
    Select({a, c});
    IdleTurn();
    ASSERT_TRUE(F->Action("DeleteAction")->isEnabled());
    Run("DeleteAction");
    ASSERT_EQ(Layer().Count(), 1);
    EXPECT_EQ(Layer()[0], b);
    EXPECT_EQ(UndoCaption(), "Undo Delete");
    EXPECT_EQ(F->Modified, 1);
    EXPECT_FALSE(F->Action("DeleteAction")->isEnabled());
}

TEST_F(ClipboardCommands, TheCopiedPicturesHaveTheObjectsSizeTimesTheScaleAndAPixelOfMargin) {
    const TRect bounds{10 * Mm, 10 * Mm, 10 * Mm + 64008, 10 * Mm + 32004};  // 1 x 0.5 inch
    for (const int32_t scale : {1, 2}) {
        ClearLayer();
        F->Setup.ClipboardScale = scale;
        TRectangleObject* box = AddBox(bounds);
        // With a line width of 0 the outline adds nothing to the box's extent, so the picture size
        // follows from the bounds alone.
        box->SetProperty(piLineWidth, int32_t(0));
        Select({box});
        Run("CopyAction");
        // A reference to the clipboard's current data. Each pass fetches it again, because the
        // next Copy replaces it.
        const QMimeData& data = *Clipboard().mimeData();
        EXPECT_EQ(data.formats(), (QStringList{"application/x-vellumix-diagram", "image/x-emf", "image/png",
                                               "image/svg+xml"}));
        // 96 pixels per inch at scale 1, two pixels more for the margins.
        const int32_t width = 96 * scale + 2, height = 48 * scale + 2;
        const QByteArray emf = data.data("image/x-emf");
        TMetafile metafile;
        metafile.LoadFromBytes(std::span(reinterpret_cast<const uint8_t*>(emf.data()), size_t(emf.size())));
        EXPECT_EQ(metafile.Width(), width) << scale;
        EXPECT_EQ(metafile.Height(), height) << scale;

        const QImage png = QImage::fromData(data.data("image/png"), "PNG");
        ASSERT_EQ(png.size(), QSize(width, height)) << scale;
        // The outline starts one pixel inside the top and left edges, and reaches the
        // last column and row: nothing is cut off.
        EXPECT_EQ(png.pixelColor(0, 0), QColor(Qt::white)) << scale;
        EXPECT_EQ(png.pixelColor(0, height / 2), QColor(Qt::white)) << scale;
        EXPECT_EQ(png.pixelColor(width / 2, 0), QColor(Qt::white)) << scale;
        // At scale 1 the picture is 98 x 50: the box's left edge is in column 1 and its right edge
        // 96 pixels further, in column 97, the last one. The bottom edge is likewise in row 49.
        for (const QPoint outline : {QPoint(1, 1), QPoint(1, height / 2), QPoint(width - 1, height / 2),
                                     QPoint(width / 2, height - 1)})
            EXPECT_EQ(png.pixelColor(outline), QColor(Qt::black)) << scale << " " << outline.x() << "," << outline.y();
        EXPECT_EQ(png.pixelColor(width / 2, height / 2), QColor(Qt::white)) << scale;

        // The viewBox must give the same size as the other pictures, for example 0 0 98 50 at
        // scale 1.
        const QString svg = QString::fromUtf8(data.data("image/svg+xml"));
        EXPECT_TRUE(svg.contains(QString("viewBox=\"0 0 %1 %2\"").arg(width).arg(height))) << svg.left(400).toStdString();
    }
}

TEST_F(ClipboardCommands, ClosingTheWindowLeavesEveryFormatRenderedOnTheClipboard) {
    Select({AddBox(TRect{0, 0, 10 * Mm, 10 * Mm})});
    Run("CopyAction");
    const QMimeData* copied = Clipboard().mimeData();
    QStringList formats = copied->formats();
    std::vector<QByteArray> expected;
    // The bytes are saved before the window closes, because closing replaces the clipboard's data
    // and copied must not be used after that.
    for (const QString& mime : formats) expected.push_back(copied->data(mime));
    ASSERT_TRUE(F->close());

    const QMimeData* kept = Clipboard().mimeData();
    ASSERT_NE(kept, nullptr);
    // The data left behind must be plain finished bytes, not the program's own class, so that it
    // doesn't need the window any more.
    EXPECT_EQ(dynamic_cast<const TClipboardMimeData*>(kept), nullptr);
    ASSERT_EQ(kept->formats(), formats);
    for (qsizetype i = 0; i < formats.size(); ++i)
        EXPECT_EQ(kept->data(formats[i]), expected[size_t(i)]) << formats[i].toStdString();
    // Drops the window itself, not just closes it, to show that the data doesn't depend on it. The
    // private block is the first format that Copy offers, hence expected[0].
    Form.reset();
    EXPECT_EQ(Clipboard().mimeData()->data("application/x-vellumix-diagram"), expected[0]);
}

TEST_F(ClipboardCommands, ClosingAfterAnotherProgramTookTheClipboardLeavesItsData) {
    Select({AddBox(TRect{0, 0, 10 * Mm, 10 * Mm})});
    Run("CopyAction");
    // Replaces the data that Copy put there. Closing must notice this and not write its own
    // formats over it.
    Offer({{"text/plain", "theirs"}});
    ASSERT_TRUE(F->close());
    EXPECT_EQ(Clipboard().mimeData()->formats(), QStringList{"text/plain"});
    EXPECT_EQ(Clipboard().text(), "theirs");
}

}  // namespace
}  // namespace vellumix
