#include "editor/TextCodeHighlighter.h"

#include <QColor>
#include <QTextCharFormat>
#include <algorithm>
#include <string>

#include "objects/FormattedText.h"
#include "platform/Graphics.h"

namespace vellumix {

namespace {

// Line states, as carried from one line into the next. Positive values below
// FontNameOpen are the number of characters of a colour code still to come.
constexpr int NoCode = 0;
constexpr int FontNameOpen = 1 << 20;
constexpr int ToTheEnd = FontNameOpen + 1;

QTextCharFormat CodeFormat() {
    QTextCharFormat format;
    const TColor color = CodeColorValue;
    format.setForeground(QColor(GetRValue(color), GetGValue(color), GetBValue(color)));
    return format;
}

}  // namespace

TTextCodeHighlighter::TTextCodeHighlighter(QTextDocument* Document) : QSyntaxHighlighter(Document) {}

void TTextCodeHighlighter::highlightBlock(const QString& Text) {
    static const QTextCharFormat format = CodeFormat();
    // Only the code characters matter to the extents, and each one stays one character,
    // so the line's own length and positions are kept.
    std::string line(size_t(Text.size()), ' ');
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const char16_t c = Text[i].unicode();
        line[size_t(i)] = c < 0x80 ? char(c) : '?';
    }
    const int length = int(line.size());
    // The line break after this line is position length.
    auto colour = [&](int From, int To) {
        To = std::min(To, length);
        if (To > From) setFormat(From, To - From, format);
    };
    const int carried = std::max(previousBlockState(), NoCode);
    int pos = 0;
    if (carried == ToTheEnd) {
        colour(0, length);
        setCurrentBlockState(ToTheEnd);
        return;
    }
    if (carried == FontNameOpen) {
        const size_t close = line.find('"');
        if (close == std::string::npos) {
            colour(0, length);
            setCurrentBlockState(FontNameOpen);
            return;
        }
        pos = int(close) + 1;
        colour(0, pos);
    } else if (carried > NoCode) {
        colour(0, carried);
        if (carried > length + 1) {
            setCurrentBlockState(carried - (length + 1));
            return;
        }
        pos = carried;
    }
    while (pos < length) {
        if (line[size_t(pos)] != '\\') {
            ++pos;
            continue;
        }
        const int extent = int(CodeExtent(line, size_t(pos)));
        const char code = pos + 1 < length ? line[size_t(pos) + 1] : '\n';
        if (code == 'A' || code == 'N') {
            colour(pos, length);
            setCurrentBlockState(ToTheEnd);
            return;
        }
        if (code == '"' && line.find('"', size_t(pos) + 2) == std::string::npos) {
            colour(pos, length);
            setCurrentBlockState(FontNameOpen);
            return;
        }
        colour(pos, pos + extent);
        if (pos + extent > length + 1) {
            setCurrentBlockState(pos + extent - (length + 1));
            return;
        }
        pos += extent;
    }
    setCurrentBlockState(NoCode);
}

}  // namespace vellumix
