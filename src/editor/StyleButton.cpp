/*
 * Keeps a 16 × 16 picture of one style value and puts it on a toolbar action as its icon. The
 * constructor paints the fixed symbol and the first colour bar. After that a new value goes from
 * Show through DrawValue, which repaints the kept image below or without the symbol, to Publish,
 * which turns fuchsia into real transparency on a copy.
 */
#include "editor/StyleButton.h"

#include <QAction>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <cmath>

#include "core/MathUtils.h"
#include "model/DiagramGeometry.h"
#include "platform/Graphics.h"
#include "platform/QtConvert.h"

namespace vellumix {

namespace {

const QColor Transparent(0xFF, 0x00, 0xFF);
const QColor NoValueGrey(0xA0, 0xA0, 0xA0);
const QColor SymbolColor(0x40, 0x40, 0x40);

// The symbol above the colour bar: a pen stroke, a filled box, a letter A.
void DrawSymbol(QPainter& Painter, TStyleGlyphKind Kind) {
    Painter.setPen(QPen(SymbolColor, 1));
    switch (Kind) {
        case TStyleGlyphKind::LineColor:
            Painter.drawLine(2, 7, 12, 1);
            Painter.drawLine(3, 7, 13, 1);
            break;
        case TStyleGlyphKind::FillColor:
            Painter.setBrush(QColor(0xFF, 0xFF, 0xFF));
            Painter.drawRect(3, 1, 9, 6);
            Painter.fillRect(4, 4, 8, 3, SymbolColor);
            break;
        case TStyleGlyphKind::TextColor:
            Painter.drawLine(4, 7, 7, 0);
            Painter.drawLine(8, 0, 11, 7);
            Painter.drawLine(6, 4, 9, 4);
            break;
        case TStyleGlyphKind::LineWidth: break;
    }
}

}  // namespace

TStyleButton::TStyleButton(QAction& Action, TStyleGlyphKind Kind, int64_t Tag)
    : FAction(Action), FKind(Kind), FTag(Tag), FGlyph(16, 16, QImage::Format_RGB32) {
    FGlyph.fill(Transparent);
    // A width glyph starts out wholly transparent: it has no symbol, and its line is first drawn
    // when Show gets a value other than the initial tag.
    if (Kind != TStyleGlyphKind::LineWidth) {
        QPainter painter(&FGlyph);
        DrawSymbol(painter, Kind);
        // DrawValue opens its own painter on this image, which takes only one active painter at a
        // time.
        painter.end();
        DrawValue(Tag);
    }
    Publish();
}

void TStyleButton::Show(int64_t Value) {
    if (Value == FTag) return;
    FTag = Value;
    DrawValue(Value);
    Publish();
}

void TStyleButton::DrawValue(int64_t Value) {
    QPainter painter(&FGlyph);
    if (FKind == TStyleGlyphKind::LineWidth) {
        painter.fillRect(0, 0, 16, 15, Transparent);
        const int64_t quarterPoints = Round(double(Value) * 288 / UnitsPerInch);
        // One row per quarter point, at most 15: 889 units at 64008 per inch give 4, drawn on rows
        // 5 to 8. Zero or less gives a single grey row.
        const int h = quarterPoints <= 0 ? 1 : quarterPoints < 16 ? int(quarterPoints) : 15;
        painter.fillRect(0, 7 - h / 2, 16, h, quarterPoints > 0 ? QColor(Qt::black) : NoValueGrey);
        return;
    }
    if (uint32_t(Value) == clNone) {
        painter.fillRect(1, 9, 14, 6, Transparent);
        painter.setPen(NoValueGrey);
        painter.drawLine(1, 9, 15, 14);
        painter.drawLine(1, 14, 15, 9);
        return;
    }
    // Lowering red by one turns fuchsia into pixel 0xFE00FF, which Publish leaves opaque.
    const TColor color = uint32_t(Value) == GlyphTransparentColor ? TColor(0xFF00FE) : TColor(Value);
    painter.fillRect(1, 9, 14, 6, ToQColor(color));
}

void TStyleButton::Publish() {
    QImage shown = FGlyph.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if ((shown.pixel(x, y) & 0xFFFFFF) == GlyphTransparentColor) shown.setPixel(x, y, 0);
    FAction.setIcon(QIcon(QPixmap::fromImage(shown)));
}

}  // namespace vellumix
