#include "objects/GroupObject.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "core/MemStream.h"
#include "core/StreamUtils.h"
#include "model/DiagramFile.h"
#include "model/Document.h"
#include "model/ObjectClasses.h"
#include "objects/LinkPointRecord.h"
#include "platform/Bitmap.h"

namespace vellumix {

const char* const STooFewLines = "Too few lines to create polygon";
const char* const SNotSimpleLines = "All objects in group must be simple lines";
const char* const SNotConnectedLines = "Group must consist of connected lines";
const char* const SPolygonNoArea = "Lines in group must not lie on one horizontal or vertical line";
const char* const STooFewPolygonPoints = "Polygon must have at least two points";
const char* const SGroupsTooDeep = "Groups are nested too deeply";

namespace {
// Groups have kept their link points since this file version.
constexpr int32_t VersionWithGroupLinkPoints = 2;

const char* const GroupDefaultName = "Group";

// The layer tag a selection record is written with when it comes from a group's members.
constexpr int32_t MemberSelectionTag = -1;

// A position on the bounds as a fraction of them; an edge without extent puts everything
// at its start.
double FractionOf(double Position, int32_t Low, int32_t Extent) {
    return Extent != 0 ? (Position - Low) / Extent : 0.0;
}
}  // namespace

std::unique_ptr<TBaseObject> TGroupObject::CreateDefault(const TBaseObject* Defaults) {
    auto group = std::make_unique<TGroupObject>();
    group->Name = GroupDefaultName;
    if (Defaults != nullptr) group->Assign(Defaults);
    return group;
}

std::unique_ptr<TGroupObject> TGroupObject::CreateGroup(const TDiagramLayer& Layer) {
    // Through the selection record, which renumbers glue among the selected objects.
    TMemStream record;
    Layer.SaveSelection(record);
    record.Seek(0);
    auto group = std::make_unique<TGroupObject>();
    group->Name = GroupDefaultName;
    ReadInt32(record);  // the layer tag
    group->Children.LoadFromStream(record, DiagramFileVersion);
    group->Children.SelectAll();
    // Deeper groups could be saved but never read again.
    if (group->NestingDepth() > MaxGroupNesting) throw EGroupError(SGroupsTooDeep);
    group->UpdateGroupBounds();
    return group;
}

void TGroupObject::Ungroup(TDiagramLayer& Layer) {
    // Every member is selected, so the member list with the glue it holds is already the
    // selection record's body.
    Children.StoreAllLinkIndices();
    TMemStream record;
    WriteInt32(record, MemberSelectionTag);
    Children.SaveToStream(record);
    record.Seek(0);
    Layer.LoadAndSelect(record);
}

void TGroupObject::CopyChildrenFrom(const TBaseObjectList& Source) {
    TMemStream record;
    Source.SaveToStream(record);
    record.Seek(0);
    Children.LoadFromStream(record, DiagramFileVersion);
    Children.SelectAll();
}

std::unique_ptr<TBaseObject> TGroupObject::Clone() const {
    auto copy = std::make_unique<TGroupObject>();
    copy->Assign(this);
    copy->CopyChildrenFrom(Children);
    return copy;
}

void TGroupObject::SaveToStream(TBaseStream& Stream) const {
    TBaseObject::SaveToStream(Stream);
    Children.SaveToStream(Stream);
    WriteLinkPoints(Stream, LinkPoints);
}

void TGroupObject::LoadFromStream(TBaseStream& Stream, int32_t Version) {
    // A group read from a list body is as deep as the list bodies being read around it.
    if (TBaseObjectList::ReadingDepth() > MaxGroupNesting) throw EDiagramFile(SInvalidDiagram);
    TBaseObject::LoadFromStream(Stream, Version);
    Children.LoadFromStream(Stream, Version);
    Children.SelectAll();
    if (Version < VersionWithGroupLinkPoints) return;
    ReadLinkPoints(Stream, LinkPoints);
    // Not stored: a group whose bounds are its members' plain bounds was made that way.
    TRect inner;
    Children.GetBoundsUnion(inner);
    InnerBounds = inner == Bounds;
}

int32_t TGroupObject::NestingDepth() const {
    int32_t deepest = 0;
    for (const TBaseObject* child : Children)
        if (const auto* group = dynamic_cast<const TGroupObject*>(child)) deepest = std::max(deepest, group->NestingDepth());
    return deepest + 1;
}

TTextObject* TGroupObject::TextCarrier() const {
    TTextObject* carrier = nullptr;
    for (int32_t i = Children.Count() - 1; i >= 0; --i) {
        auto* text = dynamic_cast<TTextObject*>(Children.Items(i));
        if (text == nullptr) continue;
        if (typeid(*text) == typeid(TTextObject)) return text;
        if (carrier == nullptr) carrier = text;
    }
    return carrier;
}

TPropertyValue TGroupObject::GetProperty(uint8_t Number) const {
    switch (Number) {
        case piText:
            if (const TTextObject* carrier = TextCarrier()) return &carrier->Text;
            InvalidProperty(Number);
        case piLinkPoints: return &LinkPoints;
        case piInnerBounds: return int32_t{InnerBounds ? 1 : 0};
        default: return TBaseObject::GetProperty(Number);
    }
}

void TGroupObject::SetProperty(uint8_t Number, const TPropertyValue& Value) {
    switch (Number) {
        case piLinkPoints: ReplaceLinkPoints(Value.As<TFloatPointArray>()); break;
        case piInnerBounds:
            InnerBounds = Value.AsBoolean();
            UpdateGroupBounds();
            NotifyLinks();
            break;
        default: TBaseObject::SetProperty(Number, Value);
    }
}

uint32_t TGroupObject::GetPropertyMask() const {
    return TBaseObject::GetPropertyMask() | PropertyBit(piLinkPoints) | PropertyBit(piInnerBounds);
}

void TGroupObject::UpdateGroupBounds() {
    if (InnerBounds) Children.GetBoundsUnion(Bounds);
    else Children.GetListExtent(Bounds);
}

void TGroupObject::Draw(TCanvas& Canvas, const TDrawContext& Context, int32_t HitColor) {
    // Members show no link-point marks of their own.
    TDrawContext members = Context;
    if (members.Mode == dmEdit) members.Mode = dmView;
    for (int32_t i = 0; i < Children.Count(); ++i) Children.Items(i)->Draw(Canvas, members, HitColor);
    TBaseObject::Draw(Canvas, Context, HitColor);
}

void TGroupObject::DrawSelection(TCanvas& Canvas, const TDrawContext& Context, int32_t /*Index*/) {
    if (!Selected) return;
    Canvas.Brush.SetPattern(HatchBrush());
    Canvas.FrameRect(Context.ModelToDeviceFilled(Bounds));
}

void TGroupObject::MoveHandle(int32_t DX, int32_t DY, TPoint& Delta, uint8_t /*Shift*/, const TPoint& Grid,
                              int32_t Handle) {
    if (Handle > hcBody) {
        Delta = TPoint{0, 0};
        return;
    }
    TBaseObject::MoveHandle(DX, DY, Delta, 0, Grid, Handle);
    // The group has snapped already; the members follow it exactly.
    TPoint applied{};
    Children.MoveSelection(Delta.X, Delta.Y, applied, 0, TPoint{1, 1}, -1);
}

void TGroupObject::Rotate(bool FlipH, bool FlipV, const TPoint& Center, double Angle) {
    // A turn reshapes the bounds, so the link points are carried through it as positions.
    std::vector<TFloatPoint> positions;
    if (Angle != 0) {
        for (const TFloatPoint& p : LinkPoints)
            positions.push_back(TFloatPoint{Bounds.Left + static_cast<double>(Width()) * p.X,
                                            Bounds.Top + static_cast<double>(Height()) * p.Y});
    }
    Children.RotateSelection(FlipH, FlipV, Center, Angle);
    TBaseObject::Rotate(FlipH, FlipV, Center, Angle);
    UpdateGroupBounds();
    if (Angle != 0) {
        const TRotation rotation = RotationBy(Angle);
        for (size_t i = 0; i < positions.size(); ++i) {
            const TFloatPoint turned = TurnAbout(positions[i], Center, rotation);
            LinkPoints[i] = TFloatPoint{FractionOf(turned.X, Bounds.Left, Width()), FractionOf(turned.Y, Bounds.Top, Height())};
        }
    }
    NotifyLinks();
}

void RegisterGroupObjectClasses() {
    TObjectRegistry::Register(ObjectClassOf<TGroupObject>());
    TObjectRegistry::Register(ObjectClassOf<TPolygonObject>());
}

namespace {
[[maybe_unused]] const bool Registered = (RegisterGroupObjectClasses(), true);
}  // namespace

}  // namespace vellumix
