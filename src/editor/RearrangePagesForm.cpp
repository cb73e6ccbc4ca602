/*
 * Shows one list entry per page and applies moves, deletions and renames to the document as soon
 * as they are asked, so closing the dialog has nothing left to store. The row of an entry serves
 * as the index of its page, so a handler that changes the order or number of entries must change
 * list and document together. Keys caught in the list click the matching button, which gives
 * keyboard and mouse the same enabled state and the same handler. Handlers that changed something
 * set FChanged and refresh the buttons.
 */
#include "editor/RearrangePagesForm.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "model/Document.h"
#include "platform/TextEncoding.h"
#include "services/CallbackGuard.h"
#include "services/Dialogs.h"
#include "services/ResourceStrings.h"

namespace vellumix {

namespace {

// Each entry keeps the index its page had when the dialog opened: an automatic title is
// numbered by it.
constexpr int OpeningIndexRole = Qt::UserRole;

}  // namespace

TRearrangePagesForm::TRearrangePagesForm(TDiagramContainer& Document, int32_t ActivePage, QWidget* Parent)
    : TStyleForm(Parent), FDocument(Document) {
    setObjectName("RearrangePagesForm");
    setWindowTitle("Rearrange pages");
    PageListBox = new QListWidget(this);
    PageListBox->setObjectName("PageListBox");
    for (int32_t i = 0; i < Document.Count(); ++i) {
        auto* entry = new QListWidgetItem(DecodeWindows1252(Document[i]->GetPageTitle(i)), PageListBox);
        entry->setData(OpeningIndexRole, i);
    }
    // Selected before the signals are connected, so no handler runs for it; the UpdateButtons call
    // at the end sets the first button state.
    PageListBox->setCurrentRow(ActivePage);
    PageListBox->installEventFilter(this);

    // Triangles pointing up and down.
    UpButton = new QPushButton(QString(QChar(0x25B2)), this);
    UpButton->setObjectName("UpButton");
    DownButton = new QPushButton(QString(QChar(0x25BC)), this);
    DownButton->setObjectName("DownButton");
    DeleteButton = new QPushButton("&Delete", this);
    DeleteButton->setObjectName("DeleteButton");
    RenameButton = new QPushButton("&Rename", this);
    RenameButton->setObjectName("RenameButton");
    OKButton = new QPushButton("OK", this);
    OKButton->setObjectName("OKButton");
    OKButton->setDefault(true);
    // An auto-default button takes over Enter while it has the focus. With that off here, Enter
    // still means OK after a click on one of these four.
    for (QPushButton* button : {UpButton, DownButton, DeleteButton, RenameButton}) button->setAutoDefault(false);

    connect(UpButton, &QPushButton::clicked, this, Guarded([this] { MoveButtonClick(-1); }));
    connect(DownButton, &QPushButton::clicked, this, Guarded([this] { MoveButtonClick(+1); }));
    connect(DeleteButton, &QPushButton::clicked, this, Guarded([this] { DeleteButtonClick(); }));
    connect(RenameButton, &QPushButton::clicked, this, Guarded([this] { RenameButtonClick(); }));
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(PageListBox, &QListWidget::currentRowChanged, this, Guarded([this] { UpdateButtons(); }));
    connect(PageListBox, &QListWidget::itemDoubleClicked, this, &QDialog::accept);

    auto* arrows = new QHBoxLayout;
    arrows->addWidget(UpButton);
    arrows->addWidget(DownButton);
    auto* column = new QVBoxLayout;
    column->addLayout(arrows);
    column->addWidget(DeleteButton);
    column->addWidget(RenameButton);
    column->addStretch();
    column->addWidget(OKButton);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(PageListBox, 1);
    layout->addLayout(column);
    resize(340, 260);
    UpdateButtons();
    PageListBox->setFocus();
}

// Without a current entry the list reports row -1, which becomes page 0.
int32_t TRearrangePagesForm::SelectedPage() const { return std::max(0, PageListBox->currentRow()); }

void TRearrangePagesForm::UpdateButtons() {
    const int32_t row = PageListBox->currentRow(), count = PageListBox->count();
    UpButton->setEnabled(row > 0);
    DownButton->setEnabled(row >= 0 && row < count - 1);
    DeleteButton->setEnabled(count > 1);
    RenameButton->setEnabled(row >= 0);
}

// Step is -1 for up and +1 for down. The entry is taken out before it is put back, so target is
// its final row: row 2 moved down leaves the list, then returns at row 3.
void TRearrangePagesForm::MoveButtonClick(int32_t Step) {
    const int32_t row = PageListBox->currentRow(), target = row + Step;
    if (row < 0 || target < 0 || target >= PageListBox->count()) return;
    FDocument.MoveItem(row, target);
    PageListBox->insertItem(target, PageListBox->takeItem(row));
    PageListBox->setCurrentRow(target);
    FChanged = true;
    UpdateButtons();
}

void TRearrangePagesForm::DeleteButtonClick() {
    const int32_t row = PageListBox->currentRow();
    // The last page stays whatever is asked.
    if (row < 0 || PageListBox->count() <= 1) return;
    if (MessageDlg(LoadResString(SDeletePageQuestion), TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, 0) !=
        mrYes)
        return;
    // takeItem hands over ownership of the entry, so it has to be deleted here.
    delete PageListBox->takeItem(row);
    FDocument.Delete(row);
    // The entry above the deleted one gets selected: deleting row 3 selects row 2, deleting row 0
    // selects the new first entry.
    PageListBox->setCurrentRow(std::max(0, row - 1));
    FChanged = true;
    // The row number can stay the same while the count shrinks, as when the first of two pages
    // goes, so the row signal alone can't be relied on to disable Delete.
    UpdateButtons();
}

void TRearrangePagesForm::RenameButtonClick() {
    QListWidgetItem* entry = PageListBox->currentItem();
    if (!entry) return;
    TDiagramPage& page = *FDocument[PageListBox->currentRow()];
    // The question edits a copy, so cancelling leaves the page's title as it was.
    std::string title = page.Title;
    if (!InputQuery(LoadResString(SRenamePage), LoadResString(SPageTitlePrompt), title, false, 180)) return;
    page.Title = title;
    // The text is asked from the page again instead of using the typed title, because GetPageTitle
    // also takes the index for the titles that need one.
    entry->setText(DecodeWindows1252(page.GetPageTitle(entry->data(OpeningIndexRole).toInt())));
    FChanged = true;
    UpdateButtons();
}

bool TRearrangePagesForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched != PageListBox || Event->type() != QEvent::KeyPress) return TStyleForm::eventFilter(Watched, Event);
    const auto* key = static_cast<QKeyEvent*>(Event);
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    QPushButton* button = nullptr;
    if (ctrl && key->key() == Qt::Key_Up) button = UpButton;
    else if (ctrl && key->key() == Qt::Key_Down) button = DownButton;
    else if (key->key() == Qt::Key_Delete) button = DeleteButton;
    else if (key->key() == Qt::Key_F2) button = RenameButton;
    if (!button) return false;
    if (button->isEnabled()) button->click();
    // The key is swallowed even when its button is disabled; otherwise Ctrl+Up on the first entry
    // would reach the list's own key handling.
    return true;
}

}  // namespace vellumix
