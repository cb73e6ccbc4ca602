// Playback of enhanced-metafile records.
#include <QString>
#include <cmath>

#include "platform/Bitmap.h"
#include "platform/EmfRecords.h"
#include "platform/Metafile.h"
#include "platform/MetafileDevice.h"
#include "platform/MetafileDib.h"
#include "platform/MetafilePlayer.h"
#include "platform/TextEncoding.h"

namespace vellumix {

using namespace emf;

namespace {

constexpr size_t kMaxStyleEntries = 16;
constexpr uint32_t kEtoPdy = 0x2000;

TPointF Point32(TByteReader& r) {
    double x = r.I32();
    return {x, double(r.I32())};
}

TPointF Point16(TByteReader& r) {
    double x = r.I16();
    return {x, double(r.I16())};
}

std::vector<TPointF> Points(TByteReader& r, uint32_t count, bool small) {
    r.NeedItems(count, small ? 4 : 8);
    std::vector<TPointF> points;
    points.reserve(count);
    for (uint32_t i = 0; i < count; ++i) points.push_back(small ? Point16(r) : Point32(r));
    return points;
}

std::vector<std::vector<TPointF>> PolyPoints(TByteReader& r, bool small) {
    r.Skip(16);
    uint32_t polygons = r.U32();
    uint32_t total = r.U32();
    r.NeedItems(polygons, 4);
    std::vector<uint32_t> counts;
    uint64_t sum = 0;
    for (uint32_t i = 0; i < polygons; ++i) {
        counts.push_back(r.U32());
        sum += counts.back();
    }
    if (sum > total) r.Fail();
    r.NeedItems(sum, small ? 4 : 8);
    std::vector<std::vector<TPointF>> result;
    for (uint32_t count : counts) result.push_back(Points(r, count, small));
    return result;
}

TXForm ReadXForm(TByteReader& r, bool& valid) {
    TXForm t;
    t.eM11 = r.F32();
    t.eM12 = r.F32();
    t.eM21 = r.F32();
    t.eM22 = r.F32();
    t.eDx = r.F32();
    t.eDy = r.F32();
    valid = std::isfinite(t.eM11) && std::isfinite(t.eM12) && std::isfinite(t.eM21) && std::isfinite(t.eM22) &&
            std::isfinite(t.eDx) && std::isfinite(t.eDy);
    return t;
}

std::shared_ptr<TBitmap32> Dib(const TByteReader& r, uint32_t offInfo, uint32_t cbInfo, uint32_t offBits,
                               uint32_t cbBits, uint32_t usage) {
    if (cbInfo == 0) return nullptr;
    return DecodeDib(r.Range(offInfo, cbInfo), r.Range(offBits, cbBits), usage == 1);
}

// Source rows count from the bottom of a bottom-up bitmap.
TRect SourceRect(const TByteReader& r, uint32_t offInfo, uint32_t cbInfo, const TBitmap32& bitmap, int32_t x,
                 int32_t y, int32_t cx, int32_t cy) {
    std::span<const uint8_t> info = r.Range(offInfo, cbInfo);
    bool topDown = false;
    if (info.size() >= 12) {
        TByteReader header(info);
        if (header.U32() >= 40) {
            header.U32();
            topDown = header.I32() < 0;
        }
    }
    int64_t top = topDown ? y : int64_t(bitmap.Height()) - y - cy;
    return {x, int32_t(std::clamp<int64_t>(top, INT32_MIN / 2, INT32_MAX / 2)), int32_t(int64_t(x) + cx),
            int32_t(std::clamp<int64_t>(top + cy, INT32_MIN / 2, INT32_MAX / 2))};
}

TLogFont ReadLogFont(TByteReader& r) {
    TLogFont font;
    font.Height = r.I32();
    r.I32();  // width
    font.Escapement = r.I32();
    r.I32();  // orientation
    font.Weight = r.I32();
    font.Italic = r.U8() != 0;
    font.Underline = r.U8() != 0;
    font.StrikeOut = r.U8() != 0;
    r.Skip(5);
    std::u16string face;
    for (int i = 0; i < 32; ++i) {
        char16_t c = r.U16();
        if (c == 0) break;
        face.push_back(c);
    }
    font.Face = EncodeWindows1252(QString::fromStdU16String(face));
    return font;
}

// Text of a Symbol font is kept as its bytes; private-use code points carry them too.
std::string TextBytes(std::span<const uint8_t> utf16, bool symbol) {
    std::u16string text;
    TByteReader r(utf16);
    while (r.Left() >= 2) text.push_back(r.U16());
    if (!symbol) return EncodeWindows1252(QString::fromStdU16String(text));
    std::string bytes;
    for (char16_t c : text) bytes.push_back(char(c >= 0xF000 && c <= 0xF0FF ? c - 0xF000 : c & 0xFF));
    return bytes;
}

class TEmfPlayer {
public:
    TEmfPlayer(std::span<const uint8_t> bytes, const TEmfHeader& header, TPlaybackDevice& device)
        : bytes_(bytes), header_(header), dev_(device) {}

    void Play() {
        for (uint32_t pos = 0; pos < header_.Bytes;) {
            TByteReader head(bytes_.subspan(pos, 8));
            uint32_t type = head.U32();
            uint32_t size = head.U32();
            TByteReader r(bytes_.subspan(pos, size), type);
            r.Seek(8);
            if (type == EMR_EOF) break;
            Record(type, r);
            dev_.LimitPath();
            pos += size;
        }
    }

private:
    void Record(uint32_t type, TByteReader& r);
    void Text(TByteReader& r, bool wide);
    void CreatePen(TByteReader& r);
    void ExtCreatePen(TByteReader& r);
    void PatternBrush(TByteReader& r);
    void Blit(uint32_t type, TByteReader& r);
    void ClipRegion(TByteReader& r);

    std::span<const uint8_t> bytes_;
    const TEmfHeader& header_;
    TPlaybackDevice& dev_;
};

void TEmfPlayer::Record(uint32_t type, TByteReader& r) {
    switch (type) {
    case EMR_POLYBEZIER:
    case EMR_POLYGON:
    case EMR_POLYLINE:
    case EMR_POLYBEZIERTO:
    case EMR_POLYLINETO:
    case EMR_POLYBEZIER16:
    case EMR_POLYGON16:
    case EMR_POLYLINE16:
    case EMR_POLYBEZIERTO16:
    case EMR_POLYLINETO16: {
        bool small = type >= EMR_POLYBEZIER16;
        uint32_t base = small ? type - EMR_POLYBEZIER16 + EMR_POLYBEZIER : type;
        r.Skip(16);
        std::vector<TPointF> points = Points(r, r.U32(), small);
        switch (base) {
        case EMR_POLYBEZIER: dev_.PolyBezier(points); break;
        case EMR_POLYGON: dev_.Polygon(points); break;
        case EMR_POLYLINE: dev_.Polyline(points); break;
        case EMR_POLYBEZIERTO: dev_.PolyBezierTo(points); break;
        default: dev_.PolylineTo(points); break;
        }
        break;
    }
    case EMR_POLYPOLYLINE:
    case EMR_POLYPOLYLINE16:
        for (const auto& line : PolyPoints(r, type == EMR_POLYPOLYLINE16)) dev_.Polyline(line);
        break;
    case EMR_POLYPOLYGON:
    case EMR_POLYPOLYGON16: dev_.PolyPolygon(PolyPoints(r, type == EMR_POLYPOLYGON16)); break;
    case EMR_SETWINDOWEXTEX: {
        double cx = r.I32();
        dev_.SetWindowExt(cx, r.I32());
        break;
    }
    case EMR_SETWINDOWORGEX: {
        TPointF p = Point32(r);
        dev_.SetWindowOrg(p.X, p.Y);
        break;
    }
    case EMR_SETVIEWPORTEXTEX: {
        double cx = r.I32();
        dev_.SetViewportExt(cx, r.I32());
        break;
    }
    case EMR_SETVIEWPORTORGEX: {
        TPointF p = Point32(r);
        dev_.SetViewportOrg(p.X, p.Y);
        break;
    }
    case EMR_SCALEVIEWPORTEXTEX:
    case EMR_SCALEWINDOWEXTEX: {
        double xNum = r.I32(), xDenom = r.I32(), yNum = r.I32(), yDenom = r.I32();
        if (type == EMR_SCALEVIEWPORTEXTEX) dev_.ScaleViewportExt(xNum, xDenom, yNum, yDenom);
        else dev_.ScaleWindowExt(xNum, xDenom, yNum, yDenom);
        break;
    }
    case EMR_SETPIXELV: {
        TPointF p = Point32(r);
        dev_.SetPixel(p, r.U32());
        break;
    }
    case EMR_SETMAPMODE: dev_.SetMapMode(r.U32()); break;
    case EMR_SETBKMODE: dev_.SetBkMode(r.U32()); break;
    case EMR_SETPOLYFILLMODE: dev_.SetPolyFillMode(r.U32()); break;
    case EMR_SETSTRETCHBLTMODE: dev_.SetStretchMode(r.U32()); break;
    case EMR_SETTEXTALIGN: dev_.SetTextAlign(r.U32()); break;
    case EMR_SETTEXTCOLOR: dev_.SetTextColor(r.U32()); break;
    case EMR_SETBKCOLOR: dev_.SetBkColor(r.U32()); break;
    case EMR_SETARCDIRECTION: dev_.SetArcDirection(r.U32()); break;
    case EMR_MOVETOEX: dev_.MoveTo(Point32(r)); break;
    case EMR_LINETO: dev_.LineTo(Point32(r)); break;
    case EMR_SAVEDC: dev_.SaveDC(); break;
    case EMR_RESTOREDC: dev_.RestoreDC(r.I32()); break;
    case EMR_SETWORLDTRANSFORM: {
        bool valid;
        TXForm t = ReadXForm(r, valid);
        if (valid) dev_.SetWorldTransform(t);
        break;
    }
    case EMR_MODIFYWORLDTRANSFORM: {
        bool valid;
        TXForm t = ReadXForm(r, valid);
        uint32_t mode = r.U32();
        if (valid || mode == MWT_IDENTITY) dev_.ModifyWorldTransform(t, mode);
        break;
    }
    case EMR_SELECTOBJECT: {
        uint32_t index = r.U32();
        if (index & kStockObject) dev_.SelectStockObject(index & ~kStockObject);
        else dev_.SelectObject(index);
        break;
    }
    case EMR_DELETEOBJECT: dev_.DeleteObject(r.U32()); break;
    case EMR_CREATEPEN: CreatePen(r); break;
    case EMR_EXTCREATEPEN: ExtCreatePen(r); break;
    case EMR_CREATEBRUSHINDIRECT: {
        uint32_t index = r.U32();
        TGdiObject brush;
        brush.Type = TGdiObject::Brush;
        brush.LogBrush.Style = r.U32();
        brush.LogBrush.Color = r.U32() & 0xFFFFFF;
        brush.LogBrush.Hatch = r.U32();
        if (brush.LogBrush.Style != gdi::BS_NULL && brush.LogBrush.Style != gdi::BS_HATCHED)
            brush.LogBrush.Style = gdi::BS_SOLID;
        dev_.CreateObject(index, std::move(brush));
        break;
    }
    case EMR_CREATEMONOBRUSH:
    case EMR_CREATEDIBPATTERNBRUSHPT: PatternBrush(r); break;
    case EMR_EXTCREATEFONTINDIRECTW: {
        uint32_t index = r.U32();
        TGdiObject font;
        font.Type = TGdiObject::Font;
        font.LogFont = ReadLogFont(r);
        dev_.CreateObject(index, std::move(font));
        break;
    }
    case EMR_ANGLEARC: {
        TPointF centre = Point32(r);
        double radius = r.U32();
        double start = r.F32();
        dev_.AngleArc(centre, radius, start, r.F32());
        break;
    }
    case EMR_ELLIPSE:
    case EMR_RECTANGLE: {
        TPointF a = Point32(r), b = Point32(r);
        if (type == EMR_ELLIPSE) dev_.Ellipse(a, b);
        else dev_.Rectangle(a, b);
        break;
    }
    case EMR_ROUNDRECT: {
        TPointF a = Point32(r), b = Point32(r);
        double w = r.I32();
        dev_.RoundRect(a, b, w, r.I32());
        break;
    }
    case EMR_ARC:
    case EMR_ARCTO:
    case EMR_CHORD:
    case EMR_PIE: {
        TPointF a = Point32(r), b = Point32(r), start = Point32(r), end = Point32(r);
        using K = TPlaybackDevice::TArcKind;
        K kind = type == EMR_ARC ? K::Arc : type == EMR_ARCTO ? K::ArcTo : type == EMR_CHORD ? K::Chord : K::Pie;
        dev_.Arc(kind, a, b, start, end);
        break;
    }
    case EMR_INTERSECTCLIPRECT:
    case EMR_EXCLUDECLIPRECT: {
        TPointF a = Point32(r), b = Point32(r);
        if (type == EMR_INTERSECTCLIPRECT) dev_.IntersectClipRect(a, b);
        else dev_.ExcludeClipRect(a, b);
        break;
    }
    case EMR_OFFSETCLIPRGN: dev_.OffsetClipRegion(Point32(r)); break;
    case EMR_SELECTCLIPPATH: dev_.SelectClipPath(r.U32()); break;
    case EMR_EXTSELECTCLIPRGN: ClipRegion(r); break;
    case EMR_BEGINPATH: dev_.BeginPath(); break;
    case EMR_ENDPATH: dev_.EndPath(); break;
    case EMR_ABORTPATH: dev_.AbortPath(); break;
    case EMR_CLOSEFIGURE: dev_.CloseFigure(); break;
    case EMR_FILLPATH: dev_.FillPath(); break;
    case EMR_STROKEPATH: dev_.StrokePath(); break;
    case EMR_STROKEANDFILLPATH: dev_.StrokeAndFillPath(); break;
    case EMR_EXTTEXTOUTA:
    case EMR_EXTTEXTOUTW: Text(r, type == EMR_EXTTEXTOUTW); break;
    case EMR_BITBLT:
    case EMR_STRETCHBLT:
    case EMR_STRETCHDIBITS:
    case EMR_SETDIBITSTODEVICE: Blit(type, r); break;
    default: break;  // comments (EMF+ among them), palettes, other clipping and the rest
    }
}

void TEmfPlayer::CreatePen(TByteReader& r) {
    uint32_t index = r.U32();
    TGdiObject pen;
    pen.Type = TGdiObject::Pen;
    pen.LogPen.Style = r.U32();
    pen.LogPen.Width = r.I32();
    r.I32();
    pen.LogPen.Color = r.U32() & 0xFFFFFF;
    // Pens wider than a pixel of this kind are always solid.
    uint32_t style = pen.LogPen.Style & gdi::PS_STYLE_MASK;
    if (pen.LogPen.Width > 1 && style != gdi::PS_NULL) pen.LogPen.Style = gdi::PS_SOLID;
    pen.LogPen.Width = std::abs(pen.LogPen.Width);
    dev_.CreateObject(index, std::move(pen));
}

void TEmfPlayer::ExtCreatePen(TByteReader& r) {
    uint32_t index = r.U32();
    r.Skip(16);  // pattern bitmap of the pen's brush
    TGdiObject pen;
    pen.Type = TGdiObject::Pen;
    pen.LogPen.Style = r.U32();
    pen.LogPen.Width = r.U32();
    uint32_t brushStyle = r.U32();
    pen.LogPen.Color = r.U32() & 0xFFFFFF;
    r.U32();  // hatch
    uint32_t entries = r.U32();
    r.NeedItems(entries, 4);
    for (uint32_t i = 0; i < entries && i < kMaxStyleEntries; ++i) pen.LogPen.UserDashes.push_back(r.U32());
    if (!(pen.LogPen.Style & gdi::PS_GEOMETRIC)) pen.LogPen.Width = 0;
    if (brushStyle == gdi::BS_NULL) pen.LogPen.Style = gdi::PS_NULL;
    dev_.CreateObject(index, std::move(pen));
}

void TEmfPlayer::PatternBrush(TByteReader& r) {
    uint32_t index = r.U32();
    uint32_t usage = r.U32();
    uint32_t offInfo = r.U32(), cbInfo = r.U32(), offBits = r.U32(), cbBits = r.U32();
    TGdiObject brush;
    brush.Type = TGdiObject::Brush;
    brush.LogBrush.Pattern = Dib(r, offInfo, cbInfo, offBits, cbBits, usage);
    brush.LogBrush.Style = brush.LogBrush.Pattern ? gdi::BS_DIBPATTERNPT : gdi::BS_SOLID;
    brush.LogBrush.Color = clGray;
    dev_.CreateObject(index, std::move(brush));
}

void TEmfPlayer::Text(TByteReader& r, bool wide) {
    r.Skip(16);  // bounds
    r.U32();     // graphics mode
    r.F32();
    r.F32();
    TPointF reference = Point32(r);
    uint32_t chars = r.U32();
    uint32_t offString = r.U32();
    uint32_t options = r.U32();
    TRect rect;
    rect.Left = r.I32();
    rect.Top = r.I32();
    rect.Right = r.I32();
    rect.Bottom = r.I32();
    uint32_t offDx = r.U32();
    std::span<const uint8_t> raw = r.Range(offString, uint64_t(chars) * (wide ? 2 : 1));
    std::string text = wide ? TextBytes(raw, dev_.SymbolFontSelected()) : std::string(raw.begin(), raw.end());
    // Advances, in pairs of x and y with ETO_PDY.
    std::vector<double> advances;
    if (offDx != 0) {
        size_t step = options & kEtoPdy ? 8 : 4;
        TByteReader dx(r.Range(offDx, uint64_t(chars) * step));
        for (uint32_t i = 0; i < chars; ++i) {
            advances.push_back(dx.I32());
            if (step == 8) dx.I32();
        }
    }
    dev_.TextOut(reference, text, options, rect, advances);
}

void TEmfPlayer::ClipRegion(TByteReader& r) {
    uint32_t size = r.U32();
    uint32_t mode = r.U32();
    if (size == 0) {
        dev_.SelectDeviceClipRegion(std::nullopt, mode);
        return;
    }
    r.Skip(8);  // header size, type
    uint32_t count = r.U32();
    r.Skip(4 + 16);  // region size, bounds
    r.NeedItems(count, 16);
    std::vector<TRect> rects;
    rects.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        TRect rect;
        rect.Left = r.I32();
        rect.Top = r.I32();
        rect.Right = r.I32();
        rect.Bottom = r.I32();
        rects.push_back(rect);
    }
    dev_.SelectDeviceClipRegion(rects, mode);
}

void TEmfPlayer::Blit(uint32_t type, TByteReader& r) {
    r.Skip(16);  // bounds
    int32_t xDest = r.I32(), yDest = r.I32();
    if (type == EMR_BITBLT || type == EMR_STRETCHBLT) {
        int32_t cxDest = r.I32(), cyDest = r.I32();
        uint32_t rop = r.U32();
        int32_t xSrc = r.I32(), ySrc = r.I32();
        r.Skip(24 + 4);  // source transform, background colour
        uint32_t usage = r.U32();
        uint32_t offInfo = r.U32(), cbInfo = r.U32(), offBits = r.U32(), cbBits = r.U32();
        std::shared_ptr<TBitmap32> bitmap = Dib(r, offInfo, cbInfo, offBits, cbBits, usage);
        int32_t cxSrc = cxDest, cySrc = cyDest;
        if (type == EMR_STRETCHBLT) {
            cxSrc = r.I32();
            cySrc = r.I32();
        }
        TRect src = bitmap ? SourceRect(r, offInfo, cbInfo, *bitmap, xSrc, ySrc, cxSrc, cySrc) : TRect{};
        if (cbInfo != 0 && !bitmap) return;
        dev_.StretchBitmap({double(xDest), double(yDest)}, {double(xDest) + cxDest, double(yDest) + cyDest},
                           bitmap.get(), src, rop);
        return;
    }
    int32_t xSrc = r.I32(), ySrc = r.I32(), cxSrc = r.I32(), cySrc = r.I32();
    uint32_t offInfo = r.U32(), cbInfo = r.U32(), offBits = r.U32(), cbBits = r.U32();
    uint32_t usage = r.U32();
    if (type == EMR_STRETCHDIBITS) {
        uint32_t rop = r.U32();
        int32_t cxDest = r.I32(), cyDest = r.I32();
        std::shared_ptr<TBitmap32> bitmap = Dib(r, offInfo, cbInfo, offBits, cbBits, usage);
        if (!bitmap) return;
        dev_.StretchBitmap({double(xDest), double(yDest)}, {double(xDest) + cxDest, double(yDest) + cyDest},
                           bitmap.get(), SourceRect(r, offInfo, cbInfo, *bitmap, xSrc, ySrc, cxSrc, cySrc), rop);
        return;
    }
    std::shared_ptr<TBitmap32> bitmap = Dib(r, offInfo, cbInfo, offBits, cbBits, usage);
    if (!bitmap) return;
    dev_.StretchBitmap({double(xDest), double(yDest)}, {double(xDest) + cxSrc, double(yDest) + cySrc},
                       bitmap.get(), SourceRect(r, offInfo, cbInfo, *bitmap, xSrc, ySrc, cxSrc, cySrc),
                       gdi::SRCCOPY);
}

}  // namespace

void PlayEnhancedMetafile(std::span<const uint8_t> bytes, const TEmfHeader& header, TCanvas& canvas,
                          const TRect& dest) {
    // The frame, in the reference device's pixels, goes onto the rectangle.
    double pxPerHmmX = header.Device.cx * 10.0 / header.Micrometers.cx;
    double pxPerHmmY = header.Device.cy * 10.0 / header.Micrometers.cy;
    double left = header.Frame.Left * pxPerHmmX, top = header.Frame.Top * pxPerHmmY;
    double width = (double(header.Frame.Right) - header.Frame.Left) * pxPerHmmX;
    double height = (double(header.Frame.Bottom) - header.Frame.Top) * pxPerHmmY;
    if (!(width > 0) || !(height > 0)) {
        left = header.Bounds.Left;
        top = header.Bounds.Top;
        width = double(header.Bounds.Right) - header.Bounds.Left + 1;
        height = double(header.Bounds.Bottom) - header.Bounds.Top + 1;
        if (!(width > 0) || !(height > 0)) return;
    }
    // Frames given in whole hundredths of a millimetre miss whole pixels by a little;
    // a picture played at its own size must land on the same pixels.
    for (double* v : {&left, &top, &width, &height})
        if (std::abs(*v - std::round(*v)) < 0.05) *v = std::round(*v);
    double sx = dest.Width() / width, sy = dest.Height() / height;
    TXForm picture{sx, 0, 0, sy, dest.Left - left * sx, dest.Top - top * sy};
    TPlaybackDevice device(canvas, picture, header.Handles);
    device.SetDevicePixelsPerMillimetre(pxPerHmmX * 100, pxPerHmmY * 100);
    TEmfPlayer(bytes, header, device).Play();
}

void PlayMetafile(const TMetafile& metafile, TCanvas& canvas, const TRect& dest) {
    switch (metafile.Format()) {
    case TMetafileFormat::mfEnhanced: PlayEnhancedMetafile(metafile.Data(), metafile.EmfHeader(), canvas, dest); break;
    case TMetafileFormat::mfPlaceable:
    case TMetafileFormat::mfWindows: PlayWindowsMetafile(metafile.Data(), metafile.WmfHeader(), canvas, dest); break;
    case TMetafileFormat::mfEmpty: break;
    }
}

}  // namespace vellumix
