/*
 * Holds what the picture classes share: a box, link points given as fractions of it, corner
 * dragging that keeps the proportions, and a reader for picture bytes of a declared length.
 * AspectRatio is 0 while no ratio is fixed; a corner drag then measures it, and later ones reuse
 * it so that rounding does not add up. Code that sets the box in another way has to put it back to
 * 0.
 */
#include "objects/PictureObject.h"

#include <algorithm>
#include <cmath>

#include "model/DiagramFile.h"
#include "model/ObjectClasses.h"
#include "platform/Bitmap.h"
#include "objects/BitmapObject.h"
#include "objects/InheritedLayerObject.h"
#include "objects/LinkPointRecord.h"
#include "objects/MetafileObject.h"

namespace vellumix {

void TPictureObject::SaveToStream(TBaseStream& Stream) const {
    TBaseObject::SaveToStream(Stream);
    WriteLinkPoints(Stream, LinkPoints);
}

void TPictureObject::LoadFromStream(TBaseStream& Stream, int32_t Version) {
    TBaseObject::LoadFromStream(Stream, Version);
    // Older records have no list, and reading one would consume the bytes of the derived class
    // that follow.
    if (Version < VersionWithPictureLinkPoints) return;
    ReadLinkPoints(Stream, LinkPoints);
}

TPropertyValue TPictureObject::GetProperty(uint8_t Number) const {
    switch (Number) {
        case piBounds: return &Bounds;
        case piLinkPoints: return &LinkPoints;
        default: return TBaseObject::GetProperty(Number);
    }
}

void TPictureObject::SetProperty(uint8_t Number, const TPropertyValue& Value) {
    switch (Number) {
        case piBounds:
            Bounds = Value.As<TRect>();
            AspectRatio = 0;
            NotifyLinks();
            break;
        case piLinkPoints: ReplaceLinkPoints(Value.As<TFloatPointArray>()); break;
        default: TBaseObject::SetProperty(Number, Value);
    }
}

void TPictureObject::MoveHandle(int32_t DX, int32_t DY, TPoint& Delta, uint8_t Shift, const TPoint& Grid,
                                int32_t Handle) {
    const bool corner = Handle >= hcTopLeft && Handle <= hcBottomRight;
    if (!corner || (Shift & ssCtrl) != 0) {
        TBaseObject::MoveHandle(DX, DY, Delta, Shift, Grid, Handle);
        AspectRatio = 0;
        return;
    }
    // Has to be measured before the base class changes the width. A 200 by 100 box gives 0.5, so a
    // width of 300 later gives a height of 150. A box without width leaves the ratio at 0, and
    // then only the side edge moves.
    if (AspectRatio == 0 && Width() != 0) AspectRatio = static_cast<double>(Height()) / Width();
    // The side edge follows the mouse; the height follows the width.
    const bool leftEdge = Handle == hcTopLeft || Handle == hcBottomLeft;
    TBaseObject::MoveHandle(DX, DY, Delta, Shift, Grid, leftEdge ? hcLeftMiddle : hcRightMiddle);
    if (AspectRatio == 0) return;
    const int32_t height = Round(static_cast<double>(Width()) * AspectRatio);
    // The edge opposite the dragged corner stays put: the bottom for the two top corners, the top
    // for the others.
    if (Handle == hcTopLeft || Handle == hcTopRight) Bounds.Top = Bounds.Bottom - height;
    else Bounds.Bottom = Bounds.Top + height;
    NotifyLinks();
}

void TPictureObject::TurnLinkPoints(double Angle, int32_t OldWidth, int32_t OldHeight, int32_t NewWidth,
                                    int32_t NewHeight) {
    const TRotation rotation = RotationBy(Angle);
    for (TFloatPoint& p : LinkPoints) {
        // Fractions become distances from the centre in diagram units, are turned, and become
        // fractions of the new box. In a 200 by 100 box, (1, 0.5) lies at (100, 0); a quarter turn
        // gives (0, 100) or (0, -100), which in a 100 by 200 box is the middle of the bottom or
        // top edge.
        const TFloatPoint v = Turn(TFloatPoint{OldWidth * (p.X - 0.5), OldHeight * (p.Y - 0.5)}, rotation);
        // A box without extent has only its centre to offer.
        p.X = NewWidth != 0 ? v.X / NewWidth + 0.5 : 0.5;
        p.Y = NewHeight != 0 ? v.Y / NewHeight + 0.5 : 0.5;
    }
}

void TPictureObject::CentreBounds(int32_t NewWidth, int32_t NewHeight) {
    // Added in 64 bits, as the sum of two large coordinates can exceed 32.
    const auto cx = static_cast<int32_t>((int64_t{Bounds.Left} + Bounds.Right) / 2);
    const auto cy = static_cast<int32_t>((int64_t{Bounds.Top} + Bounds.Bottom) / 2);
    Bounds.Left = cx - Div(NewWidth, 2);
    Bounds.Top = cy - Div(NewHeight, 2);
    // Derived from the new left edge so that odd sizes stay exact: a width of 7 about centre 5
    // runs from 2 to 9.
    Bounds.Right = Bounds.Left + NewWidth;
    Bounds.Bottom = Bounds.Top + NewHeight;
}

void TPictureObject::PaintHitRect(const TDrawContext& Context, const TRect& Rect, int32_t HitColor) {
    if (Context.HitMap == nullptr) return;
    TCanvas& hits = Context.HitMap->Canvas();
    hits.Brush.SetSolid(static_cast<TColor>(HitColor));
    hits.FillRect(Rect);
}

std::vector<uint8_t> ReadDeclaredBytes(TBaseStream& Stream, int64_t Count) {
    if (Count < 0) throw EDiagramFile(SInvalidDiagram);
    std::vector<uint8_t> bytes;
    if (dynamic_cast<TSeekableStream*>(&Stream) != nullptr) {
        // Checked before reserving, so a false count is refused without taking the memory.
        if (Count > Stream.Available()) throw EDiagramFile(SInvalidDiagram);
        bytes.reserve(static_cast<size_t>(Count));
    }
    // A compressed stream cannot tell how much it still holds: take memory in pieces as
    // the bytes come, so that a false count costs no more than the data behind it.
    constexpr int64_t Piece = int64_t{1} << 20;
    while (static_cast<int64_t>(bytes.size()) < Count) {
        const size_t start = bytes.size();
        // A count of 2500000 is read as two pieces of 1048576 bytes and one of 402848; a count of
        // 0 reads nothing.
        const auto wanted = static_cast<int32_t>(std::min(Piece, Count - static_cast<int64_t>(start)));
        bytes.resize(start + static_cast<size_t>(wanted));
        // The address is taken anew for each piece because resize may move the buffer. A short
        // read counts as a damaged file.
        if (Stream.Read(bytes.data() + start, wanted) < wanted) throw EDiagramFile(SInvalidDiagram);
    }
    return bytes;
}

void RegisterPictureObjectClasses() {
    TObjectRegistry::Register(ObjectClassOf<TBitmapObject>());
    TObjectRegistry::Register(ObjectClassOf<TMetafileObject>());
    TObjectRegistry::Register(ObjectClassOf<TInheritedLayerObject>());
}

namespace {
[[maybe_unused]] const bool Registered = (RegisterPictureObjectClasses(), true);
}  // namespace

}  // namespace vellumix
