// Pages and layers through the real window and its dialogs: layers made on demand, new
// pages, the page properties and rearrange dialogs, the page menu and its keys, and
// inherited layers with their two questions.
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPageSize>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

#include "EditorTestSupport.h"
#include "editor/PagePropertiesForm.h"
#include "editor/PaperFormatForm.h"
#include "editor/RearrangePagesForm.h"
#include "expression/widgets/FloatEdit.h"
#include "objects/InheritedLayerObject.h"
#include "objects/ShapeObject.h"

namespace vellumix {
namespace {

// Runs the page and layer commands of a real main window and answers the dialogs they open from
// within the tests. A test lays out its pages with MakePages and AddBox, which change the document
// directly and record nothing, then triggers a command, mostly through RunDialog. Dialogs run
// inside the trigger: Desktop.OnExecute receives each one and returns true for OK or false for
// Cancel, while Script and TNumberAnswers hold the replies to smaller questions and must be filled
// beforehand. After an idle turn the tests look at the document, the active page and layer, the
// change count and the undo history.
class Pages : public EditorTest {
public:
    // Borrowed from the fixture's window and set before each test.
    TMainForm* F = nullptr;

    void SetUp() override {
        EditorTest::SetUp();
        F = &Start();
    }

    // Pages after the first until there are Count, each titled as given (empty: automatic).
    void MakePages(std::vector<std::string> Titles) {
        // The number of titles is the number of pages wanted. Pages that exist are only retitled,
        // the first one included, and surplus pages aren't removed.
        for (size_t i = 0; i < Titles.size(); ++i) {
            if (int32_t(i) >= F->Document.Count()) {
                auto* page = new TDiagramPage;
                page->InitPage(nullptr);
                // Added straight to the document, so Modified stays 0 and a later value of 1 comes
                // from the command under test.
                F->Document.Add(page);
            }
            F->Document[int32_t(i)]->Title = Titles[i];
        }
    }
    std::vector<std::string> Titles() const {
        std::vector<std::string> titles;
        // The index is passed because an untitled page is named after its place: index 2 gives
        // "Page 3".
        for (int32_t i = 0; i < F->Document.Count(); ++i) titles.push_back(F->Document[i]->GetPageTitle(i));
        return titles;
    }
    TRectangleObject* AddBox(const std::string& Name) {
        auto box = TRectangleObject::CreateDefault(nullptr);
        box->Name = Name;
        box->Bounds = TRect{0, 0, 25200, 25200};
        // Taken before the move below, which leaves box empty. The layer owns the rectangle from
        // then on, and the pointer is good as long as it stays there.
        auto* result = static_cast<TRectangleObject*>(box.get());
        F->GetActiveLayer().Add(std::move(box));
        return result;
    }

    // Runs Command; its dialog of class TForm is answered by Answer (true is OK).
    template <class TForm>
    void RunDialog(const char* Command, const std::function<bool(TForm&)>& Answer) {
        int shown = 0;
        // Each dialog that opens during Command comes through here, so a second one, or one of
        // another class, fails the test. A command whose dialog opens a further dialog needs its
        // own handler instead.
        Desktop.OnExecute = [&](QWidget& Dialog) {
            auto* form = dynamic_cast<TForm*>(&Dialog);
            EXPECT_NE(form, nullptr) << Dialog.objectName().toStdString();
            ++shown;
            return form ? Answer(*form) : false;
        };
        F->Action(Command)->trigger();
        IdleTurn();
        EXPECT_EQ(shown, 1) << Command;
        // The handler refers to shown and Answer, which end with this call, so it must not stay
        // installed.
        Desktop.OnExecute = nullptr;
    }

    static void Type(QLineEdit* Edit, const char* Text) {
        // Selected first, so that the keys replace the old text instead of adding to it.
        Edit->selectAll();
        QTest::keyClicks(Edit, Text);
    }
};

// --- layers

TEST_F(Pages, ALayerChosenForTheFirstTimeIsMadeAndTheChoiceResetsTheUndoHistory) {
    ASSERT_EQ(F->Document[0]->Count(), 1);
    F->Action("EditLayer3Action")->trigger();
    IdleTurn();
    // Layers are made up to the chosen one: picking the third on a page with one layer makes two.
    EXPECT_EQ(F->Document[0]->Count(), 3);
    EXPECT_EQ(F->ActiveLayer, 2);
    EXPECT_EQ(&F->GetActiveLayer(), (*F->Document[0])[2]);
    EXPECT_EQ((*F->Document[0])[1]->LayerTag, -1);
    // The names of all ticked actions are joined, so comparing with a single name also proves that
    // the other three aren't ticked.
    const auto checked = [this] {
        std::string names;
        for (const char* name : {"EditLayer1Action", "EditLayer2Action", "EditLayer3Action", "EditStencilAction"})
            if (F->Action(name)->isChecked()) names += name;
        return names;
    };
    EXPECT_EQ(checked(), "EditLayer3Action");

    AddBox("box");
    F->RecordChange("move", true);
    IdleTurn();
    ASSERT_TRUE(F->Action("UndoAction")->isEnabled());
    // Choosing the layer being edited starts its history anew; the box stays.
    F->Action("EditLayer3Action")->trigger();
    IdleTurn();
    EXPECT_FALSE(F->Action("UndoAction")->isEnabled());
    EXPECT_EQ(F->Action("UndoAction")->text().toStdString(), "Undo");
    EXPECT_EQ(checked(), "EditLayer3Action");
    EXPECT_EQ(F->GetActiveLayer().Count(), 1);
    EXPECT_FALSE(F->GetActiveLayer()[0]->Selected);

    F->Action("EditStencilAction")->trigger();
    IdleTurn();
    EXPECT_EQ(F->ActiveLayer, -1);
    // The stencil layer belongs to the document and not to a page, which is why its index is -1
    // and the page's count stays 3.
    EXPECT_EQ(&F->GetActiveLayer(), F->Document.StencilLayer.get());
    EXPECT_EQ(checked(), "EditStencilAction");
    EXPECT_EQ(F->Document[0]->Count(), 3);  // pages never lose layers

    // A page switch edits the new page's first layer.
    MakePages({"", ""});
    QTest::keyClick(F, Qt::Key_PageDown);
    EXPECT_EQ(F->ActivePage, 1);
    // The stencil was being edited before; its -1 must not carry over to the new page.
    EXPECT_EQ(F->ActiveLayer, 0);
    EXPECT_EQ(checked(), "EditLayer1Action");
    EXPECT_EQ(F->StatusPanels[1]->text().toStdString(), "Page 2");
}

// --- new page

TEST_F(Pages, ANewPageFollowsTheActivePageWithItsSize) {
    MakePages({"one", "two", "three"});
    // A size unlike the default shows that the new page takes its size from the active page.
    F->Document[1]->Width = 100000;
    F->Document[1]->Height = 50000;
    F->SetActivePage(1);
    AddBox("kept");
    // The active page now has two layers and a box. The new page's one empty layer shows that only
    // the size is taken over.
    F->Action("EditLayer2Action")->trigger();
    F->Action("NewPageAction")->trigger();
    IdleTurn();
    // The new page stands at index 2 and is untitled, hence "Page 3"; "three" moves to index 3 and
    // keeps its title.
    EXPECT_EQ(Titles(), (std::vector<std::string>{"one", "two", "Page 3", "three"}));
    const TDiagramPage& page = *F->Document[2];
    EXPECT_EQ(page.Width, 100000);
    EXPECT_EQ(page.Height, 50000);
    EXPECT_EQ(page.Count(), 1);
    EXPECT_EQ(page[0]->Count(), 0);
    EXPECT_EQ(F->ActivePage, 2);
    EXPECT_EQ(F->Modified, 1);
    EXPECT_EQ(F->StatusPanels[1]->text().toStdString(), "Page 3");
}

// --- page properties

TEST_F(Pages, PagePropertiesShowTheSizeInTheDisplayUnitAndTakeTypedValues) {
    // The page is 210 by 297 mm at 2520 units each. Typed values are worked out in the unit shown:
    // 10.5 cm * 25200 = 264600, 2*4 inches * 64008 = 512064, and 72 points are one inch. For unit
    // 5 an inch has 600 dots, so 0.000001 would round to 0.
    const struct {
        uint8_t Unit;
        const char* Width;
        const char* Height;
        const char* Label;
        const char* Typed;
        int32_t NewWidth;
    } cases[] = {
        {0, "210.0", "297.0", "mm", "100", 252000},
        {1, "21.00", "29.70", "cm", "10.5", 264600},
        {2, "8.27", "11.69", "\"", "2*4", 512064},
        {3, "595", "842", "points", "72", 64008},
        {5, "4961", "7016", "dots", "0.000001", 1},  // sizes below one unit become 1
    };
    for (const auto& c : cases) {
        // The case before has changed the width and the count, so both start afresh.
        F->Document[0]->Width = DefaultPageWidth;
        F->Document[0]->Height = DefaultPageHeight;
        F->Setup.DisplayUnits = c.Unit;
        F->Modified = 0;
        RunDialog<TPagePropertiesForm>("PagePropertiesAction", [&](TPagePropertiesForm& Form) {
            EXPECT_EQ(Form.windowTitle().toStdString(), "Page properties");
            EXPECT_EQ(Form.WidthEdit->text().toStdString(), c.Width) << c.Label;
            EXPECT_EQ(Form.HeightEdit->text().toStdString(), c.Height) << c.Label;
            EXPECT_EQ(Form.UnitLabel1->text().toStdString(), c.Label);
            EXPECT_EQ(Form.UnitLabel2->text().toStdString(), c.Label);
            EXPECT_FALSE(Form.CancelButton->isHidden());
            EXPECT_FALSE(Form.ApplyToAllBox->isEnabled());  // a single page
            EXPECT_TRUE(Form.ApplyToAllBox->isChecked());
            Type(Form.WidthEdit, c.Typed);
            return true;
        });
        EXPECT_EQ(F->Document[0]->Width, c.NewWidth) << c.Label;
        // The height was shown rounded but not typed in, so it must stay exact: 11.69 inches read
        // back would be 748254 units and not 748440.
        EXPECT_EQ(F->Document[0]->Height, DefaultPageHeight) << c.Label;
        EXPECT_EQ(F->Modified, 1) << c.Label;
    }
}

TEST_F(Pages, OkWaitsForValidFieldsAndCancelOrNoChangeLeavesThePage) {
    RunDialog<TPagePropertiesForm>("PagePropertiesAction", [&](TPagePropertiesForm& Form) {
        // An expression that breaks off has no value, and OK must go off while the user is still
        // typing.
        Type(Form.HeightEdit, "12+");
        EXPECT_FALSE(Form.OKButton->isEnabled());
        Type(Form.HeightEdit, "120");
        EXPECT_TRUE(Form.OKButton->isEnabled());
        // The field holds a valid 120 at this point, so the unchanged height further down shows
        // that Cancel discards it.
        return false;  // Cancel
    });
    // OK without a change, and "Apply to all pages" disabled: nothing counts.
    RunDialog<TPagePropertiesForm>("PagePropertiesAction", [](TPagePropertiesForm&) { return true; });
    EXPECT_EQ(F->Document[0]->Width, DefaultPageWidth);
    EXPECT_EQ(F->Document[0]->Height, DefaultPageHeight);
    EXPECT_EQ(F->Modified, 0);
}

TEST_F(Pages, ApplyToAllResizesEveryPageEvenWithoutAChangeAndResetsTheUndoHistory) {
    MakePages({"", "", ""});
    // Only the active page has this size. Pressing OK untouched must still bring the other two to
    // it, since the box is ticked by default.
    F->Document[1]->Width = 300000;
    F->Document[1]->Height = 400000;
    F->SetActivePage(1);
    AddBox("box");
    F->RecordChange("move", false);
    IdleTurn();
    ASSERT_TRUE(F->Action("UndoAction")->isEnabled());
    RunDialog<TPagePropertiesForm>("PagePropertiesAction", [](TPagePropertiesForm& Form) {
        EXPECT_TRUE(Form.ApplyToAllBox->isEnabled());
        return true;
    });
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(F->Document[i]->Width, 300000) << i;
        EXPECT_EQ(F->Document[i]->Height, 400000) << i;
    }
    // Resizing all pages ends the history, so the recorded move can't be undone any more.
    EXPECT_FALSE(F->Action("UndoAction")->isEnabled());

    // Unticked, a flip changes the active page alone.
    RunDialog<TPagePropertiesForm>("PagePropertiesAction", [](TPagePropertiesForm& Form) {
        Form.ApplyToAllBox->setChecked(false);
        // Flipping swaps the two fields: the 400000 units of height become the width, 400000 /
        // 2520 = 158.7 mm, and 300000 give 119.0.
        Form.FlipButton->click();
        EXPECT_EQ(Form.WidthEdit->text().toStdString(), "158.7");  // 400000 units
        EXPECT_EQ(Form.HeightEdit->text().toStdString(), "119.0");
        return true;
    });
    EXPECT_EQ(F->Document[1]->Width, 400000);
    EXPECT_EQ(F->Document[1]->Height, 300000);
    EXPECT_EQ(F->Document[0]->Width, 300000);
}

TEST_F(Pages, APrinterPageFormatFillsTheFields) {
    F->Setup.DisplayUnits = 2;  // inches, so that Letter reads as its own numbers
    int formats = 0;
    // One handler serves two nested dialogs: PrinterButton opens the format list from within the
    // page properties, which enters this handler again while its outer call is still waiting in
    // click().
    Desktop.OnExecute = [&](QWidget& Dialog) {
        if (auto* paper = dynamic_cast<TPaperFormatForm*>(&Dialog)) {
            ++formats;
            EXPECT_TRUE(paper->PaperListBox->currentItem()->text().startsWith("A4"));  // the page's own format
            const auto& list = PaperFormats();
            const auto letter = std::find_if(list.begin(), list.end(),
                                             [](const TPaperFormat& Format) { return Format.Id == QPageSize::Letter; });
            EXPECT_NE(letter, list.end());
            // The rows of the list box follow the order of PaperFormats, so the position found
            // there is the row.
            paper->PaperListBox->setCurrentRow(int(letter - list.begin()));
            // Cancelled the first time, so the width must still read 8.27; accepted the second
            // time, when it becomes 8.50.
            return formats == 2;  // the first choice is cancelled
        }
        // The reference form throws when the dialog is neither of the two, which ends the test
        // instead of using a wrong form.
        auto& form = dynamic_cast<TPagePropertiesForm&>(Dialog);
        form.PrinterButton->click();
        EXPECT_EQ(form.WidthEdit->text().toStdString(), "8.27");
        form.PrinterButton->click();
        EXPECT_EQ(form.WidthEdit->text().toStdString(), "8.50");
        EXPECT_EQ(form.HeightEdit->text().toStdString(), "11.00");
        return true;
    };
    F->Action("PagePropertiesAction")->trigger();
    IdleTurn();
    EXPECT_EQ(formats, 2);
    // 8.5 * 64008 = 544068 and 11 * 64008 = 704088. A detour through rounded millimetres would
    // miss these values.
    EXPECT_EQ(F->Document[0]->Width, 544068);  // 8.5 inches exactly
    EXPECT_EQ(F->Document[0]->Height, 704088);
}

TEST_F(Pages, NewAsksForThePageWithoutCancelAndTheStartDoesNot) {
    // Executed holds the names of the dialogs run so far; the window's start must have added none
    // of this kind.
    EXPECT_EQ(std::count(Desktop.Executed.begin(), Desktop.Executed.end(), "PagePropertiesForm"), 0);
    // The old document gets an odd width, so that the 210.0 seen in the dialog can only come from
    // the new one.
    F->Document[0]->Width = 1000;
    RunDialog<TPagePropertiesForm>("NewAction", [](TPagePropertiesForm& Form) {
        EXPECT_TRUE(Form.CancelButton->isHidden());
        EXPECT_EQ(Form.WidthEdit->text().toStdString(), "210.0");  // the new document's page
        QSignalSpy rejected(&Form, &QDialog::rejected);
        // Escape normally rejects a QDialog. Without a Cancel button the question has to be
        // answered, so the key must do nothing.
        QTest::keyClick(&Form, Qt::Key_Escape);
        EXPECT_EQ(rejected.count(), 0);
        Type(Form.WidthEdit, "100");
        return true;
    });
    EXPECT_EQ(F->Document[0]->Width, 252000);
    EXPECT_EQ(F->Modified, 1);
}

// --- rearrange pages

TEST_F(Pages, RearrangeMovesPagesWithButtonsAndCtrlArrows) {
    MakePages({"A", "B", "C"});
    F->SetActivePage(1);
    RunDialog<TRearrangePagesForm>("ReorderPagesAction", [&](TRearrangePagesForm& Form) {
        // The dialog opens on the active page's entry.
        EXPECT_EQ(Form.PageListBox->currentRow(), 1);
        Form.UpButton->click();
        // The document itself is read while the dialog is still open: a move takes effect at once
        // and doesn't wait for OK.
        EXPECT_EQ(Titles(), (std::vector<std::string>{"B", "A", "C"}));
        EXPECT_EQ(Form.PageListBox->currentRow(), 0);
        EXPECT_FALSE(Form.UpButton->isEnabled());
        QTest::keyClick(Form.PageListBox, Qt::Key_Up, Qt::ControlModifier);  // the top stays the top
        EXPECT_EQ(Titles(), (std::vector<std::string>{"B", "A", "C"}));
        // Two steps down take B from row 0 past A and then past C to the end.
        QTest::keyClick(Form.PageListBox, Qt::Key_Down, Qt::ControlModifier);
        QTest::keyClick(Form.PageListBox, Qt::Key_Down, Qt::ControlModifier);
        EXPECT_EQ(Titles(), (std::vector<std::string>{"A", "C", "B"}));
        EXPECT_FALSE(Form.DownButton->isEnabled());
        EXPECT_TRUE(Form.UpButton->isEnabled());
        EXPECT_EQ(Form.PageListBox->item(2)->text().toStdString(), "B");
        return true;
    });
    // The page to edit is taken from the entry selected at the end, not from the index that was
    // active before.
    EXPECT_EQ(F->ActivePage, 2);  // B, the selected entry
    EXPECT_EQ(F->StatusPanels[1]->text().toStdString(), "B");
    EXPECT_EQ(F->Modified, 1);
}

TEST_F(Pages, DeletingAPageAsksAndTheEntryAboveOrTheFirstFollows) {
    MakePages({"A", "B", "C"});
    // The active object lies on the page to be deleted. Once that page is gone the window must
    // have let go of it, or ActiveObject would dangle.
    F->SetActiveObject(AddBox("on A"));
    RunDialog<TRearrangePagesForm>("ReorderPagesAction", [&](TRearrangePagesForm& Form) {
        // Each answer is given before the click or key that asks, because the question appears
        // inside it. No leaves all three pages.
        Script().Answer(mrNo);
        Form.DeleteButton->click();
        EXPECT_EQ(Titles().size(), 3u);
        Script().Answer(mrYes);
        // A at row 0 has no entry above it, so the selection stays at row 0, which is B now.
        QTest::keyClick(Form.PageListBox, Qt::Key_Delete);
        EXPECT_EQ(Titles(), (std::vector<std::string>{"B", "C"}));
        EXPECT_EQ(Form.PageListBox->currentRow(), 0);  // the new first page
        Form.PageListBox->setCurrentRow(1);
        Script().Answer(mrYes);
        Form.DeleteButton->click();
        EXPECT_EQ(Form.PageListBox->currentRow(), 0);  // the entry above
        EXPECT_FALSE(Form.DeleteButton->isEnabled());
        // No answer is scripted for this key. The list of questions below holds three, one No and
        // two Yes, and so proves that nothing was asked here.
        QTest::keyClick(Form.PageListBox, Qt::Key_Delete);  // the last page stays, unasked
        EXPECT_EQ(Titles(), std::vector<std::string>{"B"});
        return true;
    });
    EXPECT_EQ(Script().Questions(), std::vector<std::string>(3, "Delete diagram page?"));
    EXPECT_EQ(F->ActivePage, 0);
    EXPECT_EQ(F->StatusPanels[1]->text().toStdString(), "B");
    EXPECT_EQ(F->ActiveObject, nullptr);
}

TEST_F(Pages, RenamingToEmptyShowsTheAutomaticTitleOfThePagesOpeningNumber) {
    MakePages({"A", "B", "C"});
    RunDialog<TRearrangePagesForm>("ReorderPagesAction", [&](TRearrangePagesForm& Form) {
        Form.PageListBox->setCurrentRow(1);
        Form.UpButton->click();  // B is first now, numbered 2 when the dialog opened
        // An empty reply removes the title "B", and the entry falls back to an automatic one.
        Script().Type("");
        Form.RenameButton->click();
        EXPECT_EQ(Form.PageListBox->item(0)->text().toStdString(), "Page 2");
        Script().Type("Cover & back");
        Form.PageListBox->setCurrentRow(2);
        QTest::keyClick(Form.PageListBox, Qt::Key_F2);
        EXPECT_EQ(Form.PageListBox->item(2)->text().toStdString(), "Cover & back");
        // The cancelled question is still counted among the three asked, but "Cover & back" stays.
        Script().Cancel();
        Form.RenameButton->click();
        return true;
    });
    EXPECT_EQ(Script().Asked.size(), 3u);
    EXPECT_EQ(Script().Asked[0].Text, "Page title (empty for auto):");
    // The same untitled page that read "Page 2" in the dialog is "Page 1" here, because outside
    // the dialog the title follows its present place, index 0.
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Page 1", "A", "Cover & back"}));
    EXPECT_EQ(F->ActivePage, 2);
    EXPECT_EQ(F->Modified, 1);
}

TEST_F(Pages, ADoubleClickClosesTheDialogAndAnUntouchedDocumentStaysClean) {
    MakePages({"A", "B"});
    RunDialog<TRearrangePagesForm>("ReorderPagesAction", [&](TRearrangePagesForm& Form) {
        QSignalSpy accepted(&Form, &QDialog::accepted);
        Form.PageListBox->setCurrentRow(1);
        // The signal is emitted directly, so the test doesn't depend on where the entry lies on
        // screen.
        emit Form.PageListBox->itemDoubleClicked(Form.PageListBox->item(1));
        EXPECT_EQ(accepted.count(), 1);
        return true;
    });
    EXPECT_EQ(F->ActivePage, 1);
    // Choosing another page in the dialog switches to it without counting as a change.
    EXPECT_EQ(F->Modified, 0);
}

// --- page menu and keys

TEST_F(Pages, ThePageMenuListsEveryPageWithCtrlDigitsUpToTheTenth) {
    // Eleven pages, one more than there are digits, so that the last entry shows the case without
    // a shortcut.
    std::vector<std::string> titles(11);
    titles[2] = "Summary";
    MakePages(titles);
    F->SetActivePage(2);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(F->StatusPanels[1]->mapToGlobal(QPoint(5, 5))),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(F->StatusPanels[1], &press);
    ASSERT_TRUE(F->PageMenu->isVisible());
    const QList<QAction*> entries = F->PageMenu->actions();
    // Three commands and a separator come first, so page i is entry 4 + i.
    ASSERT_EQ(entries.size(), 4 + 11);
    EXPECT_EQ(entries[0], F->Action("PagePropertiesAction"));
    EXPECT_EQ(entries[1], F->Action("NewPageAction"));
    EXPECT_EQ(entries[2], F->Action("ReorderPagesAction"));
    EXPECT_TRUE(entries[3]->isSeparator());
    const struct {
        int Page;
        const char* Caption;
        const char* Shortcut;
        bool Checked;
    } cases[] = {{0, "Page 1", "Ctrl+1", false},   {2, "Summary", "Ctrl+3", true}, {8, "Page 9", "Ctrl+9", false},
                 {9, "Page 10", "Ctrl+0", false}, {10, "Page 11", "", false}};
    for (const auto& c : cases) {
        QAction* entry = entries[4 + c.Page];
        EXPECT_EQ(entry->text().toStdString(), c.Caption);
        EXPECT_EQ(entry->statusTip().toStdString(), std::string("Edit ") + c.Caption);
        EXPECT_EQ(entry->shortcut().toString().toStdString(), c.Shortcut) << c.Caption;
        EXPECT_EQ(entry->isChecked(), c.Checked) << c.Caption;
    }
    entries[4 + 9]->trigger();
    EXPECT_EQ(F->ActivePage, 9);
    F->PageMenu->hide();

    // Reopened, the entries are made anew from the pages as they are then.
    F->Action("NewPageAction")->trigger();
    F->PageMenuPopup();
    // The tenth page was active, so the new page follows it at index 10: twelve pages in all, with
    // the new one ticked.
    EXPECT_EQ(F->PageMenu->actions().size(), 4 + 12);
    EXPECT_TRUE(F->PageMenu->actions()[4 + 10]->isChecked());
    F->PageMenu->hide();
}

TEST_F(Pages, CtrlDigitsGoToTheirPageWhenItExists) {
    MakePages(std::vector<std::string>(10));
    const struct {
        Qt::Key Key;
        int32_t Page;
    } keys[] = {{Qt::Key_0, 9}, {Qt::Key_1, 0}, {Qt::Key_5, 4}};
    for (const auto& k : keys) {
        QTest::keyClick(F, k.Key, Qt::ControlModifier);
        EXPECT_EQ(F->ActivePage, k.Page);
    }
    F->SetActivePage(3);
    // Takes away the tenth page, the target of Ctrl+0, while page index 3 is active.
    F->Document.Delete(9);
    QTest::keyClick(F, Qt::Key_0, Qt::ControlModifier);  // nine pages: Ctrl+0 goes nowhere
    EXPECT_EQ(F->ActivePage, 3);
}

// --- inherited layers

TEST_F(Pages, InheritedLayerQuestionsAreRangeChecked) {
    // On the first page of one the only relative page is 0.
    {
        // The replies are used in order, and nullptr cancels. A refused value asks the same
        // question again: -1 is turned down, the repeat is cancelled, and that makes two
        // questions.
        TNumberAnswers answers({"-1", nullptr});
        F->Action("InheritLayerAction")->trigger();
        IdleTurn();
        ASSERT_EQ(answers.Asked.size(), 2u);
        EXPECT_EQ(answers.Asked[0].first, "Insert inherited layer");
        EXPECT_EQ(answers.Asked[0].second, "Relative page number (-1 = previous page):");
    }
    EXPECT_EQ(Script().Errors(), std::vector<std::string>{"Value not in allowed range: [0 - 0]."});
    EXPECT_EQ(F->GetActiveLayer().Count(), 0);

    MakePages({"", "", ""});
    (*F->Document[0]).Add(new TDiagramLayer);
    F->SetActivePage(1);
    AddBox("existing");
    {
        // Page index 1 of three allows offsets from -1 to 1, so 2 is refused and -1 taken. That
        // leads to the first page, which has two layers, so layer 3 is refused and 2 taken: four
        // questions, the third being the first about the layer.
        TNumberAnswers answers({"2", "-1", "3", "2"});
        F->Action("InheritLayerAction")->trigger();
        IdleTurn();
        ASSERT_EQ(answers.Asked.size(), 4u);
        EXPECT_EQ(answers.Asked[2].second, "Layer number:");
    }
    EXPECT_EQ(Script().Errors(), (std::vector<std::string>{"Value not in allowed range: [0 - 0].",
                                                           "Value not in allowed range: [-1 - 1].",
                                                           "Value not in allowed range: [1 - 2]."}));
    TDiagramLayer& layer = F->GetActiveLayer();
    ASSERT_EQ(layer.Count(), 2);
    // The inherited layer goes in at the bottom, index 0, so that the box drawn before lies above
    // it.
    auto* inherited = dynamic_cast<TInheritedLayerObject*>(layer[0]);
    ASSERT_NE(inherited, nullptr);
    EXPECT_EQ(inherited->PageOffset, -1);
    // Layers are numbered from 1 in the question and in the name, but from 0 in LayerIndex, so the
    // 2 typed is stored as 1.
    EXPECT_EQ(inherited->LayerIndex, 1);
    EXPECT_EQ(inherited->Name, "Page p-1 layer 2");
    EXPECT_EQ(inherited->Bounds, (TRect{0, 0, DefaultPageWidth, DefaultPageHeight}));
    EXPECT_EQ(F->ActiveObject, inherited);
    EXPECT_TRUE(inherited->Selected);
    EXPECT_FALSE(layer[1]->Selected);
    EXPECT_EQ(F->Action("UndoAction")->text().toStdString(), "Undo Insert inherited layer");

    // Cancel in the second question changes nothing.
    {
        // An offset of 1 is valid here, so the first question passes and the cancel falls on the
        // second.
        TNumberAnswers answers({"1", nullptr});
        F->Action("InheritLayerAction")->trigger();
        IdleTurn();
    }
    EXPECT_EQ(layer.Count(), 2);
}

}  // namespace
}  // namespace vellumix
