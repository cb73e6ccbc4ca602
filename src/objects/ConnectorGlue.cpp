// How connector ends stick to link points of other objects: gluing and unglueing, following
// moved objects, and the list indices the glue is stored as.
#include <cstdint>

#include "model/ObjectList.h"
#include "objects/LineGeometry.h"
#include "objects/LineObject.h"

namespace vellumix {

namespace {
constexpr int32_t Ends[] = {StartEnd, FinishEnd};

bool HasLinkPoint(const TBaseObject& Object, int32_t Index) {
    return Index >= 0 && static_cast<size_t>(Index) < Object.LinkPoints.size();
}

int32_t IndexInOwner(const TBaseObject& Connector, TBaseObject* Target) {
    return Connector.Owner != nullptr ? Connector.Owner->IndexOf(Target) : -1;
}

// Clears a flag on every way out, exceptions included.
class TUpdatingGuard {
public:
    explicit TUpdatingGuard(bool& Flag) : FFlag(Flag) { FFlag = true; }
    ~TUpdatingGuard() { FFlag = false; }
    TUpdatingGuard(const TUpdatingGuard&) = delete;
    TUpdatingGuard& operator=(const TUpdatingGuard&) = delete;

private:
    bool& FFlag;
};
}  // namespace

TBaseConnectorObject::~TBaseConnectorObject() {
    for (int32_t end : Ends) {
        TConnectorEnd& glue = GlueOf(end);
        if (glue.Object != nullptr) glue.Object->RemoveLink(this);
        glue.Object = nullptr;
    }
}

void TBaseConnectorObject::LinkTo(int32_t EndNumber, TBaseObject* Target, int32_t LinkPoint) {
    // A line glued to itself would only chase its own ends.
    if (Target == nullptr || Target == this) return;
    TConnectorEnd& glue = GlueOf(EndNumber);
    glue.ObjectIndex = IndexInOwner(*this, Target);
    // Gluing again to the same object must not list this connector there twice.
    if (glue.Object != nullptr) glue.Object->RemoveLink(this);
    glue.Object = Target;
    glue.LinkPoint = LinkPoint;
    Target->AddLink(this);
    LinkedObjectMoved(Target);
    auto* connector = dynamic_cast<TBaseConnectorObject*>(Target);
    if (connector == nullptr || (LinkPoint != 0 && LinkPoint != 1)) return;
    if (connector->GlueOf(LinkPoint + 1).Object == nullptr) connector->LinkTo(LinkPoint + 1, this, EndNumber - 1);
}

void TBaseConnectorObject::Unlink(int32_t EndNumber) {
    TConnectorEnd& glue = GlueOf(EndNumber);
    TBaseObject* target = glue.Object;
    // Cleared before the target hears of it, so that a connector target unglueing its
    // own end finds this end free already.
    glue.Object = nullptr;
    glue.ObjectIndex = -1;
    if (target == nullptr) return;
    target->RemoveLink(this);
    auto* connector = dynamic_cast<TBaseConnectorObject*>(target);
    if (connector == nullptr) return;
    for (int32_t end : Ends) {
        const TConnectorEnd& back = connector->GlueOf(end);
        if (back.Object == this && back.LinkPoint == EndNumber - 1) connector->Unlink(end);
    }
}

bool TBaseConnectorObject::GluedBack(int32_t EndNumber) const {
    const TConnectorEnd& glue = GlueOf(EndNumber);
    const auto* connector = dynamic_cast<const TBaseConnectorObject*>(glue.Object);
    if (connector == nullptr || (glue.LinkPoint != 0 && glue.LinkPoint != 1)) return false;
    const TConnectorEnd& back = connector->GlueOf(glue.LinkPoint + 1);
    return back.Object == this && back.LinkPoint == EndNumber - 1;
}

void TBaseConnectorObject::LinkedObjectMoved(TBaseObject* Sender) {
    if (Updating) return;
    TUpdatingGuard guard(Updating);
    for (int32_t end : Ends) {
        const TConnectorEnd& glue = GlueOf(end);
        // A stored link point the target does not have leaves the end where it is.
        if (glue.Object == Sender && HasLinkPoint(*Sender, glue.LinkPoint))
            SetEndPoint(end, Sender->LinkPointPosition(glue.LinkPoint));
    }
    NotifyLinks();
}

void TBaseConnectorObject::LinkedObjectDeleted(TBaseObject* Sender) {
    for (int32_t end : Ends) {
        TConnectorEnd& glue = GlueOf(end);
        if (glue.Object != Sender) continue;
        glue.Object = nullptr;
        glue.ObjectIndex = -1;
    }
}

void TBaseConnectorObject::LinkPointDeleted(TBaseObject* Sender, int32_t Index) {
    for (int32_t end : Ends) {
        const TConnectorEnd& glue = GlueOf(end);
        if (glue.Object == Sender && glue.LinkPoint == Index) Unlink(end);
    }
}

void TBaseConnectorObject::StoreLinkIndices() {
    for (int32_t end : Ends) {
        TConnectorEnd& glue = GlueOf(end);
        if (glue.Object != nullptr) glue.ObjectIndex = IndexInOwner(*this, glue.Object);
    }
}

void TBaseConnectorObject::ResolveLinks() {
    for (int32_t end : Ends) {
        TConnectorEnd& glue = GlueOf(end);
        if (glue.ObjectIndex < 0) continue;
        if (glue.Object != nullptr) glue.Object->RemoveLink(this);
        glue.Object = nullptr;
        if (Owner != nullptr && glue.ObjectIndex < Owner->Count()) {
            glue.Object = Owner->Items(glue.ObjectIndex);
            glue.Object->AddLink(this);
        } else {
            glue.ObjectIndex = -1;
        }
    }
}

void TBaseConnectorObject::StoreSelectionLinkIndices() {
    for (int32_t end : Ends) {
        TConnectorEnd& glue = GlueOf(end);
        if (glue.Object == nullptr) continue;
        glue.ObjectIndex = Owner != nullptr ? Owner->SelectionIndex(glue.Object) : -1;
    }
}

void TBaseConnectorObject::ShiftLinkIndices(int32_t Offset) {
    // A list record holds at most this many objects: a pasted index beyond it, or one the
    // shift would carry out of range, names no object and leaves the end unglued.
    constexpr int64_t MaxRecordObjects = 65535;
    for (int32_t end : Ends) {
        TConnectorEnd& glue = GlueOf(end);
        if (glue.ObjectIndex < 0) continue;
        const int64_t shifted = int64_t(glue.ObjectIndex) + Offset;
        glue.ObjectIndex = glue.ObjectIndex < MaxRecordObjects && shifted >= 0 && shifted <= INT32_MAX
                               ? int32_t(shifted)
                               : -1;
    }
}

void TAxisLineObject::UpdateDirection(int32_t EndNumber) {
    const TConnectorEnd& glue = GlueOf(EndNumber);
    if (glue.Object == nullptr || !HasLinkPoint(*glue.Object, glue.LinkPoint)) return;
    (EndNumber == StartEnd ? StartHorizontal : EndHorizontal) = LeavesHorizontally(*glue.Object, glue.LinkPoint);
}

void TAxisLineObject::LinkTo(int32_t EndNumber, TBaseObject* Target, int32_t LinkPoint) {
    TBaseConnectorObject::LinkTo(EndNumber, Target, LinkPoint);
    UpdateDirection(EndNumber);
}

void TAxisLineObject::ResolveLinks() {
    TBaseConnectorObject::ResolveLinks();
    for (int32_t end : Ends) UpdateDirection(end);
}

}  // namespace vellumix
