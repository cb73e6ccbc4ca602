#pragma once
// Diagram files as older program versions wrote them, byte by byte: each record holds only
// the fields its version had, so that reading and resaving them exercises every version
// gate the real object classes pass on their way to the current file version.
#include <cstdint>
#include <string>

#include "model/DiagramFileTestSupport.h"
#include "objects/FormattedText.h"
#include "objects/LineGeometry.h"
#include "objects/LineObject.h"
#include "objects/ShapeObject.h"

namespace vellumix::test {

// The versions that added a field.
constexpr int32_t FirstWithStencil = 5;
constexpr int32_t FirstWithoutOldScriptCodes = 8;
constexpr int32_t FirstWithLineStyle = 9;
constexpr int32_t FirstWithTextMargin = 11;

// The note's text: superscript codes as files before version 8 spelt them.
const std::string OldNoteText = "E=mc\\U2\\u and \\\\U";
const std::string CurrentNoteText = "E=mc\\H2\\h and \\\\U";

constexpr int32_t OldNoteMargin = 900;
constexpr int32_t OldLineStyle = 0x22;

// Appends the text fields, the line fields and, for shapes, the fill of one object.
class TOldRecord {
public:
    TOldRecord(TBytes& Bytes, int32_t Version) : Bytes(Bytes), Version(Version) {}

    TOldRecord& Entry(uint8_t TypeCode, const std::string& Name, const TRect& Bounds) {
        Bytes.Byte(TypeCode).Str(Name).Rect(Bounds.Left, Bounds.Top, Bounds.Right, Bounds.Bottom);
        return *this;
    }
    TOldRecord& Text(const std::string& Text, int8_t XAlign, int8_t YAlign, TColor Color, int32_t Margin) {
        Bytes.LongStr(Text).Byte(uint8_t(XAlign)).Byte(uint8_t(YAlign)).I32(int32_t(Color));
        if (Version >= FirstWithTextMargin) Bytes.I32(Margin);
        return *this;
    }
    TOldRecord& Line(int32_t Width, TColor Color) {
        Bytes.I32(Width).I32(int32_t(Color));
        return *this;
    }
    TOldRecord& Fill(TColor Color) {
        Bytes.I32(int32_t(Color));
        return *this;
    }
    // Decorations, the line style where the version has it, then each end's glue.
    TOldRecord& Ends(int32_t LineStart, int32_t LineEnd, int32_t LineStyle, int32_t StartTarget, int16_t StartPoint,
                     int32_t EndTarget, int16_t EndPoint) {
        Bytes.U16(uint16_t(LineStart)).U16(uint16_t(LineEnd));
        if (Version >= FirstWithLineStyle) Bytes.U16(uint16_t(LineStyle));
        Bytes.I32(StartTarget);
        if (StartTarget != -1) Bytes.U16(uint16_t(StartPoint));
        Bytes.I32(EndTarget);
        if (EndTarget != -1) Bytes.U16(uint16_t(EndPoint));
        return *this;
    }

private:
    TBytes& Bytes;
    int32_t Version;
};

// A one-page diagram of version Version: a note, two shapes joined by a glued connector
// with a dashed style, a free arrow, and from version 5 on a stencil box.
inline std::string OldVersionDiagram(int32_t Version) {
    TBytes body;
    body.Str("Courier New").I32(12).I32(0x01020304).U16(1);
    body.I32(DefaultPageWidth).I32(DefaultPageHeight).Str("Old page").U16(1).I32(-1).U16(5);
    TOldRecord record(body, Version);
    record.Entry(TTextObject::ClassTypeCode, "Note", TRect{25200, 25200, 126000, 50400})
        .Text(OldNoteText, taRight, tvTop, 0x0000FF, OldNoteMargin);
    record.Entry(TRectangleObject::ClassTypeCode, "Box", TRect{50400, 100800, 151200, 151200})
        .Text("Box", taCenter, tvCenter, clBlack, OldNoteMargin)
        .Line(666, 0x800000)
        .Fill(0xC0E0FF);
    record.Entry(TEllipseObject::ClassTypeCode, "Oval", TRect{252000, 100800, 352800, 176400})
        .Text("Oval", taLeft, tvBottom, 0x008000, OldNoteMargin)
        .Line(1332, clBlack)
        .Fill(clNone);
    // Glued from the box's right side (link point 2) to the oval's left side (1).
    record.Entry(TAxisLineObject::ClassTypeCode, "Link", TRect{151200, 126000, 252000, 138600})
        .Text("", taCenter, tvCenter, clBlack, OldNoteMargin)
        .Line(666, clBlack)
        .Ends(0, DefaultArrowEnd, OldLineStyle, 1, 2, 2, 1);
    record.Entry(TStraightLineObject::ClassTypeCode, "Arrow", TRect{50400, 252000, 201600, 201600})
        .Text("free", taCenter, tvCenter, clBlack, OldNoteMargin)
        .Line(666, 0x000080)
        .Ends(MakeLineEnd(leCircle, 3), DefaultArrowEnd, OldLineStyle, -1, 0, -1, 0);
    if (Version >= FirstWithStencil) {
        body.I32(0).U16(1);
        TOldRecord(body, Version)
            .Entry(TRectangleObject::ClassTypeCode, "Stencil box", TRect{0, 0, 25200, 25200})
            .Text("", taCenter, tvCenter, clBlack, OldNoteMargin)
            .Line(666, clBlack)
            .Fill(0x00FFFF);
    }
    return DiagramFile(uint16_t(Version), body);
}

}  // namespace vellumix::test
