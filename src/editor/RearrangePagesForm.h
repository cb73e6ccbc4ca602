#pragma once
// The rearrange pages dialog: moves, deletes and renames the document's pages directly,
// each entry showing its page's title.
#include <cstdint>

#include "services/StyleForm.h"

class QListWidget;
class QPushButton;

namespace vellumix {

class TDiagramContainer;

class TRearrangePagesForm : public TStyleForm {
public:
    // Document is changed in place; ActivePage's entry starts selected. Questions go through
    // the program's dialogs.
    TRearrangePagesForm(TDiagramContainer& Document, int32_t ActivePage, QWidget* Parent = nullptr);

    const char* ClassName() const override { return "TRearrangePagesForm"; }

    // The page of the selected entry, as the document now counts.
    int32_t SelectedPage() const;
    // Whether anything was moved, deleted or renamed.
    bool Changed() const { return FChanged; }

    // Ctrl+Up, Ctrl+Down, Delete and F2 in the list work as the buttons do.
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    // Escape closes the dialog as OK does: the changes are made already.
    void reject() override { accept(); }

    QListWidget* PageListBox;
    QPushButton* UpButton;
    QPushButton* DownButton;
    QPushButton* DeleteButton;
    QPushButton* RenameButton;
    QPushButton* OKButton;

private:
    void MoveButtonClick(int32_t Step);
    void DeleteButtonClick();
    void RenameButtonClick();
    void UpdateButtons();

    TDiagramContainer& FDocument;
    bool FChanged = false;
};

}  // namespace vellumix
