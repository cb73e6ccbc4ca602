#pragma once
// What measuring and drawing have learnt about the strings of one font: their advances
// and the glyphs shaping gave them. Shaping is the costliest part of both, and a drawing
// measures and draws the same words again and again, paint after paint.
#include <QGlyphRun>
#include <QList>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace vellumix {

class TShapedTextCache {
public:
    struct TEntry {
        int32_t Advance = 0;
        // Runs holds the text's glyphs, positioned from its start on the baseline (none
        // for a blank text); false until a drawing has shaped it.
        bool Shaped = false;
        QList<QGlyphRun> Runs;
    };

    // Longer texts are neither kept nor looked up: they are rare, and each would hold
    // on to much.
    static constexpr size_t MaxTextLength = 64;

    // The entry of Text, or nullptr when it is not kept. Valid until the next Add or
    // SetRuns.
    TEntry* Find(const std::string& Text);
    // Keeps Text, which is not kept yet and not longer than MaxTextLength.
    TEntry& Add(const std::string& Text, int32_t Advance);
    // Hands the shaped glyphs of an entry over; the entry stays valid.
    void SetRuns(TEntry& Entry, QList<QGlyphRun> Runs);

private:
    std::unordered_map<std::string, TEntry> FEntries;
    // Glyphs held by all runs: the bound of what shaping keeps.
    size_t FGlyphs = 0;
};

}  // namespace vellumix
