// The template palette's commands through the main window: its popup menu, adding and
// deleting templates, palette files, and exchanging the palette with the drawing.
#include <QFile>
#include <QMenu>
#include <QTest>

#include "LayerCommandTest.h"
#include "editor/MenuAccelerators.h"
#include "editor/PanelFrame.h"

namespace vellumix {
namespace {

// Drives the template palette's commands on a started main window, then compares the palette, the
// diagram and the questions asked. A test queues its file choices and answers with Script() before
// it triggers the command that asks for them, because the command runs to its end inside
// Trigger(). Palette and drawing exchange copies, so the tests compare addresses as well as
// bounds. The start-up palette holds 16 templates, and the counts in the tests build on that
// number.
const char* const PaletteFilter = "Diagram template palette (*.vlt)|*.vlt";

class PaletteCommands : public LayerCommandTest {
public:
    // The palette's height as its templates' extent gives it.
    int32_t ExpectedNextY() const {
        // Measured afresh from the templates, so a NextY that a command forgot to update shows up
        // as a difference.
        TRect extent;
        Form->Palette.GetListExtent(extent);
        return extent.Bottom + TemplateMargin;
    }
    // A right click on the palette pane at the diagram point At.
    void RightClickPalette(const TPoint& At) {
        // The palette has its own drawing context, so its scale and offset turn the diagram point
        // into the pane's pixel.
        const TPoint device = Form->PaletteContext.ModelToDevice(At);
        QTest::mouseClick(Form->TemplateFrame, Qt::RightButton, Qt::NoModifier, QPoint(device.X, device.Y));
        IdleTurn();
    }
    static TPoint Middle(const TBaseObject& Object) {
        return TPoint{(Object.Bounds.Left + Object.Bounds.Right) / 2, (Object.Bounds.Top + Object.Bounds.Bottom) / 2};
    }
};

TEST_F(PaletteCommands, ThePopupMenuOffersDeleteOnlyOverATemplate) {
    TMainForm& form = Start();
    std::vector<std::string> entries;
    // Separators become "-" so that the comparison covers the grouping of the entries as well as
    // their captions.
    for (QAction* action : form.TemplatePopupMenu->actions())
        entries.push_back(action->isSeparator() ? "-" : WithoutAccelerator(action->text()).toStdString());
    EXPECT_EQ(entries, (std::vector<std::string>{"Properties", "Delete template object", "-",
                                                 "Load template palette...", "Save template palette...", "-",
                                                 "Copy templates to page", "Make palette from active layer"}));
    EXPECT_EQ(form.TemplatePopupMenu->defaultAction(), form.Action("TemplatePropertiesAction"));

    RightClickPalette(TPoint{5000, 60000});  // in the margin left of the templates
    EXPECT_TRUE(form.TemplatePopupMenu->isVisible());
    EXPECT_FALSE(form.Action("DeleteTemplateAction")->isEnabled());
    form.TemplatePopupMenu->hide();

    // Kept for its address only: after the deletion below the pointer is looked up in the palette
    // but not followed.
    TBaseObject* last = form.Palette[form.Palette.Count() - 1];
    RightClickPalette(Middle(*last));
    EXPECT_TRUE(form.Action("DeleteTemplateAction")->isEnabled());
    form.TemplatePopupMenu->hide();
    // The menu is closed again by now, and the command still acts on the template that the right
    // click picked.
    Trigger("DeleteTemplateAction");
    EXPECT_EQ(form.Palette.Count(), 15);
    EXPECT_EQ(form.Palette.IndexOf(last), -1);
    EXPECT_EQ(form.Palette.NextY, ExpectedNextY());
    EXPECT_EQ(form.PaletteObject, nullptr);
    EXPECT_FALSE(form.Action("DeleteTemplateAction")->isEnabled());
    EXPECT_EQ(form.UndoCount, 0);  // the palette is not part of the document
}

TEST_F(PaletteCommands, AddTemplatePutsACopyOfTheActiveObjectBelowTheOthers) {
    TMainForm& form = Start();
    EXPECT_FALSE(form.Action("AddTemplateAction")->isEnabled());
    TBaseObject& box = AddBox(TRect{500000, 700000, 540000, 720000});
    Select({&box});
    // Read before the command runs, since adding a template moves NextY on.
    const int32_t top = form.Palette.NextY;
    Trigger("AddTemplateAction");
    ASSERT_EQ(form.Palette.Count(), 17);
    const TBaseObject& copy = *form.Palette[16];
    EXPECT_NE(&copy, &box);
    // The copy keeps the box's size of 40000 by 20000 and only moves: left 20160 gives right
    // 60160, and the old NextY becomes its top.
    EXPECT_EQ(copy.Bounds, (TRect{20160, top, 60160, top + 20000}));
    EXPECT_EQ(box.Bounds, (TRect{500000, 700000, 540000, 720000}));
    EXPECT_EQ(form.Palette.NextY, ExpectedNextY());
    EXPECT_GT(form.Palette.NextY, top + 20000 + TemplateMargin);  // half the line lies below the bounds
}

TEST_F(PaletteCommands, APaletteSavedFilledFromTheLayerAndLoadedAgainIsTheSameAsBefore) {
    TMainForm& form = Start();
    // Saved while the palette still has its 16 start-up templates, so that loading it at the end
    // has something to bring back.
    const std::string file = Path("shapes.vlt");
    Script().ChooseFile(file);
    Trigger("SaveTemplateAction");
    ASSERT_EQ(Script().SaveFilters, std::vector<std::string>{PaletteFilter});
    QFile saved(QString::fromStdString(file));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The length is passed because the sixth byte is a zero, at which a plain C string would end.
    EXPECT_EQ(saved.read(6), QByteArray("\x03VLt\x0C\x00", 6));
    saved.close();

    TBaseObject& a = AddBox(TRect{100000, 100000, 150000, 130000});
    AddBox(TRect{200000, 300000, 250000, 330000});
    Script().Answer(mrYes);
    Trigger("PageToTemplateAction");
    EXPECT_EQ(Script().Questions(),
              std::vector<std::string>{"Overwrite template palette contents with objects from active layer?"});
    ASSERT_EQ(form.Palette.Count(), 2);
    // The palette gets its own object, and the layer still counts its two afterwards.
    EXPECT_NE(form.Palette[0], &a);
    EXPECT_EQ(form.Palette[0]->Bounds, a.Bounds);  // at its own position
    EXPECT_EQ(form.Palette.NextY, ExpectedNextY());
    EXPECT_EQ(Layer().Count(), 2);

    Script().ChooseFile(file);
    Trigger("LoadTemplateAction");
    EXPECT_EQ(Script().Asked.back().Text, PaletteFilter);
    // The palette held two templates just before, so these three values can only come from the
    // file.
    EXPECT_EQ(form.Palette.Count(), 16);
    EXPECT_EQ(form.Palette.NextY, 498960);
    EXPECT_EQ(form.Palette.SheetWidth, 216720);
}

TEST_F(PaletteCommands, AFileThatIsNoPaletteLeavesThePaletteAsItWas) {
    TMainForm& form = Start();
    // Picks a template first, so that the loop can tell whether a failed load drops the pick.
    RightClickPalette(Middle(*form.Palette[0]));
    form.TemplatePopupMenu->hide();
    TBaseObject* picked = form.PaletteObject;
    ASSERT_NE(picked, nullptr);
    const std::string before = SavedBytes(form.Palette);
    // A good palette cut short keeps templates read before the cut: none of them may
    // replace the palette either.
    TTemplateSheet other;
    other.LoadDefaults();
    const std::string whole = SavedBytes(other);
    const std::string cut = Path("cut.vlt");
    {
        QFile file(QString::fromStdString(cut));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(whole.data(), qint64(whole.size() / 2));
    }
    // A null message leaves the wording open: for the cut file only the file name at the error's
    // end is compared.
    const std::pair<std::string, const char*> files[] = {
        {WriteDiagram("drawing.vlm"), "Invalid template palette."},
        {cut, nullptr},
    };
    for (const auto& [file, message] : files) {
        SCOPED_TRACE(file);
        // Starts each round with an empty record, as exactly one error is expected per file.
        Script().Asked.clear();
        Script().ChooseFile(file);
        Trigger("LoadTemplateAction");
        ASSERT_EQ(Script().Errors().size(), 1u);
        EXPECT_TRUE(Script().Errors()[0].ends_with("\n\n" + file)) << Script().Errors()[0];
        if (message) {
            EXPECT_EQ(Script().Errors()[0], message + std::string("\n\n") + file);
        }
        EXPECT_EQ(SavedBytes(form.Palette), before);
        // The same address, not just an equal template: the palette's objects were not exchanged
        // for others.
        EXPECT_EQ(form.PaletteObject, picked);
        EXPECT_TRUE(form.Action("DeleteTemplateAction")->isEnabled());
    }
}

TEST_F(PaletteCommands, MakePaletteAsksFirstAndRefusesAnEmptyLayer) {
    TMainForm& form = Start();
    // An empty layer ends in the error alone; the overwrite question does not come up.
    Trigger("PageToTemplateAction");
    EXPECT_EQ(Script().Errors(), std::vector<std::string>{"No objects in active layer"});
    EXPECT_TRUE(Script().Questions().empty());
    EXPECT_EQ(form.Palette.Count(), 16);

    AddBox(TRect{0, 0, 1000, 1000});
    Script().Answer(mrNo);
    Trigger("PageToTemplateAction");
    EXPECT_EQ(Script().Questions().size(), 1u);
    EXPECT_EQ(form.Palette.Count(), 16);
}

TEST_F(PaletteCommands, CopyTemplatesToPageMakesANewDiagramOfThePalettesSize) {
    TMainForm& form = Start();
    TBaseObject& box = AddBox(TRect{0, 0, 1000, 1000});
    Select({&box});
    Trigger("BringToFrontAction");  // an edit: the close question comes first
    Script().Answer(mrCancel);
    Trigger("TemplateToPageAction");
    EXPECT_EQ(Script().Questions(), std::vector<std::string>{"Diagram modified, save before closing?"});
    ASSERT_EQ(Layer().Count(), 1);
    // Cancelling keeps the very same object, so the diagram was not rebuilt behind the question.
    EXPECT_EQ(Layer()[0], &box);

    // The cancelled attempt left the diagram modified, so the question comes again; No drops the
    // edit and goes on.
    Script().Answer(mrNo);
    Trigger("TemplateToPageAction");
    ASSERT_EQ(form.Document.Count(), 1);
    // The page takes the palette's SheetWidth as its width and its NextY as its height.
    EXPECT_EQ(form.Document[0]->Width, 216720);
    EXPECT_EQ(form.Document[0]->Height, 498960);
    ASSERT_EQ(Layer().Count(), 16);
    for (int32_t i = 0; i < 16; ++i) {
        EXPECT_NE(Layer()[i], form.Palette[i]);
        EXPECT_EQ(Layer()[i]->Bounds, form.Palette[i]->Bounds);
        EXPECT_EQ(Layer()[i]->Name, form.Palette[i]->Name);
    }
    // The new diagram counts as modified from the start, but there is no step to undo.
    EXPECT_EQ(form.Modified, 1);
    EXPECT_EQ(form.UndoCount, 0);
    // The box went with the old diagram, so an active object left over would point to nothing.
    EXPECT_EQ(form.ActiveObject, nullptr);
}

}  // namespace
}  // namespace vellumix
