#pragma once
// Colours the backslash codes of an object text in the text editor: each code over its
// whole extent, a line break counting as one character.
#include <QSyntaxHighlighter>

namespace vellumix {

// The colour of codes: a light blue (Windows colour 0xFF8080).
constexpr unsigned CodeColorValue = 0xFF8080;

class TTextCodeHighlighter : public QSyntaxHighlighter {
public:
    explicit TTextCodeHighlighter(QTextDocument* Document);

protected:
    // A code may run on into the following lines (a font name without its closing quote
    // yet, the six characters of a colour, a popup note or link to the end of the text);
    // each line's state says how it does, so that Qt colours the lines after an edit
    // again for as long as that changes.
    void highlightBlock(const QString& Text) override;
};

}  // namespace vellumix
