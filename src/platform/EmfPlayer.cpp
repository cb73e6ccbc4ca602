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

// Dash entries of a pen beyond this number are left out.
constexpr size_t MaxStyleEntries = 16;
constexpr uint32_t EtoPdy = 0x2000;

TFloatPoint Point32(TByteReader& R) {
    // x comes first in the record, so it is read in a statement of its own before y.
    double x = R.I32();
    return {x, double(R.I32())};
}

TFloatPoint Point16(TByteReader& R) {
    double x = R.I16();
    return {x, double(R.I16())};
}

std::vector<TFloatPoint> Points(TByteReader& R, uint32_t Count, bool Small) {
    // The count comes from the record, so it goes through NeedItems before reserve turns it into
    // an allocation. A point takes 4 bytes as two 16-bit values, or 8 as two 32-bit ones.
    R.NeedItems(Count, Small ? 4 : 8);
    std::vector<TFloatPoint> points;
    points.reserve(Count);
    for (uint32_t i = 0; i < Count; ++i) points.push_back(Small ? Point16(R) : Point32(R));
    return points;
}

// The record holds 16 bytes of bounds, the number of figures, the total of points, one count per
// figure, and then the points of all figures in a row. With counts 3 and 4, Points is called twice
// on the same reader and the second call carries on at the fourth point.
std::vector<std::vector<TFloatPoint>> PolyPoints(TByteReader& R, bool Small) {
    R.Skip(16);
    uint32_t polygons = R.U32();
    uint32_t total = R.U32();
    R.NeedItems(polygons, 4);
    std::vector<uint32_t> counts;
    // 64 bits wide, so that adding up 32-bit counts cannot wrap round to a small sum that passes
    // the test against the total.
    uint64_t sum = 0;
    for (uint32_t i = 0; i < polygons; ++i) {
        counts.push_back(R.U32());
        sum += counts.back();
    }
    // A sum below the total is accepted; the surplus points are simply not read.
    if (sum > total) R.Fail();
    R.NeedItems(sum, Small ? 4 : 8);
    std::vector<std::vector<TFloatPoint>> result;
    for (uint32_t count : counts) result.push_back(Points(R, count, Small));
    return result;
}

// All six values are read before any is judged, so the reader stands behind the transform even
// when Valid comes back false. EMR_MODIFYWORLDTRANSFORM depends on that to find its mode.
TXForm ReadXForm(TByteReader& R, bool& Valid) {
    TXForm t;
    t.eM11 = R.F32();
    t.eM12 = R.F32();
    t.eM21 = R.F32();
    t.eM22 = R.F32();
    t.eDx = R.F32();
    t.eDy = R.F32();
    Valid = std::isfinite(t.eM11) && std::isfinite(t.eM12) && std::isfinite(t.eM21) && std::isfinite(t.eM22) &&
            std::isfinite(t.eDx) && std::isfinite(t.eDy);
    return t;
}

std::shared_ptr<TBitmap32> Dib(const TByteReader& R, uint32_t OffInfo, uint32_t CbInfo, uint32_t OffBits,
                               uint32_t CbBits, uint32_t Usage) {
    // Null for a record without a bitmap. Callers also allow for null from DecodeDib, so where the
    // two cases differ they look at CbInfo as well.
    if (CbInfo == 0) return nullptr;
    return DecodeDib(R.Range(OffInfo, CbInfo), R.Range(OffBits, CbBits), Usage == 1);
}

// Source rows count from the bottom of a bottom-up bitmap.
TRect SourceRect(const TByteReader& R, uint32_t OffInfo, uint32_t CbInfo, const TBitmap32& Bitmap, int32_t X,
                 int32_t Y, int32_t Cx, int32_t Cy) {
    std::span<const uint8_t> info = R.Range(OffInfo, CbInfo);
    bool topDown = false;
    if (info.size() >= 12) {
        TByteReader header(info);
        // A header of 40 bytes or more has a 32-bit width and then a signed height, negative when
        // the rows run from the top. Shorter headers are taken as bottom-up.
        if (header.U32() >= 40) {
            header.U32();
            topDown = header.I32() < 0;
        }
    }
    // The result counts rows from the top. In a bottom-up bitmap 100 high, Y 10 and Cy 20 give top
    // 100 - 10 - 20 = 70, so rows 70 to 89.
    int64_t top = topDown ? Y : int64_t(Bitmap.Height()) - Y - Cy;
    return {X, int32_t(std::clamp<int64_t>(top, INT32_MIN / 2, INT32_MAX / 2)), int32_t(int64_t(X) + Cx),
            int32_t(std::clamp<int64_t>(top + Cy, INT32_MIN / 2, INT32_MAX / 2))};
}

// Reads the LOGFONTW layout field by field; width and orientation are read only to get past them.
TLogFont ReadLogFont(TByteReader& R) {
    TLogFont font;
    font.Height = R.I32();
    R.I32();  // width
    font.Escapement = R.I32();
    R.I32();  // orientation
    font.Weight = R.I32();
    font.Italic = R.U8() != 0;
    font.Underline = R.U8() != 0;
    font.StrikeOut = R.U8() != 0;
    // Character set, two precisions, quality, and pitch with family: one byte each, not used.
    R.Skip(5);
    std::u16string face;
    // The name ends at the first zero or after 32 units, so one that fills the field without a
    // terminator is taken whole. Stopping early is fine because nothing behind the name is read.
    for (int i = 0; i < 32; ++i) {
        char16_t c = R.U16();
        if (c == 0) break;
        face.push_back(c);
    }
    font.Face = EncodeWindows1252(QString::fromStdU16String(face));
    return font;
}

// Text of a Symbol font is kept as its bytes; private-use code points carry them too.
std::string TextBytes(std::span<const uint8_t> Utf16, bool Symbol) {
    std::u16string text;
    TByteReader r(Utf16);
    while (r.Left() >= 2) text.push_back(r.U16());
    if (!Symbol) return EncodeWindows1252(QString::fromStdU16String(text));
    std::string bytes;
    // 0xF061 and 0x0061 both give the byte 0x61; any other code point keeps its low eight bits.
    for (char16_t c : text) bytes.push_back(char(c >= 0xF000 && c <= 0xF0FF ? c - 0xF000 : c & 0xFF));
    return bytes;
}

// Walks the records in file order and turns each into calls on the playback device, which keeps
// the drawing state between them. It holds the bytes, the header and the device by reference only,
// so all three must outlive it.
class TEmfPlayer {
public:
    TEmfPlayer(std::span<const uint8_t> Bytes, const TEmfHeader& Header, TPlaybackDevice& Device)
        : FBytes(Bytes), FHeader(Header), FDev(Device) {}

    void Play() {
        for (uint32_t pos = 0; pos < FHeader.Bytes;) {
            TByteReader head(FBytes.subspan(pos, 8));
            uint32_t type = head.U32();
            uint32_t size = head.U32();
            TByteReader r(FBytes.subspan(pos, size), type);
            // The reader spans the whole record, type and size included, because offsets stored in
            // a record count from its start. The fields proper begin behind those 8 bytes.
            r.Seek(8);
            if (type == EMR_EOF) break;
            Record(type, r);
            FDev.LimitPath();
            pos += size;
        }
    }

private:
    void Record(uint32_t Type, TByteReader& R);
    void Text(TByteReader& R, bool Wide);
    void CreatePen(TByteReader& R);
    void ExtCreatePen(TByteReader& R);
    void PatternBrush(TByteReader& R);
    void Blit(uint32_t Type, TByteReader& R);
    void ClipRegion(TByteReader& R);

    std::span<const uint8_t> FBytes;
    const TEmfHeader& FHeader;
    TPlaybackDevice& FDev;
};

// Reads the fields of one record in file order and passes them on. A case may leave trailing
// fields unread, since Play finds the next record by its size and not by where the reader stopped.
void TEmfPlayer::Record(uint32_t Type, TByteReader& R) {
    switch (Type) {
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
        bool small = Type >= EMR_POLYBEZIER16;
        // The 16-bit types run in the same order as the 32-bit ones, so a shift maps one onto the
        // other: EMR_POLYLINE16 is 87, and 87 - 85 + 2 = 4 is EMR_POLYLINE.
        uint32_t base = small ? Type - EMR_POLYBEZIER16 + EMR_POLYBEZIER : Type;
        R.Skip(16);
        std::vector<TFloatPoint> points = Points(R, R.U32(), small);
        switch (base) {
        case EMR_POLYBEZIER: FDev.PolyBezier(points); break;
        case EMR_POLYGON: FDev.Polygon(points); break;
        case EMR_POLYLINE: FDev.Polyline(points); break;
        case EMR_POLYBEZIERTO: FDev.PolyBezierTo(points); break;
        default: FDev.PolylineTo(points); break;
        }
        break;
    }
    case EMR_POLYPOLYLINE:
    case EMR_POLYPOLYLINE16:
        for (const auto& line : PolyPoints(R, Type == EMR_POLYPOLYLINE16)) FDev.Polyline(line);
        break;
    case EMR_POLYPOLYGON:
    case EMR_POLYPOLYGON16: FDev.PolyPolygon(PolyPoints(R, Type == EMR_POLYPOLYGON16)); break;
    case EMR_SETWINDOWEXTEX: {
        // Read ahead of the call because C++ does not fix the order in which arguments are
        // evaluated; two reads within one call could swap x and y.
        double cx = R.I32();
        FDev.SetWindowExt(cx, R.I32());
        break;
    }
    case EMR_SETWINDOWORGEX: {
        TFloatPoint p = Point32(R);
        FDev.SetWindowOrg(p.X, p.Y);
        break;
    }
    case EMR_SETVIEWPORTEXTEX: {
        double cx = R.I32();
        FDev.SetViewportExt(cx, R.I32());
        break;
    }
    case EMR_SETVIEWPORTORGEX: {
        TFloatPoint p = Point32(R);
        FDev.SetViewportOrg(p.X, p.Y);
        break;
    }
    case EMR_SCALEVIEWPORTEXTEX:
    case EMR_SCALEWINDOWEXTEX: {
        // Declarators in one statement are evaluated from left to right, so the four values come
        // in record order.
        double xNum = R.I32(), xDenom = R.I32(), yNum = R.I32(), yDenom = R.I32();
        if (Type == EMR_SCALEVIEWPORTEXTEX) FDev.ScaleViewportExt(xNum, xDenom, yNum, yDenom);
        else FDev.ScaleWindowExt(xNum, xDenom, yNum, yDenom);
        break;
    }
    case EMR_SETPIXELV: {
        TFloatPoint p = Point32(R);
        FDev.SetPixel(p, R.U32());
        break;
    }
    case EMR_SETMAPMODE: FDev.SetMapMode(R.U32()); break;
    case EMR_SETBKMODE: FDev.SetBkMode(R.U32()); break;
    case EMR_SETPOLYFILLMODE: FDev.SetPolyFillMode(R.U32()); break;
    case EMR_SETSTRETCHBLTMODE: FDev.SetStretchMode(R.U32()); break;
    case EMR_SETTEXTALIGN: FDev.SetTextAlign(R.U32()); break;
    case EMR_SETTEXTCOLOR: FDev.SetTextColor(R.U32()); break;
    case EMR_SETBKCOLOR: FDev.SetBkColor(R.U32()); break;
    case EMR_SETARCDIRECTION: FDev.SetArcDirection(R.U32()); break;
    case EMR_MOVETOEX: FDev.MoveTo(Point32(R)); break;
    case EMR_LINETO: FDev.LineTo(Point32(R)); break;
    case EMR_SAVEDC: FDev.SaveDC(); break;
    case EMR_RESTOREDC: FDev.RestoreDC(R.I32()); break;
    case EMR_SETWORLDTRANSFORM: {
        bool valid;
        TXForm t = ReadXForm(R, valid);
        // A transform with an infinite or NaN element is dropped and the current one stays in
        // force.
        if (valid) FDev.SetWorldTransform(t);
        break;
    }
    case EMR_MODIFYWORLDTRANSFORM: {
        bool valid;
        TXForm t = ReadXForm(R, valid);
        uint32_t mode = R.U32();
        // MWT_IDENTITY resets the transform and ignores the matrix, so unusable elements do not
        // matter for it.
        if (valid || mode == MWT_IDENTITY) FDev.ModifyWorldTransform(t, mode);
        break;
    }
    case EMR_SELECTOBJECT: {
        uint32_t index = R.U32();
        // With the stock bit set, the remaining bits number a predefined object; otherwise the
        // value is an index into the file's own object table.
        if (index & StockObjectBit) FDev.SelectStockObject(index & ~StockObjectBit);
        else FDev.SelectObject(index);
        break;
    }
    case EMR_DELETEOBJECT: FDev.DeleteObject(R.U32()); break;
    case EMR_CREATEPEN: CreatePen(R); break;
    case EMR_EXTCREATEPEN: ExtCreatePen(R); break;
    case EMR_CREATEBRUSHINDIRECT: {
        uint32_t index = R.U32();
        TGdiObject brush;
        brush.Type = TGdiObject::Brush;
        brush.LogBrush.Style = R.U32();
        // The mask drops the top byte and keeps blue, green and red.
        brush.LogBrush.Color = R.U32() & 0xFFFFFF;
        brush.LogBrush.Hatch = R.U32();
        // This record carries no pattern bitmap, so a style other than null or hatched falls back
        // to the plain colour.
        if (brush.LogBrush.Style != gdi::BS_NULL && brush.LogBrush.Style != gdi::BS_HATCHED)
            brush.LogBrush.Style = gdi::BS_SOLID;
        FDev.CreateObject(index, std::move(brush));
        break;
    }
    case EMR_CREATEMONOBRUSH:
    case EMR_CREATEDIBPATTERNBRUSHPT: PatternBrush(R); break;
    case EMR_EXTCREATEFONTINDIRECTW: {
        uint32_t index = R.U32();
        TGdiObject font;
        font.Type = TGdiObject::Font;
        font.LogFont = ReadLogFont(R);
        FDev.CreateObject(index, std::move(font));
        break;
    }
    case EMR_ANGLEARC: {
        TFloatPoint centre = Point32(R);
        double radius = R.U32();
        // Start and sweep are both floats in a row; start is read first so that the sweep is the
        // one left for the call.
        double start = R.F32();
        FDev.AngleArc(centre, radius, start, R.F32());
        break;
    }
    case EMR_ELLIPSE:
    case EMR_RECTANGLE: {
        TFloatPoint a = Point32(R), b = Point32(R);
        if (Type == EMR_ELLIPSE) FDev.Ellipse(a, b);
        else FDev.Rectangle(a, b);
        break;
    }
    case EMR_ROUNDRECT: {
        TFloatPoint a = Point32(R), b = Point32(R);
        double w = R.I32();
        FDev.RoundRect(a, b, w, R.I32());
        break;
    }
    case EMR_ARC:
    case EMR_ARCTO:
    case EMR_CHORD:
    case EMR_PIE: {
        TFloatPoint a = Point32(R), b = Point32(R), start = Point32(R), end = Point32(R);
        using K = TPlaybackDevice::TArcKind;
        // The four records share one layout: two corners of the ellipse's box, then the points
        // that give the start and end directions.
        K kind = Type == EMR_ARC ? K::Arc : Type == EMR_ARCTO ? K::ArcTo : Type == EMR_CHORD ? K::Chord : K::Pie;
        FDev.Arc(kind, a, b, start, end);
        break;
    }
    case EMR_INTERSECTCLIPRECT:
    case EMR_EXCLUDECLIPRECT: {
        TFloatPoint a = Point32(R), b = Point32(R);
        if (Type == EMR_INTERSECTCLIPRECT) FDev.IntersectClipRect(a, b);
        else FDev.ExcludeClipRect(a, b);
        break;
    }
    case EMR_OFFSETCLIPRGN: FDev.OffsetClipRegion(Point32(R)); break;
    case EMR_SELECTCLIPPATH: FDev.SelectClipPath(R.U32()); break;
    case EMR_EXTSELECTCLIPRGN: ClipRegion(R); break;
    case EMR_BEGINPATH: FDev.BeginPath(); break;
    case EMR_ENDPATH: FDev.EndPath(); break;
    case EMR_ABORTPATH: FDev.AbortPath(); break;
    case EMR_CLOSEFIGURE: FDev.CloseFigure(); break;
    case EMR_FILLPATH: FDev.FillPath(); break;
    case EMR_STROKEPATH: FDev.StrokePath(); break;
    case EMR_STROKEANDFILLPATH: FDev.StrokeAndFillPath(); break;
    case EMR_EXTTEXTOUTA:
    case EMR_EXTTEXTOUTW: Text(R, Type == EMR_EXTTEXTOUTW); break;
    case EMR_BITBLT:
    case EMR_STRETCHBLT:
    case EMR_STRETCHDIBITS:
    case EMR_SETDIBITSTODEVICE: Blit(Type, R); break;
    default: break;  // comments (EMF+ among them), palettes, other clipping and the rest
    }
}

void TEmfPlayer::CreatePen(TByteReader& R) {
    uint32_t index = R.U32();
    TGdiObject pen;
    pen.Type = TGdiObject::Pen;
    pen.LogPen.Style = R.U32();
    pen.LogPen.Width = R.I32();
    // The width is stored as a point; its y part has no meaning and is read past.
    R.I32();
    pen.LogPen.Color = R.U32() & 0xFFFFFF;
    // Pens wider than a pixel of this kind are always solid.
    uint32_t style = pen.LogPen.Style & gdi::PS_STYLE_MASK;
    // A dashed pen 3 wide becomes solid, one 1 wide stays dashed. Null pens are excepted, or an
    // invisible outline would start to show.
    if (pen.LogPen.Width > 1 && style != gdi::PS_NULL) pen.LogPen.Style = gdi::PS_SOLID;
    pen.LogPen.Width = std::abs(pen.LogPen.Width);
    FDev.CreateObject(index, std::move(pen));
}

void TEmfPlayer::ExtCreatePen(TByteReader& R) {
    uint32_t index = R.U32();
    R.Skip(16);  // pattern bitmap of the pen's brush
    TGdiObject pen;
    pen.Type = TGdiObject::Pen;
    pen.LogPen.Style = R.U32();
    pen.LogPen.Width = R.U32();
    uint32_t brushStyle = R.U32();
    pen.LogPen.Color = R.U32() & 0xFFFFFF;
    R.U32();  // hatch
    uint32_t entries = R.U32();
    R.NeedItems(entries, 4);
    // NeedItems is given the full count, but only the first MaxStyleEntries are kept. The others
    // stay unread, as no later field is needed.
    for (uint32_t i = 0; i < entries && i < MaxStyleEntries; ++i) pen.LogPen.UserDashes.push_back(R.U32());
    // Without PS_GEOMETRIC the pen is cosmetic and its recorded width is replaced by 0. This test
    // has to come before the next line, which overwrites the style and the flag with it.
    if (!(pen.LogPen.Style & gdi::PS_GEOMETRIC)) pen.LogPen.Width = 0;
    if (brushStyle == gdi::BS_NULL) pen.LogPen.Style = gdi::PS_NULL;
    FDev.CreateObject(index, std::move(pen));
}

void TEmfPlayer::PatternBrush(TByteReader& R) {
    uint32_t index = R.U32();
    uint32_t usage = R.U32();
    uint32_t offInfo = R.U32(), cbInfo = R.U32(), offBits = R.U32(), cbBits = R.U32();
    TGdiObject brush;
    brush.Type = TGdiObject::Brush;
    brush.LogBrush.Pattern = Dib(R, offInfo, cbInfo, offBits, cbBits, usage);
    // A pattern that is absent or cannot be decoded leaves a solid brush in the grey set below, so
    // figures are still filled. The object is created either way, which keeps later selections of
    // this index valid.
    brush.LogBrush.Style = brush.LogBrush.Pattern ? gdi::BS_DIBPATTERNPT : gdi::BS_SOLID;
    brush.LogBrush.Color = clGray;
    FDev.CreateObject(index, std::move(brush));
}

void TEmfPlayer::Text(TByteReader& R, bool Wide) {
    R.Skip(16);  // bounds
    R.U32();     // graphics mode
    // The two scale factors, read only to get past them.
    R.F32();
    R.F32();
    TFloatPoint reference = Point32(R);
    uint32_t chars = R.U32();
    uint32_t offString = R.U32();
    uint32_t options = R.U32();
    TRect rect;
    rect.Left = R.I32();
    rect.Top = R.I32();
    rect.Right = R.I32();
    rect.Bottom = R.I32();
    uint32_t offDx = R.U32();
    // The length is computed in 64 bits so that a large count cannot wrap. Five characters take 10
    // bytes when wide, 5 otherwise.
    std::span<const uint8_t> raw = R.Range(offString, uint64_t(chars) * (Wide ? 2 : 1));
    // Wide text is converted according to the font selected at this moment, so the font's select
    // record must have been played already. Narrow text is passed on byte for byte.
    std::string text = Wide ? TextBytes(raw, FDev.SymbolFontSelected()) : std::string(raw.begin(), raw.end());
    // Advances, in pairs of x and y with ETO_PDY.
    std::vector<double> advances;
    // Offset 0 means that no advances are stored; the device then gets an empty list.
    if (offDx != 0) {
        size_t step = options & EtoPdy ? 8 : 4;
        TByteReader dx(R.Range(offDx, uint64_t(chars) * step));
        for (uint32_t i = 0; i < chars; ++i) {
            advances.push_back(dx.I32());
            // Only the x advance is kept. The y value is still read, or the next x would be taken
            // from the wrong place.
            if (step == 8) dx.I32();
        }
    }
    FDev.TextOut(reference, text, options, rect, advances);
}

void TEmfPlayer::ClipRegion(TByteReader& R) {
    uint32_t size = R.U32();
    uint32_t mode = R.U32();
    // No region data at all is passed as nullopt, which differs from a region with a count of 0:
    // that one goes on as an empty list.
    if (size == 0) {
        FDev.SelectDeviceClipRegion(std::nullopt, mode);
        return;
    }
    R.Skip(8);  // header size, type
    uint32_t count = R.U32();
    R.Skip(4 + 16);  // region size, bounds
    R.NeedItems(count, 16);
    std::vector<TRect> rects;
    rects.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        TRect rect;
        rect.Left = R.I32();
        rect.Top = R.I32();
        rect.Right = R.I32();
        rect.Bottom = R.I32();
        rects.push_back(rect);
    }
    FDev.SelectDeviceClipRegion(rects, mode);
}

// Three layouts meet here. The two blits have the destination size first and may come without a
// bitmap; the two DIB records start with the source rectangle and need one. All end in
// StretchBitmap with a destination, a source rectangle and a raster operation.
void TEmfPlayer::Blit(uint32_t Type, TByteReader& R) {
    R.Skip(16);  // bounds
    int32_t xDest = R.I32(), yDest = R.I32();
    if (Type == EMR_BITBLT || Type == EMR_STRETCHBLT) {
        int32_t cxDest = R.I32(), cyDest = R.I32();
        uint32_t rop = R.U32();
        int32_t xSrc = R.I32(), ySrc = R.I32();
        R.Skip(24 + 4);  // source transform, background colour
        uint32_t usage = R.U32();
        uint32_t offInfo = R.U32(), cbInfo = R.U32(), offBits = R.U32(), cbBits = R.U32();
        std::shared_ptr<TBitmap32> bitmap = Dib(R, offInfo, cbInfo, offBits, cbBits, usage);
        // EMR_BITBLT does not scale, so its source is as large as its destination. EMR_STRETCHBLT
        // has its own source size behind the bitmap fields; Dib takes the reader as const, so the
        // position is still right for it.
        int32_t cxSrc = cxDest, cySrc = cyDest;
        if (Type == EMR_STRETCHBLT) {
            cxSrc = R.I32();
            cySrc = R.I32();
        }
        TRect src = bitmap ? SourceRect(R, offInfo, cbInfo, *bitmap, xSrc, ySrc, cxSrc, cySrc) : TRect{};
        // A bitmap that is there but cannot be decoded draws nothing. Without this test it would
        // pass for an operation that has no source, such as a plain brush fill, which goes on with
        // a null bitmap.
        if (cbInfo != 0 && !bitmap) return;
        // The far corner is added up in double, where 32-bit values cannot overflow. A negative
        // size puts it left of or above the first corner.
        FDev.StretchBitmap({double(xDest), double(yDest)}, {double(xDest) + cxDest, double(yDest) + cyDest},
                           bitmap.get(), src, rop);
        return;
    }
    // These nine fields are common to both DIB records; only EMR_STRETCHDIBITS goes on with a
    // raster operation and a destination size.
    int32_t xSrc = R.I32(), ySrc = R.I32(), cxSrc = R.I32(), cySrc = R.I32();
    uint32_t offInfo = R.U32(), cbInfo = R.U32(), offBits = R.U32(), cbBits = R.U32();
    uint32_t usage = R.U32();
    if (Type == EMR_STRETCHDIBITS) {
        uint32_t rop = R.U32();
        int32_t cxDest = R.I32(), cyDest = R.I32();
        std::shared_ptr<TBitmap32> bitmap = Dib(R, offInfo, cbInfo, offBits, cbBits, usage);
        if (!bitmap) return;
        FDev.StretchBitmap({double(xDest), double(yDest)}, {double(xDest) + cxDest, double(yDest) + cyDest},
                           bitmap.get(), SourceRect(R, offInfo, cbInfo, *bitmap, xSrc, ySrc, cxSrc, cySrc), rop);
        return;
    }
    std::shared_ptr<TBitmap32> bitmap = Dib(R, offInfo, cbInfo, offBits, cbBits, usage);
    if (!bitmap) return;
    // This record has no destination size: the source size serves for both, and the pixels are
    // simply copied.
    FDev.StretchBitmap({double(xDest), double(yDest)}, {double(xDest) + cxSrc, double(yDest) + cySrc},
                       bitmap.get(), SourceRect(R, offInfo, cbInfo, *bitmap, xSrc, ySrc, cxSrc, cySrc),
                       gdi::SRCCOPY);
}

}  // namespace

void PlayEnhancedMetafile(std::span<const uint8_t> Bytes, const TEmfHeader& Header, TCanvas& Canvas,
                          const TRect& Dest) {
    // The frame, in the reference device's pixels, goes onto the rectangle.
    double pxPerHmmX = Header.Device.cx * 10.0 / Header.Micrometers.cx;
    // A frame unit is 10 micrometres. A device of 1000 pixels over 250000 micrometres has 0.04
    // pixels per unit, so a frame 2500 units wide is 100 pixels.
    double pxPerHmmY = Header.Device.cy * 10.0 / Header.Micrometers.cy;
    double left = Header.Frame.Left * pxPerHmmX, top = Header.Frame.Top * pxPerHmmY;
    double width = (double(Header.Frame.Right) - Header.Frame.Left) * pxPerHmmX;
    double height = (double(Header.Frame.Bottom) - Header.Frame.Top) * pxPerHmmY;
    // Written as a negation so that NaN, which 0 / 0 in the header's sizes gives, also leads to
    // the bounds instead.
    if (!(width > 0) || !(height > 0)) {
        left = Header.Bounds.Left;
        top = Header.Bounds.Top;
        // Bounds include their last pixel: 0 to 99 is 100 wide.
        width = double(Header.Bounds.Right) - Header.Bounds.Left + 1;
        height = double(Header.Bounds.Bottom) - Header.Bounds.Top + 1;
        if (!(width > 0) || !(height > 0)) return;
    }
    // Frames given in whole hundredths of a millimetre miss whole pixels by a little;
    // a picture played at its own size must land on the same pixels.
    for (double* v : {&left, &top, &width, &height})
        if (std::abs(*v - std::round(*v)) < 0.05) *v = std::round(*v);
    double sx = Dest.Width() / width, sy = Dest.Height() / height;
    // Scales the frame and moves its corner onto that of Dest. With left 20, width 100 and Dest
    // from 10 to 210, sx is 2 and the shift 10 - 40 = -30, so 20 lands on 10 and 120 on 210.
    TXForm picture{sx, 0, 0, sy, Dest.Left - left * sx, Dest.Top - top * sy};
    TPlaybackDevice device(Canvas, picture, Header.Handles);
    // From hundredths to whole millimetres: 0.04 pixels per unit become 4 per millimetre.
    device.SetDevicePixelsPerMillimetre(pxPerHmmX * 100, pxPerHmmY * 100);
    TEmfPlayer(Bytes, Header, device).Play();
}

void PlayMetafile(const TMetafile& Metafile, TCanvas& Canvas, const TRect& Dest) {
    // Both Windows formats go through one player, which gets their common header; an empty
    // metafile leaves the canvas untouched.
    switch (Metafile.Format()) {
    case TMetafileFormat::mfEnhanced: PlayEnhancedMetafile(Metafile.Data(), Metafile.EmfHeader(), Canvas, Dest); break;
    case TMetafileFormat::mfPlaceable:
    case TMetafileFormat::mfWindows: PlayWindowsMetafile(Metafile.Data(), Metafile.WmfHeader(), Canvas, Dest); break;
    case TMetafileFormat::mfEmpty: break;
    }
}

}  // namespace vellumix
