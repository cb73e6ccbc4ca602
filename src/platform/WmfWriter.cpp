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

constexpr int32_t kMaxUnitsPerPixel = 16;

}  // namespace

std::vector<uint8_t> PlaceableHeader(const TRect& box, uint16_t unitsPerInch) {
    TByteWriter w;
    w.U32(kPlaceableKey);
    w.U16(0);
    w.I16(int16_t(box.Left));
    w.I16(int16_t(box.Top));
    w.I16(int16_t(box.Right));
    w.I16(int16_t(box.Bottom));
    w.U16(unitsPerInch);
    w.U32(0);
    w.U16(PlaceableChecksum(w.Data));
    return w.Data;
}

TWmfCanvas::TWmfCanvas(int32_t width, int32_t height)
    : TRecordingCanvas(width, height),
      scale_(std::clamp(32767 / std::max(Width(), Height()), 1, kMaxUnitsPerPixel)) {
    out_.Zeros(kHeaderSize);
    Begin(META_SETMAPMODE);
    Word(gdi::MM_ANISOTROPIC);
    End();
    Begin(META_SETWINDOWORG);
    Word(0);
    Word(0);
    End();
    Begin(META_SETWINDOWEXT);
    Word(Height() * scale_);
    Word(Width() * scale_);
    End();
}

void TWmfCanvas::Begin(uint16_t function) {
    recordStart_ = out_.Size();
    out_.U32(0);
    out_.U16(function);
}

void TWmfCanvas::End() {
    if (out_.Size() % 2) out_.U8(0);
    uint32_t words = uint32_t((out_.Size() - recordStart_) / 2);
    out_.PutU32(recordStart_, words);
    maxRecordWords_ = std::max(maxRecordWords_, words);
}

void TWmfCanvas::Word(int32_t value) { out_.I16(int16_t(std::clamp(value, -32768, 32767))); }

TPointF TWmfCanvas::Map(double x, double y) const {
    TPointF p = Apply(transform_, {x, y});
    return {p.X * scale_, p.Y * scale_};
}

int16_t TWmfCanvas::Unit(double v) const {
    if (!std::isfinite(v)) return 0;
    return int16_t(std::clamp(Round(std::clamp(v, -1e9, 1e9)), -32768, 32767));
}

void TWmfCanvas::BoxRecord(uint16_t function, TPointF a, TPointF b) {
    Begin(function);
    out_.I16(Unit(b.Y));
    out_.I16(Unit(b.X));
    out_.I16(Unit(a.Y));
    out_.I16(Unit(a.X));
    End();
}

void TWmfCanvas::PointsRecord(uint16_t function, std::span<const TPointF> points) {
    // A record holds at most this many points; longer figures are cut into pieces.
    constexpr size_t kMaxPoints = 8000;
    for (size_t start = 0; start < points.size(); start += kMaxPoints - 1) {
        size_t count = std::min(kMaxPoints, points.size() - start);
        Begin(function);
        out_.U16(uint16_t(count));
        for (size_t i = start; i < start + count; ++i) {
            out_.I16(Unit(points[i].X));
            out_.I16(Unit(points[i].Y));
        }
        End();
        if (start + count >= points.size()) break;
    }
}

// The outline a figure's corners stand for, one pixel inside on the right and bottom.
std::vector<TPointF> TWmfCanvas::Outline(int32_t left, int32_t top, int32_t right, int32_t bottom) const {
    return {Map(left, top), Map(right, top), Map(right, bottom), Map(left, bottom)};
}

void TWmfCanvas::Replace(Kind kind) {
    // The new object takes the lowest free slot, as players number them.
    size_t slot = std::find(slots_.begin(), slots_.end(), false) - slots_.begin();
    if (slot == slots_.size()) slots_.push_back(true);
    else slots_[slot] = true;
    Begin(META_SELECTOBJECT);
    out_.U16(uint16_t(slot));
    End();
    if (selected_[kind]) {
        Begin(META_DELETEOBJECT);
        out_.U16(*selected_[kind]);
        End();
        slots_[*selected_[kind]] = false;
    }
    selected_[kind] = uint16_t(slot);
}

void TWmfCanvas::UsePen(const TPen& pen) {
    if (pen_ == pen && penTransform_ == transform_) return;
    int32_t width = pen.Width > 1 ? Unit(pen.Width * LinearScale(transform_) * scale_) : 0;
    Begin(META_CREATEPENINDIRECT);
    out_.U16(uint16_t(LogPenStyle(pen.Style)));
    Word(width);
    out_.I16(0);
    out_.U32(pen.Color);
    End();
    Replace(PenObject);
    pen_ = pen;
    penTransform_ = transform_;
}

void TWmfCanvas::UseBrush(const TBrush& brush) {
    if (brush_ == brush) return;
    if (brush.Style == TBrushStyle::bsPattern && brush.Pattern && !brush.Pattern->Empty()) {
        TEncodedDib dib = EncodeDib(*brush.Pattern);
        Begin(META_DIBCREATEPATTERNBRUSH);
        out_.U16(gdi::BS_DIBPATTERNPT);
        out_.U16(0);
        out_.Append(dib.Info);
        out_.Append(dib.Bits);
    } else {
        Begin(META_CREATEBRUSHINDIRECT);
        out_.U16(uint16_t(LogBrushStyle(brush.Style)));
        out_.U32(brush.Color);
        out_.U16(uint16_t(brush.Hatch));
    }
    End();
    Replace(BrushObject);
    brush_ = brush;
}

void TWmfCanvas::Mode(uint16_t function, std::optional<uint32_t>& current, uint32_t value) {
    if (current == value) return;
    current = value;
    Begin(function);
    if (function == META_SETBKCOLOR || function == META_SETTEXTCOLOR) out_.U32(value);
    else out_.U16(uint16_t(value));
    End();
}

void TWmfCanvas::UseFont() {
    TFont font = Font;
    font.Color = 0;
    // The transform's turn becomes the font's escapement, its scale the font's height.
    double angle = std::atan2(-transform_.eM12, transform_.eM11);
    if (font_ != font || fontTransform_ != transform_) {
        double heightScale = std::hypot(transform_.eM21, transform_.eM22) * scale_;
        Begin(META_CREATEFONTINDIRECT);
        out_.I16(Unit(font.Height * heightScale));
        out_.I16(0);
        out_.I16(Unit(angle * 1800 / std::numbers::pi));
        out_.I16(Unit(angle * 1800 / std::numbers::pi));
        out_.I16(font.Style & fsBold ? 700 : 400);
        out_.U8(font.Style & fsItalic ? 1 : 0);
        out_.U8(font.Style & fsUnderline ? 1 : 0);
        out_.U8(font.Style & fsStrikeOut ? 1 : 0);
        out_.U8(0);
        out_.Zeros(4);
        std::string face = font.Name.substr(0, 31);
        out_.Append(std::span(reinterpret_cast<const uint8_t*>(face.data()), face.size()));
        out_.U8(0);
        End();
        Replace(FontObject);
        font_ = font;
        fontTransform_ = transform_;
    }
    Mode(META_SETTEXTCOLOR, textColor_, Font.Color);
}

void TWmfCanvas::UseBackground() {
    std::optional<TColor> background = BackgroundOf(Brush);
    Mode(META_SETBKMODE, bkMode_, background ? gdi::OPAQUE : gdi::TRANSPARENT);
    if (background) Mode(META_SETBKCOLOR, bkColor_, *background);
}

void TWmfCanvas::UseTools(bool pen, bool brush) {
    if (pen) UsePen(Pen);
    if (brush) UseBrush(Brush);
    if (ShowsBackground(pen, brush)) UseBackground();
}

void TWmfCanvas::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    UseTools(true, true);
    if (Turned()) PointsRecord(META_POLYGON, Outline(left, top, right - 1, bottom - 1));
    else BoxRecord(META_RECTANGLE, Map(left, top), Map(right, bottom));
}

void TWmfCanvas::Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    UseTools(true, true);
    if (!Turned()) {
        BoxRecord(META_ELLIPSE, Map(left, top), Map(right, bottom));
        return;
    }
    double rx = (right - 1 - left) / 2.0, ry = (bottom - 1 - top) / 2.0;
    std::vector<TPointF> points;
    AppendArc(points, {left + rx, top + ry}, rx, ry, 0, 2 * std::numbers::pi,
              CurveSegments(2 * std::numbers::pi * std::max(rx, ry) * LinearScale(transform_)));
    for (TPointF& p : points) p = Map(p.X, p.Y);
    PointsRecord(META_POLYGON, points);
}

void TWmfCanvas::RoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t cornerWidth,
                           int32_t cornerHeight) {
    if (Turned()) {
        Rectangle(left, top, right, bottom);
        return;
    }
    UseTools(true, true);
    TPointF a = Map(left, top), b = Map(right, bottom);
    Begin(META_ROUNDRECT);
    out_.I16(Unit(cornerHeight * std::abs(transform_.eM22) * scale_));
    out_.I16(Unit(cornerWidth * std::abs(transform_.eM11) * scale_));
    out_.I16(Unit(b.Y));
    out_.I16(Unit(b.X));
    out_.I16(Unit(a.Y));
    out_.I16(Unit(a.X));
    End();
}

std::vector<TPointF> TWmfCanvas::Map(std::span<const TPoint> points) const {
    std::vector<TPointF> mapped;
    for (const TPoint& p : points) mapped.push_back(Map(p.X, p.Y));
    return mapped;
}

void TWmfCanvas::Polygon(std::span<const TPoint> points) {
    UseTools(true, true);
    Mode(META_SETPOLYFILLMODE, polyFillMode_, FillMode == TFillMode::fmWinding ? gdi::WINDING : gdi::ALTERNATE);
    PointsRecord(META_POLYGON, Map(points));
}

void TWmfCanvas::Polyline(std::span<const TPoint> points) {
    UseTools(true, false);
    PointsRecord(META_POLYLINE, Map(points));
}

void TWmfCanvas::PointRecord(uint16_t function, int32_t x, int32_t y) {
    TPointF p = Map(x, y);
    Begin(function);
    out_.I16(Unit(p.Y));
    out_.I16(Unit(p.X));
    End();
    penPos_ = {x, y};
}

void TWmfCanvas::MoveTo(int32_t x, int32_t y) { PointRecord(META_MOVETO, x, y); }

void TWmfCanvas::LineTo(int32_t x, int32_t y) {
    UseTools(true, false);
    PointRecord(META_LINETO, x, y);
}

void TWmfCanvas::FillRect(const TRect& rect) {
    if (rect.IsEmpty()) return;
    TPen none = Pen;
    none.Style = TPenStyle::psClear;
    UsePen(none);
    UseBrush(Brush);
    if (Turned()) PointsRecord(META_POLYGON, Outline(rect.Left, rect.Top, rect.Right, rect.Bottom));
    else BoxRecord(META_RECTANGLE, Map(rect.Left, rect.Top), Map(rect.Right + 1, rect.Bottom + 1));
}

void TWmfCanvas::SetPixel(int32_t x, int32_t y, TColor color) {
    // A figure without outline leaves out its last pixel: two pixels wide fills one.
    TPointF p = Map(x, y);
    TPen none = Pen;
    none.Style = TPenStyle::psClear;
    TBrush brush;
    brush.SetSolid(color);
    UsePen(none);
    UseBrush(brush);
    BoxRecord(META_RECTANGLE, p, {p.X + 2 * scale_, p.Y + 2 * scale_});
}

void TWmfCanvas::TextOut(int32_t x, int32_t y, const std::string& text) {
    UseFont();
    UseBackground();
    Mode(META_SETTEXTALIGN, textAlignMode_, GetTextAlign());
    TPointF p = Map(x, y);
    std::string bytes = text.substr(0, 0x7FF0);
    Begin(META_EXTTEXTOUT);
    out_.I16(Unit(p.Y));
    out_.I16(Unit(p.X));
    out_.U16(uint16_t(bytes.size()));
    out_.U16(0);
    out_.Append(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    End();
}

void TWmfCanvas::StretchDraw(const TRect& dest, const TBitmap32& bitmap, bool halftone) {
    if (bitmap.Empty()) return;
    Mode(META_SETSTRETCHBLTMODE, stretchMode_, halftone ? gdi::HALFTONE : 3);
    TPointF a = Map(dest.Left, dest.Top), b = Map(dest.Right, dest.Bottom);
    TEncodedDib dib = EncodeDib(bitmap);
    Begin(META_STRETCHDIB);
    out_.U32(RasterOperation(CopyMode));
    out_.U16(0);
    Word(bitmap.Height());
    Word(bitmap.Width());
    out_.I16(0);
    out_.I16(0);
    out_.I16(Unit(b.Y - a.Y));
    out_.I16(Unit(b.X - a.X));
    out_.I16(Unit(a.Y));
    out_.I16(Unit(a.X));
    out_.Append(dib.Info);
    out_.Append(dib.Bits);
    End();
}

// Clipping only narrows in these files: a new region goes back to the state saved before
// the last one, whose tools and modes are then written afresh. The region is its bounds
// with what lies between the rectangles excluded; turned rectangles clip to their bounds.
void TWmfCanvas::SetClipRects(std::span<const TRect> rects) {
    ResetClip();
    Begin(META_SAVEDC);
    End();
    clipped_ = true;
    std::vector<QRegion> parts;
    for (const TRect& r : rects) {
        if (r.IsEmpty()) continue;
        double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
        for (TPointF p : Outline(r.Left, r.Top, r.Right, r.Bottom)) {
            left = std::min(left, p.X), right = std::max(right, p.X);
            top = std::min(top, p.Y), bottom = std::max(bottom, p.Y);
        }
        int32_t l = Unit(left), t = Unit(top), w = Unit(right) - l, h = Unit(bottom) - t;
        if (w > 0 && h > 0) parts.emplace_back(l, t, w, h);
    }
    QRegion region = UnitedRegions(parts);
    QRect bounds = region.boundingRect();
    BoxRecord(META_INTERSECTCLIPRECT, {double(bounds.left()), double(bounds.top())},
              {double(bounds.left()) + bounds.width(), double(bounds.top()) + bounds.height()});
    for (const QRect& gap : QRegion(bounds).subtracted(region))
        BoxRecord(META_EXCLUDECLIPRECT, {double(gap.left()), double(gap.top())},
                  {double(gap.left()) + gap.width(), double(gap.top()) + gap.height()});
}

void TWmfCanvas::ResetClip() {
    if (!clipped_) return;
    Begin(META_RESTOREDC);
    Word(-1);
    End();
    clipped_ = false;
    pen_.reset(), brush_.reset(), font_.reset();
    penTransform_.reset(), fontTransform_.reset();
    for (auto* mode : {&textColor_, &bkColor_, &bkMode_, &textAlignMode_, &stretchMode_, &polyFillMode_}) mode->reset();
}

std::vector<uint8_t> TWmfCanvas::Finish() {
    TByteWriter file;
    file.Data = out_.Data;
    file.U32(3);
    file.U16(META_EOF);
    maxRecordWords_ = std::max<uint32_t>(maxRecordWords_, 3);
    file.PutU16(0, 1);
    file.PutU16(2, kHeaderWords);
    file.PutU16(4, kVersion);
    file.PutU32(6, uint32_t(file.Size() / 2));
    file.PutU16(10, uint16_t(std::max<size_t>(slots_.size(), 1)));
    file.PutU32(12, maxRecordWords_);
    file.PutU16(16, 0);
    int32_t dpi = ScreenPixelsPerInchX();
    std::vector<uint8_t> result =
        PlaceableHeader({0, 0, Width() * scale_, Height() * scale_}, uint16_t(std::min(dpi * scale_, 0xFFFF)));
    result.insert(result.end(), file.Data.begin(), file.Data.end());
    return result;
}

}  // namespace vellumix
