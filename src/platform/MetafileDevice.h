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
    enum Kind : uint8_t { Pen, Brush, Font, Other } Type = Other;
    TLogPen LogPen;
    TLogBrush LogBrush;
    TLogFont LogFont;
};

// The raster operation of a copy mode, and the copy mode of the raster operations that
// combine a source with the surface (none for the others).
uint32_t RasterOperation(TCopyMode mode);
std::optional<TCopyMode> CopyModeOf(uint32_t rasterOperation);

// A stock object by its number; none for the numbers that are not pens, brushes or fonts.
std::optional<TGdiObject> StockObject(uint32_t number);

class TPlaybackDevice {
public:
    // Logical units of the metafile reach the canvas through the page mapping (window
    // and viewport), the world transform and then the picture transform. A Windows
    // metafile maps its window straight onto the picture's rectangle.
    TPlaybackDevice(TCanvas& canvas, const TXForm& pictureTransform, uint32_t objectSlots,
                    std::optional<TRect> fixedViewport = std::nullopt);
    ~TPlaybackDevice();

    // Object table.
    void CreateObject(uint32_t index, TGdiObject object);
    // The lowest free slot, as Windows metafiles number their objects; none when full.
    std::optional<uint32_t> FreeSlot() const;
    void SelectObject(uint32_t index);
    void SelectStockObject(uint32_t number);
    void DeleteObject(uint32_t index);

    // State.
    void SaveDC();
    void RestoreDC(int32_t relative);
    void SetMapMode(uint32_t mode) { state_.MapMode = mode; }
    void SetWindowOrg(double x, double y) { state_.WindowOrg = {x, y}; }
    void SetWindowExt(double cx, double cy);
    // The extent of a Windows metafile's box, which the fixed map modes keep.
    void SetPictureWindowExt(double cx, double cy) { pictureWindowExt_ = {cx, cy}; }
    void SetViewportOrg(double x, double y);
    void SetViewportExt(double cx, double cy);
    void OffsetWindowOrg(double dx, double dy);
    void OffsetViewportOrg(double dx, double dy);
    void ScaleWindowExt(double xNum, double xDenom, double yNum, double yDenom);
    void ScaleViewportExt(double xNum, double xDenom, double yNum, double yDenom);
    void SetWorldTransform(const TXForm& transform) { state_.World = transform; }
    // mode: 1 identity, 2 left-multiply, 3 right-multiply, 4 set.
    void ModifyWorldTransform(const TXForm& transform, uint32_t mode);
    void SetTextColor(TColor color) { state_.TextColor = color & 0xFFFFFF; }
    void SetBkColor(TColor color) { state_.BkColor = color & 0xFFFFFF; }
    void SetBkMode(uint32_t mode) { state_.BkMode = mode; }
    void SetTextAlign(uint32_t align) { state_.TextAlign = align; }
    void SetPolyFillMode(uint32_t mode) { state_.PolyFillMode = mode; }
    void SetStretchMode(uint32_t mode) { state_.StretchMode = mode; }
    void SetArcDirection(uint32_t direction) { state_.ArcDirection = direction; }
    // The reference device of an enhanced metafile: sizes of the fixed map modes.
    void SetDevicePixelsPerMillimetre(double x, double y) { pixelsPerMm_ = {x, y}; }

    // Clipping: rectangles by logical corners; regions of enhanced metafiles in pixels of
    // the reference device, combined by a RegionMode (none: no region, which only
    // RGN_COPY takes, to clip no more); the path just ended, filled by the fill mode.
    void IntersectClipRect(TPointF a, TPointF b);
    void ExcludeClipRect(TPointF a, TPointF b);
    void SelectDeviceClipRegion(const std::optional<std::vector<TRect>>& rects, uint32_t mode);
    void SelectClipPath(uint32_t mode);
    void OffsetClipRegion(TPointF logicalOffset);

    // Drawing in logical coordinates.
    void MoveTo(TPointF p);
    void LineTo(TPointF p);
    void Rectangle(TPointF a, TPointF b);
    void Ellipse(TPointF a, TPointF b);
    void RoundRect(TPointF a, TPointF b, double cornerWidth, double cornerHeight);
    enum class TArcKind : uint8_t { Arc, ArcTo, Chord, Pie };
    void Arc(TArcKind kind, TPointF a, TPointF b, TPointF start, TPointF end);
    void AngleArc(TPointF centre, double radius, double startDegrees, double sweepDegrees);
    void Polygon(const std::vector<TPointF>& points);
    void PolyPolygon(const std::vector<std::vector<TPointF>>& polygons);
    void Polyline(const std::vector<TPointF>& points);
    void PolylineTo(const std::vector<TPointF>& points);
    void PolyBezier(const std::vector<TPointF>& points);
    void PolyBezierTo(const std::vector<TPointF>& points);
    void SetPixel(TPointF p, TColor color);
    // Text already in the canvas's byte encoding for the selected font; advances, when
    // there is one per character, place the characters (logical units).
    void TextOut(TPointF p, const std::string& text, uint32_t options, const std::optional<TRect>& opaqueRect,
                 const std::vector<double>& advances = {});
    bool SymbolFontSelected() const;
    // src in bitmap pixels from the top-left; a null bitmap fills by the raster operation.
    void StretchBitmap(TPointF destA, TPointF destB, const TBitmap32* bitmap, const TRect& src,
                       uint32_t rasterOperation);

    // Paths.
    void BeginPath();
    void EndPath() { inPath_ = false; }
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
        TPointF WindowOrg, ViewportOrg;
        TPointF WindowExt{1, 1}, ViewportExt{1, 1};
        TXForm World;
        TPointF Position;
        // The clipping region in the picture's target pixels (the canvas clips to it);
        // none: no clipping.
        std::optional<QRegion> Region;
    };
    struct TFigure {
        std::vector<TPointF> Points;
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
    TSpace Space();
    // The area of a logical rectangle in target pixels.
    QRegion RectRegion(TPointF a, TPointF b);
    // The area of a polygon of target coordinates, by the fill rule, on the surface.
    QRegion PolygonRegion(const std::vector<TPointF>& points, Qt::FillRule rule);
    void CombineClip(const QRegion& area, uint32_t mode);
    QRegion WholeSurface();
    // Hands the state's region to the canvas.
    void ApplyClip();
    bool Fits(const TSpace& space, std::initializer_list<TPointF> logical) const;
    TPoint ToCanvas(const TSpace& space, TPointF p) const;
    TPoint EdgeToCanvas(const TSpace& space, TPointF p) const;
    std::vector<TPoint> ToCanvas(const TSpace& space, const std::vector<TPointF>& points) const;

    // Sets the canvas's transform, pen and brush for a figure drawn in the space.
    void PrepareCanvas(const TSpace& space, bool withPen, bool withBrush);
    bool PenDashedByDevice(const TSpace& space) const;
    std::vector<double> GeometricDashes() const;
    void StrokeFigure(const TSpace& space, std::vector<TPointF> points, bool closed);
    // Draws a figure with the pen and brush: draw makes the canvas call.
    void DrawFigure(const TSpace& space, const std::function<void()>& draw);
    void StrokeSquareEnds(const std::vector<TPointF>& run, double width, bool extend);
    void FillPolygons(const TSpace& space, const std::vector<std::vector<TPointF>>& polygons);
    void DrawPolygons(const std::vector<std::vector<TPointF>>& polygons, bool fill, bool stroke);
    std::vector<TPointF> ArcPoints(TPointF a, TPointF b, TPointF start, TPointF end, TPointF& centre) const;
    std::vector<TPointF> EllipsePoints(TPointF a, TPointF b) const;
    void AppendToPath(const std::vector<TPointF>& points, bool startNewFigure, bool closed);
    void NewFigure(TFigure figure);
    // The points of cubic curves from start through each three control points, start left out.
    std::vector<TPointF> FlattenBeziers(TPointF start, const std::vector<TPointF>& controls) const;
    void DrawPath(bool fill, bool stroke);
    // The part src of the bitmap (clipped to it) stretched between the drawing points.
    void DrawBitmap(const TSpace& space, TPointF a, TPointF b, const TBitmap32& bitmap, TRect src);

    TCanvas& canvas_;
    TPen savedPen_;
    TBrush savedBrush_;
    TFont savedFont_;
    TXForm savedTransform_;
    uint32_t savedTextAlign_;
    TFillMode savedFillMode_;
    TCopyMode savedCopyMode_;
    TXForm picture_;
    std::optional<TRect> fixedViewport_;
    TPointF pixelsPerMm_{96 / 25.4, 96 / 25.4};
    TPointF pictureWindowExt_{1, 1};
    std::vector<std::optional<TGdiObject>> objects_;
    TState state_;
    std::vector<TState> saved_;
    bool clipApplied_ = false;
    bool inPath_ = false;
    std::vector<TFigure> path_;
    size_t closedPathPoints_ = 0;  // points of every figure but the last
};

}  // namespace vellumix
