/*
 * Draws, stores, turns and mirrors a vector picture held in two forms: Metafile, which is drawn,
 * and MetafileData, the bytes that go to a file. Code that changes the picture has to drop the
 * bytes, or the next save would write the old picture. The angle is stored apart from them, so a
 * turn leaves them valid, while a mirror records a new picture and discards them.
 */
#include "objects/MetafileObject.h"

#include <cmath>

#include "core/StreamUtils.h"
#include "platform/MetafileRecorder.h"
#include "platform/WorldTransformGuard.h"

namespace vellumix {

TMetafileObject::TMetafileObject(const TMetafile& Picture) : Metafile(Picture) { Name = "Metafile"; }

std::unique_ptr<TBaseObject> TMetafileObject::CreateDefault(const TBaseObject* Defaults) {
    auto object = std::make_unique<TMetafileObject>();
    if (Defaults != nullptr) object->Assign(Defaults);
    return object;
}

void TMetafileObject::SaveToStream(TBaseStream& Stream) const {
    TPictureObject::SaveToStream(Stream);
    // Fills the mutable cache from within a const method, so a second save need not encode again.
    // A list that is present but empty counts as filled and is written as length 0.
    if (!MetafileData) MetafileData = Metafile.SaveToBytes();
    const std::vector<uint8_t>& bytes = *MetafileData;
    WriteInt32(Stream, static_cast<int32_t>(bytes.size()));
    if (!bytes.empty()) Stream.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    WriteSingle(Stream, Angle);
}

void TMetafileObject::LoadFromStream(TBaseStream& Stream, int32_t Version) {
    TPictureObject::LoadFromStream(Stream, Version);
    std::vector<uint8_t> bytes = ReadDeclaredBytes(Stream, ReadInt32(Stream));
    // Decoded into a local first, so that an exception here leaves Metafile and MetafileData
    // matching each other.
    TMetafile picture;
    if (!bytes.empty()) picture.LoadFromBytes(bytes);
    Metafile = std::move(picture);
    MetafileData = std::move(bytes);
    if (Version >= VersionWithMetafileAngle) Angle = ReadSingle(Stream);
}

TPropertyValue TMetafileObject::GetProperty(uint8_t Number) const {
    switch (Number) {
        case piAngle: return &Angle;
        case piMetafile: return &Metafile;
        default: return TPictureObject::GetProperty(Number);
    }
}

void TMetafileObject::SetProperty(uint8_t Number, const TPropertyValue& Value) {
    switch (Number) {
        case piAngle: Angle = Value.As<float>(); break;
        case piMetafile:
            Metafile = Value.As<TMetafile>();
            MetafileData.reset();
            AspectRatio = 0;
            break;
        default: TPictureObject::SetProperty(Number, Value);
    }
}

uint32_t TMetafileObject::GetPropertyMask() const {
    return TBaseObject::GetPropertyMask() | PropertyBit(piBounds) | PropertyBit(piLinkPoints) |
           PropertyBit(piAngle) | PropertyBit(piMetafile);
}

std::unique_ptr<TBaseObject> TMetafileObject::Clone() const {
    auto copy = std::make_unique<TMetafileObject>();
    copy->Assign(this);
    return copy;
}

void TMetafileObject::Draw(TCanvas& Canvas, const TDrawContext& Context, int32_t HitColor) {
    const TRect r = Context.ModelToDeviceFilled(Bounds);
    if (Angle == 0) {
        Metafile.Draw(Canvas, r);
    } else {
        const int32_t w = r.Right - r.Left;
        const int32_t h = r.Bottom - r.Top;
        // Turned about the object's centre, on top of whatever mapping the canvas has.
        const TWorldTransformGuard transformGuard(Canvas);
        TXForm turn = RotationTransform(RotationBy(Angle));
        // The picture is turned about the origin, so the origin is shifted to the middle of the
        // box and the picture drawn in a w by h rectangle around it.
        turn.eDx = r.Left + Width() * Context.ScaleX * 0.5;
        turn.eDy = r.Top + Height() * Context.ScaleY * 0.5;
        Canvas.SetWorldTransform(Compose(turn, transformGuard.Saved()));
        const int32_t left = Div(-w - 1, 2);
        const int32_t top = Div(-h - 1, 2);
        Metafile.Draw(Canvas, TRect{left, top, left + w, top + h});
    }
    PaintHitRect(Context, r, HitColor);
    TBaseObject::Draw(Canvas, Context, HitColor);
}

void TMetafileObject::Mirror(bool Horizontal) {
    if (Metafile.Empty()) return;
    const int32_t width = Metafile.Width();
    const int32_t height = Metafile.Height();
    TMetafileCanvas recorder(width, height);
    // Reversed edges of the target rectangle mirror the picture.
    Metafile.Draw(recorder, Horizontal ? TRect{width, 0, 0, height} : TRect{0, height, width, 0});
    // Assigned only after playback, because the recorder is fed from the old picture.
    Metafile = recorder.EndRecording();
    MetafileData.reset();
}

void TMetafileObject::Rotate(bool FlipH, bool FlipV, const TPoint& Center, double Angle) {
    const int32_t width = Width();
    const int32_t height = Height();
    // The box keeps its size, so link points may leave it: in a 200 by 100 box, a quarter turn
    // takes the middle of a side edge to a Y of 1.5 or -0.5.
    TurnLinkPoints(Angle, width, height, width, height);
    this->Angle = static_cast<float>(this->Angle + Angle);
    // A single mirror reverses the angle below, 0.5 becoming -0.5. Two mirrors equal a half turn
    // and leave its sign alone.
    if (FlipH) Mirror(true);
    if (FlipV) Mirror(false);
    // The picture is mirrored inside its own frame, which the angle then turns: a mirror
    // image of the turned picture needs the turn the other way round.
    if (FlipH != FlipV && this->Angle != 0) this->Angle = -this->Angle;
    TPictureObject::Rotate(FlipH, FlipV, Center, Angle);
    // Keeps the centre the base class arrived at and restores the size measured before the turn.
    CentreBounds(width, height);
    AspectRatio = 0;
    NotifyLinks();
}

}  // namespace vellumix
