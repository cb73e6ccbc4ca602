/*
 * Stores, drags and turns lines whose two ends are opposite corners of Bounds: Left/Top is the
 * start, Right/Bottom the finish. The corners are not kept in order, because swapping them would
 * exchange the ends, so code that needs a proper rectangle normalises a copy. Dragging an end or
 * turning the line first settles the new coordinates and then calls NotifyLinks. Glue is saved as
 * list indices and not as pointers, so the indices have to be up to date before SaveToStream runs.
 */
#include "objects/LineObject.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/StreamUtils.h"
#include "model/ObjectClasses.h"

namespace vellumix {

namespace {
// Connector records of this file version and later carry the line style.
constexpr int32_t VersionWithLineStyle = 9;

// A free end takes four bytes and a glued one six, since the link point follows only an index
// other than -1; ReadEnd has to make the same choice.
void WriteEnd(TBaseStream& Stream, const TConnectorEnd& End) {
    WriteInt32(Stream, End.ObjectIndex);
    if (End.ObjectIndex != -1) WriteUInt16(Stream, static_cast<uint16_t>(End.LinkPoint));
}

void ReadEnd(TBaseStream& Stream, TConnectorEnd& End) {
    End.ObjectIndex = ReadInt32(Stream);
    // Tests for -1 alone, because a record with another negative index still carries a link point,
    // which has to be consumed before the next field.
    if (End.ObjectIndex != -1) End.LinkPoint = ReadUInt16(Stream);
    // Any other negative index is no object either; keeping it would let a later shift
    // of the indices turn it into one.
    if (End.ObjectIndex < 0) End.ObjectIndex = -1;
}
}  // namespace

TPoint TBaseConnectorObject::EndPoint(int32_t EndNumber) const {
    return EndNumber == StartEnd ? TPoint{Bounds.Left, Bounds.Top} : TPoint{Bounds.Right, Bounds.Bottom};
}

void TBaseConnectorObject::SetEndPoint(int32_t EndNumber, const TPoint& P) {
    if (EndNumber == StartEnd) {
        Bounds.Left = P.X;
        Bounds.Top = P.Y;
    } else {
        Bounds.Right = P.X;
        Bounds.Bottom = P.Y;
    }
}

void TBaseConnectorObject::SaveToStream(TBaseStream& Stream) const {
    TBaseLineObject::SaveToStream(Stream);
    // Sixteen bits hold size and code together: 563 is 2 * 256 + 51, size 2 and code 51.
    WriteUInt16(Stream, static_cast<uint16_t>(LineStart));
    WriteUInt16(Stream, static_cast<uint16_t>(LineEnd));
    WriteUInt16(Stream, static_cast<uint16_t>(LineStyle));
    WriteEnd(Stream, Start);
    WriteEnd(Stream, End);
}

void TBaseConnectorObject::LoadFromStream(TBaseStream& Stream, int32_t Version) {
    TBaseLineObject::LoadFromStream(Stream, Version);
    LineStart = ReadUInt16(Stream);
    LineEnd = ReadUInt16(Stream);
    // Older records lack this field; reading it would swallow the first bytes of the start's
    // index. LineStyle then keeps the value it had.
    if (Version >= VersionWithLineStyle) LineStyle = ReadUInt16(Stream);
    ReadEnd(Stream, Start);
    ReadEnd(Stream, End);
}

TPropertyValue TBaseConnectorObject::GetProperty(uint8_t Number) const {
    switch (Number) {
        case piLineStart: return LineStart;
        case piLineEnd: return LineEnd;
        case piLineStyle: return LineStyle;
        default: return TBaseLineObject::GetProperty(Number);
    }
}

void TBaseConnectorObject::SetProperty(uint8_t Number, const TPropertyValue& Value) {
    switch (Number) {
        case piLineStart: LineStart = Value.AsInteger(); break;
        case piLineEnd: LineEnd = Value.AsInteger(); break;
        case piLineStyle: LineStyle = Value.AsInteger(); break;
        default: TBaseLineObject::SetProperty(Number, Value);
    }
}

uint32_t TBaseConnectorObject::GetPropertyMask() const {
    const uint32_t removed = PropertyBit(piBounds) | PropertyBit(piTextYAlign) | PropertyBit(piTextMargin);
    const uint32_t added = PropertyBit(piLineStart) | PropertyBit(piLineEnd) | PropertyBit(piLineStyle) |
                           PropertyBit(piCenteredTextOnly);
    return (TBaseLineObject::GetPropertyMask() & ~removed) | added;
}

void TBaseConnectorObject::GetExtent(TRect& Rect) const {
    // The ends may be stored in any order; the outline grows their normalised rectangle.
    Rect = Normalised(Bounds);
    GrowByOutline(Rect);
}

void TBaseConnectorObject::MoveHandle(int32_t DX, int32_t DY, TPoint& Delta, uint8_t Shift, const TPoint& Grid,
                                      int32_t Handle) {
    if (Handle != StartEnd && Handle != FinishEnd) {
        // Shift goes on as 0, so the base class does not see Ctrl here.
        TBaseLineObject::MoveHandle(DX, DY, Delta, 0, Grid, Handle);
        if (Handle != hcBody || Delta == TPoint{0, 0}) return;
        // Ends glued to each other's connectors stay together; the rest is torn off.
        for (int32_t end : {StartEnd, FinishEnd})
            if (!GluedBack(end)) Unlink(end);
        return;
    }
    const TPoint old = EndPoint(Handle);
    const int32_t x = old.X + DX;
    const int32_t y = old.Y + DY;
    TPoint moved{SnapToGrid(x, Grid.X), SnapToGrid(y, Grid.Y)};
    if ((Shift & ssCtrl) != 0) {
        const TPoint other = EndPoint(Handle == StartEnd ? FinishEnd : StartEnd);
        // The unsnapped distances decide, and a tie makes the line vertical. With the other end at
        // (0, 0) and this one dragged to (100, 30), 30 < 100 makes it horizontal at Y 0. Copying
        // the coordinate after snapping keeps the line exactly straight even when the other end
        // lies off the grid. The subtraction is done in 64 bits so that ends far apart do not
        // overflow.
        if (std::abs(int64_t{y} - other.Y) < std::abs(int64_t{x} - other.X)) moved.Y = other.Y;
        else moved.X = other.X;
    }
    SetEndPoint(Handle, moved);
    // Delta reports the distance really moved, after snapping and Ctrl. An end that snaps back to
    // its old place stays glued.
    Delta = TPoint{moved.X - old.X, moved.Y - old.Y};
    if (Delta != TPoint{0, 0}) Unlink(Handle);
    NotifyLinks();
}

// Turns first and mirrors second; the other order would give a different result for most angles.
// The glue is not released here.
void TBaseConnectorObject::Rotate(bool FlipH, bool FlipV, const TPoint& Center, double Angle) {
    if (Angle != 0) {
        const TRotation rotation = RotationBy(Angle);
        for (int32_t end : {StartEnd, FinishEnd}) SetEndPoint(end, TurnAbout(EndPoint(end), Center, rotation));
    }
    if (FlipH) {
        // A mirrored x is twice the centre minus x: about centre 50, 20 becomes 80.
        Bounds.Left = 2 * Center.X - Bounds.Left;
        Bounds.Right = 2 * Center.X - Bounds.Right;
    }
    if (FlipV) {
        Bounds.Top = 2 * Center.Y - Bounds.Top;
        Bounds.Bottom = 2 * Center.Y - Bounds.Bottom;
    }
    NotifyLinks();
}

std::unique_ptr<TBaseObject> TStraightLineObject::CreateDefault(const TBaseObject* Defaults) {
    return NewWithDefaults<TStraightLineObject>(Defaults);
}

// TArrowObject inherits this, so the copy of an arrow is made as a TStraightLineObject.
std::unique_ptr<TBaseObject> TStraightLineObject::Clone() const { return CloneAs<TStraightLineObject>(); }

std::unique_ptr<TBaseObject> TArrowObject::CreateDefault(const TBaseObject* Defaults) {
    return NewWithDefaults<TArrowObject>(Defaults);
}

void TArrowObject::ApplyClassDefaults() {
    // The inherited defaults go first so that they cannot overwrite the arrow head.
    TStraightLineObject::ApplyClassDefaults();
    LineEnd = DefaultArrowEnd;
}

std::unique_ptr<TBaseObject> TAxisLineObject::CreateDefault(const TBaseObject* Defaults) {
    return NewWithDefaults<TAxisLineObject>(Defaults);
}

std::unique_ptr<TBaseObject> TAxisLineObject::Clone() const { return CloneAs<TAxisLineObject>(); }

std::unique_ptr<TBaseObject> TConnectorObject::CreateDefault(const TBaseObject* Defaults) {
    return NewWithDefaults<TConnectorObject>(Defaults);
}

void TConnectorObject::ApplyClassDefaults() {
    TAxisLineObject::ApplyClassDefaults();
    LineEnd = DefaultArrowEnd;
}

void RegisterLineObjectClasses() {
    // Arrows and connectors differ only in how they are created, so they come back as
    // the classes they derive from.
    TObjectRegistry::Register(ObjectClassOf<TStraightLineObject>());
    TObjectRegistry::Register(ObjectClassOf<TAxisLineObject>());
}

namespace {
// Registers during static initialisation; the comma expression only gives the constant a value.
[[maybe_unused]] const bool Registered = (RegisterLineObjectClasses(), true);
}  // namespace

}  // namespace vellumix
