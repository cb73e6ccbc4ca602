/*
 * Provides minimal diagram objects whose state tests can set and inspect directly. Boxes own the
 * link points, and a connector keeps a pointer, a list index and a point number for both of its
 * ends. When a box's bounds are set through SetProperty it notifies its links, and the connector
 * then fetches the new point position. Indices stand in for pointers while objects are stored:
 * StoreLinkIndices derives them from the targets and ResolveLinks turns them back.
 */
#pragma once
// Small concrete object classes for the model's tests: a box with a few properties and a
// connector that glues its two ends the way real connectors do.
#include <memory>
#include <string>
#include <vector>

#include "model/DiagramBase.h"
#include "model/ObjectList.h"
#include "platform/Bitmap.h"

namespace vellumix::test {

class TTestBox : public TBaseObject {
public:
    static constexpr uint8_t ClassTypeCode = 200;
    static constexpr TColor PaintColor = 0x123456;

    TTestBox() = default;
    explicit TTestBox(const TRect& bounds) { Bounds = bounds; }

    const char* ClassName() const override { return "TTestBox"; }

    // The properties the box advertises. It can be changed per object, so a test can withdraw one
    // that SetProperty would still accept.
    uint32_t Mask = PropertyBit(piName) | PropertyBit(piBounds) | PropertyBit(piLineWidth);
    int32_t LineWidth = 0;
    // Every property number SetProperty was called with, in order.
    std::vector<uint8_t> SetCalls;

    static std::unique_ptr<TBaseObject> CreateDefault(const TBaseObject* Defaults) {
        auto box = std::make_unique<TTestBox>();
        // Differs from the constructor's 0, so a box made here can be recognised. Defaults are
        // assigned afterwards and so take precedence for whatever Assign copies.
        box->LineWidth = 666;
        if (Defaults != nullptr) box->Assign(Defaults);
        return box;
    }

    TPropertyValue GetProperty(uint8_t Number) const override {
        switch (Number) {
            case piBounds: return &Bounds;
            case piLineWidth: return LineWidth;
            case piLinkPoints: return &LinkPoints;
            default: return TBaseObject::GetProperty(Number);
        }
    }
    void SetProperty(uint8_t Number, const TPropertyValue& Value) override {
        // Recorded before the switch, so numbers passed on to the base class are listed as well.
        SetCalls.push_back(Number);
        switch (Number) {
            case piBounds:
                Bounds = Value.As<TRect>();
                // Must follow the assignment, because connectors compute their ends from the box's
                // current bounds.
                NotifyLinks();
                break;
            case piLineWidth: LineWidth = Value.AsInteger(); break;
            case piLinkPoints: ReplaceLinkPoints(Value.As<TFloatPointArray>()); break;
            default: TBaseObject::SetProperty(Number, Value);
        }
    }
    uint32_t GetPropertyMask() const override { return Mask; }
    std::unique_ptr<TBaseObject> Clone() const override {
        auto copy = std::make_unique<TTestBox>();
        copy->Assign(this);
        return copy;
    }
    uint8_t TypeCode() const override { return ClassTypeCode; }
    // Wider than the bounds by the line width, as drawn outlines are.
    void GetExtent(TRect& Rect) const override {
        // The bounds are used as they stand, without sorting the edges: {4000, 900, 3000, -200}
        // with a line width of 50 gives {3950, 850, 3050, -150}.
        Rect = TRect{Bounds.Left - LineWidth, Bounds.Top - LineWidth, Bounds.Right + LineWidth,
                     Bounds.Bottom + LineWidth};
    }
    void Draw(TCanvas& Canvas, const TDrawContext& Context, int32_t HitColor) override {
        const TRect r = Context.ModelToDevice(Bounds);
        Canvas.Brush.SetSolid(PaintColor);
        Canvas.FillRect(r);
        // The hit map is optional. When present it receives the same rectangle, filled with
        // HitColor in place of the visible colour.
        if (Context.HitMap != nullptr) {
            Context.HitMap->Canvas().Brush.SetSolid(static_cast<TColor>(HitColor));
            Context.HitMap->Canvas().FillRect(r);
        }
        TBaseObject::Draw(Canvas, Context, HitColor);
    }
};

// A member list standing in for a group's.
class TTestGroup : public TTestBox {
public:
    TBaseObjectList Members;
    // Gives list operations access to the members, so a property set on a selected group can reach
    // them.
    TBaseObjectList* SelectionMembers() override { return &Members; }
};

// Ends: 0 = start (Left/Top), 1 = end (Right/Bottom).
class TTestConnector : public TBaseObject {
public:
    static constexpr uint8_t ClassTypeCode = 201;

    const char* ClassName() const override { return "TTestConnector"; }

    TBaseObject* Target[2] = {nullptr, nullptr};
    // Position of the target in the owner's list, -1 when unglued. Reordering the list makes it
    // stale until StoreLinkIndices runs.
    int32_t TargetIndex[2] = {-1, -1};
    int32_t TargetPoint[2] = {0, 0};
    // What happened to the connector, in order ("moved", "deleted", "pointdeleted 3").
    std::vector<std::string> Events;
    // When set, receives the connector each time it is told something, to show the order
    // among several connectors.
    std::vector<const TTestConnector*>* Journal = nullptr;

    // Takes the connector off its targets' link lists so that they keep no pointer to a destroyed
    // object. A target that goes first clears its end through LinkedObjectDeleted.
    ~TTestConnector() override {
        for (TBaseObject* target : Target)
            if (target != nullptr) target->RemoveLink(this);
    }

    // NewTarget must not be null. Without an owner the index stays -1. The end is moved to the
    // link point at once, and Events is then emptied so that tests see only what happens after
    // gluing; a Journal keeps its entry.
    void LinkTo(int End, TBaseObject* NewTarget, int32_t LinkPoint) {
        if (Target[End] != nullptr) Target[End]->RemoveLink(this);
        Target[End] = NewTarget;
        TargetPoint[End] = LinkPoint;
        TargetIndex[End] = Owner != nullptr ? Owner->IndexOf(NewTarget) : -1;
        NewTarget->AddLink(this);
        LinkedObjectMoved(NewTarget);
        Events.clear();
    }
    // The end's coordinates and point number remain, so the connector stays where it was drawn.
    void Unlink(int End) {
        if (Target[End] != nullptr) Target[End]->RemoveLink(this);
        Target[End] = nullptr;
        TargetIndex[End] = -1;
    }

    void LinkedObjectMoved(TBaseObject* Sender) override {
        Record("moved");
        // Both ends are examined, since they may be glued to different points of the same object.
        for (int end = 0; end < 2; ++end) {
            if (Target[end] != Sender) continue;
            const TPoint p = Sender->LinkPointPosition(TargetPoint[end]);
            (end == 0 ? Bounds.Left : Bounds.Right) = p.X;
            (end == 0 ? Bounds.Top : Bounds.Bottom) = p.Y;
        }
    }
    void LinkedObjectDeleted(TBaseObject* Sender) override {
        Record("deleted");
        for (int end = 0; end < 2; ++end) {
            if (Target[end] != Sender) continue;
            // The link list of the disappearing sender is not touched here, unlike in Unlink.
            Target[end] = nullptr;
            TargetIndex[end] = -1;
        }
    }
    void LinkPointDeleted(TBaseObject* Sender, int32_t Index) override {
        Record("pointdeleted " + std::to_string(Index));
        for (int end = 0; end < 2; ++end)
            if (Target[end] == Sender && TargetPoint[end] == Index) Unlink(end);
    }
    void StoreLinkIndices() override {
        for (int end = 0; end < 2; ++end)
            if (Target[end] != nullptr) TargetIndex[end] = Owner->IndexOf(Target[end]);
    }
    void ResolveLinks() override {
        for (int end = 0; end < 2; ++end) {
            // A negative index means there is nothing to resolve, and the end is left as it is.
            if (TargetIndex[end] < 0) continue;
            // An existing link is dropped before the new one is added, so resolving again does not
            // enter the connector twice. An index equal to the owner's count is already out of
            // range and is reset to -1.
            if (Target[end] != nullptr) Target[end]->RemoveLink(this);
            Target[end] = nullptr;
            if (TargetIndex[end] < Owner->Count()) {
                Target[end] = Owner->Items(TargetIndex[end]);
                Target[end]->AddLink(this);
            } else {
                TargetIndex[end] = -1;
            }
        }
    }

    // The copy is a fresh connector with no glue, bounds or events taken over.
    std::unique_ptr<TBaseObject> Clone() const override { return std::make_unique<TTestConnector>(); }
    uint8_t TypeCode() const override { return ClassTypeCode; }

private:
    void Record(std::string Event) {
        Events.push_back(std::move(Event));
        if (Journal != nullptr) Journal->push_back(this);
    }
};

}  // namespace vellumix::test
