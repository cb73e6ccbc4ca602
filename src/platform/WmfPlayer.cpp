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

// The stored y is read in a statement of its own because TFloatPoint takes X first; moving both
// reads into the braces would swap the coordinates.
TFloatPoint PointYX(TByteReader& R) {
    double y = R.I16();
    return {double(R.I16()), y};
}

// left, top, right, bottom stored as bottom, right, top, left.
void Box(TByteReader& R, TFloatPoint& A, TFloatPoint& B) {
    // Declarators in one declaration are evaluated from left to right, so the names must stay in
    // stored order.
    double bottom = R.I16(), right = R.I16(), top = R.I16(), left = R.I16();
    A = {left, top};
    B = {right, bottom};
}

// Reads Count points that are stored x first, unlike single points. NeedItems runs before the
// reserve because Count comes from the file; a point takes four bytes, two for each coordinate.
std::vector<TFloatPoint> PointsXY(TByteReader& R, uint32_t Count) {
    R.NeedItems(Count, 4);
    std::vector<TFloatPoint> points;
    points.reserve(Count);
    for (uint32_t i = 0; i < Count; ++i) {
        double x = R.I16();
        points.push_back({x, double(R.I16())});
    }
    return points;
}

// Walks the records once and turns each into calls on the device. It keeps no drawing state
// itself: the position, modes, objects and saved states are reached through FDev. Header and
// device are held by reference, so both must outlive the player.
class TWmfPlayer {
public:
    TWmfPlayer(std::span<const uint8_t> Bytes, const TWmfHeader& Header, TPlaybackDevice& Device)
        : FBytes(Bytes), FHeader(Header), FDev(Device) {}

    void Play() {
        // Record sizes count 16-bit words and include the size and function fields, so a stored
        // size of 5 means 10 bytes, 4 of them parameters. The walk ends at the end-of-file record
        // or at the length the header gives, whichever comes first.
        for (uint32_t pos = FHeader.RecordsOffset; pos < FHeader.Bytes;) {
            TByteReader head(FBytes.subspan(pos, 6));
            uint32_t size = head.U32() * 2;
            uint16_t function = head.U16();
            if (function == META_EOF) break;
            // The reader spans this record alone and its positions count from the record's start,
            // hence the seek past the 4-byte size and 2-byte function. A handler may leave
            // parameters unread, since pos advances by the stored size and not by what was
            // consumed.
            TByteReader r(FBytes.subspan(pos, size), function);
            r.Seek(6);
            Record(function, size, r);
            FDev.LimitPath();
            pos += size;
        }
    }

private:
    void Record(uint16_t Function, uint32_t Size, TByteReader& R);
    // Creation records carry no slot number: the device picks a free one, and later select and
    // delete records refer to it by index. When no slot is free the object is dropped and playback
    // goes on.
    void Create(TGdiObject Object) {
        if (std::optional<uint32_t> slot = FDev.FreeSlot()) FDev.CreateObject(*slot, std::move(Object));
    }
    void CreateFont(TByteReader& R);
    void Text(TByteReader& R, bool Extended);
    void Bitmap(uint16_t Function, uint32_t Size, TByteReader& R);

    std::span<const uint8_t> FBytes;
    const TWmfHeader& FHeader;
    TPlaybackDevice& FDev;
};

// Decodes one record's parameters, with R standing just behind the function number. Every read
// moves R on, so values that are not wanted must still be read or skipped to reach those behind
// them. Functions without a case are ignored.
void TWmfPlayer::Record(uint16_t Function, uint32_t Size, TByteReader& R) {
    switch (Function) {
    case META_SETBKCOLOR: FDev.SetBkColor(R.U32()); break;
    case META_SETTEXTCOLOR: FDev.SetTextColor(R.U32()); break;
    case META_SETBKMODE: FDev.SetBkMode(R.U16()); break;
    case META_SETMAPMODE: FDev.SetMapMode(R.U16()); break;
    case META_SETPOLYFILLMODE: FDev.SetPolyFillMode(R.U16()); break;
    case META_SETSTRETCHBLTMODE: FDev.SetStretchMode(R.U16()); break;
    case META_SETTEXTALIGN: FDev.SetTextAlign(R.U16()); break;
    case META_SETWINDOWORG: {
        TFloatPoint p = PointYX(R);
        FDev.SetWindowOrg(p.X, p.Y);
        break;
    }
    case META_SETWINDOWEXT: {
        TFloatPoint p = PointYX(R);
        FDev.SetWindowExt(p.X, p.Y);
        break;
    }
    case META_OFFSETWINDOWORG: {
        TFloatPoint p = PointYX(R);
        FDev.OffsetWindowOrg(p.X, p.Y);
        break;
    }
    case META_SCALEWINDOWEXT: {
        // Each axis stores its denominator before its numerator, and y comes before x, while
        // ScaleWindowExt takes x first with the numerator leading.
        double yDenom = R.I16(), yNum = R.I16(), xDenom = R.I16(), xNum = R.I16();
        FDev.ScaleWindowExt(xNum, xDenom, yNum, yDenom);
        break;
    }
    case META_MOVETO: FDev.MoveTo(PointYX(R)); break;
    case META_LINETO: FDev.LineTo(PointYX(R)); break;
    case META_RECTANGLE:
    case META_ELLIPSE: {
        TFloatPoint a, b;
        Box(R, a, b);
        if (Function == META_RECTANGLE) FDev.Rectangle(a, b);
        else FDev.Ellipse(a, b);
        break;
    }
    case META_ROUNDRECT: {
        // The corner size precedes the box, height before width, so it has to be read before Box.
        double h = R.I16(), w = R.I16();
        TFloatPoint a, b;
        Box(R, a, b);
        FDev.RoundRect(a, b, w, h);
        break;
    }
    case META_ARC:
    case META_PIE:
    case META_CHORD: {
        // The end point is stored before the start point. Both precede the box, though Arc takes
        // the box first.
        TFloatPoint end = PointYX(R), start = PointYX(R);
        TFloatPoint a, b;
        Box(R, a, b);
        using K = TPlaybackDevice::TArcKind;
        FDev.Arc(Function == META_ARC ? K::Arc : Function == META_PIE ? K::Pie : K::Chord, a, b, start, end);
        break;
    }
    case META_POLYGON:
    case META_POLYLINE: {
        std::vector<TFloatPoint> points = PointsXY(R, R.U16());
        if (Function == META_POLYGON) FDev.Polygon(points);
        else FDev.Polyline(points);
        break;
    }
    case META_POLYPOLYGON: {
        // All the point counts come first, followed by the points of all polygons in one run. The
        // counts are therefore collected before any point is read: counts 3 and 4 are followed by
        // seven points, the first three belonging to the first polygon.
        uint16_t count = R.U16();
        R.NeedItems(count, 2);
        std::vector<uint16_t> counts;
        for (uint16_t i = 0; i < count; ++i) counts.push_back(R.U16());
        std::vector<std::vector<TFloatPoint>> polygons;
        for (uint16_t n : counts) polygons.push_back(PointsXY(R, n));
        FDev.PolyPolygon(polygons);
        break;
    }
    case META_SETPIXEL: {
        // The colour is read in its own statement because C++ leaves the order of evaluating
        // arguments open, and the colour is stored before the point.
        TColor color = R.U32();
        FDev.SetPixel(PointYX(R), color);
        break;
    }
    case META_INTERSECTCLIPRECT:
    case META_EXCLUDECLIPRECT: {
        TFloatPoint a, b;
        Box(R, a, b);
        if (Function == META_INTERSECTCLIPRECT) FDev.IntersectClipRect(a, b);
        else FDev.ExcludeClipRect(a, b);
        break;
    }
    case META_OFFSETCLIPRGN: FDev.OffsetClipRegion(PointYX(R)); break;
    case META_SAVEDC: FDev.SaveDC(); break;
    // Read as signed, because a negative number counts back from the latest saved state: -1 undoes
    // the last save.
    case META_RESTOREDC: FDev.RestoreDC(R.I16()); break;
    case META_SELECTOBJECT: FDev.SelectObject(R.U16()); break;
    case META_DELETEOBJECT: FDev.DeleteObject(R.U16()); break;
    case META_CREATEPENINDIRECT: {
        TGdiObject pen;
        pen.Type = TGdiObject::Pen;
        pen.LogPen.Style = R.U16();
        int32_t width = R.I16();
        // The pen width is stored as a point. Its y part has no use but must be read to reach the
        // colour.
        R.I16();
        pen.LogPen.Color = R.U32() & 0xFFFFFF;
        // Only thin pens keep a dash pattern: a dashed pen of width 3 becomes solid, one of width
        // 1 stays dashed. The null style is exempt, as a wide invisible pen would otherwise start
        // to draw. The mask leaves any other style bits out of the comparison.
        uint32_t style = pen.LogPen.Style & gdi::PS_STYLE_MASK;
        if (width > 1 && style != gdi::PS_NULL) pen.LogPen.Style = gdi::PS_SOLID;
        pen.LogPen.Width = std::abs(width);
        Create(std::move(pen));
        break;
    }
    case META_CREATEBRUSHINDIRECT: {
        TGdiObject brush;
        brush.Type = TGdiObject::Brush;
        brush.LogBrush.Style = R.U16();
        brush.LogBrush.Color = R.U32() & 0xFFFFFF;
        brush.LogBrush.Hatch = R.U16();
        // Null and hatched brushes keep their style; every other one is filled with its plain
        // colour. Patterns arrive in a record of their own.
        if (brush.LogBrush.Style != gdi::BS_NULL && brush.LogBrush.Style != gdi::BS_HATCHED)
            brush.LogBrush.Style = gdi::BS_SOLID;
        Create(std::move(brush));
        break;
    }
    case META_DIBCREATEPATTERNBRUSH: {
        R.U16();
        // A usage of 1 says that the colour table holds palette indices instead of RGB colours,
        // which changes both the table's size and how it is decoded.
        bool indices = R.U16() == 1;
        std::span<const uint8_t> packed = R.Bytes(R.Left());
        TGdiObject brush;
        brush.Type = TGdiObject::Brush;
        // The rest of the record is a packed bitmap: header and colour table, then the pixels. The
        // offset splits it into the two spans DecodeDib takes. If no bitmap results, a solid gray
        // brush takes the slot, so later object numbers still agree.
        size_t bits = PackedDibBitsOffset(packed, indices);
        brush.LogBrush.Pattern = DecodeDib(packed.first(bits), packed.subspan(bits), indices);
        brush.LogBrush.Style = brush.LogBrush.Pattern ? gdi::BS_DIBPATTERNPT : gdi::BS_SOLID;
        brush.LogBrush.Color = clGray;
        Create(std::move(brush));
        break;
    }
    case META_CREATEFONTINDIRECT: CreateFont(R); break;
    case META_CREATEPALETTE:
    case META_CREATEPATTERNBRUSH:
    case META_CREATEREGION: Create(TGdiObject{}); break;  // takes a slot all the same
    case META_TEXTOUT: Text(R, false); break;
    case META_EXTTEXTOUT: Text(R, true); break;
    case META_PATBLT: {
        uint32_t rop = R.U32();
        // No bitmap follows: the operation works on the destination alone, so the device gets a
        // null bitmap and an empty source rectangle. Height precedes width, and both come before
        // the position.
        double h = R.I16(), w = R.I16();
        TFloatPoint p = PointYX(R);
        FDev.StretchBitmap(p, {p.X + w, p.Y + h}, nullptr, {}, rop);
        break;
    }
    case META_STRETCHDIB:
    case META_DIBSTRETCHBLT:
    case META_DIBBITBLT:
    case META_SETDIBTODEV: Bitmap(Function, Size, R); break;
    default: break;  // clipping, palettes, escapes and the rest
    }
}

// Reads the 16-bit font description. The two discarded words are the character width and the
// orientation, and the five skipped bytes run from the character set to the pitch and family. The
// face name ends at a zero byte, at 32 bytes or at the end of the record.
void TWmfPlayer::CreateFont(TByteReader& R) {
    TGdiObject font;
    font.Type = TGdiObject::Font;
    TLogFont& f = font.LogFont;
    f.Height = R.I16();
    R.I16();
    f.Escapement = R.I16();
    R.I16();
    f.Weight = R.I16();
    f.Italic = R.U8() != 0;
    f.Underline = R.U8() != 0;
    f.StrikeOut = R.U8() != 0;
    R.Skip(5);
    std::string face;
    while (R.Left() > 0 && face.size() < 32) {
        char c = char(R.U8());
        if (c == 0) break;
        face.push_back(c);
    }
    f.Face = face;
    Create(std::move(font));
}

// The two text records order their fields differently: the plain one has the string before the
// position, the extended one has position, length and options first.
void TWmfPlayer::Text(TByteReader& R, bool Extended) {
    if (!Extended) {
        uint16_t length = R.U16();
        std::span<const uint8_t> text = R.Bytes(length);
        // An odd-length string is padded to a whole word, and the position follows that padding: 5
        // characters occupy 6 bytes.
        R.Skip(length % 2);
        TFloatPoint p = PointYX(R);
        FDev.TextOut(p, std::string(text.begin(), text.end()), 0, std::nullopt);
        return;
    }
    TFloatPoint p = PointYX(R);
    uint16_t length = R.U16();
    uint16_t options = R.U16();
    std::optional<TRect> rect;
    // The rectangle is present only when one of these options is set. It is stored left, top,
    // right, bottom, so Box cannot read it.
    if (options & (ETO_OPAQUE | ETO_CLIPPED)) {
        TRect box;
        box.Left = R.I16();
        box.Top = R.I16();
        box.Right = R.I16();
        box.Bottom = R.I16();
        rect = box;
    }
    std::span<const uint8_t> text = R.Bytes(length);
    // Here the padding byte may be the last one or be absent, so the skip is limited to what is
    // left.
    R.Skip(std::min<size_t>(length % 2, R.Left()));
    std::vector<double> advances;
    // Character advances are optional and used only if there is one for each character. A string
    // of 5 needs 10 bytes here; with fewer, the device gets an empty list.
    if (R.Left() >= size_t(length) * 2)
        for (uint16_t i = 0; i < length; ++i) advances.push_back(R.I16());
    FDev.TextOut(p, std::string(text.begin(), text.end()), options, rect, advances);
}

// Gathers the differing layouts of four bitmap records into one set of values, then makes a single
// StretchBitmap call. Sizes and source positions are stored with the vertical value first.
void TWmfPlayer::Bitmap(uint16_t Function, uint32_t Size, TByteReader& R) {
    uint32_t rop = gdi::SRCCOPY;
    bool indices = false;
    int32_t srcH = 0, srcW = 0, ySrc = 0, xSrc = 0, destH = 0, destW = 0;
    TFloatPoint dest;
    // The blits have a form without a bitmap, one word longer than their function says.
    bool withoutBitmap = Size / 2 == uint32_t(Function >> 8) + 3u;
    switch (Function) {
    case META_STRETCHDIB:
        rop = R.U32();
        indices = R.U16() == 1;
        srcH = R.I16(), srcW = R.I16(), ySrc = R.I16(), xSrc = R.I16();
        destH = R.I16(), destW = R.I16();
        dest = PointYX(R);
        break;
    case META_DIBSTRETCHBLT:
        rop = R.U32();
        srcH = R.I16(), srcW = R.I16(), ySrc = R.I16(), xSrc = R.I16();
        // The form without a bitmap has one unused word here. For META_DIBBITBLT, 0x0940, the high
        // byte is 9, so a record of 12 words is that form. Leaving the word unread would shift the
        // size and position behind it.
        if (withoutBitmap) R.U16();
        destH = R.I16(), destW = R.I16();
        dest = PointYX(R);
        break;
    case META_DIBBITBLT:
        rop = R.U32();
        ySrc = R.I16(), xSrc = R.I16();
        if (withoutBitmap) R.U16();
        // This record has a single size, so the copy is not scaled and source and destination
        // share it.
        destH = srcH = R.I16();
        destW = srcW = R.I16();
        dest = PointYX(R);
        break;
    default:  // META_SETDIBTODEV
        indices = R.U16() == 1;
        // The two words passed over are the number of scan lines and the first of them. The record
        // has no raster operation either, so rop stays a plain copy.
        R.U16();
        R.U16();
        ySrc = R.I16(), xSrc = R.I16();
        destH = srcH = R.I16();
        destW = srcW = R.I16();
        dest = PointYX(R);
        break;
    }
    TFloatPoint far{dest.X + destW, dest.Y + destH};
    // Only the two blits have this form. For the other two records a matching size would be
    // chance, so they go on to the bitmap.
    if (withoutBitmap && Function != META_STRETCHDIB && Function != META_SETDIBTODEV) {
        FDev.StretchBitmap(dest, far, nullptr, {}, rop);
        return;
    }
    std::span<const uint8_t> packed = R.Bytes(R.Left());
    size_t bits = PackedDibBitsOffset(packed, indices);
    std::shared_ptr<TBitmap32> bitmap = DecodeDib(packed.first(bits), packed.subspan(bits), indices);
    // A bitmap that cannot be decoded costs only this record; playback continues with the next.
    if (!bitmap) return;
    // Source rows count from the bottom of the bottom-up bitmaps these records hold.
    int32_t top = bitmap->Height() - ySrc - srcH;
    // The source rectangle counts from the top: in a bitmap 100 rows high, ySrc 10 and srcH 30
    // give top 60 and bottom 90.
    FDev.StretchBitmap(dest, far, bitmap.get(), {xSrc, top, xSrc + srcW, top + srcH}, rop);
}

}  // namespace

void PlayWindowsMetafile(std::span<const uint8_t> Bytes, const TWmfHeader& Header, TCanvas& Canvas,
                         const TRect& Dest) {
    const TRect& box = Header.BoundingBox;
    // A window without width or height has no scale to the destination, so nothing is drawn.
    if (box.Width() == 0 || box.Height() == 0) return;
    TPlaybackDevice device(Canvas, TXForm{}, Header.Objects, Dest);
    // The header's box becomes the window before the first record is played, so a file that sets
    // no window of its own still fills Dest. The anisotropic mode comes first because it lets the
    // extents set the scale, separately for each axis.
    device.SetMapMode(gdi::MM_ANISOTROPIC);
    device.SetWindowOrg(box.Left, box.Top);
    device.SetWindowExt(box.Width(), box.Height());
    device.SetPictureWindowExt(box.Width(), box.Height());
    TWmfPlayer(Bytes, Header, device).Play();
}

}  // namespace vellumix
