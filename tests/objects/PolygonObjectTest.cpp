/*
 * Checks the polygon object, whose corners are its link points, held as fractions of its bounds.
 * Setting the corners as a property refits the bounds to them and rescales the fractions, while
 * assigning the field directly leaves the bounds as they are, so the two ways of preparing a
 * polygon are not interchangeable here. Turning, mirroring, saving, cloning and drawing are then
 * compared with corner positions worked out beforehand. The last part converts groups of lines
 * into polygons, first from a closed box and then from groups that must be refused and left
 * unchanged.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "GroupTestSupport.h"
#include "LineTestSupport.h"
#include "ObjectTestSupport.h"
#include "objects/BitmapObject.h"

namespace vellumix {
namespace {

using namespace test;

// The sizes are asserted first because a mismatch would let the loop index past the shorter array.
// That assertion leaves only this helper, so the calling test goes on.
void ExpectCorners(const TFloatPointArray& Actual, const TFloatPointArray& Expected, const std::string& What) {
    ASSERT_EQ(Actual.size(), Expected.size()) << What;
    for (size_t i = 0; i < Actual.size(); ++i) {
        EXPECT_NEAR(Actual[i].X, Expected[i].X, 1e-9) << What << ", corner " << i;
        EXPECT_NEAR(Actual[i].Y, Expected[i].Y, 1e-9) << What << ", corner " << i;
    }
}

// The corners in diagram units.
std::vector<TFloatPoint> Positions(const TPolygonObject& Polygon) {
    // The positions stay unrounded: with bounds from 1000 to 4000, a fraction of 0.4 gives 1000 +
    // 3000 * 0.4 = 2200.
    std::vector<TFloatPoint> positions;
    for (const TFloatPoint& p : Polygon.LinkPoints)
        positions.push_back(TFloatPoint{Polygon.Bounds.Left + Polygon.Width() * p.X, Polygon.Bounds.Top + Polygon.Height() * p.Y});
    return positions;
}

// The constructor runs anew for each test, so registering the classes has to be repeatable within
// one process.
class PolygonTest : public ::testing::Test {
protected:
    PolygonTest() { RegisterAllObjectClasses(); }

    // Goes through the property setter, which fits the bounds and may throw. Tests that need
    // bounds and fractions kept exactly as given assign LinkPoints instead.
    void SetCorners(TPolygonObject& Polygon, const TFloatPointArray& Corners) { Polygon.SetProperty(piLinkPoints, &Corners); }
};

// A new polygon starts with the common five points of a shape until corners are set. Its mask is
// the ellipse's 0x351F with the one bit 0x4000 added.
TEST_F(PolygonTest, ANewPolygonIsAShapeWithTheFiveShapeLinkPointsAsCorners) {
    const std::unique_ptr<TBaseObject> polygon = TPolygonObject::CreateDefault(nullptr);
    EXPECT_EQ(polygon->Name, "Polygon");
    EXPECT_EQ(polygon->LinkPoints, FiveLinkPoints());
    EXPECT_EQ(polygon->GetPropertyMask(), 0x751Fu);
    EXPECT_EQ(polygon->TypeCode(), 9);
}

// The new bounds are the smallest rectangle round the corners, and the fractions are recomputed
// against it. In the first case X runs from 0.2 to 0.8 of 1000, giving 200 to 800, and the corner
// at 0.5 becomes (500 - 200) / 600 = 0.5. Where no width is left there is nothing to divide by,
// and the X fractions become 0.
TEST_F(PolygonTest, TheBoundsAreFittedToTheCorners) {
    struct Case {
        const char* Name;
        TFloatPointArray Corners;
        TRect Bounds;
        TFloatPointArray Fitted;
    };
    const Case cases[] = {
        {"corners inside shrink the bounds",
         {{0.2, 0.2}, {0.8, 0.2}, {0.5, 0.6}},
         TRect{200, 200, 800, 600},
         {{0, 0}, {1, 0}, {0.5, 1}}},
        {"corners outside grow them", {{-0.5, 0}, {1.5, 1}}, TRect{-500, 0, 1500, 1000}, {{0, 0}, {1, 1}}},
        {"spanning corners change nothing", {{0, 1}, {1, 0}, {0.25, 0.5}}, TRect{0, 0, 1000, 1000}, {{0, 1}, {1, 0}, {0.25, 0.5}}},
        {"corners on one vertical leave no width", {{0.5, 0}, {0.5, 1}}, TRect{500, 0, 500, 1000}, {{0, 0}, {0, 1}}},
    };
    for (const Case& c : cases) {
        TPolygonObject polygon;
        polygon.Bounds = TRect{0, 0, 1000, 1000};
        SetCorners(polygon, c.Corners);
        EXPECT_EQ(polygon.Bounds, c.Bounds) << c.Name;
        ExpectCorners(polygon.LinkPoints, c.Fitted, c.Name);
        // Comparing addresses shows that the property refers to the polygon's own array and not to
        // a copy.
        EXPECT_EQ(&polygon.GetProperty(piLinkPoints).As<TFloatPointArray>(), &polygon.LinkPoints) << c.Name;
    }
}

// The count has to be checked before anything is stored, otherwise a refused call would leave the
// polygon with the new corners or altered bounds.
TEST_F(PolygonTest, FewerThanTwoCornersAreRefusedAndChangeNothing) {
    for (const TFloatPointArray& corners : {TFloatPointArray{}, TFloatPointArray{{0.5, 0.5}}}) {
        TPolygonObject polygon;
        polygon.Bounds = TRect{0, 0, 1000, 1000};
        EXPECT_EQ(MessageOf([&] { SetCorners(polygon, corners); }), "Polygon must have at least two points");
        EXPECT_EQ(polygon.LinkPoints, FiveLinkPoints());
        EXPECT_EQ(polygon.Bounds, (TRect{0, 0, 1000, 1000}));
    }
}

TEST_F(PolygonTest, RemovedCornersUnglueTheirLinesAndTheOthersFollowTheFittedBounds) {
    TDiagramLayer layer;
    auto* polygon = AddNew<TPolygonObject>(layer, TRect{0, 0, 1000, 1000});
    SetCorners(*polygon, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    auto* atFourth = AddLine(layer, TRect{});
    // Lines are glued by corner index, counted from 0, so 3 is the corner at (0, 1000).
    atFourth->LinkTo(FinishEnd, polygon, 3);
    auto* atSecond = AddLine(layer, TRect{});
    atSecond->LinkTo(FinishEnd, polygon, 1);

    // Three corners leave index 3 without a corner, so that line is released and its end stays
    // where it was. Index 1 still exists and its line follows it to 0.5 * 1000 = 500.
    SetCorners(*polygon, {{0, 0}, {0.5, 0}, {0.5, 0.5}});

    EXPECT_EQ(atFourth->End.Object, nullptr);
    EXPECT_EQ(atFourth->EndPoint(FinishEnd), (TPoint{0, 1000}));
    EXPECT_EQ(atSecond->End.Object, polygon);
    EXPECT_EQ(polygon->Bounds, (TRect{0, 0, 500, 500}));
    EXPECT_EQ(atSecond->EndPoint(FinishEnd), (TPoint{500, 0}));
}

// With Y pointing down, a positive quarter turn sends an offset (dx, dy) to (-dy, dx). The corner
// (0, 0) is (-500, -1000) from the centre, so it lands on (1500, 500), the top right of the new
// bounds, which is fraction (1, 0).
TEST_F(PolygonTest, AQuarterTurnOfATallPolygonMakesItWide) {
    TPolygonObject polygon;
    polygon.Bounds = TRect{0, 0, 1000, 2000};
    SetCorners(polygon, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    polygon.Rotate(false, false, TPoint{500, 1000}, std::numbers::pi / 2);
    EXPECT_EQ(polygon.Bounds, (TRect{-500, 500, 1500, 1500}));
    ExpectCorners(polygon.LinkPoints, {{1, 0}, {1, 1}, {0, 1}, {0, 0}}, "quarter turn");
}

TEST_F(PolygonTest, TurningByAnyAngleTurnsEveryCornerAboutTheCentre) {
    TPolygonObject polygon;
    polygon.Bounds = TRect{1000, 2000, 4000, 3000};
    SetCorners(polygon, {{0, 0}, {1, 0.25}, {0.4, 1}});
    // Taken before the turn, because Rotate replaces both the bounds and the fractions.
    const std::vector<TFloatPoint> before = Positions(polygon);
    // The point turned about lies outside the polygon, so the whole figure travels as well as
    // turns.
    const TPoint center{-2000, 5000};
    const double angle = -std::numbers::pi / 7;

    polygon.Rotate(false, false, center, angle);

    const std::vector<TFloatPoint> after = Positions(polygon);
    for (size_t i = 0; i < before.size(); ++i) {
        const double dx = before[i].X - center.X;
        const double dy = before[i].Y - center.Y;
        // The bounds hold whole units, so positions rebuilt from them can differ slightly from the
        // exact rotation; two units are allowed.
        EXPECT_NEAR(after[i].X, std::cos(angle) * dx - std::sin(angle) * dy + center.X, 2.0) << i;
        EXPECT_NEAR(after[i].Y, std::sin(angle) * dx + std::cos(angle) * dy + center.Y, 2.0) << i;
    }
    // Whatever the angle, the bounds must again enclose the corners, which keeps each fraction
    // between 0 and 1 apart from rounding error.
    for (const TFloatPoint& p : polygon.LinkPoints) {
        EXPECT_GE(p.X, -1e-9);
        EXPECT_LE(p.X, 1 + 1e-9);
        EXPECT_GE(p.Y, -1e-9);
        EXPECT_LE(p.Y, 1 + 1e-9);
    }
}

// The turn has to work on positions, since a width of 0 makes the X fractions meaningless. The
// corner (500, 0) goes to (1000, 500) and (500, 1000) goes to (0, 500). The result has no height
// instead, so both Y fractions are 0.
TEST_F(PolygonTest, APolygonWithoutWidthTurnsThroughItsCornerPositions) {
    TPolygonObject polygon;
    polygon.Bounds = TRect{500, 0, 500, 1000};
    polygon.LinkPoints = {{0, 0}, {0, 1}};
    polygon.Rotate(false, false, TPoint{500, 500}, std::numbers::pi / 2);
    EXPECT_EQ(polygon.Bounds, (TRect{0, 500, 1000, 500}));
    ExpectCorners(polygon.LinkPoints, {{1, 0}, {0, 0}}, "flat polygon");
}

// Mirroring about X = 2000 maps x to 4000 - x, moving the bounds to 3000 to 4000 and turning each
// X fraction into 1 minus itself. The corners keep their order in the array. The second call does
// the same for Y, so 0.25 becomes 0.75.
TEST_F(PolygonTest, MirroringMirrorsTheCorners) {
    TPolygonObject polygon;
    polygon.Bounds = TRect{0, 0, 1000, 1000};
    SetCorners(polygon, {{0, 0}, {1, 0.25}, {0.5, 1}});
    polygon.Rotate(true, false, TPoint{2000, 0}, 0);
    EXPECT_EQ(polygon.Bounds, (TRect{3000, 0, 4000, 1000}));
    ExpectCorners(polygon.LinkPoints, {{1, 0}, {0, 0.25}, {0.5, 1}}, "mirrored");
    polygon.Rotate(false, true, TPoint{0, 0}, 0);
    ExpectCorners(polygon.LinkPoints, {{1, 1}, {0, 0.75}, {0.5, 0}}, "flipped");
}

TEST_F(PolygonTest, TheRecordIsTheShapeRecordThenTheCornersAndReadsBack) {
    TPolygonObject original;
    original.Bounds = TRect{10, 20, 1010, 2020};
    original.FillColor = clBlue;
    // These corners already span 0 to 1 both ways, so the fitting leaves the bounds as set and the
    // rectangle below can share them.
    SetCorners(original, {{0, 0}, {1, 0.5}, {0.25, 1}});
    TRectangleObject shape;
    shape.Bounds = original.Bounds;
    shape.FillColor = clBlue;
    const std::string record = RecordOf(original);
    EXPECT_EQ(record.substr(0, RecordOf(shape).size()), RecordOf(shape));
    // The corners add a two-byte count and two eight-byte doubles for each of the three corners,
    // 50 bytes in all.
    EXPECT_EQ(record.size(), RecordOf(shape).size() + 2 + 3 * 16);

    TPolygonObject read;
    EXPECT_EQ(LoadRecord(read, record), 0);
    EXPECT_EQ(read.LinkPoints, original.LinkPoints);
    EXPECT_EQ(read.FillColor, clBlue);
    const std::unique_ptr<TBaseObject> clone = read.Clone();
    EXPECT_EQ(clone->LinkPoints, original.LinkPoints);
    EXPECT_EQ(RecordOf(*clone), record);
}

class PolygonDrawing : public DrawingFixture {};

// The fractions are scaled into the bounds and then to pixels of 100 units: (0.5, 0) is (5000,
// 1000), which is pixel (50, 10). Pixel (15, 15) lies inside the bounds but outside the triangle,
// so it must stay blank on the screen and in the hit map. The 5 given to Draw is the value found
// there.
TEST_F(PolygonDrawing, TheFigureAndItsHitFigureRunThroughTheCorners) {
    TPolygonObject triangle;
    triangle.Bounds = TRect{1000, 1000, 9000, 9000};
    triangle.LinkPoints = {{0.5, 0}, {1, 1}, {0, 1}};
    triangle.FillColor = clBlue;
    triangle.LineColor = clRed;
    triangle.LineWidth = 100;
    Draw(triangle, 5);
    EXPECT_EQ(triangle.DevicePoints, (std::vector<TPoint>{{50, 10}, {90, 90}, {10, 90}}));
    EXPECT_EQ(screen.Pixel(50, 60), clBlue);
    EXPECT_EQ(screen.Pixel(15, 15), clWhite);
    EXPECT_EQ(screen.Pixel(50, 90), clRed);
    EXPECT_EQ(hitMap.Pixel(50, 60), 5u);
    EXPECT_EQ(hitMap.Pixel(15, 15), HitMapBlank);
}

TEST_F(PolygonDrawing, CornersFarOutsideTheBoundsSaturateInsteadOfOverflowing) {
    // Fractions as a damaged file can hold them.
    TPolygonObject polygon;
    polygon.Bounds = TRect{1000, 1000, 9000, 9000};
    // Assigned directly, because the property setter would fit the bounds to these values.
    // Converting a double beyond the integer range is undefined in C++, so the limit has to be
    // applied before the conversion.
    polygon.LinkPoints = {{-3.3e156, 0.5}, {1, 1e300}, {0.5, 1}};
    for (TDrawMode mode : {dmView, dmEdit}) {
        context.Mode = mode;
        Draw(polygon);
        EXPECT_EQ(polygon.DevicePoints,
                  (std::vector<TPoint>{{-DeviceCoordinateLimit, 50}, {90, DeviceCoordinateLimit}, {50, 90}}));
    }
    EXPECT_EQ(polygon.LinkPointPosition(0), (TPoint{-INT32_MAX, 5000}));
    EXPECT_EQ(polygon.LinkPointPosition(2), (TPoint{5000, 9000}));
}

// A group filled with lines by the tests.
struct LineGroup {
    // The rectangle carries a start point in Left and Top and an end point in Right and Bottom, so
    // Left may be greater than Right.
    TStraightLineObject* Line(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
        return AddNew<TStraightLineObject>(group.Children, TRect{X1, Y1, X2, Y2});
    }
    // Four lines round a 1000 x 2000 box, each starting where another ends.
    void Box() {
        Line(0, 0, 1000, 0);
        Line(1000, 0, 1000, 2000);
        Line(1000, 2000, 0, 2000);
        Line(0, 2000, 0, 0);
    }

    TGroupObject group;
};

// Each test gets its own empty group through the inherited LineGroup.
class ConvertToPolygonTest : public ::testing::Test, protected LineGroup {
protected:
    ConvertToPolygonTest() { RegisterAllObjectClasses(); }
};

TEST_F(ConvertToPolygonTest, AClosedChainOfLinesBecomesAPolygonWithTheFirstLinesLook) {
    Box();
    auto* first = static_cast<TStraightLineObject*>(group.Children[0]);
    first->LineColor = clRed;
    first->LineWidth = 889;
    first->Text = "box";
    const std::unique_ptr<TPolygonObject> polygon = group.ConvertToPolygon();
    EXPECT_EQ(polygon->Bounds, (TRect{0, 0, 1000, 2000}));
    // The corners run from the first line's start and then against the direction of the lines: (0,
    // 0), (0, 2000), (1000, 2000), (1000, 0).
    EXPECT_EQ(polygon->LinkPoints, (TFloatPointArray{{0, 0}, {0, 1}, {1, 1}, {1, 0}}));
    EXPECT_EQ(polygon->LineColor, clRed);
    EXPECT_EQ(polygon->LineWidth, 889);
    EXPECT_EQ(polygon->FillColor, clWhite);
    EXPECT_EQ(polygon->Text, "box");
    EXPECT_EQ(polygon->Name, "Polygon");
    // The conversion builds a new object and leaves the lines in the group.
    EXPECT_EQ(group.Children.Count(), 4);
}

TEST_F(ConvertToPolygonTest, AUserNameOfTheFirstLineIsKept) {
    Box();
    // Only the first member's name counts. Without a name set by hand, the test above gets
    // "Polygon".
    group.Children[0]->Name = "Fence";
    EXPECT_EQ(group.ConvertToPolygon()->Name, "Fence");
}

// Each case fills a fresh group through a lambda without captures, which converts to the plain
// function pointer in Fill.
TEST_F(ConvertToPolygonTest, GroupsThatAreNoClosedChainOfLinesAreRefused) {
    struct Case {
        const char* Name;
        void (*Fill)(LineGroup&);
        const char* Message;
    };
    const Case cases[] = {
        {"two lines", [](LineGroup& t) {
             // These two lines do form a closed chain, so only their number can be the reason for
             // the refusal.
             t.Line(0, 0, 10, 0);
             t.Line(10, 0, 0, 0);
         },
         "Too few lines to create polygon"},
        {"a rectangle among lines",
         [](LineGroup& t) {
             // Its bounds equal those of the box's first line, so the class decides and not the
             // geometry.
             AddNew<TRectangleObject>(t.group.Children, TRect{0, 0, 1000, 0});
             t.Box();
         },
         "All objects in group must be simple lines"},
        // The polygon takes the first member's properties before the chain is walked, and
        // a member with link points hands them over as the polygon's corners.
        {"a group of no link points first",
         [](LineGroup& t) {
             t.group.Children.Add(new TGroupObject);
             t.Box();
         },
         "Polygon must have at least two points"},
        {"a picture of no link points first",
         [](LineGroup& t) {
             auto* picture = new TBitmapObject;
             picture->SetProperty(piFillColor, clRed);
             picture->Bounds = TRect{0, 0, 1000, 2000};
             t.group.Children.Add(picture);
             t.Box();
         },
         "Polygon must have at least two points"},
        {"a group of two link points first",
         [](LineGroup& t) {
             auto* inner = new TGroupObject;
             // Two link points are just enough for the corner setter, so this group gets past it
             // and is refused by the check on the members' class.
             inner->LinkPoints = {{0, 0}, {1, 1}};
             t.group.Children.Add(inner);
             t.Box();
         },
         "All objects in group must be simple lines"},
        {"an axis line in the chain",
         [](LineGroup& t) {
             t.Line(0, 0, 1000, 0);
             // The axis line ends at (0, 0), where the first line starts. The side from (1000, 0)
             // to (1000, 2000) is absent, yet the message expected is the one about the class.
             AddNew<TAxisLineObject>(t.group.Children, TRect{0, 2000, 0, 0});
             t.Line(1000, 2000, 0, 2000);
         },
         "All objects in group must be simple lines"},
        {"an open chain",
         [](LineGroup& t) {
             t.Line(0, 0, 1000, 0);
             t.Line(1000, 0, 1000, 2000);
             t.Line(1000, 2000, 0, 2000);
             // Ends at (0, 500) and so misses the first line's start at (0, 0).
             t.Line(0, 2000, 0, 500);
         },
         "Group must consist of connected lines"},
        {"a closed chain on one horizontal",
         [](LineGroup& t) {
             // The chain closes, but every point has Y = 0, so the figure would have no height.
             // The corner setter accepts flat polygons; the conversion does not.
             t.Line(0, 0, 1000, 0);
             t.Line(1000, 0, 3000, 0);
             t.Line(3000, 0, 0, 0);
         },
         "Lines in group must not lie on one horizontal or vertical line"},
    };
    for (const Case& c : cases) {
        LineGroup t;
        c.Fill(t);
        // The saved bytes serve as a snapshot, so a change to any stored field or member of the
        // group shows after the refusal.
        const std::string before = RecordOf(t.group);
        EXPECT_EQ(MessageOf([&] { t.group.ConvertToPolygon(); }), c.Message) << c.Name;
        EXPECT_EQ(RecordOf(t.group), before) << c.Name;
    }
}

}  // namespace
}  // namespace vellumix
