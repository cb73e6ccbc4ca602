/*
 * Runs the modal dialog in which an object's formatted text is edited. The stored text is turned
 * into editor lines by TextForEditing and joined again by GetEditedText, which serves both the
 * preview and the final result. Each change in the editor hands the joined text to a private text
 * object, and the preview panel draws that object when it repaints. EditText and EditObjectText
 * wrap the dialog and pass a result on only when it was accepted.
 */
#include "editor/TextEditor.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>
#include <algorithm>

#include "editor/EditorDialogs.h"
#include "editor/PanelFrame.h"
#include "editor/TextCodeHighlighter.h"
#include "model/DiagramGeometry.h"
#include "objects/TextObject.h"
#include "platform/Bitmap.h"
#include "platform/Screen.h"
#include "platform/TextEncoding.h"
#include "services/CallbackGuard.h"

namespace vellumix {

namespace {

// One line of the code table, split into two pairs of code and meaning; a code without a partner
// has empty strings on the right.
struct TCodeTableRow {
    const char* LeftCode;
    const char* LeftDescription;
    const char* RightCode;
    const char* RightDescription;
};

const TCodeTableRow CodeTable[] = {
    {"\\B ... \\b", "Bold", "\\I ... \\i", "Italic"},
    {"\\U ... \\u", "Underline", "\\O ... \\o", "Overline"},
    {"\\H ... \\h", "Superscript", "\\L ... \\l", "Subscript"},
    {"\\S ... \\s", "Symbol font", "", ""},
    {"\\###", "Three-digit font size", "", ""},
    {"\\\"Font\"", "Set font by name", "", ""},
    {"\\C######", "HTML formatted color", "", ""},
    {"\\p", "Page number", "\\P", "Page title"},
    {"\\n", "New line", "\\N", "Popup note"},
    {"\\\\", "\\", "\\A", "Diagram or Internet link"},
};

// The two characters backslash and n as stored in the text, not a line break.
const char* const NewLineCode = "\\n";

QLabel* BoldLabel(const char* Text, QWidget* Parent) {
    auto* label = new QLabel(Text, Parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// Plain text keeps Qt from guessing at markup in the codes, and top alignment keeps the rows of
// neighbouring columns level.
QLabel* TableLabel(const char* Name, QWidget* Parent) {
    auto* label = new QLabel(Parent);
    label->setObjectName(Name);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

// Copies the text in stretches between new-line codes. For a, backslash, n, b the code is found at
// 1: "a" and a line break are added, the next stretch starts at 3, and "b" follows after the loop.
// A lone backslash at the very end has no code character and is copied as it stands.
QString TextForEditing(const std::string& Text) {
    QString result;
    size_t lineStart = 0;
    bool inFontName = false;
    for (size_t i = 0; i + 1 < Text.size(); ++i) {
        const char c = Text[i];
        // Backslashes inside a quoted font name are not codes. If the closing quote is missing,
        // this lasts to the end of the text and no later code becomes a line break.
        if (inFontName) {
            if (c == '"') inFontName = false;
            continue;
        }
        if (c != '\\') continue;
        const char code = Text[i + 1];
        if (code == 'n') {
            result += DecodeWindows1252(Text.substr(lineStart, i - lineStart));
            result += QChar('\n');
            lineStart = i + 2;
        } else if (code == '"') {
            inFontName = true;
        }
        // The code character is never the start of another code, so "\\n" stays a
        // literal backslash followed by n.
        ++i;
    }
    // The rest after the last new-line code; when the text ends in one, this is empty and the
    // editor shows an empty last line.
    result += DecodeWindows1252(Text.substr(std::min(lineStart, Text.size())));
    return result;
}

TTextEditorForm::TTextEditorForm(const std::string& Text, const TFont& Font, QWidget* Parent)
    : TStyleForm(Parent), FPreviewObject(std::make_unique<TTextObject>()) {
    setObjectName("TextEditorForm");
    setWindowTitle("Edit text");

    Label1 = BoldLabel("Text formatting codes:", this);
    Label1->setObjectName("Label1");
    LabelCode1 = TableLabel("LabelCode1", this);
    LabelDescription1 = TableLabel("LabelDescription1", this);
    LabelCode2 = TableLabel("LabelCode2", this);
    LabelDescription2 = TableLabel("LabelDescription2", this);
    FillCodeTable();
    Label2 = BoldLabel("Enter object text:", this);
    Label2->setObjectName("Label2");

    RichEdit = new QPlainTextEdit(this);
    RichEdit->setObjectName("RichEdit");
    RichEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    RichEdit->setWordWrapMode(QTextOption::NoWrap);
    RichEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control, so it cannot put a tab character into the text.
    RichEdit->setTabChangesFocus(true);
    // Lets the dialog see Ctrl+Enter and Escape before the editor handles them.
    RichEdit->installEventFilter(this);
    FHighlighter = new TTextCodeHighlighter(RichEdit->document());

    Preview = new TDoubleBufferedPanel(this);
    Preview->setObjectName("Preview");
    Preview->OnPaint = [this] { PreviewPaint(); };

    OKButton = new QPushButton("OK", this);
    OKButton->setObjectName("OKButton");
    OKButton->setToolTip(QString("Ctrl+") + "Enter");
    // Dialog buttons are auto-default unless told otherwise, which would let a plain Enter press
    // them.
    OKButton->setAutoDefault(false);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    CancelButton = new QPushButton("Cancel", this);
    CancelButton->setObjectName("CancelButton");
    CancelButton->setAutoDefault(false);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* table = new QGridLayout;
    table->setContentsMargins(0, 0, 0, 0);
    table->setHorizontalSpacing(12);
    table->addWidget(LabelCode1, 0, 0);
    table->addWidget(LabelDescription1, 0, 1);
    table->addWidget(LabelCode2, 0, 2);
    table->addWidget(LabelDescription2, 0, 3);
    table->setColumnStretch(3, 1);

    // The preview fills the strip beside the buttons, which is the buttons' height + 10.
    Preview->setFixedHeight(OKButton->sizeHint().height() + 10);
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(8);
    bottom->addWidget(Preview, 1);
    bottom->addWidget(CancelButton, 0, Qt::AlignBottom);
    bottom->addWidget(OKButton, 0, Qt::AlignBottom);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 4);
    layout->setSpacing(4);
    layout->addWidget(Label1);
    layout->addLayout(table);
    layout->addSpacing(4);
    layout->addWidget(Label2);
    layout->addWidget(RichEdit, 1);
    layout->addLayout(bottom);
    RichEdit->setMinimumHeight(RichEdit->fontMetrics().lineSpacing() * 6);
    // Taken once the layout holds all the controls and the editor has its six-line minimum, so
    // that the hint covers them.
    setMinimumSize(sizeHint());

    // With empty bounds at the origin, no margin and left alignment, the drawing context's offsets
    // decide where the preview text starts.
    FPreviewObject->TextXAlign = taLeft;
    FPreviewObject->TextMargin = 0;
    FPreviewObject->Bounds = TRect{0, 0, 0, 0};
    FPreviewContext.OffsetX = 0;
    // Pixels per diagram unit, so the preview has the text's real size on screen: at 96 pixels per
    // inch, 64008 units become 96 pixels. OffsetY is left to PreviewPaint because it depends on
    // the panel's height.
    FPreviewContext.ScaleX = FPreviewContext.ScaleY = double(ScreenPixelsPerInch()) / UnitsPerInch;
    FPreviewContext.Font = Font;
    FPreviewContext.Mode = dmEdit;
    FPreviewContext.HitMap = nullptr;
    FPreviewContext.PageIndex = 0;
    FPreviewContext.Container = nullptr;

    // Connected before the text is set, so that the initial text reaches the preview through the
    // same handler as later edits. The preview object and its context must be ready by then.
    connect(RichEdit, &QPlainTextEdit::textChanged, this, Guarded([this] { RichEditChange(); }));
    RichEdit->setPlainText(TextForEditing(Text));
    RichEdit->selectAll();
    RichEdit->setFocus();
}

// Defined here, where TTextObject is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
TTextEditorForm::~TTextEditorForm() = default;

void TTextEditorForm::FillCodeTable() {
    QString codes1, descriptions1, codes2, descriptions2;
    // Each column is one label holding all its rows, so an empty cell must still add its line
    // break or the cells below it would move up.
    for (const TCodeTableRow& row : CodeTable) {
        codes1 += QString(row.LeftCode) + '\n';
        descriptions1 += QString(row.LeftDescription) + '\n';
        codes2 += QString(row.RightCode) + '\n';
        descriptions2 += QString(row.RightDescription) + '\n';
    }
    // A label drops one trailing line break of its text; the rows still line up because
    // every column has the same number of them.
    LabelCode1->setText(codes1);
    LabelDescription1->setText(descriptions1);
    LabelCode2->setText(codes2);
    LabelDescription2->setText(descriptions2);
}

// The reverse of TextForEditing, putting the code before every line but the first. Lines "a", ""
// and "b" give a, two codes, b; an empty editor has one empty line and gives an empty string.
std::string TTextEditorForm::GetEditedText() const {
    std::string text;
    for (QTextBlock block = RichEdit->document()->begin(); block.isValid(); block = block.next()) {
        if (block != RichEdit->document()->begin()) text += NewLineCode;
        text += EncodeWindows1252(block.text());
    }
    return text;
}

void TTextEditorForm::RichEditChange() {
    const std::string text = GetEditedText();
    // The property value is built from the string's address, so the string needs a name and must
    // live through this call.
    FPreviewObject->SetProperty(piText, TPropertyValue(&text));
    // Only asks for a repaint; the drawing happens later in PreviewPaint.
    Preview->update();
    // The codes are coloured by the highlighter as the document changes.
}

bool TTextEditorForm::eventFilter(QObject* Watched, QEvent* Event) {
    // The event type is tested before the cast, which is valid only for key events. Returning true
    // keeps the key from the editor.
    if (Watched == RichEdit && Event->type() == QEvent::KeyPress && RichEditKeyDown(static_cast<QKeyEvent&>(*Event)))
        return true;
    return TStyleForm::eventFilter(Watched, Event);
}

// Return and the keypad's Enter both count, and other modifiers may be held along with Ctrl. Enter
// without Ctrl is not taken, so the editor starts a new line.
bool TTextEditorForm::RichEditKeyDown(const QKeyEvent& Key) {
    const bool enter = Key.key() == Qt::Key_Return || Key.key() == Qt::Key_Enter;
    if (enter && (Key.modifiers() & Qt::ControlModifier)) {
        accept();
        return true;
    }
    if (Key.key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return false;
}

void TTextEditorForm::PreviewPaint() {
    // The panel's own off-screen bitmap, copied to the screen after this returns.
    TBitmap32& bitmap = Preview->Buffer();
    if (bitmap.Empty()) return;
    const QColor background = palette().color(QPalette::Window);
    bitmap.Fill(RGB(uint8_t(background.red()), uint8_t(background.green()), uint8_t(background.blue())));
    // A copy, so that the offset for the current panel height does not stay in the kept context.
    TDrawContext context = FPreviewContext;
    context.OffsetY = bitmap.Height() / 2;
    FPreviewObject->Draw(bitmap.Canvas(), context, 0);
}

bool EditText(QWidget* Parent, std::string& Text, const TFont& Font, TEditorDialogs& Dialogs) {
    TTextEditorForm form(Text, Font, Parent);
    if (!Dialogs.Execute(form)) return false;
    // Reached only after OK; cancelling leaves the caller's string untouched.
    Text = form.GetEditedText();
    return true;
}

bool EditObjectText(QWidget* Parent, TTextObject& Object, const TFont& Font, TEditorDialogs& Dialogs) {
    // Edited as a copy, so the object keeps its text until SetText and the old text is still there
    // to compare with. OK without a change returns false and does not call SetText.
    std::string text = Object.Text;
    if (!EditText(Parent, text, Font, Dialogs) || text == Object.Text) return false;
    Object.SetText(text);
    return true;
}

}  // namespace vellumix
