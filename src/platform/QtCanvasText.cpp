// Text output and measurement of the Qt canvas: fonts by their Windows names, heights
// by the system's convention, Windows-1252 and Symbol bytes.
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>

#include "core/MathUtils.h"
#include "platform/QtCanvas.h"
#include "platform/QtConvert.h"
#include "platform/TextEncoding.h"

namespace vellumix {

namespace {

// Drawn in place of the Symbol font: it has the Greek, mathematical and card-suit glyphs
// the Symbol encoding names.
constexpr const char* SymbolFamily = "DejaVu Sans";
// What a height of 0 asks for: the system's default cell height.
constexpr int32_t DefaultCellHeight = 16;
// Fonts kept per thread: with what each keeps of its texts, the bound of what measuring
// and drawing hold on to.
constexpr size_t MaxKeptFonts = 16;
// The tallest glyph, in device pixels, left to the font engine's glyph bitmaps.
constexpr double MaxGlyphBitmapSide = 4096;

// The Windows core fonts are found under their metric-compatible stand-ins.
void RegisterSubstitutions() {
    static std::once_flag once;
    std::call_once(once, [] {
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
        QFont::insertSubstitution(QStringLiteral("Helvetica"), QStringLiteral("Liberation Sans"));
        QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
        QFont::insertSubstitution(QStringLiteral("Courier"), QStringLiteral("Liberation Mono"));
        QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
        QFont::insertSubstitution(QStringLiteral("Times"), QStringLiteral("Liberation Serif"));
    });
}

}  // namespace

TQtCanvas::FontState& TQtCanvas::CurrentFont() {
    // The colour is applied when drawing; changing it alone keeps the font.
    if (FFont && FFont->key.Name == Font.Name && FFont->key.Height == Font.Height && FFont->key.Style == Font.Style)
        return *FFont;
    // Shared by the canvases of this thread on devices of the same resolution: a paint
    // often draws on new canvases (parts of the drawing area), with the same few fonts.
    thread_local std::map<std::tuple<std::string, int32_t, uint8_t, int, int>, std::shared_ptr<FontState>> kept;
    const auto key = std::make_tuple(Font.Name, Font.Height, Font.Style, FDevice.logicalDpiX(), FDevice.logicalDpiY());
    auto found = kept.find(key);
    if (found == kept.end()) {
        // Canvases that use a font dropped here keep it until they change font.
        if (kept.size() >= MaxKeptFonts) kept.clear();
        found = kept.emplace(key, MakeFontState()).first;
    }
    FFont = found->second;
    return *FFont;
}

std::shared_ptr<TQtCanvas::FontState> TQtCanvas::MakeFontState() const {
    RegisterSubstitutions();
    bool symbol = IsSymbolFontName(Font.Name);
    QFont font(symbol ? QString::fromLatin1(SymbolFamily) : DecodeWindows1252(Font.Name));
    // Whole-pixel advances without pair kerning: a string is exactly as wide as its
    // characters drawn one by one, which the formatted-text layout relies on.
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setBold(Font.Style & fsBold);
    font.setItalic(Font.Style & fsItalic);
    font.setUnderline(Font.Style & fsUnderline);
    font.setStrikeOut(Font.Style & fsStrikeOut);
    int32_t em = -Font.Height;
    if (Font.Height >= 0) {
        // A cell height: the largest em size whose ascent plus descent fits in it.
        int32_t cell = Font.Height > 0 ? Font.Height : DefaultCellHeight;
        auto cellOf = [&](int32_t Size) {
            font.setPixelSize(Size);
            QFontMetrics metrics(font, &FDevice);
            return metrics.ascent() + metrics.descent();
        };
        int32_t probe = cellOf(cell);
        em = probe > 0 ? std::max(Round(double(cell) * cell / probe), 1) : cell;
        while (em > 1 && cellOf(em) > cell) --em;
        while (cellOf(em + 1) <= cell) ++em;
    }
    font.setPixelSize(std::max(em, 1));
    QFontMetrics metrics(font, &FDevice);
    TTextMetric m;
    m.Ascent = metrics.ascent();
    m.Descent = metrics.descent();
    m.Height = m.Ascent + m.Descent;
    m.InternalLeading = std::max(m.Height - font.pixelSize(), 0);
    m.ExternalLeading = std::max(metrics.leading(), 0);
    m.AveCharWidth = metrics.averageCharWidth();
    m.MaxCharWidth = metrics.maxWidth();
    return std::make_shared<FontState>(FontState{Font, font, metrics, symbol, m, {}});
}

TShapedTextCache::TEntry* TQtCanvas::Shaped(const std::string& Text) {
    FontState& state = CurrentFont();
    if (Text.size() > TShapedTextCache::MaxTextLength) return nullptr;
    if (TShapedTextCache::TEntry* kept = state.shaped.Find(Text)) return kept;
    return &state.shaped.Add(Text, state.metrics.horizontalAdvance(Decode(Text)));
}

int32_t TQtCanvas::Advance(const std::string& Text) {
    if (const TShapedTextCache::TEntry* kept = Shaped(Text)) return kept->Advance;
    return CurrentFont().metrics.horizontalAdvance(Decode(Text));
}

bool TQtCanvas::DrawShaped(const std::string& Text, TShapedTextCache::TEntry* Entry, int32_t X, int32_t Baseline) {
    FontState& state = CurrentFont();
    // Kept glyphs are placed exactly where the painter would place them only on bitmaps
    // (vector devices write drawn text as text), at whole pixels and with glyphs from the
    // font engine's bitmaps (no outlines, no transform but a whole-pixel shift). Lines
    // under or through the text are drawn another way; tabs, controls and the characters
    // beyond ASCII (soft hyphens, bidirectional text) are laid out another way too.
    constexpr int32_t MaxBitmapGlyphPixels = 64;
    if (Entry == nullptr || RasterImage() == nullptr || state.symbol || (Font.Style & (fsUnderline | fsStrikeOut)) != 0 ||
        state.font.pixelSize() >= MaxBitmapGlyphPixels || !HasTranslationOnly() ||
        FTransform.eDx != std::floor(FTransform.eDx) || FTransform.eDy != std::floor(FTransform.eDy))
        return false;
    if (!std::all_of(Text.begin(), Text.end(), [](char C) { return C >= 0x20 && C <= 0x7E; })) return false;
    QPainter* painter = Painter();
    if (painter == nullptr) return true;
    if (!Entry->Shaped) {
        // Laid out in the font as the painter resolves it for drawing.
        painter->setFont(state.font);
        QTextLayout layout(Decode(Text), painter->font(), &FDevice);
        QTextOption option;
        option.setTextDirection(painter->layoutDirection());
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        QList<QGlyphRun> runs = layout.glyphRuns();
        for (QGlyphRun& run : runs) {
            QList<QPointF> positions = run.positions();
            for (QPointF& p : positions) p -= QPointF(line.x(), line.ascent());
            run.setPositions(positions);
        }
        state.shaped.SetRuns(*Entry, std::move(runs));
    }
    painter->setTransform(ToQTransform(FTransform));
    painter->setPen(ToQColor(Font.Color));
    for (const QGlyphRun& run : Entry->Runs) painter->drawGlyphRun(QPointF(X, Baseline), run);
    painter->setPen(Qt::NoPen);
    painter->resetTransform();
    return true;
}

QString TQtCanvas::Decode(const std::string& Text) const {
    return FFont && FFont->symbol ? DecodeSymbol(Text) : DecodeWindows1252(Text);
}

TTextMetric TQtCanvas::GetTextMetrics() { return CurrentFont().metric; }

TSize TQtCanvas::TextExtent(const std::string& Text) {
    const int32_t advance = Advance(Text);
    return {advance, CurrentFont().metric.Height};
}

void TQtCanvas::TextOut(int32_t X, int32_t Y, const std::string& Text) {
    TShapedTextCache::TEntry* shaped = Shaped(Text);
    const int32_t width = shaped != nullptr ? shaped->Advance : Advance(Text);
    const FontState& state = CurrentFont();
    uint32_t horizontal = FTextAlign & TA_CENTER;
    if (horizontal == TA_CENTER) X -= width / 2;
    else if (horizontal == TA_RIGHT) X -= width;
    int32_t baseline = Y + state.metric.Ascent;
    if ((FTextAlign & TA_BASELINE) == TA_BASELINE) baseline = Y;
    else if (FTextAlign & TA_BOTTOM) baseline = Y - state.metric.Descent;
    if (OpaqueBackground())
        FillLogicalRect(X, baseline - state.metric.Ascent, X + width, baseline + state.metric.Descent,
                        QBrush(ToQColor(Brush.Color)));
    if (!Text.empty() && DrawShaped(Text, shaped, X, baseline)) return;
    QString unicode = Decode(Text);
    QPainter* painter = Painter();
    if (painter == nullptr || unicode.isEmpty()) return;
    const QTransform transform = ToQTransform(FTransform);
    painter->setTransform(transform);
    // Glyphs stretched far beyond any screen (a metafile's mapping can do that) are filled
    // as outlines: the font engine would render each one into a bitmap of that size.
    const double stretch = std::max(std::hypot(transform.m11(), transform.m12()), std::hypot(transform.m21(), transform.m22()));
    if (stretch * std::max(state.metric.Height, 1) > MaxGlyphBitmapSide) {
        QPainterPath outline;
        outline.addText(QPointF(X, baseline), state.font, unicode);
        painter->fillPath(outline, ToQColor(Font.Color));
    } else {
        painter->setFont(state.font);
        painter->setPen(ToQColor(Font.Color));
        painter->drawText(QPointF(X, baseline), unicode);
        painter->setPen(Qt::NoPen);
    }
    painter->resetTransform();
}

}  // namespace vellumix
