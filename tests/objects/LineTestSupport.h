#pragma once
// Helpers shared by the line and connector tests: a box with the five link points of the
// shapes whose link points can also be replaced, and lines made in one call.
#include <memory>
#include <string>

#include "model/ObjectList.h"
#include "objects/LineObject.h"

namespace vellumix::test {

// Centre, left middle, right middle, top middle, bottom middle.
inline TFloatPointArray FiveLinkPoints() {
    return {TFloatPoint{0.5, 0.5}, TFloatPoint{0, 0.5}, TFloatPoint{1, 0.5}, TFloatPoint{0.5, 0},
            TFloatPoint{0.5, 1}};
}

enum : int32_t { lpCentre = 0, lpLeftMiddle = 1, lpRightMiddle = 2, lpTopMiddle = 3, lpBottomMiddle = 4 };

class TLinkBox : public TTextObject {
public:
    explicit TLinkBox(const TRect& Box) {
        Bounds = Box;
        LinkPoints = FiveLinkPoints();
    }
    const char* ClassName() const override { return "TLinkBox"; }

    void SetProperty(uint8_t Number, const TPropertyValue& Value) override {
        if (Number == piLinkPoints) ReplaceLinkPoints(Value.As<TFloatPointArray>());
        else TTextObject::SetProperty(Number, Value);
    }
    void MoveTo(const TRect& Box) { SetProperty(piBounds, &Box); }
};

template <class T = TStraightLineObject>
T* AddLine(TBaseObjectList& List, const TRect& Bounds) {
    auto* line = new T;
    line->Bounds = Bounds;
    List.Add(line);
    return line;
}

inline TLinkBox* AddBox(TBaseObjectList& List, const TRect& Bounds) {
    auto* box = new TLinkBox(Bounds);
    List.Add(box);
    return box;
}

}  // namespace vellumix::test
