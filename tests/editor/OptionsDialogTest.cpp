// The options dialog, filled through its own fields, and the options record in the store.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>

#include "EditorTestSupport.h"
#include "editor/About.h"
#include "editor/VellumixSetup.h"
#include "expression/widgets/FloatEdit.h"
#include "expression/widgets/IntegerEdit.h"
#include "objects/ShapeObject.h"

namespace vellumix {
namespace {

using OptionsDialog = EditorTest;

TEST_F(OptionsDialog, SwitchingUnitsConvertsTheGridFields) {
    TVellumixSetup setup;
    setup.GridX = 6300;  // 2.5 mm
    TVellumixSetupForm form(setup, nullptr);
    EXPECT_EQ(form.GridBox->title(), "Grid (mm)");
    EXPECT_EQ(form.GridXEdit->text(), "2.5");
    const struct {
        int Unit;
        const char* Title;
        const char* Shown;
    } steps[] = {
        {2, "Grid (\")", "0.0984"},
        {0, "Grid (mm)", "2.5"},
        {3, "Grid (points)", "7.09"},
        {1, "Grid (cm)", "0.25"},
        {4, "Grid (dots)", "29.53"},
    };
    // Each step starts from the unit before it, so an error made by one conversion would show in
    // the next: 0.0984 inch taken at its word is 6298 units.
    for (const auto& step : steps) {
        form.UnitsBox->setCurrentIndex(step.Unit);
        EXPECT_EQ(form.GridBox->title().toStdString(), step.Title);
        EXPECT_EQ(form.GridXEdit->text().toStdString(), step.Shown) << step.Title;
    }
    // Shown rounded, kept exact: nothing was typed.
    EXPECT_EQ(form.Result().GridX, 6300);
}

TEST_F(OptionsDialog, GridValuesSurviveEveryUnitUntilTheUserTypes) {
    // Result must return the stored number for a field nobody typed in. Reading the text back
    // would lose it: 7.09 points make 6303 units, not 6300.
    for (const int unit : {0, 1, 2, 3, 4, 5}) {
        TVellumixSetup setup;
        setup.DisplayUnits = uint8_t(unit);
        setup.GridX = 2520;
        setup.GridY = 6300;
        TVellumixSetupForm form(setup, nullptr);
        const TVellumixSetup result = form.Result();
        EXPECT_EQ(result.GridX, 2520) << DisplayUnit(unit).Name;
        EXPECT_EQ(result.GridY, 6300) << DisplayUnit(unit).Name;
    }

    // What is typed is taken, expressions included, and carried through a unit switch.
    TVellumixSetup setup;
    TVellumixSetupForm form(setup, nullptr);
    // Typing inserts at the cursor, so the old text is selected first to be replaced.
    form.GridYEdit->selectAll();
    QTest::keyClicks(form.GridYEdit, "2*3");
    form.UnitsBox->setCurrentIndex(2);
    form.UnitsBox->setCurrentIndex(0);
    EXPECT_EQ(form.GridYEdit->text(), "6.0");
    // 6 mm are 6 * 2520 = 15120 units. The trip through inches must not round them, although the
    // inch text has fewer digits than the value needs.
    EXPECT_EQ(form.Result().GridY, 15120);
    EXPECT_EQ(form.Result().GridX, 2520);
}

TEST_F(OptionsDialog, OkTakesTheFieldsAndCancelDiscardsThem) {
    TMainForm& main = Start();
    Desktop.OnExecute = [](QWidget& Dialog) {
        auto* found = dynamic_cast<TVellumixSetupForm*>(&Dialog);
        if (!found) return false;
        auto& form = *found;
        form.GridXEdit->selectAll();
        QTest::keyClicks(form.GridXEdit, "0");  // a grid below one unit becomes 1
        form.ShowGridBox->setChecked(true);
        form.UndoHistoryEdit->SetValue(12);
        form.ClipboardScaleEdit->SetValue(40);  // beyond the field's range
        form.AutoRecoverBox->setChecked(false);
        return true;
    };
    // The key opens the dialog and returns after it has closed, so the handler has to be set first
    // and the results can be checked at once.
    QTest::keyClick(&main, Qt::Key_F9);
    EXPECT_EQ(main.Setup.GridX, 1);
    EXPECT_EQ(main.Setup.GridY, 2520);
    EXPECT_TRUE(main.Setup.ShowGrid);
    EXPECT_EQ(main.Setup.UndoHistory, 12);
    // The field stops at 16, its upper end, and keeps no trace of the 40.
    EXPECT_EQ(main.Setup.ClipboardScale, 16);
    EXPECT_FALSE(main.Setup.AutoRecover);

    // Returning false stands for Cancel, so the 99 entered must not reach Setup.
    Desktop.OnExecute = [](QWidget& Dialog) {
        if (auto* form = dynamic_cast<TVellumixSetupForm*>(&Dialog)) form->UndoHistoryEdit->SetValue(99);
        return false;
    };
    main.Action("OptionsAction")->trigger();
    EXPECT_EQ(main.Setup.UndoHistory, 12);

    // Written when the window closes, read at the next start.
    main.close();
    // The first window must be closed, which writes the options, before it is destroyed and
    // another one starts. From here on main refers to a window that is gone.
    Form.reset();
    TMainForm& again = Start();
    EXPECT_EQ(again.Setup.GridX, 1);
    EXPECT_EQ(again.Setup.UndoHistory, 12);
    EXPECT_FALSE(again.Setup.AutoRecover);
}

TEST_F(OptionsDialog, ALowerUndoSizeTakesEffectAtOnce) {
    TMainForm& main = Start();
    TDiagramLayer& layer = main.GetActiveLayer();
    layer.Add(TRectangleObject::CreateDefault(nullptr));
    // Three recorded steps leave Left at 3, with the states 1 and 2 before it.
    for (int32_t left = 1; left <= 3; ++left) {
        layer[0]->Bounds.Left = left;
        main.RecordChange("move " + std::to_string(left), false);
    }
    const auto setSize = [&main, this](int Size) {
        // Size is captured by value because this handler stays in Desktop after setSize has
        // returned.
        Desktop.OnExecute = [Size](QWidget& Dialog) {
            auto* form = dynamic_cast<TVellumixSetupForm*>(&Dialog);
            if (form) form->UndoHistoryEdit->SetValue(Size);
            return form != nullptr;
        };
        main.Action("OptionsAction")->trigger();
        IdleTurn();
    };
    const auto undoText = [&main] { return main.Action("UndoAction")->text().remove('&').toStdString(); };

    // Lowering the size drops the oldest steps: of three only "move 3" is left, and it still
    // undoes to 2 and redoes to 3.
    setSize(1);
    EXPECT_EQ(main.UndoCount, 1);
    EXPECT_EQ(undoText(), "Undo move 3");
    main.UndoActionExecute();
    EXPECT_EQ(layer[0]->Bounds.Left, 2);
    main.RedoActionExecute();
    EXPECT_EQ(layer[0]->Bounds.Left, 3);

    // Without history a later step must not be taken back with the ones before it.
    setSize(0);
    EXPECT_EQ(main.UndoCount, 0);
    EXPECT_FALSE(main.Action("UndoAction")->isEnabled());
    EXPECT_EQ(undoText(), "Undo");
    layer[0]->Bounds.Left = 4;
    main.RecordChange("move 4", false);
    main.UndoActionExecute();
    EXPECT_EQ(layer[0]->Bounds.Left, 4);

    // Switched on again, the history starts from the layer as it is.
    setSize(5);
    layer[0]->Bounds.Left = 5;
    main.RecordChange("move 5", false);
    main.UndoActionExecute();
    // The history was empty when size 5 came into force, so its base is Left = 4, and undoing the
    // single new step leads there.
    EXPECT_EQ(layer[0]->Bounds.Left, 4);
    EXPECT_EQ(main.UndoCount, 0);
    // Closed without saving, so that no recovery copy outlives the test.
    Script().Answer(mrNo);
    main.close();
}

TEST_F(OptionsDialog, TheUndoSizeReadIsBoundedToTheFieldsRange) {
    // Values outside 0 to 100 go to the nearer end, not to the default of 5; both ends themselves
    // are allowed.
    for (const auto& [stored, read] : {std::pair{-3, 0}, std::pair{0, 0}, std::pair{40, 40}, std::pair{100, 100},
                                       std::pair{2000000000, 100}}) {
        Settings().WriteInteger("UndoHistory", stored);
        TVellumixSetup setup;
        setup.Read(Settings(), "");
        EXPECT_EQ(setup.UndoHistory, read) << stored;
    }
}

TEST_F(OptionsDialog, TheRecordReadsDefaultsAndValuesSetByHand) {
    // Text that isn't a number gives the default, 2520, whereas a number below the range is raised
    // to the lowest value, so -5 becomes 1.
    Settings().WriteString("GridX", "wide");
    Settings().WriteInteger("GridY", -5);
    Settings().WriteBool("ReversePrint", true);
    TVellumixSetup setup;
    // The second argument serves as the dictionary path when none is stored.
    setup.Read(Settings(), "/opt/vellumix/");
    EXPECT_EQ(setup.GridX, 2520);
    EXPECT_EQ(setup.GridY, 1);
    EXPECT_TRUE(setup.ReversePrint);
    EXPECT_EQ(setup.UndoHistory, 5);
    EXPECT_EQ(setup.ClipboardScale, 1);
    EXPECT_EQ(setup.DictionaryPath, "/opt/vellumix/");
    EXPECT_TRUE(setup.AutoRecover);
}

TEST_F(OptionsDialog, TheDictionaryPathIsTheFolderOfTheChosenDictionary) {
    TVellumixSetup setup;
    // The file dialog opens inside click(), so its answer is scripted beforehand.
    Script().ChooseFile("/usr/share/hunspell/en_GB.dic");
    TVellumixSetupForm form(setup, nullptr);
    form.findChild<QPushButton*>("DictionaryPathButton")->click();
    EXPECT_EQ(form.Result().DictionaryPath, "/usr/share/hunspell/");
}

TEST(AboutBox, VersionTextFollowsTheProgramsFormat) {
    // The second number is padded to two digits, 5 to 05, while 10 stays as it is. A third number
    // of 0 is left out, and five spaces precede the build number.
    EXPECT_EQ(VersionText(1, 5, 0, 212), "Version 1.05     212");
    EXPECT_EQ(VersionText(2, 10, 3, 7), "Version 2.10.3     7");
    // A build number of 0 is none.
    EXPECT_EQ(VersionText(1, 0, 0, 0), "Version 1.00");
    EXPECT_EQ(VersionText(1, 2, 3, 0), "Version 1.02.3");
}

}  // namespace
}  // namespace vellumix
