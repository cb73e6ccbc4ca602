// Text: the selected font sized through the mapping, placed by the writer's advances and
// turned by its escapement.
#include "platform/MetafileDevice.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

#include "platform/MetafileDeviceRounding.h"

namespace vellumix {

namespace {

// The alignment bits handed to the canvas. TA_UPDATECP is left out because TextOut reads and moves
// the position itself.
constexpr uint32_t TextAlignMask = TA_CENTER | TA_BASELINE;
// Glyphs larger than this many pixels are drawn at this size.
constexpr double MaxTextHeight = 4096;

}  // namespace

bool TPlaybackDevice::SymbolFontSelected() const {
    std::string face = FState.Font.Face;
    // The cast to unsigned char matters: tolower is undefined for negative values, which bytes
    // above 127 can be as plain char.
    std::transform(face.begin(), face.end(), face.begin(), [](unsigned char C) { return std::tolower(C); });
    return face == "symbol";
}

// Fills the opaque rectangle, sets up font and colours, then draws the text whole or character by
// character. The rectangle comes before the test for empty text, so a record without text can
// still paint its background.
void TPlaybackDevice::TextOut(TFloatPoint P, const std::string& Text, uint32_t Options,
                              const std::optional<TRect>& OpaqueRect, const std::vector<double>& Advances) {
    TSpace space = SetUpDrawingSpace();
    if (OpaqueRect && (Options & gdi::ETO_OPAQUE)) {
        FCanvas.SetWorldTransform(space.CanvasTransform);
        FCanvas.Brush.SetSolid(FState.BkColor);
        // Corners are edges, not pixels, so they are mapped without the one-pixel shift for
        // mirrored pictures. Mirroring can swap them, hence the sorting below.
        TPoint a = EdgeToCanvas(space, {double(OpaqueRect->Left), double(OpaqueRect->Top)});
        TPoint b = EdgeToCanvas(space, {double(OpaqueRect->Right), double(OpaqueRect->Bottom)});
        FCanvas.FillRect({std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)});
    }
    if (Text.empty()) return;
    const TLogFont& lf = FState.Font;
    TFont font;
    font.Name = lf.Face;
    // The length of a vertical logical unit in drawing space. When the mapping turns,
    // SetUpDrawingSpace moves it into the canvas transform, which then sizes the glyphs instead.
    double heightScale = std::hypot(space.ToDrawing.eM21, space.ToDrawing.eM22);
    font.Height = ClampRound(std::clamp(lf.Height * heightScale, -MaxTextHeight, MaxTextHeight));
    // A small font must not round to height 0: -3 at scale 0.1 gives -0.3, which becomes -1 and
    // keeps its sign.
    if (font.Height == 0 && lf.Height != 0) font.Height = lf.Height < 0 ? -1 : 1;
    font.Style = uint8_t((lf.Weight >= 600 ? fsBold : 0) | (lf.Italic ? fsItalic : 0) |
                         (lf.Underline ? fsUnderline : 0) | (lf.StrikeOut ? fsStrikeOut : 0));
    font.Color = FState.TextColor;
    FCanvas.Font = font;
    FCanvas.Pen.Style = TPenStyle::psClear;
    if (FState.BkMode == gdi::OPAQUE) FCanvas.Brush.SetSolid(FState.BkColor);
    else FCanvas.Brush.SetClear();
    FCanvas.SetTextAlign(FState.TextAlign & TextAlignMask);
    TFloatPoint at = (FState.TextAlign & gdi::TA_UPDATECP) ? FState.Position : P;
    TFloatPoint drawing = Apply(space.PointsToDrawing, at);
    // A generous estimate of how far the text extends from its reference point, used to drop text
    // far outside: five characters of height 20 give 140.
    double reach = std::abs(double(font.Height)) * (double(Text.size()) + 2);
    if (!TRectF{space.Safe.Left - reach, space.Safe.Top - reach, space.Safe.Right + reach, space.Safe.Bottom + reach}
             .Contains(drawing))
        return;
    // With the writer's advances each character goes where the writer put it, whatever
    // the widths of the font that draws it here.
    std::vector<std::pair<double, std::string>> pieces;
    double scaleX = std::hypot(space.ToDrawing.eM11, space.ToDrawing.eM12);
    // Advances are used only if there is exactly one for each byte of the text; otherwise the
    // string is drawn in one piece.
    if (Advances.size() == Text.size() && Text.size() > 1) {
        double total = 0;
        for (double a : Advances) total += a * scaleX;
        uint32_t horizontal = FState.TextAlign & TA_CENTER;
        // The alignment is worked out from the sum of the advances. Advances 10 and 12 at scale 2
        // add up to 44, so right-aligned characters start at -44 and -24.
        double start = horizontal == TA_CENTER ? -total / 2 : horizontal == TA_RIGHT ? -total : 0;
        for (size_t i = 0; i < Text.size(); ++i) {
            pieces.push_back({start, Text.substr(i, 1)});
            start += Advances[i] * scaleX;
        }
        // The offsets already contain the horizontal alignment; leaving it set would shift each
        // character again by its own width.
        FCanvas.SetTextAlign(FState.TextAlign & TA_BASELINE);
    } else {
        pieces.push_back({0, Text});
    }
    // Escapement counts tenths of a degree, so 900 is a quarter turn.
    double angle = lf.Escapement / 10.0 * std::numbers::pi / 180;
    bool mirrored = Determinant(space.CanvasTransform) * Determinant(space.ToDrawing) < 0;
    if (angle == 0 && space.CanvasTransform == FSavedTransform && !mirrored) {
        FCanvas.SetWorldTransform(space.CanvasTransform);
        for (const auto& [offset, piece] : pieces)
            FCanvas.TextOut(ClampRound(drawing.X + offset), ClampRound(drawing.Y), piece);
    } else {
        // Turned about the reference point; glyphs stay upright even where the mapping mirrors.
        TXForm turn = RotationTransform(TRotation{std::cos(angle), -std::sin(angle)});
        if (mirrored) turn = Compose(Scaling(1, -1), turn);
        FCanvas.SetWorldTransform(Compose(Compose(turn, Translation(drawing.X, drawing.Y)), space.CanvasTransform));
        // The transform already carries the reference point, so the pieces are placed from the
        // origin along the turned baseline.
        for (const auto& [offset, piece] : pieces) FCanvas.TextOut(ClampRound(offset), 0, piece);
    }
    if (FState.TextAlign & gdi::TA_UPDATECP) {
        // The canvas measures in drawing units and the position is logical, so the width is
        // divided by the scale; the lower bound prevents division by zero.
        double advance = FCanvas.TextWidth(Text) / std::max(std::abs(space.ToDrawing.eM11), 1e-9);
        FState.Position.X += advance;
    }
}

}  // namespace vellumix
