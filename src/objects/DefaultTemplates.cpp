// The built-in template palette.
#include <memory>

#include "model/TemplateObjects.h"
#include "objects/FlowchartObject.h"
#include "objects/GroupObject.h"
#include "objects/LineObject.h"
#include "objects/ShapeObject.h"
#include "objects/TextObject.h"

namespace vellumix {

namespace {

// Two objects side by side with their own widths and one common height. The row owns both until
// Place takes them, so a row can be moved but not copied.
struct TTemplateRow {
    std::unique_ptr<TBaseObject> Left;
    int32_t LeftWidth;
    std::unique_ptr<TBaseObject> Right;
    int32_t RightWidth;
    int32_t Height;
};

// Named after the class, not after its text, so that copies dragged out are named anew.
std::unique_ptr<TBaseObject> TemplateText(int8_t XAlign) {
    auto text = std::make_unique<TTextObject>("abc");
    text->Name = text->ClassDefaultName();
    text->TextXAlign = XAlign;
    return text;
}

// The diamond of the second row.
std::unique_ptr<TBaseObject> Diamond() {
    std::unique_ptr<TBaseObject> object = TPolygonObject::CreateDefault(nullptr);
    // Corners in the order top, right, bottom, left, as fractions from 0 to 1 rather than diagram
    // units.
    const TFloatPointArray vertices{{0.5, 0}, {1, 0.5}, {0.5, 1}, {0, 0.5}};
    object->SetProperty(piLinkPoints, &vertices);
    return object;
}

void Place(TTemplateSheet& Sheet, std::unique_ptr<TBaseObject> Object, int32_t X, int32_t Width, int32_t Height) {
    // Reads NextY without advancing it, so both objects of a row get the same top edge. The bounds
    // are set before Add takes over ownership.
    Object->Bounds = TRect{X, Sheet.NextY, X + Width, Sheet.NextY + Height};
    Sheet.Add(std::move(Object));
}

}  // namespace

void TTemplateSheet::LoadDefaults() {
    // Both values are set before any Place call, which relies on NextY for the vertical position.
    SheetWidth = DefaultSheetWidth;
    NextY = TemplateMargin;
    // A plain array can be filled with rows that hold unique pointers; a vector's initializer list
    // would need to copy them.
    TTemplateRow rows[] = {
        {TemplateText(taBlockLeft), 78120, TemplateText(-1), 78120, 12600},
        {TRectangleObject::CreateDefault(nullptr), 78120, Diamond(), 47880, 47880},
        {TEllipseObject::CreateDefault(nullptr), 78120, TEllipseObject::CreateDefault(nullptr), 47880, 47880},
        {std::make_unique<TFlowchartObject>(34), 78120, std::make_unique<TFlowchartObject>(17), 78120, 37800},
        {std::make_unique<TFlowchartObject>(50), 73080, std::make_unique<TFlowchartObject>(49), 73080, 37800},
        {std::make_unique<TFlowchartObject>(65), 78120, std::make_unique<TFlowchartObject>(81), 65520, 37800},
        {TStraightLineObject::CreateDefault(nullptr), 78120, TArrowObject::CreateDefault(nullptr), 78120, 47880},
        {TAxisLineObject::CreateDefault(nullptr), 78120, TConnectorObject::CreateDefault(nullptr), 78120, 47880},
    };
    for (TTemplateRow& row : rows) {
        Place(*this, std::move(row.Left), TemplateMargin, row.LeftWidth, row.Height);
        Place(*this, std::move(row.Right), TemplateRightColumn, row.RightWidth, row.Height);
        // Advances once per row, after both objects are placed. The second row starts at 12600
        // plus two margins, and after the last one NextY is 317520 plus nine margins.
        NextY += row.Height + TemplateMargin;
    }
}

}  // namespace vellumix
