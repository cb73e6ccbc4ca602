// The Properties dialog and the link point editor, filled through their own widgets from
// the real window's commands.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <gmock/gmock.h>
#include <ios>
#include <sys/stat.h>
#include <unistd.h>

#include "EditorTestSupport.h"
#include "editor/LinkEditor.h"
#include "editor/PanelFrame.h"
#include "editor/PropertyEditor.h"
#include "expression/widgets/FloatEdit.h"
#include "expression/widgets/IntegerEdit.h"
#include "imaging/LinarBitmap.h"
#include "objects/BitmapObject.h"
#include "objects/GroupObject.h"
#include "objects/LineObject.h"
#include "objects/MetafileObject.h"
#include "objects/ShapeObject.h"
#include "platform/Graphics.h"
#include "platform/Metafile.h"

namespace vellumix {
namespace {

using ::testing::ElementsAre;
using ::testing::Contains;
using ::testing::HasSubstr;

// Checks the Properties dialog from both ends: what its widgets show for an object, and what
// reaches the object after OK or Cancel. Most tests add objects to the active layer, make one
// active and call OpenProperties, which installs the answering function and presses Alt+Enter. The
// dialog then runs inside that key press, so the object can be examined as soon as the call
// returns. A few tests build a form directly where only its first appearance matters. Lengths are
// stored at 2520 units per millimetre, and many expected numbers derive from that.
class PropertiesDialog : public EditorTest {
public:
    // Borrowed from the fixture, which Start() makes create the window; nothing here deletes it.
    TMainForm* F = nullptr;

    void SetUp() override {
        EditorTest::SetUp();
        F = &Start();
    }
    TDiagramLayer& Layer() { return F->GetActiveLayer(); }
    // Takes a width and a height, not a right and bottom edge: Mm(10, 20, 20, 30) is {25200,
    // 50400, 75600, 126000}.
    static TRect Mm(int32_t Left, int32_t Top, int32_t Width, int32_t Height) {
        return TRect{Left * 2520, Top * 2520, (Left + Width) * 2520, (Top + Height) * 2520};
    }
    // The layer owns the object, and the pointer returned is good until the layer is cleared. The
    // cast is unchecked and relies on T::CreateDefault making a T.
    template <class T>
    T* Add(TRect Bounds) {
        std::unique_ptr<TBaseObject> object = T::CreateDefault(nullptr);
        object->Bounds = Bounds;
        auto* result = static_cast<T*>(object.get());
        Layer().Add(std::move(object));
        return result;
    }
    // Width and Height are the bitmap's pixels; on the page the picture takes 30 by 20 mm whatever
    // they are.
    TBitmapObject* AddPicture(int32_t Width, int32_t Height) {
        TLinearBitmap bitmap;
        bitmap.New(Width, Height, lpfBGR24);
        bitmap.Clear(0x0000FF);
        auto object = std::make_unique<TBitmapObject>(bitmap);
        object->Bounds = Mm(10, 10, 30, 20);
        auto* result = object.get();
        Layer().Add(std::move(object));
        return result;
    }
    // A vector picture from the drawing fixture.
    TBaseObject* AddMetafilePicture() {
        TMetafile metafile;
        metafile.LoadFromFile(VELLUMIX_TEST_DATA "/metafile/drawing.emf");
        auto object = std::make_unique<TMetafileObject>(metafile);
        object->Bounds = Mm(10, 10, 40, 30);
        TBaseObject* result = object.get();
        Layer().Add(std::move(object));
        return result;
    }
    // Objects still selected would be edited along with the active one, so the selection is
    // emptied first.
    void Activate(TBaseObject* Object) {
        Layer().DeselectAll();
        F->SetActiveObject(Object);
        F->RefreshObjectTree();
        IdleTurn();
    }
    // Alt+Enter, with Fill answering the Properties dialog (its result is the OK button)
    // and Others any dialog opened from it.
    void OpenProperties(std::function<bool(TPropertyEditorForm&)> Fill,
                        std::function<bool(QWidget&)> Others = nullptr) {
        // Both functions are captured by value because the handler stays installed after this call
        // returns. A dialog nobody expects fails the test and is cancelled, so that the run does
        // not hang in it.
        Desktop.OnExecute = [Fill, Others](QWidget& Dialog) {
            if (auto* form = dynamic_cast<TPropertyEditorForm*>(&Dialog)) return Fill(*form);
            if (Others) return Others(Dialog);
            ADD_FAILURE() << "unexpected dialog " << Dialog.objectName().toStdString();
            return false;
        };
        // Without this count a key press that opens nothing would pass unnoticed, as the checks
        // inside Fill would simply not run. The assertion leaves only this helper; the calling
        // test goes on.
        const size_t before = Desktop.Executed.size();
        QTest::keyClick(F, Qt::Key_Return, Qt::AltModifier);
        IdleTurn();
        ASSERT_GT(Desktop.Executed.size(), before) << "Alt+Enter opened no dialog";
    }
    // The selection makes insert() replace the shown text; without it the typed characters would
    // be added to the old ones.
    static void Type(TValueEdit* Edit, const char* Text) {
        Edit->selectAll();
        Edit->insert(QString::fromUtf8(Text));
    }
    // For forms built without the window's command: the unit and paths are those the window has at
    // the time of the call.
    TPropertyEditorEnvironment Environment() {
        return {Desktop, F->Setup.DisplayUnits, F->RastermindPath, F->PicturePath};
    }
    std::string UndoCaption() const { return F->Action("UndoAction")->text().toStdString(); }
    static std::vector<std::string> Items(const QComboBox& Box) {
        std::vector<std::string> items;
        for (int i = 0; i < Box.count(); ++i) items.push_back(Box.itemText(i).toStdString());
        return items;
    }
};

TEST_F(PropertiesDialog, ShowsOnlyTheRowsOfTheObjectsProperties) {
    auto* rectangle = Add<TRectangleObject>(Mm(0, 0, 20, 10));
    auto* second = Add<TRectangleObject>(Mm(30, 0, 20, 10));
    auto* text = Add<TTextObject>(Mm(0, 20, 20, 10));
    auto* connector = Add<TConnectorObject>(Mm(0, 40, 20, 10));
    TBitmapObject* picture = AddPicture(4, 4);
    Layer().DeselectAll();
    // CreateGroup takes the selected objects, here the two rectangles. The group is not put into
    // the layer; the form below works on it directly.
    rectangle->Selected = second->Selected = true;
    std::unique_ptr<TGroupObject> group = TGroupObject::CreateGroup(Layer());
    // The row's caption contains the number of points, so it is put together from the object
    // instead of relying on a fixed default.
    const std::string groupLinks = " " + std::to_string(group->LinkPoints.size()) + " link points defined:";
    const std::string pictureLinks = " " + std::to_string(picture->LinkPoints.size()) + " link points defined:";
    struct TCase {
        const char* Name;
        TBaseObject* Object;
        std::vector<std::string> General;
        std::vector<std::string> Style;  // none: the Style page is hidden
    };
    const std::vector<std::string> textRows = {" Name:", " Text:", " Horizontal text alignment:",
                                               " Vertical text alignment:", " Text margin:"};
    const std::vector<std::string> boundsRows = {" Left:", " Top:", " Width:", " Height:"};
    // A is taken by value because it is extended and returned; the shared row lists stay as they
    // are for the next case.
    const auto join = [](std::vector<std::string> A, const std::vector<std::string>& B) {
        A.insert(A.end(), B.begin(), B.end());
        return A;
    };
    // The rows follow the properties an object has: the text object lacks line and fill, the
    // connector has no position rows, and the group has no style at all.
    const TCase cases[] = {
        {"rectangle", rectangle, join(textRows, boundsRows),
         {" Line width:", " Line color:", " Fill color:", " Text color:"}},
        {"text", text, join(textRows, boundsRows), {" Text color:"}},
        {"connector", connector, {" Name:", " Text:", " Horizontal text alignment:"},
         {" Line width:", " Line start:", " Line end:", " Line style:", " Line color:", " Text color:"}},
        {"picture", picture, join({" Name:"}, join(boundsRows, {" Bitmap:", pictureLinks})), {" Bitmap scaling:"}},
        {"group", group.get(), {" Name:", groupLinks, " Link positions:"}, {}},
    };
    for (const TCase& c : cases) {
        TPropertyEditorForm form(*c.Object, Environment(), nullptr);
        EXPECT_EQ(form.windowTitle(), "Properties") << c.Name;
        EXPECT_EQ(form.VisibleRowCaptions(form.GeneralPage), c.General) << c.Name;
        EXPECT_EQ(form.VisibleRowCaptions(form.StylePage), c.Style) << c.Name;
        // Tab 1 is the Style page, hidden as a whole when no row would be left on it.
        EXPECT_EQ(form.PageControl->isTabVisible(1), !c.Style.empty()) << c.Name;
        EXPECT_EQ(form.PageControl->currentIndex(), 0) << c.Name;
    }
}

TEST_F(PropertiesDialog, PositionsAndSizesAreTypedInTheDisplayUnit) {
    auto* box = Add<TRectangleObject>(Mm(10, 20, 20, 30));
    Activate(box);
    // A point is 2520 * 25.4 / 72 = 889 units, so a typed 10 becomes 8890, and the 20 mm box of
    // 50400 units is 56.7 points, shown as 57. In centimetres 10 becomes 10 * 25200 = 252000.
    const struct {
        uint8_t Unit;
        const char* ShownWidth;
        const char* UnitLabel;
        int32_t StoredWidth;  // of a width typed as 10
    } cases[] = {{0, "20.0", " mm", 25200}, {3, "57", " points", 8890}, {1, "2.00", " cm", 252000}};
    for (const auto& c : cases) {
        // Set before the dialog opens, as the dialog takes its unit from the window's settings.
        F->Setup.DisplayUnits = c.Unit;
        const TRect before = box->Bounds;
        OpenProperties([&](TPropertyEditorForm& Form) {
            EXPECT_EQ(Form.WidthEdit->text().toStdString(), c.ShownWidth);
            // The row's caption is a label too; the unit is the last one in the panel.
            const auto* unit = Form.findChild<QWidget*>("WidthPanel")->findChildren<QLabel*>().last();
            EXPECT_EQ(unit->text().toStdString(), c.UnitLabel);
            Type(Form.WidthEdit, "10");
            return true;
        });
        // A new width moves the right edge only: left, top and height stay.
        EXPECT_EQ(box->Width(), c.StoredWidth) << c.UnitLabel;
        EXPECT_EQ(box->Bounds.Left, before.Left) << c.UnitLabel;
        EXPECT_EQ(box->Bounds.Top, before.Top) << c.UnitLabel;
        EXPECT_EQ(box->Height(), before.Bottom - before.Top) << c.UnitLabel;
        EXPECT_EQ(UndoCaption(), "Undo edit properties");
        // Back to 20 mm, from which the next case's shown width is worked out.
        box->Bounds = before;
    }
}

TEST_F(PropertiesDialog, LineWidthsAreQuarterPointsAndOnlyChangedValuesAreWritten) {
    auto* box = Add<TRectangleObject>(Mm(10, 20, 20, 30));
    // A quarter point is 889 / 4 = 222.25 units. 666 is thus 2.997 quarter points and shows as 3,
    // while 1778 is exactly 8.
    box->SetProperty(piLineWidth, int32_t(666));
    box->SetProperty(piTextMargin, int32_t(1778));
    Activate(box);
    // The default width shows rounded, and is not rounded when only the name changes.
    OpenProperties([](TPropertyEditorForm& Form) {
        EXPECT_EQ(Form.LineWidthEdit->text(), "3");
        EXPECT_EQ(Form.MarginEdit->text(), "8");
        // Only the name is touched. Writing back the shown 3 as well would turn the stored 666
        // into 667.
        Form.NameEdit->setText("Frame");
        return true;
    });
    EXPECT_EQ(box->Name, "Frame");
    EXPECT_EQ(box->GetProperty(piLineWidth).AsInteger(), 666);
    OpenProperties([](TPropertyEditorForm& Form) {
        // Typing the very text that is already shown still counts as a change, so this time the
        // width is written from the 3.
        Type(Form.LineWidthEdit, "3");
        // The field accepts an expression: 1+1 is two quarter points, 444.5 units before rounding.
        Type(Form.MarginEdit, "1+1");
        return true;
    });
    EXPECT_EQ(box->GetProperty(piLineWidth).AsInteger(), 667);  // round(666.75)
    EXPECT_EQ(box->GetProperty(piTextMargin).AsInteger(), 444);  // round(444.5), ties to even
}

TEST_F(PropertiesDialog, AnAngleInDegreesIsStoredAsMinusRadians) {
    TBaseObject* picture = AddMetafilePicture();
    Activate(picture);
    OpenProperties([](TPropertyEditorForm& Form) {
        EXPECT_EQ(Form.AngleEdit->text(), "0");
        Type(Form.AngleEdit, "90");
        return true;
    });
    // 90 degrees is half of pi; the sign turns because the stored angle runs the other way from
    // the typed one.
    EXPECT_EQ(picture->GetProperty(piAngle).As<float>(), -1.5707964f);
    OpenProperties([](TPropertyEditorForm& Form) {
        // Converted back from the stored float, the angle shows as a plain 90 again, without sign
        // or rounding digits.
        EXPECT_EQ(Form.AngleEdit->text(), "90");
        return false;
    });
}

TEST_F(PropertiesDialog, SeveralObjectsTakeAChangedPositionOrSizeAndKeepTheRest) {
    struct TCase {
        const char* Field;
        const char* Typed;
        TRect First, Second;  // after the edit
    };
    // First: left 10 mm, 20 mm wide; second: left 40 mm, 30 mm wide, lower.
    const TCase cases[] = {
        {"LeftEdit", "5", Mm(5, 10, 20, 10), Mm(5, 50, 30, 15)},
        {"WidthEdit", "25", Mm(10, 10, 25, 10), Mm(40, 50, 25, 15)},
        {"TopEdit", "0", Mm(10, 0, 20, 10), Mm(40, 0, 30, 15)},
    };
    for (const TCase& c : cases) {
        // The active object is let go before the layer deletes its objects; otherwise the window
        // would keep a pointer to a deleted one.
        F->SetActiveObject(nullptr);
        Layer().Clear();
        auto* first = Add<TRectangleObject>(Mm(10, 10, 20, 10));
        auto* second = Add<TRectangleObject>(Mm(40, 50, 30, 15));
        // Differs from the first object's width, which is the one shown, so writing untouched
        // fields to every object would be noticed.
        second->SetProperty(piLineWidth, int32_t(2000));
        // One object is selected and the other active; the dialog covers both, as its title says.
        first->Selected = true;
        F->SetActiveObject(second);
        IdleTurn();
        OpenProperties([&](TPropertyEditorForm& Form) {
            EXPECT_EQ(Form.windowTitle(), "Properties (2 objects)");
            // The bag shows the first object's values.
            EXPECT_EQ(Form.WidthEdit->text(), "20.0");
            // The case names the field by its object name, so one body serves all three edits.
            Type(Form.findChild<TFloatEdit*>(c.Field), c.Typed);
            return true;
        });
        // Each object keeps its own remaining measures. Left 5 puts both at 5 mm, the first still
        // 20 mm wide and the second 30; width 25 leaves the left edges at 10 and 40.
        EXPECT_EQ(first->Bounds, c.First) << c.Field;
        EXPECT_EQ(second->Bounds, c.Second) << c.Field;
        EXPECT_EQ(second->GetProperty(piLineWidth).AsInteger(), 2000) << c.Field;
    }
    // A style changed once reaches every selected object.
    OpenProperties([](TPropertyEditorForm& Form) {
        Type(Form.LineWidthEdit, "4");
        return true;
    });
    for (TBaseObject* object : Layer()) EXPECT_EQ(object->GetProperty(piLineWidth).AsInteger(), 889);
}

TEST_F(PropertiesDialog, ColourPanelsShowTheColourOrNone) {
    auto* box = Add<TRectangleObject>(Mm(10, 20, 20, 30));
    box->SetProperty(piLineColor, uint32_t(0x0000FF));
    box->SetProperty(piFillColor, uint32_t(0xFFFFFF));
    Activate(box);
    // One entry per colour dialog in the order they open: the first chooses a colour, the second
    // is cancelled.
    Desktop.ColorAnswers = {0x00FFFF, std::nullopt};
    OpenProperties([](TPropertyEditorForm& Form) {
        Form.show();
        // The stored number has red in its lowest byte, while the panel writes red first: 0x0000FF
        // shows as FF0000, and the chosen 0x00FFFF as FFFF00.
        EXPECT_EQ(Form.LineColorPanel->text(), "FF0000");
        // The caption's colour follows the background, white on the red and black on the white, to
        // stay readable.
        EXPECT_EQ(Form.LineColorPanel->palette().color(QPalette::WindowText), QColor(Qt::white));
        EXPECT_EQ(Form.FillColorPanel->text(), "FFFFFF");
        EXPECT_EQ(Form.FillColorPanel->palette().color(QPalette::WindowText), QColor(Qt::black));
        QTest::mouseClick(Form.LineColorPanel, Qt::LeftButton);
        EXPECT_EQ(Form.LineColorPanel->text(), "FFFF00");
        Form.FillColorClearButton->click();
        EXPECT_EQ(Form.FillColorPanel->text(), "None");
        // A cancelled colour dialog leaves None; it started at black.
        QTest::mouseClick(Form.FillColorPanel, Qt::LeftButton);
        EXPECT_EQ(Form.FillColorPanel->text(), "None");
        return true;
    });
    // The first dialog starts at the line's own colour. The fill has been cleared by then and has
    // no colour to offer, so its dialog starts at 0.
    EXPECT_THAT(Desktop.ColorStarts, ElementsAre(0x0000FFu, 0u));
    EXPECT_EQ(box->GetProperty(piLineColor).AsColor(), 0x00FFFFu);
    EXPECT_EQ(box->GetProperty(piFillColor).AsColor(), uint32_t(clNone));
}

TEST_F(PropertiesDialog, CentredTextObjectsOfferThreeHorizontalAlignments) {
    // Reading and writing are not mirror images here. A stored -1 shows as Block left and a stored
    // 1 as Block right, but choosing those entries writes 0 and 3. Center is 2 both ways.
    const struct {
        int32_t Stored;
        const char* Shown;
        const char* Chosen;
        int32_t Written;
    } cases[] = {{-1, "Block left", "Center", 2}, {1, "Block right", "Block left", 0}, {2, "Center", "Block right", 3}};
    for (const auto& c : cases) {
        F->SetActiveObject(nullptr);
        Layer().Clear();
        auto* ellipse = Add<TEllipseObject>(Mm(10, 20, 20, 30));
        ellipse->SetProperty(piTextXAlign, c.Stored);
        Activate(ellipse);
        OpenProperties([&](TPropertyEditorForm& Form) {
            EXPECT_THAT(Items(*Form.TextXAlignBox), ElementsAre("Block left", "Center", "Block right"));
            EXPECT_EQ(Form.TextXAlignBox->currentText(), c.Shown);
            Form.TextXAlignBox->setCurrentText(c.Chosen);
            return true;
        });
        EXPECT_EQ(ellipse->GetProperty(piTextXAlign).AsInteger(), c.Written) << c.Shown;
    }
    F->SetActiveObject(nullptr);
    Layer().Clear();
    auto* box = Add<TRectangleObject>(Mm(10, 20, 20, 30));
    // The same code 1 that an ellipse shows as Block right is plain Right for a rectangle, whose
    // list has all five entries.
    box->SetProperty(piTextXAlign, int32_t(1));
    box->SetProperty(piTextYAlign, int32_t(1));
    TPropertyEditorForm form(*box, Environment(), nullptr);
    EXPECT_THAT(Items(*form.TextXAlignBox), ElementsAre("Left", "Center", "Right", "Block left", "Block right"));
    EXPECT_EQ(form.TextXAlignBox->currentText(), "Right");
    EXPECT_EQ(form.TextYAlignBox->currentText(), "Bottom");
}

TEST_F(PropertiesDialog, LineEndingsAndStylesAreListsOfCodes) {
    auto* line = Add<TConnectorObject>(Mm(10, 20, 20, 30));
    // The high byte is the size and the low byte the shape, so 0x0532 splits into 5 and 0x32.
    line->SetProperty(piLineStart, int32_t(0x0532));  // Arrow 2, size 5
    line->SetProperty(piLineEnd, int32_t(0));
    line->SetProperty(piLineStyle, int32_t(0x41));
    Activate(line);
    OpenProperties([](TPropertyEditorForm& Form) {
        EXPECT_EQ(Form.LineStartBox->currentText(), "Arrow 2");
        EXPECT_EQ(Form.LineStartEdit->Value(), 5);
        EXPECT_EQ(Form.LineEndBox->currentText(), "None");
        // An end without a shape still offers a size of 2, which is the size the Ball chosen below
        // gets.
        EXPECT_EQ(Form.LineEndEdit->Value(), 2);
        EXPECT_EQ(Form.LineStyleBox->currentText(), "-\u00B7-\u00B7-\u00B7-\u00B7-\u00B7-\u00B7-\u00B7-\u00B7-");
        EXPECT_EQ(Form.LineStyleBox->count(), 10);
        Form.LineEndBox->setCurrentText("Ball");
        Form.LineStartBox->setCurrentText("None");
        Form.LineStyleBox->setCurrentIndex(0);
        return true;
    });
    // Size 2 in the high byte and the Ball's code 0x22 in the low one.
    EXPECT_EQ(line->GetProperty(piLineEnd).AsInteger(), 0x0222);
    // None is stored as a bare 0; the size 5 that the start had does not remain in the high byte.
    EXPECT_EQ(line->GetProperty(piLineStart).AsInteger(), 0);
    EXPECT_EQ(line->GetProperty(piLineStyle).AsInteger(), 0);
}

TEST_F(PropertiesDialog, CancelOrNoChangeLeavesTheObjectAndTheHistoryAlone) {
    auto* box = Add<TRectangleObject>(Mm(10, 20, 20, 30));
    box->Name = "Before";
    Activate(box);
    // Taken before the dialogs, so the comparison below sees only the steps they would add.
    const int32_t undoCount = F->UndoCount;
    // Changes fields and cancels: nothing typed may reach the object.
    OpenProperties([](TPropertyEditorForm& Form) {
        Form.NameEdit->setText("After");
        Type(Form.WidthEdit, "99");
        return false;
    });
    // OK without a change must not leave an undo step or mark the diagram as modified.
    OpenProperties([](TPropertyEditorForm&) { return true; });
    EXPECT_EQ(box->Name, "Before");
    EXPECT_EQ(box->Bounds, Mm(10, 20, 20, 30));
    EXPECT_EQ(F->UndoCount, undoCount);
    EXPECT_EQ(F->Modified, 0);
}

TEST_F(PropertiesDialog, TheStylePageShowsAgainWhenItWasLeftOpen) {
    auto* box = Add<TRectangleObject>(Mm(10, 20, 20, 30));
    Layer().DeselectAll();
    box->Selected = true;
    // A group has no Style page, which makes it the case where the remembered page cannot be
    // shown. It stays outside the layer.
    std::unique_ptr<TGroupObject> group = TGroupObject::CreateGroup(Layer());
    Activate(box);
    OpenProperties([](TPropertyEditorForm& Form) {
        // The page is remembered although the dialog is cancelled: the next one opens on it.
        Form.PageControl->setCurrentIndex(1);
        return false;
    });
    OpenProperties([](TPropertyEditorForm& Form) {
        EXPECT_EQ(Form.PageControl->currentIndex(), 1);
        return false;
    });
    // Without a Style page the General page shows, the name field focused.
    TPropertyEditorForm form(*group, Environment(), nullptr);
    EXPECT_EQ(form.PageControl->currentIndex(), 0);
    form.show();
    EXPECT_EQ(form.focusWidget(), form.NameEdit);
    // Later dialogs open on the General page again.
    OpenProperties([](TPropertyEditorForm& Form) {
        Form.PageControl->setCurrentIndex(0);
        return false;
    });
}

TEST_F(PropertiesDialog, TheLinkPointEditorProposesTheMiddleAndRefusesValuesBeyondOne) {
    TBitmapObject* picture = AddPicture(2, 2);
    // A picture comes with link points of its own, so an empty list is set to begin from nothing.
    const TFloatPointArray none;
    picture->SetProperty(piLinkPoints, &none);
    Activate(picture);
    // Declared outside the handler because the prompts it recorded are read after the dialog has
    // closed.
    std::unique_ptr<TNumberAnswers> answers;
    OpenProperties(
        [&](TPropertyEditorForm& Form) {
            EXPECT_EQ(Form.PanelLinks->text(), " 0 link points defined:");
            // Three answers for two coordinates: 1.5 is refused and asked again, 0.25 becomes the
            // horizontal value and 0.5 the vertical one.
            answers = std::make_unique<TNumberAnswers>(std::deque<const char*>{"1.5", "0.25", "0.5"});
            // The link point editor opens and closes within this click, answered by the second
            // function below, so the caption can be checked right after it.
            Form.EditLinksButton->click();
            EXPECT_EQ(Form.PanelLinks->text(), " 1 link points defined:");
            return true;
        },
        [](QWidget& Dialog) {
            auto* editor = dynamic_cast<TLinkEditorForm*>(&Dialog);
            if (!editor) return false;
            EXPECT_EQ(editor->windowTitle(), "Link point editor");
            editor->AddButton->click();
            EXPECT_EQ(editor->ListBox->count(), 1);
            EXPECT_EQ(editor->ListBox->item(0)->text(), "0.2500  0.5000");
            EXPECT_EQ(editor->ListBox->currentRow(), 0);
            // OK in the editor only hands the points to the Properties dialog; they reach the
            // picture with that dialog's own OK.
            return true;
        });
    ASSERT_EQ(answers->Shown.size(), 3u);
    // The first prompt proposes the middle, 0.5, as does the vertical one. The prompt between them
    // repeats the refused text so that it can be corrected.
    EXPECT_EQ(answers->Shown[0], std::make_pair(std::string("Horizontal (0-1):"), std::string("0.5")));
    EXPECT_EQ(answers->Shown[1].second, "1.5");  // asked again with the refused text
    EXPECT_EQ(answers->Shown[2], std::make_pair(std::string("Vertical (0-1):"), std::string("0.5")));
    EXPECT_THAT(Script().Errors(), ElementsAre(HasSubstr("Value not in allowed range: [0 - 1]")));
    ASSERT_EQ(picture->LinkPoints.size(), 1u);
    // Exact comparison is fine, as 0.25 and 0.5 have exact binary values.
    EXPECT_EQ(picture->LinkPoints[0].X, 0.25);
    EXPECT_EQ(picture->LinkPoints[0].Y, 0.5);
}

TEST_F(PropertiesDialog, TheLinkPointEditorEditsAndDeletesTheSelectedPoint) {
    TLinkEditorForm form(TFloatPointArray{{0, 0}, {1, 0.5}, {0.5, 1}}, nullptr);
    EXPECT_EQ(form.ListBox->item(1)->text(), "1.0000  0.5000");
    EXPECT_EQ(form.ListBox->currentRow(), 2);  // the last line when none was selected
    {
        // The first coordinate is accepted and the second cancelled: the point must stay whole,
        // not take 0.75 with the old vertical value. The block ends this set of answers before the
        // next one begins.
        TNumberAnswers answers({"0.75", nullptr});  // cancel at the second question
        form.ListBox->setCurrentRow(1);
        form.EditButton->click();
        EXPECT_EQ(form.Points()[1], (TFloatPoint{1, 0.5}));
        EXPECT_EQ(answers.Shown.at(0).second, "1");
    }
    {
        TNumberAnswers answers({"0.75", "0"});
        // Row 1 is still selected from the block before, so the same point is edited.
        form.EditButton->click();
        EXPECT_EQ(form.Points()[1], (TFloatPoint{0.75, 0}));
        EXPECT_EQ(form.ListBox->currentRow(), 1);
    }
    // Deletes the middle point; the third moves up to row 1 and is selected there.
    QTest::keyClick(form.ListBox, Qt::Key_Delete);
    EXPECT_EQ(form.Points(), (TFloatPointArray{{0, 0}, {0.5, 1}}));
    EXPECT_EQ(form.ListBox->currentRow(), 1);  // the selection stays within the list
    form.DeleteButton->click();
    form.DeleteButton->click();
    form.DeleteButton->click();  // nothing left to delete
    EXPECT_TRUE(form.Points().empty());
    EXPECT_EQ(form.ListBox->count(), 0);
}

TEST_F(PropertiesDialog, ClearingTheLinkPointsEmptiesTheList) {
    TBitmapObject* picture = AddPicture(2, 2);
    const TFloatPointArray corners{{0, 0}, {1, 1}};
    picture->SetProperty(piLinkPoints, &corners);
    Activate(picture);
    OpenProperties([](TPropertyEditorForm& Form) {
        // The caption changes at once, while the picture loses its points only when the dialog is
        // accepted.
        Form.ClearLinksButton->click();
        EXPECT_EQ(Form.PanelLinks->text(), " 0 link points defined:");
        return true;
    });
    EXPECT_TRUE(picture->LinkPoints.empty());
}

TEST_F(PropertiesDialog, AGroupMemberChosenInTheTreeResizesItsGroup) {
    auto* left = Add<TRectangleObject>(Mm(10, 10, 20, 20));
    auto* right = Add<TRectangleObject>(Mm(40, 10, 20, 20));
    left->Selected = right->Selected = true;
    // The group has children of its own, so clearing the layer removes the two original rectangles
    // and leaves the group intact.
    std::unique_ptr<TGroupObject> made = TGroupObject::CreateGroup(Layer());
    Layer().Clear();
    TGroupObject* group = made.get();
    Layer().Add(std::move(made));
    F->SetActiveObject(nullptr);
    // Neither active nor selected, the group takes no part itself; only the member chosen in the
    // tree is edited.
    group->Selected = false;
    F->RefreshObjectTree();
    TBaseObject* member = group->Children[1];
    // The tree shows members under their group; a tree that does not yet gets the node here.
    if (!member->TreeNode)
        member->TreeNode = new QTreeWidgetItem(static_cast<QTreeWidgetItem*>(group->TreeNode), QStringList("member"));
    F->TreeView->setCurrentItem(static_cast<QTreeWidgetItem*>(member->TreeNode));
    F->InvalidateActions();  // as choosing a node does
    IdleTurn();
    // Noted before the edit, so the check measures how far the group grew and not where its edge
    // lies.
    const int32_t right0 = group->Bounds.Right;
    OpenProperties([](TPropertyEditorForm& Form) {
        // Tells the member from its group: a group's third row would be " Link positions:".
        EXPECT_EQ(Form.VisibleRowCaptions(Form.GeneralPage).at(2), " Horizontal text alignment:");
        Type(Form.WidthEdit, "50");
        return true;
    });
    // The member grows from 20 to 50 mm. It is the right one of the two, so the group's right edge
    // moves out by the same 30 mm.
    EXPECT_EQ(member->Width(), 50 * 2520);
    EXPECT_EQ(group->Bounds.Right, right0 + 30 * 2520);
    EXPECT_EQ(UndoCaption(), "Undo edit properties");
}

TEST_F(PropertiesDialog, AnObjectIsDoubleClickedForItsProperties) {
    TBitmapObject* picture = AddPicture(8, 8);
    picture->Bounds = Mm(10, 10, 40, 40);
    Activate(picture);
    F->ForcePendingPaint();
    // Cancels whatever opens; this test only asks which dialog it was.
    Desktop.OnExecute = [](QWidget&) { return false; };
    // 30 mm is the middle of a picture that reaches from 10 to 50 mm.
    const QPoint inside = F->ModelToDevice(TPoint{30 * 2520, 30 * 2520});
    // The order in which Qt delivers a double click: the second press arrives as the double-click
    // event itself, with no press of its own before it.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
        // On a release the button is already up, so it is named as the event's cause but not among
        // those held.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(inside), QPointF(F->CanvasFrame->mapToGlobal(inside)), Qt::LeftButton, held,
                          Qt::NoModifier);
        QApplication::sendEvent(F->CanvasFrame, &event);
    }
    IdleTurn();
    EXPECT_THAT(Desktop.Executed, Contains("PropertyEditorForm"));
}

TEST_F(PropertiesDialog, ThePalettesPropertiesEntryNamesItsTemplate) {
    ASSERT_GT(F->Palette.Count(), 0);
    QAction* action = F->Action("TemplatePropertiesAction");
    F->PaletteObject = nullptr;
    // Emitting the signal brings the menu's entries up to date without opening the menu.
    emit F->TemplatePopupMenu->aboutToShow();
    EXPECT_EQ(action->text(), "Properties");
    EXPECT_FALSE(action->isEnabled());
    TBaseObject* object = F->Palette[0];
    object->Name = "Box & line";
    F->PaletteObject = object;
    emit F->TemplatePopupMenu->aboutToShow();
    // A single & in a menu text marks an accelerator, so the one in the name is doubled to appear
    // as itself.
    EXPECT_EQ(action->text(), "Box && line");
    EXPECT_EQ(F->TemplatePopupMenu->defaultAction(), action);
    ASSERT_TRUE(action->isEnabled());
    Desktop.OnExecute = [](QWidget& Dialog) {
        // The cast is to a reference, so any other dialog would throw here and fail the test.
        dynamic_cast<TPropertyEditorForm&>(Dialog).NameEdit->setText("Renamed");
        return true;
    };
    action->trigger();
    EXPECT_EQ(object->Name, "Renamed");
    EXPECT_EQ(F->UndoCount, 0) << "the palette keeps no history";

    // A double click on a template opens its properties as well.
    const TDrawContext& context = F->PaletteContext;
    // The context's scale and offset give the template's top-left corner in pixels; two more
    // pixels step inside it.
    const QPoint inside(int(object->Bounds.Left * context.ScaleX) + context.OffsetX + 2,
                        int(object->Bounds.Top * context.ScaleY) + context.OffsetY + 2);
    const QPoint global = F->TemplateFrame->mapToGlobal(inside);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick}) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(inside), QPointF(global), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(F->TemplateFrame, &event);
    }
    EXPECT_EQ(Desktop.Executed.back(), "PropertyEditorForm");
    EXPECT_EQ(F->PaletteObject, object);
}

TEST_F(PropertiesDialog, ABitmapIsEditedInTheImageViewerThroughATemporaryFile) {
    TBitmapObject* picture = AddPicture(2, 2);
    Activate(picture);
    // Ends in a slash because the program's name is appended directly, giving "viewer/Rastermind"
    // below.
    F->RastermindPath = Path("viewer/");
    std::string handed;
    // Stands in for the image viewer: it receives the file's path, checks what it was given and
    // writes an edited picture to the same path, from which the dialog reads it back.
    Desktop.OnStartProgram = [&](const std::string&, const std::vector<std::string>& Arguments) {
        handed = Arguments.at(0);
        // Not in the shared temporary folder itself, where anyone could plant a link under
        // the name, but in a folder of its own that nobody else may enter.
        const QString folder = QFileInfo(QString::fromStdString(handed)).absolutePath();
        EXPECT_NE(folder, QFileInfo(QDir::tempPath()).absoluteFilePath());
        struct stat info {};
        // lstat does not follow links, so a symbolic link in place of the folder would fail the
        // directory check.
        EXPECT_EQ(::lstat(folder.toLocal8Bit().constData(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        // The mask keeps the permission bits of group and others; none of them may be set.
        EXPECT_EQ(info.st_mode & 0077, 0u) << std::oct << info.st_mode;
        EXPECT_EQ(info.st_uid, ::getuid());
        TLinearBitmap given;
        given.LoadFromFile(handed);
        EXPECT_EQ(given.Width, 2);
        TLinearBitmap edited;
        edited.New(5, 3, lpfBGR24);
        edited.Clear(0x00FF00);
        edited.SaveToFile(handed);
        return true;
    };
    // Queued before the dialog opens, since the question is asked while the button's click is
    // still running.
    Script().Answer(TModalResult(1));  // "Done"
    OpenProperties([](TPropertyEditorForm& Form) {
        // No waiting after the program's start, as nothing really starts here.
        Form.ViewerStartWait = 0;
        Form.EditBitmapButton->click();
        return true;
    });
    ASSERT_EQ(Desktop.Started.size(), 1u);
    EXPECT_EQ(Desktop.Started[0].first, Path("viewer/Rastermind"));
    EXPECT_EQ(QFileInfo(QString::fromStdString(handed)).fileName().toStdString(), "Vellumix bitmap.bmp");
    // Both the file and the folder made for it are gone once the editing is over.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(handed)));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(QString::fromStdString(handed)).absolutePath()));
    EXPECT_THAT(Script().Asked.back().Captions, ElementsAre("Done", "Cancel"));
    EXPECT_EQ(Script().Asked.back().Text, "Editing image...");
    const TLinearBitmap& bitmap = picture->GetProperty(piBitmap).As<TLinearBitmap>();
    // The picture went out as 2 by 2 pixels, so 5 by 3 can only have come back through the file.
    EXPECT_EQ(bitmap.Width, 5);
    EXPECT_EQ(bitmap.Height, 3);
}

TEST_F(PropertiesDialog, AFailedImageViewerChangesNothing) {
    TBitmapObject* picture = AddPicture(2, 2);
    Activate(picture);
    struct TCase {
        const char* Name;
        bool Starts;
        int32_t Answer;
    } cases[] = {{"not started, download", false, 1}, {"unreadable result", true, 1}, {"cancelled", true, 2}};
    for (const TCase& c : cases) {
        // Only the addresses are cleared for each case. The questions pile up, so Asked[0] after
        // the loop belongs to the first case.
        Desktop.Urls.clear();
        Desktop.OnStartProgram = [&](const std::string&, const std::vector<std::string>& Arguments) {
            QFile file(QString::fromStdString(Arguments.at(0)));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            // Written even when the start fails, so a dialog that read the file regardless would
            // report one error too many.
            file.write("not a bitmap");
            return c.Starts;
        };
        Script().Answer(TModalResult(c.Answer));
        OpenProperties([](TPropertyEditorForm& Form) {
            Form.ViewerStartWait = 0;
            Form.EditBitmapButton->click();
            // The Properties dialog is accepted each time; the bitmap and the history stay
            // unchanged all the same.
            return true;
        });
        EXPECT_EQ(picture->GetProperty(piBitmap).As<TLinearBitmap>().Width, 2) << c.Name;
        EXPECT_EQ(F->UndoCount, 0) << c.Name;
        EXPECT_EQ(Desktop.Urls, c.Starts ? std::vector<std::string>{} : std::vector<std::string>{ViewerDownloadUrl})
            << c.Name;
    }
    EXPECT_EQ(Script().Asked[0].Text, "Error running Rastermind");
    EXPECT_EQ(Script().Asked[0].Kind, TMsgDlgType::mtError);
    EXPECT_THAT(Script().Asked[0].Captions, ElementsAre("Download", "Cancel"));
    // The reading error is reported; the last case asked only the question.
    EXPECT_EQ(Script().Errors().size(), 2u);
}

TEST_F(PropertiesDialog, PicturesAreExportedInTheFormatOfTheChosenExtension) {
    TBitmapObject* picture = AddPicture(3, 2);
    Activate(picture);
    Script().ChooseFile(Path("out.png"));
    OpenProperties([](TPropertyEditorForm& Form) {
        Form.ExportBitmapButton->click();
        // Cancelling does not matter to an export: the file is written when the button is clicked.
        return false;
    });
    TLinearBitmap exported;
    exported.LoadFromFile(Path("out.png"));
    EXPECT_EQ(exported.Width, 3);
    EXPECT_EQ(exported.Height, 2);

    TBaseObject* vector = AddMetafilePicture();
    Activate(vector);
    // The extension alone decides the kind of file: the same picture becomes a placeable metafile
    // as .wmf and an enhanced one as .emf.
    for (const char* name : {"out.wmf", "out.emf"}) {
        Script().ChooseFile(Path(name));
        OpenProperties([](TPropertyEditorForm& Form) {
            Form.ExportMetafileButton->click();
            return false;
        });
        TMetafile read;
        read.LoadFromFile(Path(name));
        EXPECT_EQ(read.Format(), std::string(name) == "out.emf" ? TMetafileFormat::mfEnhanced
                                                                 : TMetafileFormat::mfPlaceable)
            << name;
    }
    // The .wmf export converts for the file only; the object keeps its enhanced metafile.
    EXPECT_TRUE(vector->GetProperty(piMetafile).As<TMetafile>().Enhanced);
}

TEST_F(PropertiesDialog, AFailedPictureExportLeavesTheChosenFileAsItWas) {
    TBitmapObject* picture = AddPicture(300, 2);  // too wide for an icon
    Activate(picture);
    const QString target = QString::fromStdString(Path("export/picture.ico"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(target).absolutePath()));
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep");
    // Closed so that the text is on disk before the export tries to replace the file; the same
    // object is opened again below to read it.
    file.close();
    Script().ChooseFile(target.toStdString());
    OpenProperties([](TPropertyEditorForm& Form) {
        Form.ExportBitmapButton->click();
        return false;
    });
    EXPECT_EQ(Script().Errors(), std::vector<std::string>{"Image is too large for icon.\n\n" + target.toStdString()});
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "keep");
    // Hidden files are listed too, so a half-written temporary file left beside the target would
    // be found.
    EXPECT_EQ(QDir(QFileInfo(target).absolutePath()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"picture.ico"});
}

}  // namespace
}  // namespace vellumix
