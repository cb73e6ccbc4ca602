// The text editor with a text that uses codes of every kind: coloured codes, line breaks
// and the preview.
#include <QPlainTextEdit>

#include "editor/TextEditor.h"
#include "tour/Tour.h"

namespace vellumix::tour {

void AddTextEditorSteps(TTour& Tour) {
    Tour.Add("text-editor", [] {
        TFont font;
        font.Name = "Arial";
        font.SetSize(12);
        auto form = std::make_unique<TTextEditorForm>(
            "Area: \\BA = \\/r\\H2\\h \\* \\CC00000pi\\C000000\\b \\+ 0.5 mm\\H2\\h\\n"
            "\\\"Courier New\"\\10\\Iat 20\\'C\\i, \\Ufor \\p of \\P\\u \\O\\\\n\\o\\N"
            "A popup note the preview leaves out",
            font, nullptr);
        // The cursor at the start, so that the colours are not hidden under the selection;
        // wide enough for the whole first line.
        form->RichEdit->moveCursor(QTextCursor::Start);
        form->resize(form->minimumWidth() + 160, form->minimumHeight() + 40);
        return form;
    });
}

}  // namespace vellumix::tour
