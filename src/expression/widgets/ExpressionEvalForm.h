#pragma once
// The expression evaluator window: a calculator on the program's expression engine with
// the symbol table listed beside it.
#include <string>

#include "services/StyleForm.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTreeView;

namespace vellumix {

class TSymbolTable;
class TSymbolListModel;

// The text of the expression box, kept from one opening of the window to the next.
extern std::string LastExpression;

class TExpressionEvalForm : public TStyleForm {
public:
    // Table must outlive the window.
    TExpressionEvalForm(TSymbolTable& Table, QWidget* Parent);
    ~TExpressionEvalForm() override;

    const char* ClassName() const override { return "TExpressionEvalForm"; }

    // With FromUser false only clears the result line and refreshes the list; otherwise
    // evaluates the whole box and shows the result or the error.
    void ActionRunExecute(bool FromUser = true);
    long double LastResult() const { return FLastResult; }
    // Back to the standard symbols.
    void ActionResetSymbolsExecute();

    QPlainTextEdit* ExpressionMemo;
    QPushButton* RunButton;
    QLineEdit* ResultLabel;
    QSplitter* Splitter;
    QTreeView* ListView;
    QLabel* HelpLabel;
    QPushButton* Button1;
    QAction* ActionRun;
    QAction* ActionClose;
    QAction* ActionResetSymbols;
    QAction* DeleteSymbolItem;
    QMenu* PopupMenu;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void RefreshList();
    // The selected row, -1 when none.
    int SelectedRow() const;
    void SelectRow(int Row);
    // Double click or Enter: edit the solvers' guess, or insert the symbol's name.
    void ListViewActivate(int Row);
    void DeleteSymbolExecute();
    // Selects the first symbol at or after the key's letter (upper case with Shift) in
    // the table's order; true when the key was a letter.
    bool JumpToLetter(int Key, bool Shift);
    void InsertIntoMemo(const std::string& Text);

    TSymbolTable& FTable;
    TSymbolListModel* FModel;
    long double FLastResult = 0;
};

// Opens the window modally on Table (nullptr: the program-wide table) with the processor
// in full extended precision, and gives back the last result when it closes. Caption
// replaces the window's caption when given.
long double ShowExpressionEvaluator(TSymbolTable* Table = nullptr, const std::string* Caption = nullptr,
                                    QWidget* Parent = nullptr);

}  // namespace vellumix
