#pragma once
// The backslash-code language of object texts and the engine that lays such a text out
// in an object's rectangle and paints it.
//
// A code is a backslash followed by one code character and, for some codes, an argument:
// style switches (B b I i U u), overline (O o), scripts (H h L l), fonts (S s, "name",
// a size of one to three digits), colour (C RRGGBB), page number and title (p P), new
// line (n), the start of a popup note or link (N A), literal and symbol characters.
#include <array>
#include <cstdint>
#include <string>

#include "model/DrawContext.h"

namespace vellumix {

// Horizontal text alignment of objects. Any value other than these lays out as
// taBlockLeft.
enum : int8_t {
    taLeft = -1,       // lines start at left + margin
    taBlockLeft = 0,   // block centred, lines left-aligned in it
    taRight = 1,       // lines end at right - margin
    taCenter = 2,      // each line centred
    taBlockRight = 3,  // block centred, lines right-aligned in it
};

// Vertical text alignment; any value other than top and bottom centres.
enum : int8_t { tvTop = -1, tvCenter = 0, tvBottom = 1 };

// The number of characters the code whose backslash is at Pos occupies, counting the
// backslash. Colour codes and a backslash at the very end reach past the end of the
// text; callers clip.
size_t CodeExtent(const std::string& Text, size_t Pos);

// The text without its codes; "\\" leaves one backslash, symbol codes leave nothing, and
// nothing from a popup note or link code on survives.
std::string StripTextCodes(const std::string& Text);

// The state one draw of a text shares between its measuring and its drawing pass. All
// values are device pixels.
struct TTextLayout {
    // The object's bounds on the device.
    TRect Rect;
    int8_t XAlign = taBlockLeft;
    // Diagram units; applies to left, right, top and bottom alignment only.
    int32_t Margin = 0;
    TColor Color = clBlack;

    int32_t LineStartX = 0;
    // Indexed by an 8-bit line counter, so line n uses entry n mod 256.
    std::array<int32_t, 256> LineWidths{};
    int32_t MaxWidth = 0;
    int32_t TotalHeight = 0;
    int32_t TopY = 0;

    // Where line Line starts, from the widths of the measuring pass.
    int32_t LineStart(uint8_t Line, double ScaleX) const;
};

// One pass over Text: with Draw false it fills LineWidths, MaxWidth and TotalHeight; with
// Draw true it also paints, starting the block at TopY.
void LayoutText(TCanvas& Canvas, const TDrawContext& Context, const std::string& Text, TTextLayout& Layout,
                bool Draw);

// Places and paints Text in Bounds (diagram units) with its alignments, margin and
// colour; answers the device rectangle the painted text occupies. Layout, when given,
// receives the state of the draw.
TRect DrawFormattedText(TCanvas& Canvas, const TDrawContext& Context, const std::string& Text, const TRect& Bounds,
                        int8_t XAlign, int8_t YAlign, int32_t Margin, TColor Color, TTextLayout* Layout = nullptr);

}  // namespace vellumix
