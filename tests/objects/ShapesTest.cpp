/*
 * Checks the rectangle, ellipse and flowchart objects apart from their drawing. A table of classes
 * drives the tests they share: each class is looked up by type code in the registry, created blank
 * or with defaults, and then taken through properties, cloning and a save and load. Separate tests
 * fix the exact bytes of a record, the flowchart's layouts and the extent that a shape may paint
 * on. The last group drags handles and checks the new bounds, the movement reported back and the
 * notice given to a glued connector.
 */
#include <gtest/gtest.h>

#include "ObjectTestSupport.h"
#include "model/ObjectClasses.h"
#include "model/PropertyObject.h"
#include "objects/FlowchartObject.h"

namespace vellumix {
namespace {

using namespace test;

// Centre, left, right, top, bottom. The order matters as much as the values, because connectors
// are glued to a link point by its index.
const TFloatPointArray ShapeLinkPoints{{0.5, 0.5}, {0, 0.5}, {1, 0.5}, {0.5, 0}, {0.5, 1}};

// The classes by type code, as the diagram reader finds them.
struct ShapeClassCase {
    uint8_t Code;
    const char* ClassName;
    const char* DefaultName;
    uint32_t Mask;
};

// The masks are related: joining the bits of the rectangle and the ellipse gives 0x3F1F, and the
// layout's bit 0x8000 makes it the flowchart's 0xBF1F.
const ShapeClassCase ShapeClasses[] = {
    // Name, bounds, width, line and fill colour, alignments, margin, text, text colour.
    {2, "TRectangleObject", "Rectangle", 0x3B1F},
    // No vertical alignment or margin; only the centred alignments offered.
    {3, "TEllipseObject", "Ellipse", 0x351F},
    // The shape's properties, the centred alignments and the layout.
    {10, "TFlowchartObject", "Flowchart", 0xBF1F},
};

// Makes GoogleTest report a failing case by its class name.
void PrintTo(const ShapeClassCase& Case, std::ostream* Out) { *Out << Case.ClassName; }

// Every test below runs once for each row of ShapeClasses, so a check placed here has to hold for
// all three classes.
class ShapeClassTest : public ::testing::TestWithParam<ShapeClassCase> {
protected:
    const TObjectClass& Class() const {
        const TObjectClass* found = TObjectRegistry::Find(GetParam().Code);
        EXPECT_NE(found, nullptr);
        return *found;
    }
};

TEST_P(ShapeClassTest, IsRegisteredUnderItsTypeCode) {
    auto blank = Class().CreateBlank();
    EXPECT_STREQ(blank->ClassName(), GetParam().ClassName);
    EXPECT_EQ(blank->TypeCode(), GetParam().Code);
    EXPECT_EQ(blank->LinkPoints, ShapeLinkPoints);
    // The unchecked cast relies on each class in the table deriving from TShapeObject; a row for
    // another kind of object would make it undefined.
    const auto& shape = static_cast<const TShapeObject&>(*blank);
    // A blank object is meant to be filled by loading, so its fields are zero and its name empty.
    // Only the link points are already in place.
    EXPECT_EQ(shape.FillColor, 0u);
    EXPECT_EQ(shape.LineWidth, 0);
    EXPECT_EQ(shape.TextMargin, 0);
    EXPECT_EQ(shape.Name, "");
}

TEST_P(ShapeClassTest, NewShapesAreWhiteWithTheDefaultOutlineMarginAndName) {
    // Passing no property object leaves just the defaults of the class.
    auto object = Class().CreateDefault(nullptr);
    const auto& shape = static_cast<const TShapeObject&>(*object);
    EXPECT_EQ(shape.FillColor, clWhite);
    EXPECT_EQ(shape.LineWidth, 666);
    EXPECT_EQ(shape.LineColor, clBlack);
    EXPECT_EQ(shape.TextMargin, 1778);
    EXPECT_EQ(shape.Name, GetParam().DefaultName);
    EXPECT_EQ(shape.Text, "");
    EXPECT_EQ(shape.TextXAlign, 0);
    EXPECT_EQ(shape.TextYAlign, 0);
    EXPECT_FALSE(shape.EditPending);
    EXPECT_EQ(shape.LinkPoints, ShapeLinkPoints);
}

// The order decides the result: the class sets its values first and the given properties then
// replace them. Whatever the property object does not hold, here the margin and the name, keeps
// the class default.
TEST_P(ShapeClassTest, TheEditorDefaultsApplyAfterTheClassDefaults) {
    TPropertyObject defaults;
    defaults.SetProperty(piLineWidth, int32_t{1778});
    defaults.SetProperty(piFillColor, clNone);
    defaults.SetProperty(piTextColor, clRed);
    auto object = Class().CreateDefault(&defaults);
    const auto& shape = static_cast<const TShapeObject&>(*object);
    EXPECT_EQ(shape.LineWidth, 1778);
    EXPECT_EQ(shape.FillColor, clNone);
    EXPECT_EQ(shape.TextColor, clRed);
    EXPECT_EQ(shape.TextMargin, 1778);
    EXPECT_EQ(shape.Name, GetParam().DefaultName);
}

TEST_P(ShapeClassTest, MaskAndProperties) {
    auto object = Class().CreateBlank();
    EXPECT_EQ(object->GetPropertyMask(), GetParam().Mask);
    object->SetProperty(piFillColor, 0x00ABCDEFu);
    object->SetProperty(piLineColor, clNone);
    // A negative width is kept as given; the setter applies no range check.
    object->SetProperty(piLineWidth, int32_t{-5});
    // Stored even where the mask does not offer them.
    object->SetProperty(piTextYAlign, int32_t{-1});
    object->SetProperty(piTextMargin, int32_t{42});
    EXPECT_EQ(object->GetProperty(piFillColor).AsColor(), 0x00ABCDEFu);
    EXPECT_EQ(object->GetProperty(piLineColor).AsColor(), clNone);
    EXPECT_EQ(object->GetProperty(piLineWidth).AsInteger(), -5);
    EXPECT_EQ(object->GetProperty(piTextYAlign).AsInteger(), -1);
    EXPECT_EQ(object->GetProperty(piTextMargin).AsInteger(), 42);
    EXPECT_EQ(object->GetProperty(piCenteredTextOnly).AsInteger(), 0);

    // Reading a property that the class does not have raises an error naming the class and the
    // property number.
    EXPECT_EQ(MessageOf([&] { object->GetProperty(piBitmap); }),
              std::string("Invalid property for ") + GetParam().ClassName + ": 18");
    // Setting such a property raises nothing, unlike reading it. An exception here would fail the
    // test.
    object->SetProperty(piBitmap, int32_t{1});
    object->SetProperty(piLineStart, int32_t{1});
}

TEST_P(ShapeClassTest, CloneKeepsClassAndFields) {
    auto object = Class().CreateDefault(nullptr);
    auto& shape = static_cast<TShapeObject&>(*object);
    shape.Bounds = TRect{10, 20, 300, 400};
    shape.FillColor = clBlue;
    shape.LineColor = clRed;
    // SetText renames the object too: it was created under its default name, and the clone below
    // is called "Hello".
    shape.SetText("Hello");
    // Clone copies only what the mask offers. The ellipse's mask lacks the margin, so its clone
    // has 0 where the original has 1778, although the field exists in both.
    auto copy = shape.Clone();
    EXPECT_STREQ(copy->ClassName(), GetParam().ClassName);
    const auto& clone = static_cast<const TShapeObject&>(*copy);
    EXPECT_EQ(clone.Bounds, shape.Bounds);
    EXPECT_EQ(clone.FillColor, clBlue);
    EXPECT_EQ(clone.LineColor, clRed);
    EXPECT_EQ(clone.LineWidth, 666);
    EXPECT_EQ(clone.Text, "Hello");
    EXPECT_EQ(clone.Name, "Hello");
    // Copied through the mask: the ellipse does not offer its margin.
    EXPECT_EQ(clone.TextMargin, (GetParam().Mask & PropertyBit(piTextMargin)) != 0 ? 1778 : 0);
}

TEST_P(ShapeClassTest, RecordRoundTrip) {
    auto object = Class().CreateDefault(nullptr);
    auto& shape = static_cast<TShapeObject&>(*object);
    // The values include a negative coordinate, a backslash and an absent line colour, so that
    // each has to survive being written and read.
    shape.Bounds = TRect{-100, 5, 2000, 3000};
    shape.SetText("A\\Bb");
    shape.TextXAlign = taRight;
    shape.TextYAlign = tvBottom;
    shape.TextColor = 0x102030;
    shape.LineColor = clNone;
    shape.FillColor = 0x00FEDCBA;
    // Only the flowchart stores this. The other two accept the call, and their records stay
    // without a layout.
    shape.SetProperty(piLayout, int32_t{81});
    const std::string record = RecordOf(shape);

    auto back = Class().CreateBlank();
    EXPECT_EQ(LoadRecord(*back, record), 0);
    // Saving the loaded object again compares every stored field at once, including those not
    // checked by name below.
    EXPECT_EQ(RecordOf(*back), record);
    EXPECT_EQ(back->Bounds, shape.Bounds);
    EXPECT_EQ(back->Name, shape.Name);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShapeClassTest, ::testing::ValuesIn(ShapeClasses),
                         [](const auto& info) { return std::string(info.param.DefaultName); });

TEST(ShapeRecord, IsTheLineRecordThenTheFillThenTheLayout) {
    TRectangleObject rectangle;
    rectangle.Name = "R";
    rectangle.Bounds = TRect{1, 2, 3, 4};
    // Assigned directly, since SetText would also change the name "R" that the expected bytes
    // contain.
    rectangle.Text = "t";
    rectangle.TextXAlign = taLeft;
    rectangle.TextYAlign = tvTop;
    rectangle.TextColor = 0x0A0B0C;
    rectangle.TextMargin = 1778;
    rectangle.LineWidth = 666;
    rectangle.LineColor = clNone;
    rectangle.FillColor = clWhite;
    // The text part comes first, with left and top alignment both stored as -1. Line width, line
    // colour and fill colour follow as 32-bit integers, with clNone written as 0x1FFFFFFF.
    const std::string shapeBytes = TextRecordBytes("R", rectangle.Bounds, "t", -1, -1, 0x0A0B0C, 1778) +
                                   Int32sBytes({666, 0x1FFFFFFF, 0xFFFFFF});
    EXPECT_EQ(RecordOf(rectangle), shapeBytes);

    TFlowchartObject flowchart;
    flowchart.Assign(&rectangle);
    flowchart.Name = "R";
    // Set after Assign, as a rectangle has no layout to pass on.
    flowchart.Layout = 65;
    EXPECT_EQ(RecordOf(flowchart), shapeBytes + Int32Bytes(65));

    // Records carry no version gates beyond the text's margin.
    TFlowchartObject old;
    const std::string withMargin = TextRecordBytes("R", rectangle.Bounds, "t", -1, -1, 0x0A0B0C, 0);
    // The margin is the last four bytes of the text part, so cutting them off gives the form
    // without it. The line width then follows directly, and a reader that still expected a margin
    // would take 666 for it and shift all later fields.
    const std::string oldRecord = withMargin.substr(0, withMargin.size() - 4) +
                                  Int32sBytes({666, 0x1FFFFFFF, 0xFFFFFF, 49});
    // Loaded as version 10, the record has no margin, and the object gets 1778 instead.
    EXPECT_EQ(LoadRecord(old, oldRecord, 10), 0);
    EXPECT_EQ(old.TextMargin, 1778);
    EXPECT_EQ(old.LineWidth, 666);
    EXPECT_EQ(old.FillColor, clWhite);
    EXPECT_EQ(old.Layout, 49);
}

// The error text carries the property number, 15 for the layout and 7 for the line style. Storing
// a layout in a rectangle is accepted without an error even though it cannot be read back.
TEST(ShapeProperties, OnlyTheFlowchartStoresALayout) {
    TRectangleObject rectangle;
    EXPECT_EQ(MessageOf([&] { rectangle.GetProperty(piLayout); }), "Invalid property for TRectangleObject: 15");
    rectangle.SetProperty(piLayout, int32_t{17});
    TEllipseObject ellipse;
    EXPECT_EQ(MessageOf([&] { ellipse.GetProperty(piLineStyle); }), "Invalid property for TEllipseObject: 7");
    TFlowchartObject flowchart;
    flowchart.SetProperty(piLayout, int32_t{33});
    EXPECT_EQ(flowchart.Layout, 33);
    EXPECT_EQ(flowchart.GetProperty(piLayout).AsInteger(), 33);
}

// Codes 0 and 18 have no name of their own and leave it empty, but the code itself is kept, so an
// unknown layout is not replaced by a known one.
TEST(FlowchartLayouts, ASymbolMadeForALayoutIsNamedAfterIt) {
    const struct {
        int32_t Code;
        const char* Name;
    } cases[] = {{17, "Side bars"},   {33, "Rounded 1"},     {34, "Rounded 2"},     {35, "Rounded 3"},
                 {49, "Slant right"}, {50, "Slant left"},    {65, "Odd rounded 1"}, {81, "Odd rounded 2"},
                 {0, ""},             {18, ""}};
    for (const auto& c : cases) {
        TFlowchartObject symbol(c.Code);
        EXPECT_EQ(symbol.Name, c.Name) << c.Code;
        EXPECT_EQ(symbol.Layout, c.Code);
        EXPECT_EQ(symbol.FillColor, clWhite);
        EXPECT_EQ(symbol.LineWidth, 666);
        EXPECT_EQ(symbol.TextMargin, 1778);
        EXPECT_EQ(symbol.LinkPoints, ShapeLinkPoints);
    }
}

// The default line of 666 adds 333 on each side: 1000 - 333 = 667 and 9000 + 333 = 9333. Layout 49
// adds its slant of 500 to that, giving 167 and 9833. Layout 81 reaches 4000 / 2 = 2000 further on
// the right only, giving 11333. With clNone the outline adds nothing, whatever its width.
TEST(ShapeExtent, GrowsByHalfTheOutlineAndCoversWhatReachesOutside) {
    const TRect bounds{1000, 2000, 9000, 6000};  // 4000 high
    const struct {
        int32_t Layout;
        TColor LineColor;
        TRect Extent;
    } cases[] = {
        {0, clBlack, {667, 1667, 9333, 6333}},
        {17, clBlack, {667, 1667, 9333, 6333}},
        {33, clBlack, {667, 1667, 9333, 6333}},
        // An eighth of the height, (4000 + 4) div 8 = 500, on both sides.
        {49, clBlack, {167, 1667, 9833, 6333}},
        {50, clNone, {500, 2000, 9500, 6000}},
        {65, clBlack, {667, 1667, 9333, 6333}},
        // Half the height beyond the right edge.
        {81, clBlack, {667, 1667, 11333, 6333}},
        {81, clNone, {1000, 2000, 11000, 6000}},
    };
    for (const auto& c : cases) {
        TFlowchartObject symbol(c.Layout);
        symbol.Bounds = bounds;
        symbol.LineColor = c.LineColor;
        TRect extent;
        symbol.GetExtent(extent);
        EXPECT_EQ(extent, c.Extent) << c.Layout;
    }
    TEllipseObject ellipse;
    ellipse.Bounds = bounds;
    ellipse.LineWidth = 100;
    TRect extent;
    ellipse.GetExtent(extent);
    // Half of the width 100 is 50 on every side.
    EXPECT_EQ(extent, (TRect{950, 1950, 9050, 6050}));
}

// The heights 11 and 12 lie on either side of the step where the rounded eighth goes from 1 to 2.
TEST(ShapeExtent, SlantUsesTheRoundedEighthOfTheHeight) {
    TFlowchartObject symbol(flSlantLeft);
    symbol.LineColor = clNone;
    symbol.Bounds = TRect{0, 0, 100, 11};  // (11 + 4) div 8 = 1
    TRect extent;
    symbol.GetExtent(extent);
    EXPECT_EQ(extent, (TRect{-1, 0, 101, 11}));
    symbol.Bounds = TRect{0, 0, 100, 12};  // (12 + 4) div 8 = 2
    symbol.GetExtent(extent);
    EXPECT_EQ(extent, (TRect{-2, 0, 102, 12}));
    // A file's bounds may span more than the int32 range; the extent saturates.
    symbol.Bounds = TRect{0, INT32_MIN, 100, INT32_MAX};
    // The true height is 4294967295, and (4294967295 + 4) div 8 = 536870912 is the slant on both
    // sides. It has to be computed in more than 32 bits: Height() stops at INT32_MAX, which would
    // give only about half as much.
    symbol.GetExtent(extent);
    EXPECT_EQ(extent, (TRect{-536870912, INT32_MIN, 536871012, INT32_MAX}));
    EXPECT_EQ(symbol.Height(), INT32_MAX);
}

// Counts what glued connectors are told.
class TMoveCounter : public TBaseObject {
public:
    // Raised once for each notice, so a drag that told its connectors twice would show as 2.
    int Moves = 0;
    void LinkedObjectMoved(TBaseObject*) override { ++Moves; }
    // The counter is neither cloned nor saved in these tests, so a null clone and type code 0 are
    // enough.
    std::unique_ptr<TBaseObject> Clone() const override { return nullptr; }
    uint8_t TypeCode() const override { return 0; }
};

// DX and DY are the requested movement, Delta the movement the dragged corner really made after
// snapping, limiting and squaring.
struct SquareDragCase {
    const char* Name;
    TRect Bounds;
    int32_t Handle;
    int32_t DX, DY;
    TPoint Grid;
    TRect Result;
    TPoint Delta;
};

void PrintTo(const SquareDragCase& Case, std::ostream* Out) { *Out << Case.Name; }

class SquareDragTest : public ::testing::TestWithParam<SquareDragCase> {};

TEST_P(SquareDragTest, CtrlOnACornerMakesASquareOfTheWidth) {
    const SquareDragCase& c = GetParam();
    TRectangleObject rectangle;
    rectangle.Bounds = c.Bounds;
    // Declared after the rectangle and so destroyed before it, which is why it has to be unlinked
    // at the end of the test.
    TMoveCounter connector;
    rectangle.AddLink(&connector);
    // Filled with values that no case expects, so a call that failed to set the result would be
    // noticed.
    TPoint delta{99, 99};
    rectangle.MoveHandle(c.DX, c.DY, delta, ssCtrl, c.Grid, c.Handle);
    EXPECT_EQ(rectangle.Bounds, c.Result);
    EXPECT_EQ(delta, c.Delta);
    EXPECT_EQ(connector.Moves, 1);
    rectangle.RemoveLink(&connector);
}

// The width follows the dragged edge, the height is set equal to it, and the corner opposite the
// handle stays fixed. DY therefore has no influence: in "TopRight" the right edge goes from 130 to
// 135, the side becomes 35, and the top moves to 110 - 35 = 75 in spite of the -50 asked for. In
// "Clamped" the right edge stops at the left one, and the top comes down to the fixed bottom at
// 10.
const SquareDragCase SquareDrags[] = {
    // A 30 x 10 rectangle dragged to a width of 50 keeps its top-left corner.
    {"BottomRight", {0, 0, 30, 10}, hcBottomRight, 20, 3, {1, 1}, {0, 0, 50, 50}, {20, 40}},
    {"BottomLeft", {100, 100, 130, 110}, hcBottomLeft, -20, 0, {1, 1}, {80, 100, 130, 150}, {-20, 40}},
    {"TopLeft", {100, 100, 130, 110}, hcTopLeft, -20, 7, {1, 1}, {80, 60, 130, 110}, {-20, -40}},
    {"TopRight", {100, 100, 130, 110}, hcTopRight, 5, -50, {1, 1}, {100, 75, 135, 110}, {5, -25}},
    // The moving edge snaps: 30 + 20 = 50 goes to 49 on a grid of 7.
    {"Snapped", {0, 0, 30, 10}, hcBottomRight, 20, 0, {7, 7}, {0, 0, 49, 49}, {19, 39}},
    // It cannot pass the opposite edge: a square of nothing.
    {"Clamped", {0, 0, 30, 10}, hcTopRight, -100, 0, {1, 1}, {0, 10, 0, 10}, {-30, 10}},
};

INSTANTIATE_TEST_SUITE_P(Shapes, SquareDragTest, ::testing::ValuesIn(SquareDrags),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(SquareDrag, WithoutCtrlOrOnASideTheHandleMovesAsUsual) {
    TEllipseObject ellipse;
    ellipse.Bounds = TRect{0, 0, 30, 10};
    TPoint delta;
    // Shift and Alt do not make a square; both edges simply move by 20 and 3.
    ellipse.MoveHandle(20, 3, delta, ssShift | ssAlt, TPoint{1, 1}, hcBottomRight);
    EXPECT_EQ(ellipse.Bounds, (TRect{0, 0, 50, 13}));
    EXPECT_EQ(delta, (TPoint{20, 3}));
    // A side handle moves one edge, so Ctrl changes nothing and the vertical 3 is dropped, as the
    // reported movement (20, 0) shows.
    ellipse.MoveHandle(20, 3, delta, ssCtrl, TPoint{1, 1}, hcRightMiddle);
    EXPECT_EQ(ellipse.Bounds, (TRect{0, 0, 70, 13}));
    EXPECT_EQ(delta, (TPoint{20, 0}));
    // Dragging the body shifts all four edges by 5 and keeps the size of 70 by 13, also with Ctrl
    // held.
    ellipse.MoveHandle(5, 5, delta, ssCtrl, TPoint{1, 1}, hcBody);
    EXPECT_EQ(ellipse.Bounds, (TRect{5, 5, 75, 18}));
}

}  // namespace
}  // namespace vellumix
