/*
 * Writes each drawing call as enhanced metafile records into one growing buffer. Before a figure
 * goes out, the Use methods compare the tools and settings it needs with those last recorded and
 * write records only for what differs. Begin and End bracket a record and share a single start
 * offset, so records cannot nest: state records have to be finished before the figure's own Begin.
 * The constructor reserves room for the header, and EndRecording appends the closing record and
 * fills the header in.
 */
#include "platform/MetafileRecorder.h"

#include <QString>
#include <algorithm>
#include <array>

#include "core/MathUtils.h"
#include "platform/Bitmap.h"
#include "platform/EmfRecords.h"
#include "platform/MetafileDevice.h"
#include "platform/MetafileDib.h"
#include "platform/Screen.h"
#include "platform/TextEncoding.h"

namespace vellumix {

using namespace emf;

namespace {

constexpr uint32_t SYMBOL_CHARSET = 2;
constexpr uint32_t COLORONCOLOR = 3;
constexpr uint32_t GM_COMPATIBLE = 1;

}  // namespace

TMetafileCanvas::TMetafileCanvas(int32_t Width, int32_t Height) : TRecordingCanvas(Width, Height) {
    // The header is completed at the end, when sizes and counts are known.
    Begin(EMR_HEADER);
    // Begin has already written 8 bytes, the type and the size, so these zeros complete the space
    // the header will need.
    FOut.Zeros(HeaderBytesWithMicrometers - 8);
    End();
}

void TMetafileCanvas::Begin(uint32_t Type) {
    FRecordStart = FOut.Size();
    FOut.U32(Type);
    // Placeholder for the record's size, which End fills in.
    FOut.U32(0);
}

void TMetafileCanvas::End() {
    while (FOut.Size() % 4) FOut.U8(0);
    // The size covers the 8 leading bytes and the padding: 10 bytes of data make 18, padded to 20.
    // Players step from record to record by this number.
    FOut.PutU32(FRecordStart + 4, uint32_t(FOut.Size() - FRecordStart));
    ++FRecords;
}

void TMetafileCanvas::Rect32(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) {
    FOut.I32(Left);
    FOut.I32(Top);
    FOut.I32(Right);
    FOut.I32(Bottom);
}

void TMetafileCanvas::Bounds(std::span<const TPoint> Points) {
    if (Points.empty()) {
        // Right and bottom below left and top are the format's way to write an empty rectangle;
        // all zeros would mean one pixel, since the edges are inclusive.
        Rect32(0, 0, -1, -1);
        return;
    }
    const TRect b = BoundsOf(Points);
    Rect32(b.Left, b.Top, b.Right, b.Bottom);
}

// Bounds, count, then the points: the layout that polygon and polyline records have in common.
void TMetafileCanvas::Points32(std::span<const TPoint> Points) {
    Bounds(Points);
    FOut.U32(uint32_t(Points.size()));
    for (const TPoint& p : Points) {
        FOut.I32(p.X);
        FOut.I32(p.Y);
    }
}

void TMetafileCanvas::UInt32Record(uint32_t Type, uint32_t Value) {
    Begin(Type);
    FOut.U32(Value);
    End();
}

// A stock object is selected first so that the old object is free to delete.
void TMetafileCanvas::Replace(TSlot Slot, uint32_t Stock) {
    // The flag bit tells a stock object's number from a slot in the metafile's own handle table.
    UInt32Record(EMR_SELECTOBJECT, StockObjectBit | Stock);
    UInt32Record(EMR_DELETEOBJECT, Slot);
}

void TMetafileCanvas::UsePen(const TPen& Pen) {
    if (FPen == Pen) return;
    // For the first pen the slot is still empty and there is nothing to release. Later pens reuse
    // the same slot, so the handle table stays at its fixed size however many pens are used.
    if (FPen) Replace(PenSlot, BLACK_PEN);
    Begin(EMR_CREATEPEN);
    FOut.U32(PenSlot);
    FOut.U32(LogPenStyle(Pen.Style));
    FOut.I32(Pen.Width);
    // The record stores the width as a point, of which only x counts.
    FOut.I32(0);
    FOut.U32(Pen.Color);
    End();
    UInt32Record(EMR_SELECTOBJECT, PenSlot);
    FPen = Pen;
}

void TMetafileCanvas::UseBrush(const TBrush& Brush) {
    if (FBrush == Brush) return;
    if (FBrush) Replace(BrushSlot, WHITE_BRUSH);
    // A pattern brush without pixels has nothing to embed and is written as a plain brush record
    // below.
    if (Brush.Style == TBrushStyle::bsPattern && Brush.Pattern && !Brush.Pattern->Empty()) {
        TEncodedDib dib = EncodeDib(*Brush.Pattern);
        Begin(EMR_CREATEDIBPATTERNBRUSHPT);
        FOut.U32(BrushSlot);
        FOut.U32(0);  // colours in the table, not palette indices
        FOut.U32(32);
        FOut.U32(uint32_t(dib.Info.size()));
        // Offsets count from the start of the record: 8 bytes of type and size plus six fields
        // make 32. With a 40-byte bitmap header the scan lines start at 72.
        FOut.U32(uint32_t(32 + dib.Info.size()));
        FOut.U32(uint32_t(dib.Bits.size()));
        FOut.Append(dib.Info);
        FOut.Append(dib.Bits);
        End();
    } else {
        Begin(EMR_CREATEBRUSHINDIRECT);
        FOut.U32(BrushSlot);
        FOut.U32(LogBrushStyle(Brush.Style));
        FOut.U32(Brush.Color);
        FOut.U32(Brush.Hatch);
        End();
    }
    UInt32Record(EMR_SELECTOBJECT, BrushSlot);
    FBrush = Brush;
}

void TMetafileCanvas::UseFont() {
    TFont font = Font;
    // Clearing it in the copy keeps a mere change of colour from creating the font anew.
    font.Color = 0;  // the text colour has its own record
    if (FFont != font) {
        if (FFont) Replace(FontSlot, DEVICE_DEFAULT_FONT);
        Begin(EMR_EXTCREATEFONTINDIRECTW);
        FOut.U32(FontSlot);
        FOut.I32(font.Height);
        // Character width, escapement and orientation: zeros ask for the default width and level
        // text.
        FOut.I32(0);
        FOut.I32(0);
        FOut.I32(0);
        FOut.I32(font.Style & fsBold ? 700 : 400);
        FOut.U8(font.Style & fsItalic ? 1 : 0);
        FOut.U8(font.Style & fsUnderline ? 1 : 0);
        FOut.U8(font.Style & fsStrikeOut ? 1 : 0);
        FOut.U8(IsSymbolFontName(font.Name) ? SYMBOL_CHARSET : 0);
        FOut.Zeros(4);
        std::u16string face = DecodeWindows1252(font.Name).toStdU16String();
        // The face name is a fixed field of 32 UTF-16 units. This cuts a longer name or pads a
        // shorter one with zeros to 31, and the terminator follows.
        face.resize(31);
        for (char16_t c : face) FOut.U16(c);
        FOut.U16(0);
        End();
        UInt32Record(EMR_SELECTOBJECT, FontSlot);
        FFont = font;
    }
    if (FTextColor != Font.Color) {
        UInt32Record(EMR_SETTEXTCOLOR, Font.Color);
        FTextColor = Font.Color;
    }
}

void TMetafileCanvas::UseTransform() {
    // Compared in full precision, though the record holds floats. The record replaces the player's
    // transform instead of adding to it, so all six values are written.
    if (FRecordedTransform == FTransform) return;
    Begin(EMR_SETWORLDTRANSFORM);
    FOut.F32(float(FTransform.eM11));
    FOut.F32(float(FTransform.eM12));
    FOut.F32(float(FTransform.eM21));
    FOut.F32(float(FTransform.eM22));
    FOut.F32(float(FTransform.eDx));
    FOut.F32(float(FTransform.eDy));
    End();
    FRecordedTransform = FTransform;
}

// Text cells and the gaps of dashed lines show the brush colour when the brush is solid;
// hatches their background when they have one.
void TMetafileCanvas::UseBackground() {
    std::optional<TColor> background = BackgroundOf(Brush);
    // An empty optional differs from either mode, so the first call writes a record whatever the
    // mode is.
    if (FBkMode != (background ? gdi::OPAQUE : gdi::TRANSPARENT)) {
        FBkMode = background ? gdi::OPAQUE : gdi::TRANSPARENT;
        UInt32Record(EMR_SETBKMODE, *FBkMode);
    }
    // The last colour is remembered while the mode is transparent, so returning to the same
    // background needs only the mode record.
    if (background && FBkColor != *background) {
        FBkColor = *background;
        UInt32Record(EMR_SETBKCOLOR, *background);
    }
}

// A tool the figure does not use is left as last recorded, even if the canvas's own has changed
// since; the next figure that needs it catches up.
void TMetafileCanvas::UseTools(bool WithPen, bool WithBrush) {
    UseTransform();
    if (WithPen) UsePen(Pen);
    if (WithBrush) UseBrush(Brush);
    if (ShowsBackground(WithPen, WithBrush)) UseBackground();
}

void TMetafileCanvas::Rectangle(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) {
    UseTools(true, true);
    Begin(EMR_RECTANGLE);
    Rect32(Left, Top, Right, Bottom);
    End();
}

void TMetafileCanvas::Ellipse(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) {
    UseTools(true, true);
    Begin(EMR_ELLIPSE);
    Rect32(Left, Top, Right, Bottom);
    End();
}

void TMetafileCanvas::RoundRect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom, int32_t CornerWidth,
                                int32_t CornerHeight) {
    UseTools(true, true);
    Begin(EMR_ROUNDRECT);
    Rect32(Left, Top, Right, Bottom);
    FOut.I32(CornerWidth);
    FOut.I32(CornerHeight);
    End();
}

void TMetafileCanvas::UseFillMode(TFillMode Mode) {
    uint32_t value = Mode == TFillMode::fmWinding ? gdi::WINDING : gdi::ALTERNATE;
    // A player starts in alternate mode, so nothing is written until winding is first asked for.
    if (FPolyFillMode.value_or(gdi::ALTERNATE) == value) return;
    FPolyFillMode = value;
    UInt32Record(EMR_SETPOLYFILLMODE, value);
}

void TMetafileCanvas::Polygon(std::span<const TPoint> Points) {
    UseTools(true, true);
    UseFillMode(FillMode);
    Begin(EMR_POLYGON);
    Points32(Points);
    End();
}

void TMetafileCanvas::Polyline(std::span<const TPoint> Points) {
    UseTools(true, false);
    Begin(EMR_POLYLINE);
    Points32(Points);
    End();
}

void TMetafileCanvas::MoveTo(int32_t X, int32_t Y) {
    UseTransform();
    Begin(EMR_MOVETOEX);
    FOut.I32(X);
    FOut.I32(Y);
    End();
    FPenPos = {X, Y};
}

void TMetafileCanvas::LineTo(int32_t X, int32_t Y) {
    UseTools(true, false);
    Begin(EMR_LINETO);
    FOut.I32(X);
    FOut.I32(Y);
    End();
    FPenPos = {X, Y};
}

// Rectangles that stay upright are a region of the picture's own pixels; turned ones
// become a path that the player maps as it maps figures.
void TMetafileCanvas::SetClipRects(std::span<const TRect> Rects) {
    UseTransform();
    bool upright = FTransform.eM12 == 0 && FTransform.eM21 == 0;
    // An empty list goes the other way even when turned, and becomes a region without rectangles,
    // which hides everything.
    if (!upright && !Rects.empty()) {
        // With winding, overlapping rectangles add up; in alternate mode their overlap would
        // become a hole. A later Polygon restores its own mode through the same method.
        UseFillMode(TFillMode::fmWinding);
        Begin(EMR_BEGINPATH);
        End();
        for (const TRect& r : Rects) {
            std::array<TPoint, 4> corners{TPoint{r.Left, r.Top}, TPoint{r.Right, r.Top}, TPoint{r.Right, r.Bottom},
                                          TPoint{r.Left, r.Bottom}};
            Begin(EMR_POLYGON);
            Points32(corners);
            End();
        }
        Begin(EMR_ENDPATH);
        End();
        Begin(EMR_SELECTCLIPPATH);
        FOut.U32(gdi::RGN_COPY);
        End();
        return;
    }
    std::vector<TRect> device;
    TRect bounds{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const TRect& r : Rects) {
        TFloatPoint a = Apply(FTransform, {double(r.Left), double(r.Top)});
        TFloatPoint b = Apply(FTransform, {double(r.Right), double(r.Bottom)});
        // A mirroring transform swaps the edges, so they are sorted again: with eM11 = -1 and eDx
        // = 100, the span 10 to 30 maps to 90 and 70 and is stored as 70 to 90.
        TRect d{RoundClamped(std::min(a.X, b.X)), RoundClamped(std::min(a.Y, b.Y)), RoundClamped(std::max(a.X, b.X)),
                RoundClamped(std::max(a.Y, b.Y))};
        if (d.IsEmpty()) continue;
        device.push_back(d);
        bounds = {std::min(bounds.Left, d.Left), std::min(bounds.Top, d.Top), std::max(bounds.Right, d.Right),
                  std::max(bounds.Bottom, d.Bottom)};
    }
    if (device.empty()) bounds = {};
    Begin(EMR_EXTSELECTCLIPRGN);
    // Region data is a 32-byte header plus 16 bytes per rectangle: three rectangles take 80 bytes.
    FOut.U32(uint32_t(32 + 16 * device.size()));
    FOut.U32(gdi::RGN_COPY);
    FOut.U32(32);
    FOut.U32(1);  // rectangles
    FOut.U32(uint32_t(device.size()));
    FOut.U32(uint32_t(16 * device.size()));
    Rect32(bounds.Left, bounds.Top, bounds.Right, bounds.Bottom);
    for (const TRect& d : device) Rect32(d.Left, d.Top, d.Right, d.Bottom);
    End();
}

void TMetafileCanvas::ResetClip() {
    Begin(EMR_EXTSELECTCLIPRGN);
    // A copy with no region data at all removes the clip, unlike a region that holds zero
    // rectangles.
    FOut.U32(0);
    FOut.U32(gdi::RGN_COPY);
    End();
}

void TMetafileCanvas::FillRect(const TRect& Rect) {
    if (Rect.IsEmpty()) return;
    // A figure without outline fills up to one pixel inside its right and bottom edge.
    TPen none = Pen;
    // Recorded as a pen of its own, so the next outlined figure switches back to the real one.
    none.Style = TPenStyle::psClear;
    UseTransform();
    UsePen(none);
    UseBrush(Brush);
    Begin(EMR_RECTANGLE);
    // A rectangle from 0 to 10 is recorded as 0 to 11 and so fills pixels 0 to 9.
    Rect32(Rect.Left, Rect.Top, Rect.Right + 1, Rect.Bottom + 1);
    End();
}

void TMetafileCanvas::SetPixel(int32_t X, int32_t Y, TColor Color) {
    UseTransform();
    Begin(EMR_SETPIXELV);
    FOut.I32(X);
    FOut.I32(Y);
    FOut.U32(Color);
    End();
}

void TMetafileCanvas::TextOut(int32_t X, int32_t Y, const std::string& Text) {
    UseTransform();
    UseFont();
    UseBackground();
    if (FTextAlign != GetTextAlign()) {
        FTextAlign = GetTextAlign();
        UInt32Record(EMR_SETTEXTALIGN, *FTextAlign);
    }
    // Symbol text keeps its bytes as character codes; other text is Unicode.
    std::u16string chars;
    if (IsSymbolFontName(Font.Name)) {
        for (unsigned char c : Text) chars.push_back(c);
    } else {
        chars = DecodeWindows1252(Text).toStdU16String();
    }
    // Advances of each character, for players that place characters one by one.
    std::vector<int32_t> advances;
    int32_t previous = 0;
    for (size_t i = 1; i <= Text.size(); ++i) {
        // Measuring growing prefixes makes the advances add up to the width of the whole text:
        // prefix widths 7, 15 and 20 give 7, 8 and 5.
        int32_t width = TextWidth(Text.substr(0, i));
        advances.push_back(width - previous);
        previous = width;
    }
    uint32_t offString = 76;
    // The advances must start on a four-byte boundary after the fixed 76 bytes. Three characters
    // take 6 bytes, rounded up to 8, so they start at 84. The padding written after the characters
    // has to match this.
    uint32_t offDx = offString + uint32_t((chars.size() * 2 + 3) / 4 * 4);
    Begin(EMR_EXTTEXTOUTW);
    Rect32(0, 0, -1, -1);
    FOut.U32(GM_COMPATIBLE);
    FOut.F32(0);
    FOut.F32(0);
    FOut.I32(X);
    FOut.I32(Y);
    FOut.U32(uint32_t(chars.size()));
    FOut.U32(offString);
    FOut.U32(0);
    Rect32(0, 0, -1, -1);
    FOut.U32(offDx);
    for (char16_t c : chars) FOut.U16(c);
    while ((FOut.Size() - FRecordStart) % 4) FOut.U8(0);
    // The record needs one advance for each character, so any without a measured width gets 0.
    for (size_t i = 0; i < chars.size(); ++i) FOut.I32(i < advances.size() ? advances[i] : 0);
    End();
}

void TMetafileCanvas::StretchDraw(const TRect& Dest, const TBitmap32& Bitmap, bool Halftone) {
    if (Bitmap.Empty()) return;
    UseTransform();
    uint32_t mode = Halftone ? gdi::HALFTONE : COLORONCOLOR;
    if (FStretchMode != mode) {
        FStretchMode = mode;
        UInt32Record(EMR_SETSTRETCHBLTMODE, mode);
    }
    TEncodedDib dib = EncodeDib(Bitmap);
    Begin(EMR_STRETCHDIBITS);
    // Bounds are sorted and inclusive, hence the minus one, while the destination below keeps its
    // direction.
    Rect32(std::min(Dest.Left, Dest.Right), std::min(Dest.Top, Dest.Bottom), std::max(Dest.Left, Dest.Right) - 1,
           std::max(Dest.Top, Dest.Bottom) - 1);
    FOut.I32(Dest.Left);
    FOut.I32(Dest.Top);
    FOut.I32(0);
    FOut.I32(0);
    FOut.I32(Bitmap.Width());
    FOut.I32(Bitmap.Height());
    FOut.U32(80);
    FOut.U32(uint32_t(dib.Info.size()));
    // The fixed part of this record is 80 bytes, so the bitmap header sits there and the scan
    // lines right after it.
    FOut.U32(uint32_t(80 + dib.Info.size()));
    FOut.U32(uint32_t(dib.Bits.size()));
    FOut.U32(0);
    FOut.U32(RasterOperation(CopyMode));
    // Negative for a flipped Dest, which tells the player to mirror the picture.
    FOut.I32(Dest.Right - Dest.Left);
    FOut.I32(Dest.Bottom - Dest.Top);
    FOut.Append(dib.Info);
    FOut.Append(dib.Bits);
    End();
}

TMetafile TMetafileCanvas::EndRecording() {
    if (FResult) return *FResult;
    // Written before the header is built, so that the file size and record count below include it.
    Begin(EMR_EOF);
    FOut.U32(0);
    FOut.U32(16);
    FOut.U32(20);
    End();
    int32_t dpiX = ScreenPixelsPerInchX(), dpiY = ScreenPixelsPerInchY();
    TByteWriter header;
    header.U32(EMR_HEADER);
    header.U32(HeaderBytesWithMicrometers);
    header.I32(0);
    header.I32(0);
    header.I32(Width() - 1);
    header.I32(Height() - 1);
    header.I32(0);
    header.I32(0);
    // 2540 hundredths of a millimetre make an inch: 960 pixels at 96 per inch give 25400.
    header.I32(MulDivRound(Width(), 2540, dpiX));
    header.I32(MulDivRound(Height(), 2540, dpiY));
    header.U32(HeaderSignature);
    header.U32(FormatVersion);
    header.U32(uint32_t(FOut.Size()));
    header.U32(FRecords);
    // One more than the slots in use, because entry 0 of the handle table is reserved.
    header.U16(SlotCount);
    header.U16(0);
    header.Zeros(12);  // no description, no palette
    // A reference device of exactly the screen's resolution: 100 inches across.
    header.I32(dpiX * 100);
    header.I32(dpiY * 100);
    header.I32(2540);
    header.I32(2540);
    header.Zeros(12);  // no pixel format, no OpenGL
    // The device size again, in micrometres.
    header.I32(2540000);
    header.I32(2540000);
    // Overwrites the reserved space in place. The fields above must add up to exactly
    // HeaderBytesWithMicrometers, or the copy would leave a gap or run into the first record.
    std::copy(header.Data.begin(), header.Data.end(), FOut.Data.begin());
    TMetafile metafile;
    metafile.AssignRecorded(FOut.Data);
    FResult = metafile;
    return metafile;
}

}  // namespace vellumix
