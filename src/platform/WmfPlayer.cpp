// Playback of Windows-metafile records. Their window is mapped onto the picture's
// rectangle; parameters mostly come in reverse order (y before x, bottom before top).
#include "platform/Bitmap.h"
#include "platform/Metafile.h"
#include "platform/MetafileDevice.h"
#include "platform/MetafileDib.h"
#include "platform/MetafilePlayer.h"
#include "platform/WmfRecords.h"

namespace vellumix {

using namespace wmf;

namespace {

TPointF PointYX(TByteReader& r) {
    double y = r.I16();
    return {double(r.I16()), y};
}

// left, top, right, bottom stored as bottom, right, top, left.
void Box(TByteReader& r, TPointF& a, TPointF& b) {
    double bottom = r.I16(), right = r.I16(), top = r.I16(), left = r.I16();
    a = {left, top};
    b = {right, bottom};
}

std::vector<TPointF> PointsXY(TByteReader& r, uint32_t count) {
    r.NeedItems(count, 4);
    std::vector<TPointF> points;
    points.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        double x = r.I16();
        points.push_back({x, double(r.I16())});
    }
    return points;
}

class TWmfPlayer {
public:
    TWmfPlayer(std::span<const uint8_t> bytes, const TWmfHeader& header, TPlaybackDevice& device)
        : bytes_(bytes), header_(header), dev_(device) {}

    void Play() {
        for (uint32_t pos = header_.RecordsOffset; pos < header_.Bytes;) {
            TByteReader head(bytes_.subspan(pos, 6));
            uint32_t size = head.U32() * 2;
            uint16_t function = head.U16();
            if (function == META_EOF) break;
            TByteReader r(bytes_.subspan(pos, size), function);
            r.Seek(6);
            Record(function, size, r);
            dev_.LimitPath();
            pos += size;
        }
    }

private:
    void Record(uint16_t function, uint32_t size, TByteReader& r);
    void Create(TGdiObject object) {
        if (std::optional<uint32_t> slot = dev_.FreeSlot()) dev_.CreateObject(*slot, std::move(object));
    }
    void CreateFont(TByteReader& r);
    void Text(TByteReader& r, bool extended);
    void Bitmap(uint16_t function, uint32_t size, TByteReader& r);

    std::span<const uint8_t> bytes_;
    const TWmfHeader& header_;
    TPlaybackDevice& dev_;
};

void TWmfPlayer::Record(uint16_t function, uint32_t size, TByteReader& r) {
    switch (function) {
    case META_SETBKCOLOR: dev_.SetBkColor(r.U32()); break;
    case META_SETTEXTCOLOR: dev_.SetTextColor(r.U32()); break;
    case META_SETBKMODE: dev_.SetBkMode(r.U16()); break;
    case META_SETMAPMODE: dev_.SetMapMode(r.U16()); break;
    case META_SETPOLYFILLMODE: dev_.SetPolyFillMode(r.U16()); break;
    case META_SETSTRETCHBLTMODE: dev_.SetStretchMode(r.U16()); break;
    case META_SETTEXTALIGN: dev_.SetTextAlign(r.U16()); break;
    case META_SETWINDOWORG: {
        TPointF p = PointYX(r);
        dev_.SetWindowOrg(p.X, p.Y);
        break;
    }
    case META_SETWINDOWEXT: {
        TPointF p = PointYX(r);
        dev_.SetWindowExt(p.X, p.Y);
        break;
    }
    case META_OFFSETWINDOWORG: {
        TPointF p = PointYX(r);
        dev_.OffsetWindowOrg(p.X, p.Y);
        break;
    }
    case META_SCALEWINDOWEXT: {
        double yDenom = r.I16(), yNum = r.I16(), xDenom = r.I16(), xNum = r.I16();
        dev_.ScaleWindowExt(xNum, xDenom, yNum, yDenom);
        break;
    }
    case META_MOVETO: dev_.MoveTo(PointYX(r)); break;
    case META_LINETO: dev_.LineTo(PointYX(r)); break;
    case META_RECTANGLE:
    case META_ELLIPSE: {
        TPointF a, b;
        Box(r, a, b);
        if (function == META_RECTANGLE) dev_.Rectangle(a, b);
        else dev_.Ellipse(a, b);
        break;
    }
    case META_ROUNDRECT: {
        double h = r.I16(), w = r.I16();
        TPointF a, b;
        Box(r, a, b);
        dev_.RoundRect(a, b, w, h);
        break;
    }
    case META_ARC:
    case META_PIE:
    case META_CHORD: {
        TPointF end = PointYX(r), start = PointYX(r);
        TPointF a, b;
        Box(r, a, b);
        using K = TPlaybackDevice::TArcKind;
        dev_.Arc(function == META_ARC ? K::Arc : function == META_PIE ? K::Pie : K::Chord, a, b, start, end);
        break;
    }
    case META_POLYGON:
    case META_POLYLINE: {
        std::vector<TPointF> points = PointsXY(r, r.U16());
        if (function == META_POLYGON) dev_.Polygon(points);
        else dev_.Polyline(points);
        break;
    }
    case META_POLYPOLYGON: {
        uint16_t count = r.U16();
        r.NeedItems(count, 2);
        std::vector<uint16_t> counts;
        for (uint16_t i = 0; i < count; ++i) counts.push_back(r.U16());
        std::vector<std::vector<TPointF>> polygons;
        for (uint16_t n : counts) polygons.push_back(PointsXY(r, n));
        dev_.PolyPolygon(polygons);
        break;
    }
    case META_SETPIXEL: {
        TColor color = r.U32();
        dev_.SetPixel(PointYX(r), color);
        break;
    }
    case META_INTERSECTCLIPRECT:
    case META_EXCLUDECLIPRECT: {
        TPointF a, b;
        Box(r, a, b);
        if (function == META_INTERSECTCLIPRECT) dev_.IntersectClipRect(a, b);
        else dev_.ExcludeClipRect(a, b);
        break;
    }
    case META_OFFSETCLIPRGN: dev_.OffsetClipRegion(PointYX(r)); break;
    case META_SAVEDC: dev_.SaveDC(); break;
    case META_RESTOREDC: dev_.RestoreDC(r.I16()); break;
    case META_SELECTOBJECT: dev_.SelectObject(r.U16()); break;
    case META_DELETEOBJECT: dev_.DeleteObject(r.U16()); break;
    case META_CREATEPENINDIRECT: {
        TGdiObject pen;
        pen.Type = TGdiObject::Pen;
        pen.LogPen.Style = r.U16();
        int32_t width = r.I16();
        r.I16();
        pen.LogPen.Color = r.U32() & 0xFFFFFF;
        uint32_t style = pen.LogPen.Style & gdi::PS_STYLE_MASK;
        if (width > 1 && style != gdi::PS_NULL) pen.LogPen.Style = gdi::PS_SOLID;
        pen.LogPen.Width = std::abs(width);
        Create(std::move(pen));
        break;
    }
    case META_CREATEBRUSHINDIRECT: {
        TGdiObject brush;
        brush.Type = TGdiObject::Brush;
        brush.LogBrush.Style = r.U16();
        brush.LogBrush.Color = r.U32() & 0xFFFFFF;
        brush.LogBrush.Hatch = r.U16();
        if (brush.LogBrush.Style != gdi::BS_NULL && brush.LogBrush.Style != gdi::BS_HATCHED)
            brush.LogBrush.Style = gdi::BS_SOLID;
        Create(std::move(brush));
        break;
    }
    case META_DIBCREATEPATTERNBRUSH: {
        r.U16();
        bool indices = r.U16() == 1;
        std::span<const uint8_t> packed = r.Bytes(r.Left());
        TGdiObject brush;
        brush.Type = TGdiObject::Brush;
        size_t bits = PackedDibBitsOffset(packed, indices);
        brush.LogBrush.Pattern = DecodeDib(packed.first(bits), packed.subspan(bits), indices);
        brush.LogBrush.Style = brush.LogBrush.Pattern ? gdi::BS_DIBPATTERNPT : gdi::BS_SOLID;
        brush.LogBrush.Color = clGray;
        Create(std::move(brush));
        break;
    }
    case META_CREATEFONTINDIRECT: CreateFont(r); break;
    case META_CREATEPALETTE:
    case META_CREATEPATTERNBRUSH:
    case META_CREATEREGION: Create(TGdiObject{}); break;  // takes a slot all the same
    case META_TEXTOUT: Text(r, false); break;
    case META_EXTTEXTOUT: Text(r, true); break;
    case META_PATBLT: {
        uint32_t rop = r.U32();
        double h = r.I16(), w = r.I16();
        TPointF p = PointYX(r);
        dev_.StretchBitmap(p, {p.X + w, p.Y + h}, nullptr, {}, rop);
        break;
    }
    case META_STRETCHDIB:
    case META_DIBSTRETCHBLT:
    case META_DIBBITBLT:
    case META_SETDIBTODEV: Bitmap(function, size, r); break;
    default: break;  // clipping, palettes, escapes and the rest
    }
}

void TWmfPlayer::CreateFont(TByteReader& r) {
    TGdiObject font;
    font.Type = TGdiObject::Font;
    TLogFont& f = font.LogFont;
    f.Height = r.I16();
    r.I16();
    f.Escapement = r.I16();
    r.I16();
    f.Weight = r.I16();
    f.Italic = r.U8() != 0;
    f.Underline = r.U8() != 0;
    f.StrikeOut = r.U8() != 0;
    r.Skip(5);
    std::string face;
    while (r.Left() > 0 && face.size() < 32) {
        char c = char(r.U8());
        if (c == 0) break;
        face.push_back(c);
    }
    f.Face = face;
    Create(std::move(font));
}

void TWmfPlayer::Text(TByteReader& r, bool extended) {
    if (!extended) {
        uint16_t length = r.U16();
        std::span<const uint8_t> text = r.Bytes(length);
        r.Skip(length % 2);
        TPointF p = PointYX(r);
        dev_.TextOut(p, std::string(text.begin(), text.end()), 0, std::nullopt);
        return;
    }
    TPointF p = PointYX(r);
    uint16_t length = r.U16();
    uint16_t options = r.U16();
    std::optional<TRect> rect;
    if (options & (ETO_OPAQUE | ETO_CLIPPED)) {
        TRect box;
        box.Left = r.I16();
        box.Top = r.I16();
        box.Right = r.I16();
        box.Bottom = r.I16();
        rect = box;
    }
    std::span<const uint8_t> text = r.Bytes(length);
    r.Skip(std::min<size_t>(length % 2, r.Left()));
    std::vector<double> advances;
    if (r.Left() >= size_t(length) * 2)
        for (uint16_t i = 0; i < length; ++i) advances.push_back(r.I16());
    dev_.TextOut(p, std::string(text.begin(), text.end()), options, rect, advances);
}

void TWmfPlayer::Bitmap(uint16_t function, uint32_t size, TByteReader& r) {
    uint32_t rop = gdi::SRCCOPY;
    bool indices = false;
    int32_t srcH = 0, srcW = 0, ySrc = 0, xSrc = 0, destH = 0, destW = 0;
    TPointF dest;
    // The blits have a form without a bitmap, one word longer than their function says.
    bool withoutBitmap = size / 2 == uint32_t(function >> 8) + 3u;
    switch (function) {
    case META_STRETCHDIB:
        rop = r.U32();
        indices = r.U16() == 1;
        srcH = r.I16(), srcW = r.I16(), ySrc = r.I16(), xSrc = r.I16();
        destH = r.I16(), destW = r.I16();
        dest = PointYX(r);
        break;
    case META_DIBSTRETCHBLT:
        rop = r.U32();
        srcH = r.I16(), srcW = r.I16(), ySrc = r.I16(), xSrc = r.I16();
        if (withoutBitmap) r.U16();
        destH = r.I16(), destW = r.I16();
        dest = PointYX(r);
        break;
    case META_DIBBITBLT:
        rop = r.U32();
        ySrc = r.I16(), xSrc = r.I16();
        if (withoutBitmap) r.U16();
        destH = srcH = r.I16();
        destW = srcW = r.I16();
        dest = PointYX(r);
        break;
    default:  // META_SETDIBTODEV
        indices = r.U16() == 1;
        r.U16();
        r.U16();
        ySrc = r.I16(), xSrc = r.I16();
        destH = srcH = r.I16();
        destW = srcW = r.I16();
        dest = PointYX(r);
        break;
    }
    TPointF far{dest.X + destW, dest.Y + destH};
    if (withoutBitmap && function != META_STRETCHDIB && function != META_SETDIBTODEV) {
        dev_.StretchBitmap(dest, far, nullptr, {}, rop);
        return;
    }
    std::span<const uint8_t> packed = r.Bytes(r.Left());
    size_t bits = PackedDibBitsOffset(packed, indices);
    std::shared_ptr<TBitmap32> bitmap = DecodeDib(packed.first(bits), packed.subspan(bits), indices);
    if (!bitmap) return;
    // Source rows count from the bottom of the bottom-up bitmaps these records hold.
    int32_t top = bitmap->Height() - ySrc - srcH;
    dev_.StretchBitmap(dest, far, bitmap.get(), {xSrc, top, xSrc + srcW, top + srcH}, rop);
}

}  // namespace

void PlayWindowsMetafile(std::span<const uint8_t> bytes, const TWmfHeader& header, TCanvas& canvas,
                         const TRect& dest) {
    const TRect& box = header.BoundingBox;
    if (box.Width() == 0 || box.Height() == 0) return;
    TPlaybackDevice device(canvas, TXForm{}, header.Objects, dest);
    device.SetMapMode(gdi::MM_ANISOTROPIC);
    device.SetWindowOrg(box.Left, box.Top);
    device.SetWindowExt(box.Width(), box.Height());
    device.SetPictureWindowExt(box.Width(), box.Height());
    TWmfPlayer(bytes, header, device).Play();
}

}  // namespace vellumix
