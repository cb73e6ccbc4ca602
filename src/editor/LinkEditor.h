#pragma once
// The "Link point editor": the link points of an object as fractions of its bounds, one
// line each, added, changed and deleted on the dialog's own copy.
#include "model/DiagramGeometry.h"
#include "services/StyleForm.h"

class QListWidget;
class QPushButton;

namespace vellumix {

class TEditorDialogs;

class TLinkEditorForm : public TStyleForm {
public:
    TLinkEditorForm(const TFloatPointArray& Points, QWidget* Parent);

    const char* ClassName() const override { return "TLinkEditorForm"; }

    const TFloatPointArray& Points() const { return FPoints; }

    QWidget* Sketch;
    QListWidget* ListBox;
    QPushButton* AddButton;
    QPushButton* EditButton;
    QPushButton* DeleteButton;
    QPushButton* OKButton;
    QPushButton* CancelButton;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // One line per point; the selected line stays (at most the last), else the last is
    // selected.
    void ShowPoints();
    void AddButtonClick();
    // Asks for the selected point's coordinates, or for a new point's without a selection.
    void EditButtonClick();
    void DeleteButtonClick();
    void PaintSketch();

    TFloatPointArray FPoints;
};

// A push button of the editor's dialogs: Enter stays with the dialog's default button.
QPushButton* DialogButton(const char* Name, const char* Caption, QWidget* Parent);

// The editor on Points, run through Dialogs: true and Points replaced on OK.
bool EditLinkPoints(TFloatPointArray& Points, TEditorDialogs& Dialogs, QWidget* Parent);

}  // namespace vellumix
