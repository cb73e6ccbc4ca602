#include "platform/ShapedTextCache.h"

namespace vellumix {

namespace {

// Together with MaxTextLength these bound what one font holds on to: some megabytes
// (a glyph takes 20 bytes), room for every label of a page of ten thousand objects.
constexpr size_t MaxKeptTexts = 8192;
constexpr size_t MaxKeptGlyphs = 1 << 18;

}  // namespace

TShapedTextCache::TEntry* TShapedTextCache::Find(const std::string& Text) {
    const auto found = FEntries.find(Text);
    return found == FEntries.end() ? nullptr : &found->second;
}

TShapedTextCache::TEntry& TShapedTextCache::Add(const std::string& Text, int32_t Advance) {
    if (FEntries.size() >= MaxKeptTexts) {
        FEntries.clear();
        FGlyphs = 0;
    }
    TEntry& entry = FEntries[Text];
    entry.Advance = Advance;
    return entry;
}

void TShapedTextCache::SetRuns(TEntry& Entry, QList<QGlyphRun> Runs) {
    size_t glyphs = 0;
    for (const QGlyphRun& run : Runs) glyphs += size_t(run.glyphIndexes().size());
    if (FGlyphs + glyphs > MaxKeptGlyphs) {
        // The other entries keep their advances and are shaped again when drawn.
        for (auto& [text, kept] : FEntries) {
            kept.Shaped = false;
            kept.Runs.clear();
        }
        FGlyphs = 0;
    }
    Entry.Runs = std::move(Runs);
    Entry.Shaped = true;
    FGlyphs += glyphs;
}

}  // namespace vellumix
