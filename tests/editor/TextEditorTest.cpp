// The text editor dialog through its real widgets: the code table, line breaks for
// new-line codes, the colouring of codes, the preview and the keys that close it.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include "EditorTestSupport.h"
#include "editor/PanelFrame.h"
#include "editor/TextCodeHighlighter.h"
#include "editor/TextEditor.h"
#include "objects/TextObject.h"
#include "support/ModalAnswer.h"

namespace vellumix {
namespace {

TFont PreviewFont() {
    TFont font;
    font.Name = "Arial";
    font.SetSize(12);
    return font;
}

QStringList Lines(const QLabel& Label) { return Label.text().split('\n'); }

// The editor's text with every character the highlighter coloured replaced by '#'; line
// breaks stay. Fails on a colour other than the code colour.
std::string CodeMask(const QPlainTextEdit& Editor) {
    const QColor codeColor(0x80, 0x80, 0xFF);
    std::string mask;
    for (QTextBlock block = Editor.document()->begin(); block.isValid(); block = block.next()) {
        if (block != Editor.document()->begin()) mask += '\n';
        std::string line = block.text().toStdString();
        for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
            EXPECT_EQ(range.format.foreground().color(), codeColor) << line;
            for (int i = range.start; i < range.start + range.length && i < int(line.size()); ++i) line[size_t(i)] = '#';
        }
        mask += line;
    }
    return mask;
}

// Pixels of the preview that are not its background.
QRect PreviewInk(TTextEditorForm& Form) {
    const QImage image = Form.Preview->grab().toImage();
    const QRgb background = image.pixel(image.width() - 1, 0);
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background) ink |= QRect(x, y, 1, 1);
    return ink;
}

// The dialog as EditText shows it, answered by Answer through its widgets; Answer says
// whether it was closed with OK.
bool RunDialog(std::string& Text, const std::function<bool(TTextEditorForm&)>& Answer) {
    TScriptedDesktop desktop;
    desktop.OnExecute = [&](QWidget& Dialog) {
        auto* form = dynamic_cast<TTextEditorForm*>(&Dialog);
        EXPECT_NE(form, nullptr);
        return form != nullptr && Answer(*form);
    };
    return EditText(nullptr, Text, PreviewFont(), desktop);
}

TEST(TextEditorDialog, ShowsTheCodeTableInRowsThatLineUp) {
    TTextEditorForm form("", PreviewFont(), nullptr);
    EXPECT_EQ(form.windowTitle(), "Edit text");
    EXPECT_EQ(form.Label1->text(), "Text formatting codes:");
    EXPECT_EQ(form.Label2->text(), "Enter object text:");
    EXPECT_TRUE(form.Label1->font().bold());
    const QStringList codes1 = Lines(*form.LabelCode1), descriptions1 = Lines(*form.LabelDescription1);
    const QStringList codes2 = Lines(*form.LabelCode2), descriptions2 = Lines(*form.LabelDescription2);
    ASSERT_EQ(codes1.size(), 11);  // ten rows, each ended by a line break
    for (const QStringList* column : {&descriptions1, &codes2, &descriptions2}) EXPECT_EQ(column->size(), 11);
    const struct {
        int Row;
        const char* Code1;
        const char* Description1;
        const char* Code2;
        const char* Description2;
    } rows[] = {
        {0, "\\B ... \\b", "Bold", "\\I ... \\i", "Italic"},
        {2, "\\H ... \\h", "Superscript", "\\L ... \\l", "Subscript"},
        {3, "\\S ... \\s", "Symbol font", "", ""},
        {5, "\\\"Font\"", "Set font by name", "", ""},
        {6, "\\C######", "HTML formatted color", "", ""},
        {7, "\\p", "Page number", "\\P", "Page title"},
        {8, "\\n", "New line", "\\N", "Popup note"},
        {9, "\\\\", "\\", "\\A", "Diagram or Internet link"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(codes1[row.Row], row.Code1);
        EXPECT_EQ(descriptions1[row.Row], row.Description1);
        EXPECT_EQ(codes2[row.Row], row.Code2);
        EXPECT_EQ(descriptions2[row.Row], row.Description2) << row.Row;
    }
    EXPECT_EQ(form.OKButton->text(), "OK");
    EXPECT_EQ(form.OKButton->toolTip(), "Ctrl+Enter");
    EXPECT_EQ(form.CancelButton->text(), "Cancel");
}

TEST(TextEditorDialog, NewLineCodesOpenAsLinesAndCloseAsTheSameText) {
    const struct {
        const char* Text;
        QStringList Lines;
    } cases[] = {
        {"one\\ntwo\\nthree", {"one", "two", "three"}},
        {"\\nfirst line empty\\n", {"", "first line empty", ""}},
        {"\\\"Odd\\nFont\"\\12x\\ny", {"\\\"Odd\\nFont\"\\12x", "y"}},  // not inside a font name
        {"a\\\\nb", {"a\\\\nb"}},                                      // a literal backslash, then n
        {"\\\\\\nc", {"\\\\", "c"}},
        {"caf\xE9 \\B\\\"Arial\"x", {QString::fromUtf8("caf\u00e9 \\B\\\"Arial\"x")}},
        {"ends in \\", {"ends in \\"}},
    };
    for (const auto& item : cases) {
        std::string text = item.Text;
        const bool accepted = RunDialog(text, [&](TTextEditorForm& Form) {
            QStringList lines;
            for (QTextBlock b = Form.RichEdit->document()->begin(); b.isValid(); b = b.next()) lines << b.text();
            EXPECT_EQ(lines, item.Lines) << item.Text;
            EXPECT_EQ(Form.RichEdit->textCursor().selectedText().size(), Form.RichEdit->document()->characterCount() - 1)
                << "everything selected";
            return true;
        });
        EXPECT_TRUE(accepted);
        EXPECT_EQ(text, item.Text);
    }
}

TEST(TextEditorDialog, TypedLinesBecomeNewLineCodesAndTheNameFollows) {
    TTextObject object("abc");
    TScriptedDesktop desktop;
    desktop.OnExecute = [](QWidget& Dialog) {
        auto& form = dynamic_cast<TTextEditorForm&>(Dialog);
        QTest::keyClicks(form.RichEdit, "Order");  // replaces the selected text
        QTest::keyClick(form.RichEdit, Qt::Key_Return);
        QTest::keyClicks(form.RichEdit, "\\Breceived\\\\");
        EXPECT_NE(form.result(), QDialog::Accepted) << "plain Enter must not close the dialog";
        return true;
    };
    EXPECT_TRUE(EditObjectText(nullptr, object, PreviewFont(), desktop));
    EXPECT_EQ(object.Text, "Order\\n\\Breceived\\\\");
    EXPECT_EQ(object.Name, "Orderreceived\\");

    // OK without a change, and Cancel after one, leave object and name alone.
    object.Name = "Mine";
    desktop.OnExecute = [](QWidget&) { return true; };
    EXPECT_FALSE(EditObjectText(nullptr, object, PreviewFont(), desktop));
    desktop.OnExecute = [](QWidget& Dialog) {
        QTest::keyClicks(dynamic_cast<TTextEditorForm&>(Dialog).RichEdit, "other");
        return false;
    };
    EXPECT_FALSE(EditObjectText(nullptr, object, PreviewFont(), desktop));
    EXPECT_EQ(object.Text, "Order\\n\\Breceived\\\\");
    EXPECT_EQ(object.Name, "Mine");
}

TEST(TextEditorDialog, ColoursEachCodeOverItsExtent) {
    const struct {
        const char* Shown;  // the editor's contents, line breaks as typed
        const char* Mask;
    } cases[] = {
        {"ab\\Bcd\\b", "ab##cd##"},
        {"\\\\n", "##n"},                      // "\\" is one code, the n is text
        {"x\\12345", "x####45"},               // one to three digits
        {"\\CFF0000red", "########red"},       // a colour is eight characters
        {"\\C12\n3456x", "####\n###6x"},        // ... and runs on over a line break
        {"\\\"Ari\nal\"x \\\"Sym", "#####\n###x #####"},  // font names through the quote
        {"a\\Nnote\nsecond \\B line", "a######\n##############"},  // a note to the end
        {"\\A\n\n", "##\n\n"},
        {"a\\\nb\\", "a#\nb#"},                  // a backslash ending a line
        {"\\'\\*\\~x\\", "######x#"},
    };
    TTextEditorForm form("", PreviewFont(), nullptr);
    for (const auto& item : cases) {
        form.RichEdit->setPlainText(QString::fromUtf8(item.Shown));
        EXPECT_EQ(CodeMask(*form.RichEdit), item.Mask) << item.Shown;
    }
}

TEST(TextEditorDialog, RecoloursLaterLinesWhenAnEditChangesWhereACodeEnds) {
    TTextEditorForm form("", PreviewFont(), nullptr);
    form.RichEdit->setPlainText("\\\"Font\nnext line\nlast");
    EXPECT_EQ(CodeMask(*form.RichEdit), "######\n#########\n####");
    // Closing the font name on the first line frees the lines below it.
    QTextCursor cursor(form.RichEdit->document());
    cursor.setPosition(6);
    form.RichEdit->setTextCursor(cursor);
    QTest::keyClicks(form.RichEdit, "\"");
    EXPECT_EQ(CodeMask(*form.RichEdit), "#######\nnext line\nlast");
    QTest::keyClicks(form.RichEdit, "\\N");
    EXPECT_EQ(CodeMask(*form.RichEdit), "#########\n#########\n####");
}

TEST(TextEditorDialog, PreviewDrawsTheEditedTextFromTheLeftEdgeAroundTheMiddle) {
    TTextEditorForm form("", PreviewFont(), nullptr);
    form.show();
    EXPECT_TRUE(PreviewInk(form).isEmpty());
    QTest::keyClicks(form.RichEdit, "Preview \\Bbold\\N not drawn");
    EXPECT_EQ(form.PreviewObject().Text, "Preview \\Bbold\\N not drawn");
    const QRect ink = PreviewInk(form);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_LE(ink.left(), 2);
    const int middle = form.Preview->height() / 2;
    EXPECT_LT(ink.top(), middle);
    EXPECT_GT(ink.bottom(), middle);
    // The part after the popup note is not drawn: the ink ends where "bold" does.
    QTest::keyClick(form.RichEdit, Qt::Key_End);
    QTest::keyClicks(form.RichEdit, " and more");
    EXPECT_EQ(PreviewInk(form), ink);
    form.RichEdit->clear();
    EXPECT_TRUE(PreviewInk(form).isEmpty());
}

TEST(TextEditorDialog, CtrlEnterAcceptsAndEscapeCancels) {
    const struct {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        bool Accepted;
        const char* Result;
    } cases[] = {
        {Qt::Key_Return, Qt::ControlModifier, true, "old\\nnew"},
        {Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, true, "old\\nnew"},
        {Qt::Key_Escape, Qt::NoModifier, false, "old"},
    };
    for (const auto& item : cases) {
        std::string text = "old";
        testing::AnswerNextModal([&](QWidget& Modal) {
            auto& form = dynamic_cast<TTextEditorForm&>(Modal);
            QTest::keyClick(form.RichEdit, Qt::Key_End);
            QTest::keyClick(form.RichEdit, Qt::Key_Return);
            QTest::keyClicks(form.RichEdit, "new");
            QTest::keyClick(form.RichEdit, item.Key, item.Modifiers);
            if (form.isVisible()) {
                ADD_FAILURE() << "the key did not close the dialog";
                form.done(QDialog::Rejected);
            }
        });
        TQtEditorDialogs desktop;
        EXPECT_EQ(EditText(nullptr, text, PreviewFont(), desktop), item.Accepted);
        EXPECT_EQ(text, item.Result);
    }
}

}  // namespace
}  // namespace vellumix
