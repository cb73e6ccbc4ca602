#pragma once
// A toolbar button that shows a line width or a colour: a 16 × 16 glyph drawn by the
// program, redrawn only when the value it shows changes.
#include <cstdint>

#include <QImage>

class QAction;

namespace vellumix {

enum class TStyleGlyphKind { LineWidth, LineColor, FillColor, TextColor };

// Fuchsia marks the glyph's transparent pixels; a colour that is fuchsia itself is drawn
// one step off, so that it still shows.
constexpr uint32_t GlyphTransparentColor = 0xFF00FF;

class TStyleButton {
public:
    // Tag: the value the initial glyph shows (−1 for the width: none yet).
    TStyleButton(QAction& Action, TStyleGlyphKind Kind, int64_t Tag);

    // Line width in diagram units, or a colour (0x00BBGGRR; clNone shows a cross).
    void Show(int64_t Value);
    int64_t Tag() const { return FTag; }
    // The glyph as drawn, fuchsia where it is transparent.
    const QImage& Glyph() const { return FGlyph; }
    TStyleGlyphKind Kind() const { return FKind; }

private:
    void DrawValue(int64_t Value);
    void Publish();

    QAction& FAction;
    TStyleGlyphKind FKind;
    int64_t FTag;
    QImage FGlyph;
};

}  // namespace vellumix
