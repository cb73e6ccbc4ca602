#pragma once
// Flowchart symbols: a shape whose outline is chosen by a layout code.
#include <array>
#include <cstdint>
#include <memory>

#include "objects/ShapeObject.h"

namespace vellumix {

// The symbol outlines; any other code draws a plain rectangle.
enum : int32_t {
    flSideBars = 17,
    flRounded1 = 33,
    flRounded2 = 34,
    flRounded3 = 35,
    flSlantRight = 49,
    flSlantLeft = 50,
    flOddRounded1 = 65,
    flOddRounded2 = 81,
};

struct TFlowchartLayout {
    int32_t Code;
    // What the property editor lists and the name a symbol made for the code gets.
    const char* Label;
};

// In the order the property editor lists them.
inline constexpr std::array<TFlowchartLayout, 8> FlowchartLayouts{{
    {flSideBars, "Side bars"},
    {flRounded1, "Rounded 1"},
    {flRounded2, "Rounded 2"},
    {flRounded3, "Rounded 3"},
    {flSlantRight, "Slant right"},
    {flSlantLeft, "Slant left"},
    {flOddRounded1, "Odd rounded 1"},
    {flOddRounded2, "Odd rounded 2"},
}};

// The label of a layout code, or none for a code not in the table.
const char* FlowchartLayoutLabel(int32_t Code);

class TFlowchartObject : public TShapeObject {
public:
    static constexpr uint8_t ClassTypeCode = 10;

    TFlowchartObject() = default;
    // A ready symbol of the given layout, named after it (the template palette's symbols).
    explicit TFlowchartObject(int32_t LayoutCode);

    const char* ClassName() const override { return "TFlowchartObject"; }

    int32_t Layout = 0;

    static std::unique_ptr<TBaseObject> CreateDefault(const TBaseObject* Defaults) {
        return NewWithDefaults<TFlowchartObject>(Defaults);
    }

    void SaveToStream(TBaseStream& Stream) const override;
    using TShapeObject::LoadFromStream;
    void LoadFromStream(TBaseStream& Stream, int32_t Version) override;

    TPropertyValue GetProperty(uint8_t Number) const override;
    void SetProperty(uint8_t Number, const TPropertyValue& Value) override;
    uint32_t GetPropertyMask() const override;

    std::unique_ptr<TBaseObject> Clone() const override { return CloneAs<TFlowchartObject>(); }
    uint8_t TypeCode() const override { return ClassTypeCode; }
    // Slanted and hollowed outlines reach outside the bounds; the extent covers them.
    void GetExtent(TRect& Rect) const override;

protected:
    void PaintFigure(TCanvas& Canvas, const TRect& Device) const override;
};

// Makes the flowchart symbol known to the diagram reader. Also done when the program
// starts; calling it again does no harm.
void RegisterFlowchartClass();

}  // namespace vellumix
