#pragma once
// The "Edit text" dialog: a table of the text codes, an editor in which new-line codes are
// real line breaks and codes are coloured, and a preview of the text as it will be drawn.
#include <memory>
#include <string>

#include "model/DrawContext.h"
#include "services/StyleForm.h"

class QKeyEvent;
class QLabel;
class QPainter;
class QPlainTextEdit;
class QPushButton;

namespace vellumix {

class TDoubleBufferedPanel;
class TEditorDialogs;
class TTextCodeHighlighter;
class TTextObject;

// The text as the editor shows it: every new-line code outside a quoted font name becomes
// a line break; "\\" stays a literal backslash and does not start a code.
QString TextForEditing(const std::string& Text);

class TTextEditorForm : public TStyleForm {
public:
    // Text: the object's formatted text; Font: the document's default font, the one the
    // preview draws with.
    TTextEditorForm(const std::string& Text, const TFont& Font, QWidget* Parent);
    ~TTextEditorForm() override;

    // The editor's lines joined with the new-line code (none after the last line).
    std::string GetEditedText() const;
    // The object the preview draws.
    const TTextObject& PreviewObject() const { return *FPreviewObject; }

    QLabel* Label1;
    QLabel* LabelCode1;
    QLabel* LabelDescription1;
    QLabel* LabelCode2;
    QLabel* LabelDescription2;
    QLabel* Label2;
    QPlainTextEdit* RichEdit;
    TDoubleBufferedPanel* Preview;
    QPushButton* OKButton;
    QPushButton* CancelButton;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void FillCodeTable();
    void RichEditChange();
    // Ctrl+Enter accepts, Escape cancels; true when the key was taken.
    bool RichEditKeyDown(const QKeyEvent& Key);
    void PreviewPaint(QPainter& Painter);

    std::unique_ptr<TTextObject> FPreviewObject;
    TDrawContext FPreviewContext;
    TTextCodeHighlighter* FHighlighter;  // owned by the editor's document
};

// Shows the dialog with Text; true and Text replaced by the edited text when it is closed
// with OK (also when nothing was changed), false and Text as it was otherwise.
bool EditText(QWidget* Parent, std::string& Text, const TFont& Font, TEditorDialogs& Dialogs);

// The dialog on Object's text: on OK with a changed text the object takes it through
// SetText (so its automatic name follows). True when the text changed.
bool EditObjectText(QWidget* Parent, TTextObject& Object, const TFont& Font, TEditorDialogs& Dialogs);

}  // namespace vellumix
