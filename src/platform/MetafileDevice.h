#pragma once
// The drawing state a metafile sets up, as the screen's device context keeps it: the
// object table, the selected pen, brush and font, colours and modes, the mapping from
// logical units to the target, the saved states and the path being built. Both record
// players drive it; it draws on any canvas through the canvas's own operations.
#include <QRegion>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "platform/MetafileGeometry.h"

namespace vellumix {

class TBitmap32;

namespace gdi {

enum PenStyle : uint32_t {
    PS_SOLID = 0,
    PS_DASH = 1,
    PS_DOT = 2,
    PS_DASHDOT = 3,
    PS_DASHDOTDOT = 4,
    PS_NULL = 5,
    PS_INSIDEFRAME = 6,
    PS_USERSTYLE = 7,
    PS_ALTERNATE = 8,
    PS_STYLE_MASK = 0xF,
    PS_ENDCAP_ROUND = 0,
    PS_ENDCAP_SQUARE = 0x100,
    PS_ENDCAP_FLAT = 0x200,
    PS_ENDCAP_MASK = 0xF00,
    PS_GEOMETRIC = 0x10000,
};
enum BrushStyle : uint32_t { BS_SOLID = 0, BS_NULL = 1, BS_HATCHED = 2, BS_PATTERN = 3, BS_DIBPATTERN = 5, BS_DIBPATTERNPT = 6 };
enum MapMode : uint32_t {
    MM_TEXT = 1,
    MM_LOMETRIC = 2,
    MM_HIMETRIC = 3,
    MM_LOENGLISH = 4,
    MM_HIENGLISH = 5,
    MM_TWIPS = 6,
    MM_ISOTROPIC = 7,
    MM_ANISOTROPIC = 8,
};
constexpr uint32_t TRANSPARENT = 1;
constexpr uint32_t OPAQUE = 2;
constexpr uint32_t ALTERNATE = 1;
constexpr uint32_t WINDING = 2;
enum RegionMode : uint32_t { RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5 };
constexpr uint32_t HALFTONE = 4;
constexpr uint32_t AD_CLOCKWISE = 2;
constexpr uint32_t TA_UPDATECP = 1;
constexpr uint32_t ETO_OPAQUE = 2;
constexpr uint32_t SRCCOPY = 0x00CC0020;
constexpr uint32_t DSTINVERT = 0x00550009;
constexpr uint32_t PATCOPY = 0x00F00021;
constexpr uint32_t BLACKNESS = 0x00000042;
constexpr uint32_t WHITENESS = 0x00FF0062;

}  // namespace gdi

struct TLogPen {
    uint32_t Style = gdi::PS_SOLID;  // with the type bits
    double Width = 0;                // logical units; 0 is one pixel
    TColor Color = clBlack;
    std::vector<double> UserDashes;  // logical units
};

struct TLogBrush {
    uint32_t Style = gdi::BS_SOLID;
    TColor Color = clWhite;
    uint32_t Hatch = 0;
    std::shared_ptr<const TBitmap32> Pattern;
};

struct TLogFont {
    int32_t Height = 0;
    int32_t Escapement = 0;  // tenths of a degree, counter-clockwise
    int32_t Weight = 400;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    std::string Face = "Arial";  // Windows-1252
};

struct TGdiObject {
    enum TKind : uint8_t { Pen, Brush, Font, Other } Type = Other;
    TLogPen LogPen;
    TLogBrush LogBrush;
    TLogFont LogFont;
};

// The raster operation of a copy mode, and the copy mode of the raster operations that
// combine a source with the surface (none for the others).
uint32_t RasterOperation(TCopyMode Mode);
std::optional<TCopyMode> CopyModeOf(uint32_t RasterOperation);

// A stock object by its number; none for the numbers that are not pens, brushes or fonts.
std::optional<TGdiObject> StockObject(uint32_t Number);

class TPlaybackDevice {
public:
    // Logical units of the metafile reach the canvas through the page mapping (window
    // and viewport), the world transform and then the picture transform. A Windows
    // metafile maps its window straight onto the picture's rectangle.
    TPlaybackDevice(TCanvas& Canvas, const TXForm& PictureTransform, uint32_t ObjectSlots,
                    std::optional<TRect> FixedViewport = std::nullopt);
    ~TPlaybackDevice();

    // Object table.
    void CreateObject(uint32_t Index, TGdiObject Object);
    // The lowest free slot, as Windows metafiles number their objects; none when full.
    std::optional<uint32_t> FreeSlot() const;
    void SelectObject(uint32_t Index);
    void SelectStockObject(uint32_t Number);
    void DeleteObject(uint32_t Index);

    // State.
    void SaveDC();
    void RestoreDC(int32_t Relative);
    void SetMapMode(uint32_t Mode) { FState.MapMode = Mode; }
    void SetWindowOrg(double X, double Y) { FState.WindowOrg = {X, Y}; }
    void SetWindowExt(double Cx, double Cy);
    // The extent of a Windows metafile's box, which the fixed map modes keep.
    void SetPictureWindowExt(double Cx, double Cy) { FPictureWindowExt = {Cx, Cy}; }
    void SetViewportOrg(double X, double Y);
    void SetViewportExt(double Cx, double Cy);
    void OffsetWindowOrg(double Dx, double Dy);
    void OffsetViewportOrg(double Dx, double Dy);
    void ScaleWindowExt(double XNum, double XDenom, double YNum, double YDenom);
    void ScaleViewportExt(double XNum, double XDenom, double YNum, double YDenom);
    void SetWorldTransform(const TXForm& Transform) { FState.World = Transform; }
    // mode: 1 identity, 2 left-multiply, 3 right-multiply, 4 set.
    void ModifyWorldTransform(const TXForm& Transform, uint32_t Mode);
    void SetTextColor(TColor Color) { FState.TextColor = Color & 0xFFFFFF; }
    void SetBkColor(TColor Color) { FState.BkColor = Color & 0xFFFFFF; }
    void SetBkMode(uint32_t Mode) { FState.BkMode = Mode; }
    void SetTextAlign(uint32_t Align) { FState.TextAlign = Align; }
    void SetPolyFillMode(uint32_t Mode) { FState.PolyFillMode = Mode; }
    void SetStretchMode(uint32_t Mode) { FState.StretchMode = Mode; }
    void SetArcDirection(uint32_t Direction) { FState.ArcDirection = Direction; }
    // The reference device of an enhanced metafile: sizes of the fixed map modes.
    void SetDevicePixelsPerMillimetre(double X, double Y) { FPixelsPerMm = {X, Y}; }

    // Clipping: rectangles by logical corners; regions of enhanced metafiles in pixels of
    // the reference device, combined by a RegionMode (none: no region, which only
    // RGN_COPY takes, to clip no more); the path just ended, filled by the fill mode.
    void IntersectClipRect(TFloatPoint A, TFloatPoint B);
    void ExcludeClipRect(TFloatPoint A, TFloatPoint B);
    void SelectDeviceClipRegion(const std::optional<std::vector<TRect>>& Rects, uint32_t Mode);
    void SelectClipPath(uint32_t Mode);
    void OffsetClipRegion(TFloatPoint LogicalOffset);

    // Drawing in logical coordinates.
    void MoveTo(TFloatPoint P);
    void LineTo(TFloatPoint P);
    void Rectangle(TFloatPoint A, TFloatPoint B);
    void Ellipse(TFloatPoint A, TFloatPoint B);
    void RoundRect(TFloatPoint A, TFloatPoint B, double CornerWidth, double CornerHeight);
    enum class TArcKind : uint8_t { Arc, ArcTo, Chord, Pie };
    void Arc(TArcKind Kind, TFloatPoint A, TFloatPoint B, TFloatPoint Start, TFloatPoint End);
    void AngleArc(TFloatPoint Centre, double Radius, double StartDegrees, double SweepDegrees);
    void Polygon(const std::vector<TFloatPoint>& Points);
    void PolyPolygon(const std::vector<std::vector<TFloatPoint>>& Polygons);
    void Polyline(const std::vector<TFloatPoint>& Points);
    void PolylineTo(const std::vector<TFloatPoint>& Points);
    void PolyBezier(const std::vector<TFloatPoint>& Points);
    void PolyBezierTo(const std::vector<TFloatPoint>& Points);
    void SetPixel(TFloatPoint P, TColor Color);
    // Text already in the canvas's byte encoding for the selected font; advances, when
    // there is one per character, place the characters (logical units).
    void TextOut(TFloatPoint P, const std::string& Text, uint32_t Options, const std::optional<TRect>& OpaqueRect,
                 const std::vector<double>& Advances = {});
    bool SymbolFontSelected() const;
    // src in bitmap pixels from the top-left; a null bitmap fills by the raster operation.
    void StretchBitmap(TFloatPoint DestA, TFloatPoint DestB, const TBitmap32* Bitmap, const TRect& Src,
                       uint32_t RasterOperation);

    // Paths.
    void BeginPath();
    void EndPath() { FInPath = false; }
    void AbortPath();
    void CloseFigure();
    void FillPath() { DrawPath(true, false); }
    void StrokePath() { DrawPath(false, true); }
    void StrokeAndFillPath() { DrawPath(true, true); }
    // Gives up a path grown past what playback holds; called after every record.
    void LimitPath();

private:
    struct TState {
        TLogPen Pen;
        TLogBrush Brush;
        TLogFont Font;
        TColor TextColor = clBlack;
        TColor BkColor = clWhite;
        uint32_t BkMode = gdi::OPAQUE;
        uint32_t TextAlign = 0;
        uint32_t PolyFillMode = gdi::ALTERNATE;
        uint32_t StretchMode = 1;
        uint32_t ArcDirection = 1;
        uint32_t MapMode = gdi::MM_TEXT;
        TFloatPoint WindowOrg, ViewportOrg;
        TFloatPoint WindowExt{1, 1}, ViewportExt{1, 1};
        TXForm World;
        TFloatPoint Position;
        // The clipping region in the picture's target pixels (the canvas clips to it);
        // none: no clipping.
        std::optional<QRegion> Region;
    };
    struct TFigure {
        std::vector<TFloatPoint> Points;
        bool Closed = false;
    };
    // Where drawing happens: the logical units mapped to the canvas's own coordinates
    // when the mapping keeps axes, else the logical units themselves under a canvas
    // transform that does the whole mapping.
    struct TSpace {
        TXForm ToDrawing;
        // Figures given by their edges (boxes) and by pixel positions (points) differ by
        // a pixel where the mapping mirrors: the mirror of pixel x is width - 1 - x.
        TXForm PointsToDrawing;
        bool MirrorX = false;
        bool MirrorY = false;
        TRectF Safe;      // pixel positions that may be drawn, in drawing coordinates
        TRectF FillSafe;  // the same as edges of filled areas
        TRectF Visible;   // the drawable area itself, as edges
        TXForm CanvasTransform;
        double Scale = 1;
    };

    TXForm PageTransform() const;
    TXForm LogicalToTarget() const;
    // The space figures are drawn in under the current mapping; leaves the canvas's world
    // transform set to the space's. Throws EMetafileError for a mapping no figure can be
    // placed with.
    TSpace SetUpDrawingSpace();
    // The area of a logical rectangle in target pixels.
    QRegion RectRegion(TFloatPoint A, TFloatPoint B);
    // The area of a polygon of target coordinates, by the fill rule, on the surface.
    QRegion PolygonRegion(const std::vector<TFloatPoint>& Points, Qt::FillRule Rule);
    void CombineClip(const QRegion& Area, uint32_t Mode);
    // Resets the canvas's world transform to the target's own and answers the region of
    // the whole drawable surface, a pixel beyond it on every side.
    QRegion ResetToWholeSurface();
    // Hands the state's region to the canvas.
    void ApplyClip();
    bool Fits(const TSpace& Space, std::initializer_list<TFloatPoint> Logical) const;
    TPoint ToCanvas(const TSpace& Space, TFloatPoint P) const;
    TPoint EdgeToCanvas(const TSpace& Space, TFloatPoint P) const;
    std::vector<TPoint> ToCanvas(const TSpace& Space, const std::vector<TFloatPoint>& Points) const;

    // Sets the canvas's transform, pen and brush for a figure drawn in the space.
    void PrepareCanvas(const TSpace& Space, bool WithPen, bool WithBrush);
    bool PenDashedByDevice(const TSpace& Space) const;
    std::vector<double> GeometricDashes() const;
    void StrokeFigure(const TSpace& Space, std::vector<TFloatPoint> Points, bool Closed);
    // Draws a figure with the pen and brush: draw makes the canvas call.
    void DrawFigure(const TSpace& Space, const std::function<void()>& Draw);
    void StrokeSquareEnds(const std::vector<TFloatPoint>& Run, double Width, bool Extend);
    void FillPolygons(const TSpace& Space, const std::vector<std::vector<TFloatPoint>>& Polygons);
    void DrawPolygons(const std::vector<std::vector<TFloatPoint>>& Polygons, bool Fill, bool Stroke);
    std::vector<TFloatPoint> ArcPoints(TFloatPoint A, TFloatPoint B, TFloatPoint Start, TFloatPoint End, TFloatPoint& Centre) const;
    std::vector<TFloatPoint> EllipsePoints(TFloatPoint A, TFloatPoint B) const;
    void AppendToPath(const std::vector<TFloatPoint>& Points, bool StartNewFigure, bool Closed);
    void NewFigure(TFigure Figure);
    // The points of cubic curves from start through each three control points, start left out.
    std::vector<TFloatPoint> FlattenBeziers(TFloatPoint Start, const std::vector<TFloatPoint>& Controls) const;
    void DrawPath(bool Fill, bool Stroke);
    // The part src of the bitmap (clipped to it) stretched between the drawing points.
    void DrawBitmap(const TSpace& Space, TFloatPoint A, TFloatPoint B, const TBitmap32& Bitmap, TRect Src);

    TCanvas& FCanvas;
    TPen FSavedPen;
    TBrush FSavedBrush;
    TFont FSavedFont;
    TXForm FSavedTransform;
    uint32_t FSavedTextAlign;
    TFillMode FSavedFillMode;
    TCopyMode FSavedCopyMode;
    TXForm FPicture;
    std::optional<TRect> FFixedViewport;
    TFloatPoint FPixelsPerMm{96 / 25.4, 96 / 25.4};
    TFloatPoint FPictureWindowExt{1, 1};
    std::vector<std::optional<TGdiObject>> FObjects;
    TState FState;
    std::vector<TState> FSaved;
    bool FClipApplied = false;
    bool FInPath = false;
    std::vector<TFigure> FPath;
    size_t FClosedPathPoints = 0;  // points of every figure but the last
};

}  // namespace vellumix
