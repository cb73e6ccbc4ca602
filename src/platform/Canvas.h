#pragma once
// The drawing surface every part of the program draws through. Coordinates are integer
// pixels of the device (after the world transform), and figures follow the screen's
// classic conventions so that positions computed by the drawing code land exactly:
// - a one-pixel pen draws Rectangle(0, 0, 10, 10) on columns and rows 0 to 9: the
//   outline of every figure runs one pixel inside its right and bottom edge, and with a
//   clear pen the fill stops there too;
// - LineTo leaves out its end pixel (one-pixel pens), and Polyline its last point;
// - pens wider than one pixel straddle the outline;
// - figures are never smoothed, so a colour drawn is the colour read back; text may be.
// The pen, brush, font and fill mode are plain values the caller sets before drawing.
#include <span>
#include <string>

#include "core/Geometry.h"
#include "platform/Graphics.h"

namespace vellumix {

class TBitmap32;

// Which parts of a polygon that crosses or encloses itself are inside: those an odd
// number of edges away from the outside, or those the outline winds round at all.
enum class TFillMode : uint8_t { fmAlternate, fmWinding };

// How StretchDraw puts a bitmap's pixels onto the surface, bit by bit with what is there:
// the source, source or surface, source and surface, source xor surface, source and not
// surface, not source, neither, not source or surface, and not surface (the source
// unused).
enum class TCopyMode : uint8_t {
    cmSrcCopy,
    cmSrcPaint,
    cmSrcAnd,
    cmSrcInvert,
    cmSrcErase,
    cmNotSrcCopy,
    cmNotSrcErase,
    cmMergePaint,
    cmDstInvert,
};

class TCanvas {
public:
    TPen Pen;
    TBrush Brush;
    TFont Font;
    TFillMode FillMode = TFillMode::fmAlternate;
    // Devices that cannot combine with what they hold (printers, vector files) copy the
    // source, inverted for cmNotSrcCopy, and leave themselves alone for cmDstInvert.
    TCopyMode CopyMode = TCopyMode::cmSrcCopy;
    // The device pixel where pattern and hatch brushes start. A bitmap that holds one part
    // of a larger picture sets it to minus that part's place, so that its patterns line up
    // with those of the whole.
    TPoint BrushOrigin{};

    TCanvas() = default;
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;
    virtual ~TCanvas() = default;

    // Figures: outlined with Pen, filled with Brush.
    virtual void Rectangle(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) = 0;
    virtual void Ellipse(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) = 0;
    // Corners are quarters of an ellipse of the given width and height.
    virtual void RoundRect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom,
                           int32_t CornerWidth, int32_t CornerHeight) = 0;
    // Closed and filled by FillMode; the points are pixel positions.
    virtual void Polygon(std::span<const TPoint> Points) = 0;
    // Open; leaves the pen position alone.
    virtual void Polyline(std::span<const TPoint> Points) = 0;
    virtual void MoveTo(int32_t X, int32_t Y) = 0;
    virtual void LineTo(int32_t X, int32_t Y) = 0;
    virtual TPoint PenPos() const = 0;

    // Brush only, right and bottom exclusive.
    virtual void FillRect(const TRect& Rect) = 0;
    // A one-pixel frame just inside the rectangle, painted with Brush.
    virtual void FrameRect(const TRect& Rect) = 0;
    // The system focus frame: every other pixel of a one-pixel frame just inside the
    // rectangle inverted, so drawing it twice restores the surface.
    virtual void DrawFocusRect(const TRect& Rect) = 0;

    // clInvalidPixel outside the surface or where the device cannot be read.
    virtual TColor Pixel(int32_t X, int32_t Y) const = 0;
    virtual void SetPixel(int32_t X, int32_t Y, TColor Color) = 0;

    // Text bytes are Windows-1252; with the font "Symbol" they are Symbol-encoded.
    // Drawn with Font at the reference point chosen by SetTextAlign; the cell is
    // filled with Brush.Color first when Brush is solid (clear brush: transparent).
    virtual void TextOut(int32_t X, int32_t Y, const std::string& Text) = 0;
    virtual TSize TextExtent(const std::string& Text) = 0;
    int32_t TextWidth(const std::string& Text) { return TextExtent(Text).cx; }
    int32_t TextHeight(const std::string& Text) { return TextExtent(Text).cy; }
    virtual TTextMetric GetTextMetrics() = 0;
    virtual void SetTextAlign(uint32_t Align) = 0;
    virtual uint32_t GetTextAlign() const = 0;

    // Stretches the whole bitmap into dest (right and bottom exclusive). A dest with
    // Right < Left or Bottom < Top mirrors the picture. Halftone averages the source
    // pixels smoothly; otherwise every device pixel takes one source pixel.
    virtual void StretchDraw(const TRect& Dest, const TBitmap32& Bitmap, bool Halftone) = 0;

    // Logical to device mapping for everything drawn afterwards. Callers save the
    // current one with GetWorldTransform and put it back when done.
    virtual void SetWorldTransform(const TXForm& Transform) = 0;
    virtual TXForm GetWorldTransform() const = 0;

    // The drawable area in device pixels.
    virtual TRect ClipRect() const = 0;

    // Limits everything drawn afterwards to the union of the rectangles (right and bottom
    // exclusive), given under the current world transform; the limit stays on the device
    // pixels it covers when the transform changes. No rectangles: nothing is drawn.
    virtual void SetClipRects(std::span<const TRect> Rects) = 0;
    // Drawing reaches the whole surface again.
    virtual void ResetClip() = 0;

    void Rectangle(const TRect& R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }
    void Ellipse(const TRect& R) { Ellipse(R.Left, R.Top, R.Right, R.Bottom); }
};

}  // namespace vellumix
