// The evaluator window through its widgets: results with their hexadecimal and binary
// forms, the caret at an error, the symbol list and what its keys and menu do.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include "expression/FPUPrecision.h"
#include "expression/SymbolTable.h"
#include "expression/widgets/ExpressionEvalForm.h"
#include "support/ModalAnswer.h"
#include "support/ScriptedDialogs.h"

namespace vellumix {
namespace {

class EvaluatorWindow : public ::testing::Test {
protected:
    // Form takes Table by reference, so Table is declared first: it is built before the window and
    // destroyed after it.
    TSymbolTable Table;
    TExpressionEvalForm Form{Table, nullptr};

    void SetUp() override {
        Form.show();
        Form.activateWindow();
        // Focus and key handling need an active window, so the wait is fatal when it fails:
        // googletest then skips the test body.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
        Form.ActionRunExecute(false);
    }

    // Puts Text into the box in place of what it held and presses F5.
    std::string Evaluate(const char* Text) {
        // setPlainText puts the caret back at the start, so a caret found elsewhere after the key
        // press was placed by the evaluation.
        Form.ExpressionMemo->setPlainText(Text);
        QTest::keyClick(Form.ExpressionMemo, Qt::Key_F5);
        return Form.ResultLabel->text().toStdString();
    }
    // Gives the symbol's index in Table, which the tests also use as its row in the list, or -1
    // when the name is not there.
    int Row(const std::string& Name) const {
        int32_t index = -1;
        return Table.Find(Name, index) ? index : -1;
    }
    std::string Cell(int Row, int Column) const {
        const QAbstractItemModel& model = *Form.ListView->model();
        return model.data(model.index(Row, Column)).toString().toStdString();
    }
    void Select(int Row) {
        Form.ListView->setCurrentIndex(Form.ListView->model()->index(Row, 0));
        Form.ListView->setFocus();
    }
    int Selected() const {
        // selectedRows counts a row only when all its columns are selected, so -1 stands for a
        // partial selection as well as for none.
        const QModelIndexList rows = Form.ListView->selectionModel()->selectedRows();
        return rows.isEmpty() ? -1 : rows.first().row();
    }
};

// The cases sit at the limits of each form. 255 still fits the eight binary digits and 256 loses
// them; -1 is shown as 32-bit two's complement; a fraction gets neither form. 1/3 is cut to twelve
// significant digits, and 0.00001 switches to an exponent.
TEST_F(EvaluatorWindow, ShowsResultsWithTheirHexadecimalAndBinaryForms) {
    const struct {
        const char* Text;
        const char* Shown;
    } cases[] = {
        {"255", "255     Hex: FF     Bin: 11111111"},
        {"256", "256     Hex: 100"},
        {"-1", "-1     Hex: FFFFFFFF"},
        {"0.5", "0.5"},
        {"1/3", "0.333333333333"},
        {"0.00001", "1.00000000000000E-5"},
        {"3*\n4", "12     Hex: C     Bin: 00001100"},  // line breaks are whitespace
    };
    for (const auto& item : cases) EXPECT_EQ(Evaluate(item.Text), item.Shown) << item.Text;
    // The value left over is that of the last case, 3*4 across a line break.
    EXPECT_EQ(Form.LastResult(), 12);
}

// Each failing text must leave the caret where typing should go on. In "1+\n2*" the line break
// counts as one position, so 5 is the end of the text; in "2+nothing" 9 is just behind the unknown
// name.
TEST_F(EvaluatorWindow, PutsTheCaretAtTheErrorAndKeepsTheLastResult) {
    Evaluate("7");
    const struct {
        const char* Text;
        const char* Message;
        int Caret;
    } cases[] = {
        {"sin(", "Value expected", 3},  // just before the parenthesis
        {"1+\n2*", "Value expected", 5},
        {"2+nothing", "Undefined symbol: nothing", 9},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(Evaluate(item.Text), item.Message) << item.Text;
        EXPECT_EQ(Form.ExpressionMemo->textCursor().position(), item.Caret) << item.Text;
        EXPECT_TRUE(Form.ExpressionMemo->hasFocus());
    }
    // Three failures in a row have not replaced the 7 evaluated at the start.
    EXPECT_EQ(Form.LastResult(), 7);
}

TEST_F(EvaluatorWindow, ListsEverySymbolKindWithItsColumns) {
    // One input defines a variable, a function with a parameter and one without, then yields a*3 =
    // 6. The binary form pads 6 to eight digits.
    Evaluate(":a=2; :f(t)=t^2+1; :h()=a*3; a*3");
    EXPECT_EQ(Form.ResultLabel->text(), "6     Hex: 6     Bin: 00000110");
    // The list has one row per symbol, which is what lets Row() serve as a row number below.
    EXPECT_EQ(Form.ListView->model()->rowCount(), Table.Count());
    const struct {
        const char* Name;
        const char* Caption;
        const char* Description;
    } rows[] = {
        {"a", "a", "2"},
        {"f", "f(t)", "t^2+1"},
        {"h", "h", "a*3"},
        {"pi", "pi", "3.14159265359"},
        {"num.root", "num.root(expression,x)", "Root of expression in x"},
    };
    for (const auto& row : rows) {
        const int index = Row(row.Name);
        ASSERT_GE(index, 0) << row.Name;
        EXPECT_EQ(Cell(index, 0), row.Caption);
        EXPECT_EQ(Cell(index, 1), row.Description);
    }
    const int sin = Row("sin");
    EXPECT_EQ(Cell(sin, 0), "sin(x)");
    EXPECT_FALSE(Cell(sin, 1).empty());
    EXPECT_EQ(Form.ListView->model()->headerData(0, Qt::Horizontal).toString(), "Symbol");
    EXPECT_EQ(Form.ListView->model()->headerData(1, Qt::Horizontal).toString(), "Description");
}

// Follows the row count through both ways of deleting. From count, removing pi gives count - 1,
// adding mine and removing e ends there again, and the reset must bring back exactly count.
TEST_F(EvaluatorWindow, DeleteRemovesASymbolUntilTheTableIsReset) {
    const int count = Table.Count();
    Select(Row("pi"));
    QTest::keyClick(Form.ListView, Qt::Key_Delete);
    EXPECT_EQ(Table.FindSymbol("pi"), nullptr);
    EXPECT_EQ(Form.ListView->model()->rowCount(), count - 1);
    EXPECT_EQ(Evaluate("pi"), "Undefined symbol: pi");
    // A symbol of the user's own is added so that the reset can be seen to drop it, besides
    // bringing back the deleted ones.
    Evaluate(":mine=5; 0");
    ASSERT_NE(Table.FindSymbol("mine"), nullptr);

    // The menu offers Delete only for a selected row.
    Form.ListView->selectionModel()->clearSelection();
    // The item's enabled state is refreshed on aboutToShow. Emitting the signal by hand does that
    // without a popup on screen.
    emit Form.PopupMenu->aboutToShow();
    EXPECT_FALSE(Form.DeleteSymbolItem->isEnabled());
    Select(Row("e"));
    emit Form.PopupMenu->aboutToShow();
    EXPECT_TRUE(Form.DeleteSymbolItem->isEnabled());
    Form.DeleteSymbolItem->trigger();
    EXPECT_EQ(Table.FindSymbol("e"), nullptr);

    Form.ActionResetSymbols->trigger();
    EXPECT_NE(Table.FindSymbol("pi"), nullptr);
    EXPECT_NE(Table.FindSymbol("e"), nullptr);
    EXPECT_EQ(Table.FindSymbol("mine"), nullptr);
    EXPECT_EQ(Form.ListView->model()->rowCount(), count);
}

// The cases share one selection, and consecutive ones expect different rows, so a key that did
// nothing would fail. No name starts with a small q, so that key lands on the next name, rand.
TEST_F(EvaluatorWindow, LetterKeysJumpInTheTablesOrder) {
    Evaluate(":Zeta=1; :Alpha=2; 0");
    Select(0);
    const struct {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        const char* Expected;  // the first name at or after the letter
    } cases[] = {
        {Qt::Key_P, Qt::NoModifier, "pi"},
        {Qt::Key_Z, Qt::ShiftModifier, "Zeta"},
        {Qt::Key_A, Qt::ShiftModifier, "Alpha"},
        {Qt::Key_Q, Qt::NoModifier, "rand"},
    };
    for (const auto& item : cases) {
        QTest::keyClick(Form.ListView, item.Key, item.Modifiers);
        EXPECT_EQ(Selected(), Row(item.Expected)) << item.Expected;
    }
}

TEST_F(EvaluatorWindow, EnterInsertsNamesAndEditsTheGuess) {
    Form.ExpressionMemo->setPlainText("1+");
    // The caret stands at the start after setPlainText; without this move the names would be
    // inserted before "1+".
    Form.ExpressionMemo->moveCursor(QTextCursor::End);
    const struct {
        const char* Name;
        const char* Memo;
    } cases[] = {
        {"pi", "1+pi"},
        {"sin", "1+pisin("},
        {"num.root", "1+pisin(num.root("},
    };
    // The memo is not cleared between cases, so each expected text contains the earlier
    // insertions. Functions bring their opening parenthesis along, a constant does not.
    for (const auto& item : cases) {
        Select(Row(item.Name));
        QTest::keyClick(Form.ListView, Qt::Key_Return);
        EXPECT_EQ(Form.ExpressionMemo->toPlainText(), item.Memo);
    }

    testing::TDialogsScope dialogs;
    // The first question is answered with 2*pi and accepted, the second is cancelled with 99 in
    // the box, which must therefore have no effect.
    dialogs->TextAnswers.push_back({true, "2*pi"});
    dialogs->TextAnswers.push_back({false, "99"});
    Select(Row("num.Guess"));
    // visualRect is in viewport coordinates, so the clicks go to the viewport and not to the view.
    // It is read from the current index, which Select has just set.
    const QPoint onGuess = Form.ListView->visualRect(Form.ListView->currentIndex()).center();
    // A real double click begins with a click on the same item. The count of one below also shows
    // that this single click asks nothing.
    QTest::mouseClick(Form.ListView->viewport(), Qt::LeftButton, {}, onGuess);
    QTest::mouseDClick(Form.ListView->viewport(), Qt::LeftButton, {}, onGuess);
    EXPECT_EQ(dialogs->Asked.size(), 1u) << "double click";
    Select(Row("num.Guess"));
    QTest::keyClick(Form.ListView, Qt::Key_Return);
    ASSERT_EQ(dialogs->Asked.size(), 2u);
    EXPECT_EQ(dialogs->Asked[0].Text, "num.Guess =");
    const auto* guess = dynamic_cast<const TSymbolValue*>(Table.FindSymbol("num.Guess"));
    ASSERT_NE(guess, nullptr);
    // The accepted answer was evaluated as an expression: 2*pi is 6.283185307179586. The cancelled
    // 99 would show up here.
    EXPECT_NEAR(double(guess->Number), 6.283185307179586, 1e-12);
    EXPECT_EQ(Cell(Row("num.Guess"), 1), "6.28318530718");
    // num.Guess is edited in place, so its name is not inserted into the memo as the others were.
    EXPECT_EQ(Form.ExpressionMemo->toPlainText(), "1+pisin(num.root(");
}

TEST(ExpressionEvaluator, RunsModallyInExtendedPrecisionAndKeepsTheText) {
    TSymbolTable table;
    LastExpression = "2+2";
    // Starts from double precision so that the switch to extended inside the window, and the
    // return to double afterwards, can both be seen.
    const TFPUPrecision before = SetFPUPrecision(fpDouble);
    // The answer is registered first because ShowExpressionEvaluator does not return until the
    // window has closed.
    testing::AnswerNextModal([](QWidget& Modal) {
        auto& form = dynamic_cast<TExpressionEvalForm&>(Modal);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        EXPECT_EQ(form.windowTitle(), "Sums");
        EXPECT_EQ(GetFPUPrecision(), fpExtended);
        EXPECT_EQ(form.ExpressionMemo->textCursor().selectedText(), "2+2");
        EXPECT_TRUE(form.ResultLabel->text().isEmpty());
        // The old text is selected as a whole, so the first key typed replaces it.
        QTest::keyClicks(form.ExpressionMemo, "6*7");
        QTest::keyClick(form.ExpressionMemo, Qt::Key_F5);
        // Typed after F5 and never evaluated: the call must still return 42 from 6*7, while the
        // kept text includes the unfinished plus sign.
        QTest::keyClicks(form.ExpressionMemo, "+");
        QTest::keyClick(form.ExpressionMemo, Qt::Key_Escape);
        // Should Escape fail, the window is closed here, or the modal call would never return.
        if (form.isVisible()) {
            ADD_FAILURE() << "Escape did not close the window";
            form.reject();
        }
    });
    const std::string caption = "Sums";
    EXPECT_EQ(ShowExpressionEvaluator(&table, &caption), 42);
    EXPECT_EQ(LastExpression, "6*7+");
    EXPECT_EQ(GetFPUPrecision(), fpDouble);
    // Puts back the precision found at the start, so that later tests run as they would have
    // without this one.
    SetFPUPrecision(before);
}

}  // namespace
}  // namespace vellumix
