/*
 * Builds the evaluator dialog and runs what the user types into it. ShowExpressionEvaluator opens
 * it modally with the text of the last opening, ActionRunExecute hands that text to
 * EvaluateExpression, and the result or the error lands in the result line. The list below is a
 * model that reads the symbol table directly, so the handlers that change the table call
 * RefreshList afterwards. Text passes between Qt and the engine as Windows-1252 bytes, through
 * Shown one way and EncodeWindows1252 the other.
 */
#include "expression/widgets/ExpressionEvalForm.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "expression/ExpressionEval.h"
#include "expression/FPUPrecision.h"
#include "expression/FormatResult.h"
#include "expression/SymbolTable.h"
#include "expression/widgets/FloatEdit.h"
#include "platform/TextEncoding.h"
#include "services/CallbackGuard.h"
#include "services/Dialogs.h"
#include "services/ErrorReporter.h"
#include "services/MessageText.h"
#include "services/ResourceStrings.h"

namespace vellumix {

// Held as Windows-1252 bytes; ShowExpressionEvaluator loads it into the memo and stores the memo
// back once the dialog closes.
std::string LastExpression;

namespace {

constexpr int ClientWidth = 573;
constexpr int ClientHeight = 428;
constexpr int TopPanelHeight = 130;
constexpr int TopPanelMinHeight = 60;
constexpr int SymbolColumnWidth = 150;

const char* const HelpText =
    "Operators:\n"
    "&\tLogical AND\n"
    "|\tLogical OR\n"
    "=\tEqual\n"
    "#\tNot equal\n"
    ">\tGreater\n"
    "<\tLess\n"
    "+\tAdd\n"
    "-\tSubtract\n"
    "*\tMultiply\n"
    "/\tDivide\n"
    "%\tModulus\n"
    "^\tPower\n"
    "\n"
    "Defining symbols:\n"
    ":Name = Value;\n"
    ":Func(x) = Expression;";

QString Shown(const std::string& Bytes) { return DecodeWindows1252(Bytes); }

// The engine describes its symbols in English, below the string table; the list shows
// each description that the table holds in the language in force.
const TStringID SymbolDescriptions[] = {SDescLog10, SDescLog2, SDescLn,     SDescSqrt,   SDescCeil,  SDescFloor,
                                        SDescRound, SDescFrac, SDescRand,   SDescRandN,  SDescBin,   SDescArgMin,
                                        SDescMin,   SDescRoot, SDescSolve,  SDescPlot};

// Compares the text with the built-in form of each listed string and loads the one that matches;
// text without a match comes back unchanged.
std::string ShownDescription(const std::string& English) {
    for (const TStringID id : SymbolDescriptions)
        if (BuiltInString(id) == English) return LoadResString(id);
    return English;
}

// The caption and description of a symbol, as the list shows them.
void DescribeSymbol(const std::string& Name, const TSymbol& Symbol, std::string& Caption, std::string& Description) {
    // Values and stored expressions are listed by name alone, while functions add their
    // parameters: a function f with parameter x and the text x^2 appears as f(x) with the
    // description x^2.
    Caption = Name;
    if (auto* value = dynamic_cast<const TSymbolValue*>(&Symbol)) {
        Description = FormatResult(value->Number, DecimalSeparator());
    } else if (auto* expression = dynamic_cast<const TSymbolExpression*>(&Symbol)) {
        Description = expression->Expression;
    } else if (auto* standard = dynamic_cast<const TStandardFunction*>(&Symbol)) {
        Caption += "(x)";
        Description = standard->Description.empty() ? LoadResString(SStandardFunction)
                                                    : ShownDescription(standard->Description);
    } else if (auto* function = dynamic_cast<const TExpressionFunction*>(&Symbol)) {
        Caption += "(" + function->Parameter + ")";
        Description = function->Expression;
    } else if (auto* symbolic = dynamic_cast<const TSymbolicFunction*>(&Symbol)) {
        std::string parameters;
        symbolic->GetParameters(parameters);
        Caption += "(" + parameters + ")";
        symbolic->GetDescription(Description);
        Description = ShownDescription(Description);
    } else {
        Description.clear();
    }
}

// Restores the processor's precision however the window ends.
class TPrecisionGuard {
public:
    explicit TPrecisionGuard(TFPUPrecision Precision) : FPrevious(SetFPUPrecision(Precision)) {}
    ~TPrecisionGuard() { SetFPUPrecision(FPrevious); }
    TPrecisionGuard(const TPrecisionGuard&) = delete;
    TPrecisionGuard& operator=(const TPrecisionGuard&) = delete;

private:
    TFPUPrecision FPrevious;
};

}  // namespace

// The rows of the symbol list, read from the table whenever they are shown.
class TSymbolListModel : public QAbstractTableModel {
public:
    explicit TSymbolListModel(TSymbolTable& Table, QObject* Parent) : QAbstractTableModel(Parent), FTable(Table) {}

    // The list is flat, so a valid Parent has no rows. FRows is the count at the last Refresh, not
    // the table's present one.
    int rowCount(const QModelIndex& Parent) const override { return Parent.isValid() ? 0 : FRows; }
    int columnCount(const QModelIndex& Parent) const override { return Parent.isValid() ? 0 : 2; }

    QVariant data(const QModelIndex& Index, int Role) const override {
        // The table can shrink before the next Refresh, so a row within FRows may already be gone
        // from it.
        if (Role != Qt::DisplayRole || Index.row() >= FTable.Count()) return {};
        const auto* symbol = static_cast<const TSymbol*>(FTable.Objects(Index.row()));
        if (symbol == nullptr) return {};
        std::string caption, description;
        DescribeSymbol(FTable.Strings(Index.row()), *symbol, caption, description);
        return Shown(Index.column() == 0 ? caption : description);
    }

    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override {
        if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole) return {};
        return ResourceText(Section == 0 ? SSymbolColumn : SDescriptionColumn);
    }

    // The row count follows the table; every row is read again.
    void Refresh() {
        // The count changes between the two reset calls, as Qt requires of a model. The reset also
        // drops the view's selection, which RefreshList restores.
        beginResetModel();
        FRows = FTable.Count();
        endResetModel();
    }

private:
    TSymbolTable& FTable;
    int FRows = 0;
};

// Creates the actions first, since the buttons and the menu take triggers, texts and tool tips
// from them, then the two panels and the splitter that holds them. Qt parents own the widgets, the
// actions and the model, so the destructor has nothing to delete.
TExpressionEvalForm::TExpressionEvalForm(TSymbolTable& Table, QWidget* Parent)
    : TStyleForm(Parent), FTable(Table), FModel(new TSymbolListModel(Table, this)) {
    setObjectName("ExpressionEvalForm");
    setWindowTitle("Expression evaluator");
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<QMainWindow*>(window)) {
            setFont(main->font());
            break;
        }

    ActionRun = new QAction("Evaluate", this);
    ActionRun->setObjectName("ActionRun");
    ActionRun->setToolTip("Evaluate");
    ActionRun->setShortcut(Qt::Key_F5);
    ActionRun->setShortcutContext(Qt::WindowShortcut);
    connect(ActionRun, &QAction::triggered, this, Guarded([this] { ActionRunExecute(true); }));
    ActionClose = new QAction("Close", this);
    ActionClose->setObjectName("ActionClose");
    ActionClose->setToolTip("Close Expression evaluator");
    ActionClose->setShortcut(Qt::Key_Escape);
    ActionClose->setShortcutContext(Qt::WindowShortcut);
    connect(ActionClose, &QAction::triggered, this, &QDialog::reject);
    ActionResetSymbols = new QAction("Reset symbol table", this);
    ActionResetSymbols->setObjectName("ActionResetSymbols");
    connect(ActionResetSymbols, &QAction::triggered, this, Guarded([this] { ActionResetSymbolsExecute(); }));
    // A shortcut works only when its action belongs to a widget, so F5 and Escape need these
    // calls. The reset action has no shortcut and is reached from the popup menu.
    addAction(ActionRun);
    addAction(ActionClose);

    auto* top = new QWidget(this);
    ExpressionMemo = new QPlainTextEdit(top);
    ExpressionMemo->setObjectName("ExpressionMemo");
    ExpressionMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont courier("Courier New");
    courier.setStyleHint(QFont::Monospace);
    courier.setPixelSize(15);
    ExpressionMemo->setFont(courier);
    RunButton = new QPushButton("Evaluate (F5)", top);
    RunButton->setObjectName("RunButton");
    RunButton->setToolTip(ActionRun->toolTip());
    // Buttons in a dialog are auto-default otherwise, and Enter could press this one.
    RunButton->setAutoDefault(false);
    connect(RunButton, &QPushButton::clicked, ActionRun, &QAction::trigger);
    // A read-only line edit lets the result be selected and copied; without a frame and with the
    // window's colour as its base it looks like a label.
    ResultLabel = new QLineEdit(top);
    ResultLabel->setObjectName("ResultLabel");
    ResultLabel->setReadOnly(true);
    ResultLabel->setFrame(false);
    QPalette windowColoured = ResultLabel->palette();
    windowColoured.setColor(QPalette::Base, windowColoured.color(QPalette::Window));
    ResultLabel->setPalette(windowColoured);
    auto* runRow = new QHBoxLayout;
    runRow->addWidget(RunButton);
    runRow->addWidget(ResultLabel, 1);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(4, 4, 4, 2);
    topLayout->addWidget(ExpressionMemo, 1);
    topLayout->addLayout(runRow);
    top->setMinimumHeight(TopPanelMinHeight);

    auto* bottom = new QWidget(this);
    ListView = new QTreeView(bottom);
    ListView->setObjectName("ListView");
    ListView->setModel(FModel);
    ListView->setRootIsDecorated(false);
    ListView->setItemsExpandable(false);
    ListView->setUniformRowHeights(true);
    ListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView->header()->setStretchLastSection(true);
    ListView->header()->resizeSection(0, SymbolColumnWidth);
    ListView->setContextMenuPolicy(Qt::CustomContextMenu);
    ListView->installEventFilter(this);
    connect(ListView, &QTreeView::doubleClicked, this, Guarded([this](const QModelIndex& Index) { ListViewActivate(Index.row()); }));
    HelpLabel = new QLabel(HelpText, bottom);
    HelpLabel->setObjectName("HelpLabel");
    HelpLabel->setWordWrap(true);
    HelpLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    HelpLabel->setTextFormat(Qt::PlainText);
    Button1 = new QPushButton(ActionClose->text(), bottom);
    Button1->setObjectName("Button1");
    Button1->setToolTip(ActionClose->toolTip());
    Button1->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, ActionClose, &QAction::trigger);
    auto* side = new QVBoxLayout;
    side->addWidget(HelpLabel, 1);
    side->addWidget(Button1);
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(4, 2, 4, 4);
    bottomLayout->addWidget(ListView, 1);
    bottomLayout->addLayout(side);

    PopupMenu = new QMenu(this);
    DeleteSymbolItem = PopupMenu->addAction("Delete symbol");
    DeleteSymbolItem->setObjectName("DeleteSymbolItem");
    connect(DeleteSymbolItem, &QAction::triggered, this, Guarded([this] { DeleteSymbolExecute(); }));
    PopupMenu->addSeparator();
    PopupMenu->addAction(ActionResetSymbols);
    // Checked each time the menu opens, because the selection may have changed since.
    connect(PopupMenu, &QMenu::aboutToShow, this, Guarded([this] { DeleteSymbolItem->setEnabled(SelectedRow() >= 0); }));
    connect(ListView, &QWidget::customContextMenuRequested, this,
            Guarded([this](const QPoint& At) { PopupMenu->popup(ListView->viewport()->mapToGlobal(At)); }));

    Splitter = new QSplitter(Qt::Vertical, this);
    Splitter->setObjectName("Splitter");
    Splitter->setHandleWidth(3);
    Splitter->setChildrenCollapsible(false);
    Splitter->addWidget(top);
    Splitter->addWidget(bottom);
    Splitter->setStretchFactor(1, 1);
    // The heights leave room for the handle: 130 above, 3 for the handle and 428 - 130 - 3 = 295
    // below.
    Splitter->setSizes({TopPanelHeight, ClientHeight - TopPanelHeight - 3});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Splitter);
    setMinimumSize(200, 200);
    resize(ClientWidth, ClientHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TExpressionEvalForm::~TExpressionEvalForm() = default;

void TExpressionEvalForm::RefreshList() {
    // Refresh clears the selection, so the row is noted first and selected again afterwards. It is
    // restored by number, not by name: if a symbol was inserted above, a different one ends up
    // selected, and a row past the new end leaves none selected.
    const int row = SelectedRow();
    FModel->Refresh();
    if (row >= 0 && row < FModel->rowCount({})) SelectRow(row);
    ListView->viewport()->update();
}

void TExpressionEvalForm::ActionRunExecute(bool FromUser) {
    if (!FromUser) {
        ResultLabel->clear();
        RefreshList();
        return;
    }
    try {
        // FLastResult is assigned only when the evaluation succeeds, so after an error it still
        // holds the earlier result, or 0 if there was none.
        FLastResult = EvaluateExpression(EncodeWindows1252(ExpressionMemo->toPlainText()), &FTable);
        ResultLabel->setText(Shown(FormatResultLine(FLastResult, DecimalSeparator())));
    } catch (const EExpressionError& error) {
        // ErrorPos counts from 1; 0 means that the error has no place in the text, and the caret
        // stays where it is.
        if (error.ErrorPos != 0) {
            QTextCursor caret = ExpressionMemo->textCursor();
            // characterCount includes the final paragraph mark, so count - 1 is the last place for
            // the caret. With 1+ in the box the count is 3: ErrorPos 3 gives caret 2, the end of
            // the text, and larger positions are held there too.
            caret.setPosition(std::clamp(error.ErrorPos - 1, 0, int(ExpressionMemo->document()->characterCount()) - 1));
            ExpressionMemo->setTextCursor(caret);
        }
        ResultLabel->setText(Shown(error.Message()));
        ExpressionMemo->setFocus();
    } catch (...) {
        TErrorReporter().Report(std::current_exception());
    }
    // Also done after an error, since an evaluation may have defined symbols before it failed.
    RefreshList();
}

void TExpressionEvalForm::ActionResetSymbolsExecute() {
    FTable.Reset();
    RefreshList();
}

int TExpressionEvalForm::SelectedRow() const {
    const QModelIndexList rows = ListView->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TExpressionEvalForm::SelectRow(int Row) {
    const QModelIndex index = FModel->index(Row, 0);
    ListView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ListView->scrollTo(index);
}

void TExpressionEvalForm::InsertIntoMemo(const std::string& Text) {
    // insertText replaces a selection, so right after opening, when the whole text is selected,
    // the inserted name takes its place.
    ExpressionMemo->textCursor().insertText(Shown(Text));
}

// The symbol's type decides: the solvers' guess is edited, a value or stored expression inserts
// its name, and a function inserts its name with an open parenthesis, ready for the argument. Row
// -1, from Enter with nothing selected, does nothing.
void TExpressionEvalForm::ListViewActivate(int Row) {
    if (Row < 0 || Row >= FTable.Count()) return;
    const std::string name = FTable.Strings(Row);
    auto* symbol = static_cast<TSymbol*>(FTable.Objects(Row));
    if (symbol == nullptr) return;
    // Tested before Kind, since a TParameterValue is an skValue as well and would otherwise only
    // have its name inserted.
    if (auto* guess = dynamic_cast<TParameterValue*>(symbol)) {
        std::string text = FormatResult(guess->Number, DecimalSeparator());
        if (!InputQuery(LoadResString(SChangeValue), name + " =", text, false, 180)) return;
        try {
            // The input is a full expression, so entering 2*3 sets the guess to 6. If it fails,
            // the old number stays.
            const long double value = EvaluateExpression(text, &FTable);
            // The evaluation may have redefined the name; only the guess still listed changes.
            if (auto* still = dynamic_cast<TParameterValue*>(FTable.FindSymbol(name))) still->Number = value;
        } catch (...) {
            TErrorReporter().Report(std::current_exception());
        }
        RefreshList();
    } else if (symbol->Kind == skValue || symbol->Kind == skExpression) {
        InsertIntoMemo(name);
    } else {
        InsertIntoMemo(name + "(");
    }
}

void TExpressionEvalForm::DeleteSymbolExecute() {
    const int row = SelectedRow();
    if (row < 0 || row >= FTable.Count()) return;
    FTable.Delete(row);
    // Without this RefreshList would select the same row number again, now held by the symbol that
    // moved up, and a second press of Delete would remove that one too.
    ListView->selectionModel()->clearSelection();
    RefreshList();
}

bool TExpressionEvalForm::JumpToLetter(int Key, bool Shift) {
    if (Key < Qt::Key_A || Key > Qt::Key_Z) return false;
    // The C key gives c, or C with Shift. Comparing with >= finds the first name at or past the
    // letter, so among a, d and f the letter c lands on d.
    const std::string letter(1, char((Shift ? 'A' : 'a') + (Key - Qt::Key_A)));
    for (int i = 0; i < FTable.Count(); ++i)
        if (FTable.Strings(i) >= letter) {
            SelectRow(i);
            ListView->setFocus();
            return true;
        }
    // No name reaches the letter, but the key still counts as handled, so the view's own search by
    // typing does not start.
    return true;
}

// Sees the list's keys before the view does; returning true keeps Enter, Delete and the letters
// from being handled a second time there.
bool TExpressionEvalForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == ListView && Event->type() == QEvent::KeyPress) {
        const auto& key = static_cast<const QKeyEvent&>(*Event);
        if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
            ListViewActivate(SelectedRow());
            return true;
        }
        if (key.key() == Qt::Key_Delete) {
            DeleteSymbolExecute();
            return true;
        }
        // Letters pressed with Ctrl or Alt are not taken as a jump and go on to the base class.
        if (!(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
            JumpToLetter(key.key(), key.modifiers() & Qt::ShiftModifier))
            return true;
    }
    return TStyleForm::eventFilter(Watched, Event);
}

// The run with false fills the list and clears the result line; then the old text is put in and
// selected, ready to be typed over. The text is saved after exec returns, whether or not it was
// evaluated, and the result is 0 if no evaluation succeeded.
long double ShowExpressionEvaluator(TSymbolTable* Table, const std::string* Caption, QWidget* Parent) {
    TExpressionEvalForm form(Table != nullptr ? *Table : *SymbolTable, Parent);
    if (Caption != nullptr) form.setWindowTitle(Shown(*Caption));
    // Set before the dialog runs, so that evaluations made in it have extended precision. Declared
    // after the form, it is undone before the form is destroyed.
    TPrecisionGuard precision(fpExtended);
    form.ActionRunExecute(false);
    form.ExpressionMemo->setPlainText(Shown(LastExpression));
    form.ExpressionMemo->selectAll();
    form.ExpressionMemo->setFocus();
    form.exec();
    LastExpression = EncodeWindows1252(form.ExpressionMemo->toPlainText());
    return form.LastResult();
}

}  // namespace vellumix
