/*
 * Turns canvas calls into a stream of metafile records held in memory. A drawing call first brings
 * pen, brush, font and modes up to date, each writing records only if it differs from what was
 * last written, then maps its coordinates through the transform into file units and writes the
 * figure. Records are built one at a time between Begin and End, so tools must be settled before a
 * figure's record is opened. The constructor leaves room for the file header, which Finish fills
 * in once sizes and object counts are known.
 */
#include "platform/WmfWriter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/MathUtils.h"
#include "platform/Bitmap.h"
#include "platform/Metafile.h"
#include "platform/MetafileDevice.h"
#include "platform/MetafileDib.h"
#include "platform/QtConvert.h"
#include "platform/Screen.h"
#include "platform/WmfRecords.h"

namespace vellumix {

using namespace wmf;

namespace {

// Upper limit of the file units per pixel; large canvases get fewer so that their extents still
// fit 16 bits.
constexpr int32_t MaxUnitsPerPixel = 16;

}  // namespace

// The checksum goes last because it is computed over the 20 bytes written before it. The corners
// are cut to 16 bits without clamping, so the caller must pass a box that fits.
std::vector<uint8_t> PlaceableHeader(const TRect& Box, uint16_t UnitsPerInch) {
    TByteWriter w;
    w.U32(PlaceableKey);
    w.U16(0);
    w.I16(int16_t(Box.Left));
    w.I16(int16_t(Box.Top));
    w.I16(int16_t(Box.Right));
    w.I16(int16_t(Box.Bottom));
    w.U16(UnitsPerInch);
    w.U32(0);
    w.U16(PlaceableChecksum(w.Data));
    return w.Data;
}

// The scale is the largest that keeps the longer side within 32767 units, between 1 and 16: 800
// pixels would allow 40 and get 16, while 4000 pixels get 8 and span 32000 units. The zeros hold
// the header's place, and the window then covers the canvas in these units.
TWmfCanvas::TWmfCanvas(int32_t PixelWidth, int32_t PixelHeight)
    : TRecordingCanvas(PixelWidth, PixelHeight),
      FScale(std::clamp(32767 / std::max(Width(), Height()), 1, MaxUnitsPerPixel)) {
    FOut.Zeros(HeaderBytes);
    Begin(META_SETMAPMODE);
    Word(gdi::MM_ANISOTROPIC);
    End();
    Begin(META_SETWINDOWORG);
    Word(0);
    Word(0);
    End();
    Begin(META_SETWINDOWEXT);
    Word(Height() * FScale);
    Word(Width() * FScale);
    End();
}

// Writes a zero size that End replaces. FRecordStart remembers a single record, so records cannot
// be nested.
void TWmfCanvas::Begin(uint16_t Function) {
    FRecordStart = FOut.Size();
    FOut.U32(0);
    FOut.U16(Function);
}

// Pads the record to whole words and stores its size, which includes the size and function fields:
// a select record has 4 + 2 + 2 bytes, so 4 words. The largest size is kept for the file header.
void TWmfCanvas::End() {
    if (FOut.Size() % 2) FOut.U8(0);
    uint32_t words = uint32_t((FOut.Size() - FRecordStart) / 2);
    FOut.PutU32(FRecordStart, words);
    FMaxRecordWords = std::max(FMaxRecordWords, words);
}

void TWmfCanvas::Word(int32_t Value) { FOut.I16(int16_t(std::clamp(Value, -32768, 32767))); }

TFloatPoint TWmfCanvas::Map(double X, double Y) const {
    TFloatPoint p = Apply(FTransform, {X, Y});
    return {p.X * FScale, p.Y * FScale};
}

// Infinite and undefined values become 0. The inner clamp keeps the value within the range of a
// 32-bit integer for Round, the outer one within the 16 bits a coordinate has.
int16_t TWmfCanvas::Unit(double V) const {
    if (!std::isfinite(V)) return 0;
    return int16_t(std::clamp(Round(std::clamp(V, -1e9, 1e9)), -32768, 32767));
}

// Writes bottom, right, top, left, the order in which the player's Box reads them.
void TWmfCanvas::BoxRecord(uint16_t Function, TFloatPoint A, TFloatPoint B) {
    Begin(Function);
    FOut.I16(Unit(B.Y));
    FOut.I16(Unit(B.X));
    FOut.I16(Unit(A.Y));
    FOut.I16(Unit(A.X));
    End();
}

void TWmfCanvas::PointsRecord(uint16_t Function, std::span<const TFloatPoint> Points) {
    // A record holds at most this many points; longer figures are cut into pieces.
    constexpr size_t MaxPoints = 8000;
    // Neighbouring pieces share a point so that a cut line stays joined: 10000 points give one
    // piece of 8000 and one of 2001, which starts again at index 7999. No points give no record.
    for (size_t start = 0; start < Points.size(); start += MaxPoints - 1) {
        size_t count = std::min(MaxPoints, Points.size() - start);
        Begin(Function);
        FOut.U16(uint16_t(count));
        for (size_t i = start; i < start + count; ++i) {
            FOut.I16(Unit(Points[i].X));
            FOut.I16(Unit(Points[i].Y));
        }
        End();
        // Without this stop, exactly 8000 points would be followed by a piece holding the last
        // point alone.
        if (start + count >= Points.size()) break;
    }
}

// The outline a figure's corners stand for, one pixel inside on the right and bottom.
std::vector<TFloatPoint> TWmfCanvas::Outline(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) const {
    // The corners are mapped just as given and in order around the figure. Callers that leave out
    // the last pixel subtract it before calling.
    return {Map(Left, Top), Map(Right, Top), Map(Right, Bottom), Map(Left, Bottom)};
}

// Selects the object whose creation record was just written and retires its predecessor, so it
// must directly follow that record. The old slot is still taken while the new one is sought: with
// a pen in 0 and a brush in 1, the next pen gets 2, and the one after that gets 0. FSlots never
// shrinks, so its size is the object count Finish needs.
void TWmfCanvas::Replace(TObjectKind Kind) {
    // The new object takes the lowest free slot, as players number them.
    size_t slot = std::find(FSlots.begin(), FSlots.end(), false) - FSlots.begin();
    if (slot == FSlots.size()) FSlots.push_back(true);
    else FSlots[slot] = true;
    Begin(META_SELECTOBJECT);
    FOut.U16(uint16_t(slot));
    End();
    // The old object is deleted only after the new one is selected, since an object in use must
    // not be deleted.
    if (FSelected[Kind]) {
        Begin(META_DELETEOBJECT);
        FOut.U16(*FSelected[Kind]);
        End();
        FSlots[*FSelected[Kind]] = false;
    }
    FSelected[Kind] = uint16_t(slot);
}

void TWmfCanvas::UsePen(const TPen& Pen) {
    // The transform is compared too, because the written width depends on it.
    if (FPen == Pen && FPenTransform == FTransform) return;
    // Widths up to 1 are written as 0, the thinnest line at any scale. A width of 3 at transform
    // scale 1 and 16 units per pixel becomes 48.
    int32_t width = Pen.Width > 1 ? Unit(Pen.Width * LinearScale(FTransform) * FScale) : 0;
    Begin(META_CREATEPENINDIRECT);
    FOut.U16(uint16_t(LogPenStyle(Pen.Style)));
    Word(width);
    FOut.I16(0);
    FOut.U32(Pen.Color);
    End();
    Replace(PenObject);
    FPen = Pen;
    FPenTransform = FTransform;
}

void TWmfCanvas::UseBrush(const TBrush& Brush) {
    if (FBrush == Brush) return;
    // A pattern brush without a usable bitmap takes the other branch and is written by its style.
    // The zero word after the brush type says that the bitmap's colours are RGB values, not
    // palette indices.
    if (Brush.Style == TBrushStyle::bsPattern && Brush.Pattern && !Brush.Pattern->Empty()) {
        TEncodedDib dib = EncodeDib(*Brush.Pattern);
        Begin(META_DIBCREATEPATTERNBRUSH);
        FOut.U16(gdi::BS_DIBPATTERNPT);
        FOut.U16(0);
        FOut.Append(dib.Info);
        FOut.Append(dib.Bits);
    } else {
        Begin(META_CREATEBRUSHINDIRECT);
        FOut.U16(uint16_t(LogBrushStyle(Brush.Style)));
        FOut.U32(Brush.Color);
        FOut.U16(uint16_t(Brush.Hatch));
    }
    End();
    Replace(BrushObject);
    FBrush = Brush;
}

// Writes a mode only when it changes. An empty Current differs from every value, so the first use,
// and the first after ResetClip, is written. Colours take 32 bits, other modes 16.
void TWmfCanvas::Mode(uint16_t Function, std::optional<uint32_t>& Current, uint32_t Value) {
    if (Current == Value) return;
    Current = Value;
    Begin(Function);
    if (Function == META_SETBKCOLOR || Function == META_SETTEXTCOLOR) FOut.U32(Value);
    else FOut.U16(uint16_t(Value));
    End();
}

void TWmfCanvas::UseFont() {
    TFont font = Font;
    // The colour is a mode of its own in the file, so it is blanked for the comparison; a change
    // of colour alone then creates no new font.
    font.Color = 0;
    // The transform's turn becomes the font's escapement, its scale the font's height.
    double angle = std::atan2(-FTransform.eM12, FTransform.eM11);
    if (FFont != font || FFontTransform != FTransform) {
        double heightScale = std::hypot(FTransform.eM21, FTransform.eM22) * FScale;
        Begin(META_CREATEFONTINDIRECT);
        FOut.I16(Unit(font.Height * heightScale));
        FOut.I16(0);
        // Angles are in tenths of a degree, so a quarter turn of pi/2 gives 900. The same angle is
        // written for the line of text and for its characters.
        FOut.I16(Unit(angle * 1800 / std::numbers::pi));
        FOut.I16(Unit(angle * 1800 / std::numbers::pi));
        FOut.I16(font.Style & fsBold ? 700 : 400);
        FOut.U8(font.Style & fsItalic ? 1 : 0);
        FOut.U8(font.Style & fsUnderline ? 1 : 0);
        FOut.U8(font.Style & fsStrikeOut ? 1 : 0);
        FOut.U8(0);
        FOut.Zeros(4);
        // The name is cut to 31 bytes to leave room for the closing zero in a field of 32.
        std::string face = font.Name.substr(0, 31);
        FOut.Append(std::span(reinterpret_cast<const uint8_t*>(face.data()), face.size()));
        FOut.U8(0);
        End();
        Replace(FontObject);
        FFont = font;
        FFontTransform = FTransform;
    }
    Mode(META_SETTEXTCOLOR, FTextColor, Font.Color);
}

void TWmfCanvas::UseBackground() {
    std::optional<TColor> background = BackgroundOf(Brush);
    Mode(META_SETBKMODE, FBkMode, background ? gdi::OPAQUE : gdi::TRANSPARENT);
    // The background colour matters only in opaque mode, so a transparent background leaves it
    // unwritten.
    if (background) Mode(META_SETBKCOLOR, FBkColor, *background);
}

void TWmfCanvas::UseTools(bool WithPen, bool WithBrush) {
    if (WithPen) UsePen(Pen);
    if (WithBrush) UseBrush(Brush);
    if (ShowsBackground(WithPen, WithBrush)) UseBackground();
}

void TWmfCanvas::Rectangle(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) {
    UseTools(true, true);
    // A rectangle record leaves out its right and bottom edge, but a polygon's outline runs
    // through its corners, hence the subtraction in the turned case alone.
    if (Turned()) PointsRecord(META_POLYGON, Outline(Left, Top, Right - 1, Bottom - 1));
    else BoxRecord(META_RECTANGLE, Map(Left, Top), Map(Right, Bottom));
}

void TWmfCanvas::Ellipse(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) {
    UseTools(true, true);
    if (!Turned()) {
        BoxRecord(META_ELLIPSE, Map(Left, Top), Map(Right, Bottom));
        return;
    }
    // The radii leave out the last pixel, as for a turned rectangle: from 0 to 11 the centre is 5
    // and the radius 5. The arc is built in canvas coordinates and mapped afterwards, so the
    // transform turns and shears it; the segment count follows its scaled circumference.
    double rx = (Right - 1 - Left) / 2.0, ry = (Bottom - 1 - Top) / 2.0;
    std::vector<TFloatPoint> points;
    AppendArc(points, {Left + rx, Top + ry}, rx, ry, 0, 2 * std::numbers::pi,
              CurveSegments(2 * std::numbers::pi * std::max(rx, ry) * LinearScale(FTransform)));
    for (TFloatPoint& p : points) p = Map(p.X, p.Y);
    PointsRecord(META_POLYGON, points);
}

void TWmfCanvas::RoundRect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom, int32_t CornerWidth,
                           int32_t CornerHeight) {
    // A turned figure loses its rounded corners and is written as a plain turned rectangle.
    if (Turned()) {
        Rectangle(Left, Top, Right, Bottom);
        return;
    }
    UseTools(true, true);
    TFloatPoint a = Map(Left, Top), b = Map(Right, Bottom);
    Begin(META_ROUNDRECT);
    // The corner sizes are lengths, so mirroring must not make them negative. They come before the
    // box, height first.
    FOut.I16(Unit(CornerHeight * std::abs(FTransform.eM22) * FScale));
    FOut.I16(Unit(CornerWidth * std::abs(FTransform.eM11) * FScale));
    FOut.I16(Unit(b.Y));
    FOut.I16(Unit(b.X));
    FOut.I16(Unit(a.Y));
    FOut.I16(Unit(a.X));
    End();
}

std::vector<TFloatPoint> TWmfCanvas::Map(std::span<const TPoint> Points) const {
    std::vector<TFloatPoint> mapped;
    for (const TPoint& p : Points) mapped.push_back(Map(p.X, p.Y));
    return mapped;
}

void TWmfCanvas::Polygon(std::span<const TPoint> Points) {
    UseTools(true, true);
    Mode(META_SETPOLYFILLMODE, FPolyFillMode, FillMode == TFillMode::fmWinding ? gdi::WINDING : gdi::ALTERNATE);
    PointsRecord(META_POLYGON, Map(Points));
}

void TWmfCanvas::Polyline(std::span<const TPoint> Points) {
    UseTools(true, false);
    PointsRecord(META_POLYLINE, Map(Points));
}

void TWmfCanvas::PointRecord(uint16_t Function, int32_t X, int32_t Y) {
    TFloatPoint p = Map(X, Y);
    Begin(Function);
    FOut.I16(Unit(p.Y));
    FOut.I16(Unit(p.X));
    End();
    // The pen position is kept in canvas coordinates, not in file units.
    FPenPos = {X, Y};
}

void TWmfCanvas::MoveTo(int32_t X, int32_t Y) { PointRecord(META_MOVETO, X, Y); }

void TWmfCanvas::LineTo(int32_t X, int32_t Y) {
    UseTools(true, false);
    PointRecord(META_LINETO, X, Y);
}

// Fills without an outline by using a copy of the pen with a clear style; the canvas's own Pen
// stays as it is.
void TWmfCanvas::FillRect(const TRect& Rect) {
    if (Rect.IsEmpty()) return;
    TPen none = Pen;
    none.Style = TPenStyle::psClear;
    UsePen(none);
    UseBrush(Brush);
    if (Turned()) PointsRecord(META_POLYGON, Outline(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom));
    else BoxRecord(META_RECTANGLE, Map(Rect.Left, Rect.Top), Map(Rect.Right + 1, Rect.Bottom + 1));
}

void TWmfCanvas::SetPixel(int32_t X, int32_t Y, TColor Color) {
    // A figure without outline leaves out its last pixel: two pixels wide fills one.
    TFloatPoint p = Map(X, Y);
    TPen none = Pen;
    none.Style = TPenStyle::psClear;
    TBrush brush;
    brush.SetSolid(Color);
    UsePen(none);
    UseBrush(brush);
    // The size is added after mapping, so the dot stays one pixel wide however the transform
    // scales.
    BoxRecord(META_RECTANGLE, p, {p.X + 2 * FScale, p.Y + 2 * FScale});
}

void TWmfCanvas::TextOut(int32_t X, int32_t Y, const std::string& Text) {
    UseFont();
    UseBackground();
    Mode(META_SETTEXTALIGN, FTextAlignMode, GetTextAlign());
    TFloatPoint p = Map(X, Y);
    // The cut at 32752 bytes keeps the length within its 16-bit field. The options word below is
    // 0, so neither rectangle nor advances are written, and End pads an odd length.
    std::string bytes = Text.substr(0, 0x7FF0);
    Begin(META_EXTTEXTOUT);
    FOut.I16(Unit(p.Y));
    FOut.I16(Unit(p.X));
    FOut.U16(uint16_t(bytes.size()));
    FOut.U16(0);
    FOut.Append(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    End();
}

void TWmfCanvas::StretchDraw(const TRect& Dest, const TBitmap32& Bitmap, bool Halftone) {
    if (Bitmap.Empty()) return;
    Mode(META_SETSTRETCHBLTMODE, FStretchMode, Halftone ? gdi::HALFTONE : 3);
    TFloatPoint a = Map(Dest.Left, Dest.Top), b = Map(Dest.Right, Dest.Bottom);
    TEncodedDib dib = EncodeDib(Bitmap);
    Begin(META_STRETCHDIB);
    // The fields follow the order the player's Bitmap reads: operation, colour usage, source size
    // and origin, destination size and origin, then the bitmap. The source is always the whole
    // bitmap. The destination size is a difference of mapped corners and turns negative when the
    // transform mirrors.
    FOut.U32(RasterOperation(CopyMode));
    FOut.U16(0);
    Word(Bitmap.Height());
    Word(Bitmap.Width());
    FOut.I16(0);
    FOut.I16(0);
    FOut.I16(Unit(b.Y - a.Y));
    FOut.I16(Unit(b.X - a.X));
    FOut.I16(Unit(a.Y));
    FOut.I16(Unit(a.X));
    FOut.Append(dib.Info);
    FOut.Append(dib.Bits);
    End();
}

// Clipping only narrows in these files: a new region goes back to the state saved before
// the last one, whose tools and modes are then written afresh. The region is its bounds
// with what lies between the rectangles excluded; turned rectangles clip to their bounds.
void TWmfCanvas::SetClipRects(std::span<const TRect> Rects) {
    // Ending the previous clip first keeps at most one saved state open, so the restore to -1
    // always meets the save written here.
    ResetClip();
    Begin(META_SAVEDC);
    End();
    FClipped = true;
    std::vector<QRegion> parts;
    for (const TRect& r : Rects) {
        if (r.IsEmpty()) continue;
        double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
        for (TFloatPoint p : Outline(r.Left, r.Top, r.Right, r.Bottom)) {
            left = std::min(left, p.X), right = std::max(right, p.X);
            top = std::min(top, p.Y), bottom = std::max(bottom, p.Y);
        }
        int32_t l = Unit(left), t = Unit(top), w = Unit(right) - l, h = Unit(bottom) - t;
        // Rectangles that shrink to nothing when rounded to file units are dropped. If none
        // remain, the bounds are empty and the clip shuts out all drawing.
        if (w > 0 && h > 0) parts.emplace_back(l, t, w, h);
    }
    QRegion region = UnitedRegions(parts);
    QRect bounds = region.boundingRect();
    BoxRecord(META_INTERSECTCLIPRECT, {double(bounds.left()), double(bounds.top())},
              {double(bounds.left()) + bounds.width(), double(bounds.top()) + bounds.height()});
    // Rectangles spanning 0 to 10 and 20 to 30 at equal height give bounds of 0 to 30 and one gap
    // from 10 to 20. The far edges are computed from the width because QRect's right() is one less
    // than left plus width.
    for (const QRect& gap : QRegion(bounds).subtracted(region))
        BoxRecord(META_EXCLUDECLIPRECT, {double(gap.left()), double(gap.top())},
                  {double(gap.left()) + gap.width(), double(gap.top()) + gap.height()});
}

void TWmfCanvas::ResetClip() {
    if (!FClipped) return;
    Begin(META_RESTOREDC);
    Word(-1);
    End();
    FClipped = false;
    // The restore also brings back the player's older tools and modes, so what was remembered no
    // longer holds and must be written again at the next use. FSlots and FSelected stay, as a
    // restore does not free objects.
    FPen.reset(), FBrush.reset(), FFont.reset();
    FPenTransform.reset(), FFontTransform.reset();
    for (auto* mode : {&FTextColor, &FBkColor, &FBkMode, &FTextAlignMode, &FStretchMode, &FPolyFillMode}) mode->reset();
}

// Works on a copy of the records and fills in the 18 bytes reserved by the constructor. The end
// record is written without End, so its three words are counted here by hand. The file size is in
// words and excludes the placeable header, which is put in front last.
std::vector<uint8_t> TWmfCanvas::Finish() {
    TByteWriter file;
    file.Data = FOut.Data;
    file.U32(3);
    file.U16(META_EOF);
    FMaxRecordWords = std::max<uint32_t>(FMaxRecordWords, 3);
    file.PutU16(0, 1);
    file.PutU16(2, HeaderWords);
    file.PutU16(4, FormatVersion);
    file.PutU32(6, uint32_t(file.Size() / 2));
    file.PutU16(10, uint16_t(std::max<size_t>(FSlots.size(), 1)));
    file.PutU32(12, FMaxRecordWords);
    file.PutU16(16, 0);
    int32_t dpi = ScreenPixelsPerInchX();
    std::vector<uint8_t> result =
        PlaceableHeader({0, 0, Width() * FScale, Height() * FScale}, uint16_t(std::min(dpi * FScale, 0xFFFF)));
    result.insert(result.end(), file.Data.begin(), file.Data.end());
    return result;
}

}  // namespace vellumix
