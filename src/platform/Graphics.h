#pragma once
// The drawing tools a canvas draws with: colours, pen, brush, font, text metrics and the
// world transform (core/Geometry.h). Colours are Windows colour values everywhere outside platform/.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/Geometry.h"

namespace vellumix {

class TBitmap32;

// 0x00BBGGRR: red in the low byte, blue in the third.
using TColor = uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clFuchsia = 0xFF00FF;
// "No line" or "no fill" as an object's colour; never handed to a canvas as a colour.
constexpr TColor clNone = 0x1FFFFFFF;
// What a pixel read answers outside the surface or on a surface that cannot be read.
constexpr TColor clInvalidPixel = 0xFFFFFFFF;

constexpr TColor RGB(uint8_t R, uint8_t G, uint8_t B) {
    return TColor(R) | (TColor(G) << 8) | (TColor(B) << 16);
}
constexpr uint8_t GetRValue(TColor C) { return uint8_t(C); }
constexpr uint8_t GetGValue(TColor C) { return uint8_t(C >> 8); }
constexpr uint8_t GetBValue(TColor C) { return uint8_t(C >> 16); }

// Cosmetic dash patterns as the screen draws them (pixels on, off, ...):
// dash 18/6, dot 3/3, dash-dot 9/6/3/6, dash-dot-dot 9/3/3/3/3/3.
enum class TPenStyle : uint8_t { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear };

struct TPen {
    TPenStyle Style = TPenStyle::psSolid;
    TColor Color = clBlack;
    // In pixels; 0 and 1 both draw one pixel wide. Wider pens straddle the outline,
    // with round ends and joins, and are always solid.
    int32_t Width = 1;

    friend bool operator==(const TPen&, const TPen&) = default;
};

enum class TBrushStyle : uint8_t { bsSolid, bsClear, bsPattern, bsHatch };

// The hatches, numbered as metafiles store them: diagonal down runs down to the right,
// diagonal up runs up to the right; the crosses are both straight or both diagonal lines.
enum THatchStyle : uint32_t { HS_HORIZONTAL, HS_VERTICAL, HS_FDIAGONAL, HS_BDIAGONAL, HS_CROSS, HS_DIAGCROSS };

// Whether the line of a hatch covers a pixel of its eight-pixel cell (x and y from 0 to 7);
// numbers beyond the crosses draw the diagonal cross.
bool HatchCovers(uint32_t Hatch, int32_t X, int32_t Y);

struct TBrush {
    TBrushStyle Style = TBrushStyle::bsSolid;
    TColor Color = clWhite;
    // bsPattern: the bitmap tiled from the device origin, its pixels used as they are.
    std::shared_ptr<const TBitmap32> Pattern;
    // bsHatch: one-pixel lines of Color on eight-pixel cells from the device origin, over
    // HatchBackground, or over what lies beneath when there is none.
    uint32_t Hatch = 0;
    std::optional<TColor> HatchBackground;

    void SetSolid(TColor NewColor) {
        Style = TBrushStyle::bsSolid;
        Color = NewColor;
    }
    void SetClear() { Style = TBrushStyle::bsClear; }
    void SetHatch(uint32_t NewHatch, TColor NewColor, std::optional<TColor> Background) {
        Style = TBrushStyle::bsHatch;
        Hatch = NewHatch;
        Color = NewColor;
        HatchBackground = Background;
    }
    void SetPattern(std::shared_ptr<const TBitmap32> NewPattern) {
        Style = TBrushStyle::bsPattern;
        Pattern = std::move(NewPattern);
    }

    friend bool operator==(const TBrush&, const TBrush&) = default;
};

enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

struct TFont {
    std::string Name = "Arial";
    // Pixels. Negative: the character height without internal leading (the em size);
    // positive: the cell height (ascent + descent); 0: a default size.
    int32_t Height = -13;
    uint8_t Style = 0;  // TFontStyle bits
    TColor Color = clBlack;

    // Points at the screen's pixels per inch, as font dialogs and documents count size.
    int32_t Size() const;
    void SetSize(int32_t Points);

    friend bool operator==(const TFont&, const TFont&) = default;
};

struct TTextMetric {
    int32_t Height = 0;  // Ascent + Descent
    int32_t Ascent = 0;
    int32_t Descent = 0;
    int32_t InternalLeading = 0;  // Height - em size
    int32_t ExternalLeading = 0;
    int32_t AveCharWidth = 0;
    int32_t MaxCharWidth = 0;
};

// Text reference point of TextOut: one horizontal and one vertical flag, or-ed.
enum : uint32_t {
    TA_LEFT = 0,
    TA_RIGHT = 2,
    TA_CENTER = 6,
    TA_TOP = 0,
    TA_BOTTOM = 8,
    TA_BASELINE = 24,
};

}  // namespace vellumix
