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

TMetafileCanvas::TMetafileCanvas(int32_t width, int32_t height) : TRecordingCanvas(width, height) {
    // The header is completed at the end, when sizes and counts are known.
    Begin(EMR_HEADER);
    out_.Zeros(kHeaderSizeWithMicrometers - 8);
    End();
}

void TMetafileCanvas::Begin(uint32_t type) {
    recordStart_ = out_.Size();
    out_.U32(type);
    out_.U32(0);
}

void TMetafileCanvas::End() {
    while (out_.Size() % 4) out_.U8(0);
    out_.PutU32(recordStart_ + 4, uint32_t(out_.Size() - recordStart_));
    ++records_;
}

void TMetafileCanvas::Rect32(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    out_.I32(left);
    out_.I32(top);
    out_.I32(right);
    out_.I32(bottom);
}

void TMetafileCanvas::Bounds(std::span<const TPoint> points) {
    if (points.empty()) {
        Rect32(0, 0, -1, -1);
        return;
    }
    TRect b{points[0].X, points[0].Y, points[0].X, points[0].Y};
    for (const TPoint& p : points) {
        b.Left = std::min(b.Left, p.X), b.Right = std::max(b.Right, p.X);
        b.Top = std::min(b.Top, p.Y), b.Bottom = std::max(b.Bottom, p.Y);
    }
    Rect32(b.Left, b.Top, b.Right, b.Bottom);
}

void TMetafileCanvas::Points32(std::span<const TPoint> points) {
    Bounds(points);
    out_.U32(uint32_t(points.size()));
    for (const TPoint& p : points) {
        out_.I32(p.X);
        out_.I32(p.Y);
    }
}

void TMetafileCanvas::UInt32Record(uint32_t type, uint32_t value) {
    Begin(type);
    out_.U32(value);
    End();
}

// A stock object is selected first so that the old object is free to delete.
void TMetafileCanvas::Replace(Slot slot, uint32_t stock) {
    UInt32Record(EMR_SELECTOBJECT, kStockObject | stock);
    UInt32Record(EMR_DELETEOBJECT, slot);
}

void TMetafileCanvas::UsePen(const TPen& pen) {
    if (pen_ == pen) return;
    if (pen_) Replace(PenSlot, BLACK_PEN);
    Begin(EMR_CREATEPEN);
    out_.U32(PenSlot);
    out_.U32(LogPenStyle(pen.Style));
    out_.I32(pen.Width);
    out_.I32(0);
    out_.U32(pen.Color);
    End();
    UInt32Record(EMR_SELECTOBJECT, PenSlot);
    pen_ = pen;
}

void TMetafileCanvas::UseBrush(const TBrush& brush) {
    if (brush_ == brush) return;
    if (brush_) Replace(BrushSlot, WHITE_BRUSH);
    if (brush.Style == TBrushStyle::bsPattern && brush.Pattern && !brush.Pattern->Empty()) {
        TEncodedDib dib = EncodeDib(*brush.Pattern);
        Begin(EMR_CREATEDIBPATTERNBRUSHPT);
        out_.U32(BrushSlot);
        out_.U32(0);  // colours in the table, not palette indices
        out_.U32(32);
        out_.U32(uint32_t(dib.Info.size()));
        out_.U32(uint32_t(32 + dib.Info.size()));
        out_.U32(uint32_t(dib.Bits.size()));
        out_.Append(dib.Info);
        out_.Append(dib.Bits);
        End();
    } else {
        Begin(EMR_CREATEBRUSHINDIRECT);
        out_.U32(BrushSlot);
        out_.U32(LogBrushStyle(brush.Style));
        out_.U32(brush.Color);
        out_.U32(brush.Hatch);
        End();
    }
    UInt32Record(EMR_SELECTOBJECT, BrushSlot);
    brush_ = brush;
}

void TMetafileCanvas::UseFont() {
    TFont font = Font;
    font.Color = 0;  // the text colour has its own record
    if (font_ != font) {
        if (font_) Replace(FontSlot, DEVICE_DEFAULT_FONT);
        Begin(EMR_EXTCREATEFONTINDIRECTW);
        out_.U32(FontSlot);
        out_.I32(font.Height);
        out_.I32(0);
        out_.I32(0);
        out_.I32(0);
        out_.I32(font.Style & fsBold ? 700 : 400);
        out_.U8(font.Style & fsItalic ? 1 : 0);
        out_.U8(font.Style & fsUnderline ? 1 : 0);
        out_.U8(font.Style & fsStrikeOut ? 1 : 0);
        out_.U8(IsSymbolFontName(font.Name) ? SYMBOL_CHARSET : 0);
        out_.Zeros(4);
        std::u16string face = DecodeWindows1252(font.Name).toStdU16String();
        face.resize(31);
        for (char16_t c : face) out_.U16(c);
        out_.U16(0);
        End();
        UInt32Record(EMR_SELECTOBJECT, FontSlot);
        font_ = font;
    }
    if (textColor_ != Font.Color) {
        UInt32Record(EMR_SETTEXTCOLOR, Font.Color);
        textColor_ = Font.Color;
    }
}

void TMetafileCanvas::UseTransform() {
    if (recordedTransform_ == transform_) return;
    Begin(EMR_SETWORLDTRANSFORM);
    out_.F32(float(transform_.eM11));
    out_.F32(float(transform_.eM12));
    out_.F32(float(transform_.eM21));
    out_.F32(float(transform_.eM22));
    out_.F32(float(transform_.eDx));
    out_.F32(float(transform_.eDy));
    End();
    recordedTransform_ = transform_;
}

// Text cells and the gaps of dashed lines show the brush colour when the brush is solid;
// hatches their background when they have one.
void TMetafileCanvas::UseBackground() {
    std::optional<TColor> background = BackgroundOf(Brush);
    if (bkMode_ != (background ? gdi::OPAQUE : gdi::TRANSPARENT)) {
        bkMode_ = background ? gdi::OPAQUE : gdi::TRANSPARENT;
        UInt32Record(EMR_SETBKMODE, *bkMode_);
    }
    if (background && bkColor_ != *background) {
        bkColor_ = *background;
        UInt32Record(EMR_SETBKCOLOR, *background);
    }
}

void TMetafileCanvas::UseTools(bool pen, bool brush) {
    UseTransform();
    if (pen) UsePen(Pen);
    if (brush) UseBrush(Brush);
    if (ShowsBackground(pen, brush)) UseBackground();
}

void TMetafileCanvas::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    UseTools(true, true);
    Begin(EMR_RECTANGLE);
    Rect32(left, top, right, bottom);
    End();
}

void TMetafileCanvas::Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    UseTools(true, true);
    Begin(EMR_ELLIPSE);
    Rect32(left, top, right, bottom);
    End();
}

void TMetafileCanvas::RoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t cornerWidth,
                                int32_t cornerHeight) {
    UseTools(true, true);
    Begin(EMR_ROUNDRECT);
    Rect32(left, top, right, bottom);
    out_.I32(cornerWidth);
    out_.I32(cornerHeight);
    End();
}

void TMetafileCanvas::UseFillMode(TFillMode mode) {
    uint32_t value = mode == TFillMode::fmWinding ? gdi::WINDING : gdi::ALTERNATE;
    if (polyFillMode_.value_or(gdi::ALTERNATE) == value) return;
    polyFillMode_ = value;
    UInt32Record(EMR_SETPOLYFILLMODE, value);
}

void TMetafileCanvas::Polygon(std::span<const TPoint> points) {
    UseTools(true, true);
    UseFillMode(FillMode);
    Begin(EMR_POLYGON);
    Points32(points);
    End();
}

void TMetafileCanvas::Polyline(std::span<const TPoint> points) {
    UseTools(true, false);
    Begin(EMR_POLYLINE);
    Points32(points);
    End();
}

void TMetafileCanvas::MoveTo(int32_t x, int32_t y) {
    UseTransform();
    Begin(EMR_MOVETOEX);
    out_.I32(x);
    out_.I32(y);
    End();
    penPos_ = {x, y};
}

void TMetafileCanvas::LineTo(int32_t x, int32_t y) {
    UseTools(true, false);
    Begin(EMR_LINETO);
    out_.I32(x);
    out_.I32(y);
    End();
    penPos_ = {x, y};
}

// Rectangles that stay upright are a region of the picture's own pixels; turned ones
// become a path that the player maps as it maps figures.
void TMetafileCanvas::SetClipRects(std::span<const TRect> rects) {
    UseTransform();
    bool upright = transform_.eM12 == 0 && transform_.eM21 == 0;
    if (!upright && !rects.empty()) {
        UseFillMode(TFillMode::fmWinding);
        Begin(EMR_BEGINPATH);
        End();
        for (const TRect& r : rects) {
            std::array<TPoint, 4> corners{TPoint{r.Left, r.Top}, TPoint{r.Right, r.Top}, TPoint{r.Right, r.Bottom},
                                          TPoint{r.Left, r.Bottom}};
            Begin(EMR_POLYGON);
            Points32(corners);
            End();
        }
        Begin(EMR_ENDPATH);
        End();
        Begin(EMR_SELECTCLIPPATH);
        out_.U32(gdi::RGN_COPY);
        End();
        return;
    }
    std::vector<TRect> device;
    TRect bounds{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const TRect& r : rects) {
        TPointF a = Apply(transform_, {double(r.Left), double(r.Top)});
        TPointF b = Apply(transform_, {double(r.Right), double(r.Bottom)});
        TRect d{RoundClamped(std::min(a.X, b.X)), RoundClamped(std::min(a.Y, b.Y)), RoundClamped(std::max(a.X, b.X)),
                RoundClamped(std::max(a.Y, b.Y))};
        if (d.IsEmpty()) continue;
        device.push_back(d);
        bounds = {std::min(bounds.Left, d.Left), std::min(bounds.Top, d.Top), std::max(bounds.Right, d.Right),
                  std::max(bounds.Bottom, d.Bottom)};
    }
    if (device.empty()) bounds = {};
    Begin(EMR_EXTSELECTCLIPRGN);
    out_.U32(uint32_t(32 + 16 * device.size()));
    out_.U32(gdi::RGN_COPY);
    out_.U32(32);
    out_.U32(1);  // rectangles
    out_.U32(uint32_t(device.size()));
    out_.U32(uint32_t(16 * device.size()));
    Rect32(bounds.Left, bounds.Top, bounds.Right, bounds.Bottom);
    for (const TRect& d : device) Rect32(d.Left, d.Top, d.Right, d.Bottom);
    End();
}

void TMetafileCanvas::ResetClip() {
    Begin(EMR_EXTSELECTCLIPRGN);
    out_.U32(0);
    out_.U32(gdi::RGN_COPY);
    End();
}

void TMetafileCanvas::FillRect(const TRect& rect) {
    if (rect.IsEmpty()) return;
    // A figure without outline fills up to one pixel inside its right and bottom edge.
    TPen none = Pen;
    none.Style = TPenStyle::psClear;
    UseTransform();
    UsePen(none);
    UseBrush(Brush);
    Begin(EMR_RECTANGLE);
    Rect32(rect.Left, rect.Top, rect.Right + 1, rect.Bottom + 1);
    End();
}

void TMetafileCanvas::SetPixel(int32_t x, int32_t y, TColor color) {
    UseTransform();
    Begin(EMR_SETPIXELV);
    out_.I32(x);
    out_.I32(y);
    out_.U32(color);
    End();
}

void TMetafileCanvas::TextOut(int32_t x, int32_t y, const std::string& text) {
    UseTransform();
    UseFont();
    UseBackground();
    if (textAlign_ != GetTextAlign()) {
        textAlign_ = GetTextAlign();
        UInt32Record(EMR_SETTEXTALIGN, *textAlign_);
    }
    // Symbol text keeps its bytes as character codes; other text is Unicode.
    std::u16string chars;
    if (IsSymbolFontName(Font.Name)) {
        for (unsigned char c : text) chars.push_back(c);
    } else {
        chars = DecodeWindows1252(text).toStdU16String();
    }
    // Advances of each character, for players that place characters one by one.
    std::vector<int32_t> advances;
    int32_t previous = 0;
    for (size_t i = 1; i <= text.size(); ++i) {
        int32_t width = TextWidth(text.substr(0, i));
        advances.push_back(width - previous);
        previous = width;
    }
    uint32_t offString = 76;
    uint32_t offDx = offString + uint32_t((chars.size() * 2 + 3) / 4 * 4);
    Begin(EMR_EXTTEXTOUTW);
    Rect32(0, 0, -1, -1);
    out_.U32(GM_COMPATIBLE);
    out_.F32(0);
    out_.F32(0);
    out_.I32(x);
    out_.I32(y);
    out_.U32(uint32_t(chars.size()));
    out_.U32(offString);
    out_.U32(0);
    Rect32(0, 0, -1, -1);
    out_.U32(offDx);
    for (char16_t c : chars) out_.U16(c);
    while ((out_.Size() - recordStart_) % 4) out_.U8(0);
    for (size_t i = 0; i < chars.size(); ++i) out_.I32(i < advances.size() ? advances[i] : 0);
    End();
}

void TMetafileCanvas::StretchDraw(const TRect& dest, const TBitmap32& bitmap, bool halftone) {
    if (bitmap.Empty()) return;
    UseTransform();
    uint32_t mode = halftone ? gdi::HALFTONE : COLORONCOLOR;
    if (stretchMode_ != mode) {
        stretchMode_ = mode;
        UInt32Record(EMR_SETSTRETCHBLTMODE, mode);
    }
    TEncodedDib dib = EncodeDib(bitmap);
    Begin(EMR_STRETCHDIBITS);
    Rect32(std::min(dest.Left, dest.Right), std::min(dest.Top, dest.Bottom), std::max(dest.Left, dest.Right) - 1,
           std::max(dest.Top, dest.Bottom) - 1);
    out_.I32(dest.Left);
    out_.I32(dest.Top);
    out_.I32(0);
    out_.I32(0);
    out_.I32(bitmap.Width());
    out_.I32(bitmap.Height());
    out_.U32(80);
    out_.U32(uint32_t(dib.Info.size()));
    out_.U32(uint32_t(80 + dib.Info.size()));
    out_.U32(uint32_t(dib.Bits.size()));
    out_.U32(0);
    out_.U32(RasterOperation(CopyMode));
    out_.I32(dest.Right - dest.Left);
    out_.I32(dest.Bottom - dest.Top);
    out_.Append(dib.Info);
    out_.Append(dib.Bits);
    End();
}

TMetafile TMetafileCanvas::EndRecording() {
    if (result_) return *result_;
    Begin(EMR_EOF);
    out_.U32(0);
    out_.U32(16);
    out_.U32(20);
    End();
    int32_t dpiX = ScreenPixelsPerInchX(), dpiY = ScreenPixelsPerInchY();
    TByteWriter header;
    header.U32(EMR_HEADER);
    header.U32(kHeaderSizeWithMicrometers);
    header.I32(0);
    header.I32(0);
    header.I32(Width() - 1);
    header.I32(Height() - 1);
    header.I32(0);
    header.I32(0);
    header.I32(MulDivRound(Width(), 2540, dpiX));
    header.I32(MulDivRound(Height(), 2540, dpiY));
    header.U32(kSignature);
    header.U32(kVersion);
    header.U32(uint32_t(out_.Size()));
    header.U32(records_);
    header.U16(SlotCount);
    header.U16(0);
    header.Zeros(12);  // no description, no palette
    // A reference device of exactly the screen's resolution: 100 inches across.
    header.I32(dpiX * 100);
    header.I32(dpiY * 100);
    header.I32(2540);
    header.I32(2540);
    header.Zeros(12);  // no pixel format, no OpenGL
    header.I32(2540000);
    header.I32(2540000);
    std::copy(header.Data.begin(), header.Data.end(), out_.Data.begin());
    TMetafile metafile;
    metafile.AssignRecorded(out_.Data);
    result_ = metafile;
    return metafile;
}

}  // namespace vellumix
