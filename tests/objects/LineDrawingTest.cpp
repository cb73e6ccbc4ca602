/*
 * Draws straight and axis-parallel lines on a small canvas and compares single pixels of the
 * screen and of the hit map with what is expected. The tests give positions in device pixels,
 * which M and DeviceLine turn into diagram units; the fixture's scale turns them back while
 * drawing, so expected pixels can be read straight from the input. A test builds a line, sets its
 * style, draws it with a hit number, then looks at rows, points or counted areas. Tests that draw
 * twice in the same place must refill the screen in between.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "LineTestSupport.h"
#include "ObjectTestSupport.h"
#include "objects/LineGeometry.h"

namespace vellumix {
namespace {

using namespace test;

// Two pixels per point, so that the dash lengths and figure sizes (whole points) land on
// whole pixels.
constexpr double UnitsPerPixel = UnitsPerPoint / 2.0;

// The diagram coordinate drawn at device coordinate D.
int32_t M(int32_t D) { return Round(D * UnitsPerPixel); }
// The rectangle holds two end points and not a normalised box: Left and Top are the start, Right
// and Bottom the end, and the end may lie left of or above the start.
TRect DeviceLine(int32_t X0, int32_t Y0, int32_t X1, int32_t Y1) { return TRect{M(X0), M(Y0), M(X1), M(Y1)}; }

// The number drawn into the hit map for the line under test; it has to differ from HitMapBlank for
// the hit checks to mean anything.
constexpr int32_t Hit = 7;

// Ink set means the pixel must be black; unset means it must be white, so any other colour fails
// either way.
struct Pixel {
    int32_t X, Y;
    bool Ink;
};

// One M(1) step is one pixel on this 120 × 120 canvas, as the scale is the inverse of
// UnitsPerPixel.
class LineDrawingTest : public DrawingFixture {
protected:
    LineDrawingTest() : DrawingFixture(120, 120, 1 / UnitsPerPixel) {}

    // The line belongs to no list and has no glued ends, so its place comes from Bounds alone.
    template <class T = TStraightLineObject>
    std::unique_ptr<T> MakeLine(const TRect& Device) {
        auto line = std::make_unique<T>();
        line->Bounds = DeviceLine(Device.Left, Device.Top, Device.Right, Device.Bottom);
        return line;
    }

    // 'X' where the screen is black, '.' where it is white, from X0 up to X1 exclusive.
    std::string Row(int32_t Y, int32_t X0, int32_t X1) const {
        std::string row;
        // Any third colour becomes '?', which no expected row contains, so a blended or wrongly
        // coloured pixel fails the comparison.
        for (int32_t x = X0; x < X1; ++x) row += screen.Pixel(x, Y) == clBlack ? 'X' : screen.Pixel(x, Y) == clWhite ? '.' : '?';
        return row;
    }

    void ExpectInk(const std::vector<Pixel>& Pixels) const {
        for (const Pixel& p : Pixels)
            EXPECT_EQ(screen.Pixel(p.X, p.Y), p.Ink ? clBlack : clWhite) << "at (" << p.X << ", " << p.Y << ")";
    }
};

std::string Repeat(const std::string& Piece, int Times) {
    std::string out;
    for (int i = 0; i < Times; ++i) out += Piece;
    return out;
}

struct DashCase {
    const char* Name;
    int32_t Style;
    std::string Row;  // x = 10 .. 58, the line's last pixel included
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DashCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const DashCase& Case, std::ostream* Out) { *Out << Case.Name; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one the fixture already has.
class LineDashTest : public LineDrawingTest, public ::testing::WithParamInterface<DashCase> {};

TEST_P(LineDashTest, DashesRepeatInPoints) {
    const DashCase& c = GetParam();
    auto line = MakeLine(TRect{10, 20, 58, 20});
    line->LineStyle = c.Style;
    Draw(*line, Hit);
    EXPECT_EQ(Row(20, 10, 59), c.Row);
    // The neighbouring rows must be empty over the full width: dashes neither thicken the line nor
    // run past its ends.
    EXPECT_EQ(Row(19, 0, 120), std::string(120, '.'));
    EXPECT_EQ(Row(21, 0, 120), std::string(120, '.'));
}

// A solid line inks its end pixel too, 10 to 58, which makes 49. A dash stops before that pixel:
// in DashDot the last long dash starts at offset 42 and would reach 50, but is cut at 48, leaving
// six 'X' and a '.'.
const std::string Solid = std::string(49, 'X');

// 48 pixels = 24 points; one point is two pixels.
INSTANTIATE_TEST_SUITE_P(
    Styles, LineDashTest,
    ::testing::Values(DashCase{"Solid", 0, Solid}, DashCase{"UnknownIsSolid", 0x13, Solid},
                      DashCase{"Dots", 0x11, Repeat("XX..", 12) + "."},
                      DashCase{"SpacedDots", 0x12, Repeat("XX....", 8) + "."},
                      DashCase{"Dashes", 0x21, Repeat("XXXXXXXX....", 4) + "."},
                      DashCase{"SpacedDashes", 0x22, Repeat(std::string(8, 'X') + std::string(16, '.'), 2) + "."},
                      DashCase{"LongDashes", 0x31, Repeat(std::string(16, 'X') + std::string(8, '.'), 2) + "."},
                      // The last dash is cut short at the end point.
                      DashCase{"SpacedLongDashes", 0x32,
                               std::string(16, 'X') + std::string(16, '.') + std::string(16, 'X') + "."},
                      DashCase{"DashDot", 0x41, Repeat("XX....XXXXXXXX....", 2) + "XX....XXXXXX."},
                      DashCase{"LongDashDot", 0x42,
                               Repeat("XX...." + std::string(16, 'X') + "....", 1) + "XX...." + std::string(16, 'X') + "."},
                      DashCase{"LongShort", 0x51,
                               "XXXXXXXX...." + std::string(16, 'X') + "....XXXXXXXX....XXXX."}),
    [](const auto& info) { return std::string(info.param.Name); });

// Dashes are measured in points, so doubling the scale turns the 8 and 4 pixels of style 0x21 into
// 16 and 8. MakeLine is not used, since its device coordinates hold only at the fixture's own
// scale.
TEST_F(LineDrawingTest, DashesFollowTheZoomAndNotTheLineWidth) {
    context.ScaleX = context.ScaleY = 2 / UnitsPerPixel;  // one point is four pixels now
    auto line = std::make_unique<TStraightLineObject>();
    line->Bounds = TRect{M(5), M(20), M(45), M(20)};  // device (10, 40) to (90, 40)
    line->LineStyle = 0x21;
    Draw(*line, Hit);
    EXPECT_EQ(Row(40, 10, 60), std::string(16, 'X') + std::string(8, '.') + std::string(16, 'X') + "........XX");

    // Three pixels wide: the dashes grow round ends but keep their places.
    screen.Fill(clWhite);
    // Halved because the scale is doubled: the result is three device pixels.
    line->LineWidth = M(3) / 2;
    Draw(*line, Hit);
    // Only the inside of each dash and the middle of each gap are checked. The first gap covers 26
    // to 33, but the round ends reach into it, so just 29 to 31 must be blank.
    for (int32_t y : {39, 40, 41}) {
        EXPECT_EQ(Row(y, 12, 25), std::string(13, 'X')) << y;
        EXPECT_EQ(Row(y, 29, 32), "...") << y;
        EXPECT_EQ(Row(y, 36, 49), std::string(13, 'X')) << y;
        EXPECT_EQ(Row(y, 53, 56), "...") << y;
    }
}

// Value packs the figure code and its size as MakeLineEnd does; LineWidth is in diagram units, and
// 0 draws a one-pixel line.
struct FigureCase {
    const char* Name;
    int32_t Value;
    int32_t LineWidth;
    std::vector<Pixel> Pixels;
};

void PrintTo(const FigureCase& Case, std::ostream* Out) { *Out << Case.Name; }

class LineEndFigureTest : public LineDrawingTest, public ::testing::WithParamInterface<FigureCase> {};

// A line from (20, 60) to the tip (60, 60); size 2 reaches 4 pixels along and across.
TEST_P(LineEndFigureTest, DrawsTheFigureAtTheTip) {
    const FigureCase& c = GetParam();
    auto line = MakeLine(TRect{20, 60, 60, 60});
    line->LineEnd = c.Value;
    line->LineWidth = c.LineWidth;
    Draw(*line, Hit);
    ExpectInk(c.Pixels);
    // Figures are never hittable; the line is.
    EXPECT_EQ(hitMap.Pixel(40, 60), TColor(Hit));
    // The area stops at row 57 because the three-pixel hit line itself takes rows 59 to 61. Part
    // of a circle of radius 8 falls inside it and would be counted if figures were hittable.
    EXPECT_EQ(CountOf(hitMap, Hit, TRect{50, 50, 70, 58}), 0);
}

// An arrow head of size 2 runs 8 pixels back from the tip and 4 to each side, so (52, 56) is the
// end of a wing. Blank pixels tell the figures apart: (54, 58) lies between wing and line and is
// inked only in a filled head, and (53, 59) is blank where the back is notched. The stop of size 3
// reaches 6 pixels each way, rows 54 to 65.
INSTANTIATE_TEST_SUITE_P(
    Figures, LineEndFigureTest,
    ::testing::Values(
        FigureCase{"None", 0, 0, {{54, 58, false}, {54, 62, false}, {60, 60, true}, {61, 60, false}}},
        FigureCase{"UnknownCode", MakeLineEnd(7, 2), 0, {{54, 58, false}, {53, 59, false}, {60, 57, false}}},
        FigureCase{"Arrow1Open",
                   MakeLineEnd(leArrow1, 2),
                   0,
                   {{52, 64, true}, {52, 56, true}, {56, 62, true}, {56, 58, true}, {54, 58, false}, {54, 62, false}}},
        FigureCase{"Arrow2Filled",
                   MakeLineEnd(leArrow2, 2),
                   0,
                   {{54, 58, true}, {54, 62, true}, {53, 59, true}, {57, 59, true}, {62, 60, false}, {50, 58, false}}},
        FigureCase{"Arrow3Notched",
                   MakeLineEnd(leArrow3, 2),
                   0,
                   {{53, 59, false}, {53, 61, false}, {57, 59, true}, {57, 61, true}, {52, 56, true}, {50, 58, false}}},
        FigureCase{"DoubleArrow",
                   MakeLineEnd(leDoubleArrow, 2),
                   0,
                   {{54, 58, true}, {46, 58, true}, {46, 62, true}, {42, 58, false}, {62, 60, false}}},
        FigureCase{"StopSize3",
                   MakeLineEnd(leStop, 3),
                   0,
                   {{60, 54, true}, {60, 65, true}, {60, 53, false}, {60, 66, false}, {59, 56, false}, {61, 64, false}}},
        // Circles grow with the line: size 4 times a two-pixel line is a radius of 8.
        FigureCase{"CircleHollow",
                   MakeLineEnd(leCircle, 4),
                   M(2),
                   {{60, 52, true}, {60, 56, false}, {56, 60, true}, {60, 47, false}, {69, 60, false}}},
        FigureCase{"BallFilled",
                   MakeLineEnd(leBall, 4),
                   M(2),
                   {{60, 52, true}, {60, 56, true}, {63, 63, true}, {60, 47, false}, {69, 60, false}}}),
    [](const auto& info) { return std::string(info.param.Name); });

// Equal end points give no direction, so the figure falls back to that of a line running left to
// right: the head lies left of the tip at x = 60, and nothing may appear to its right.
TEST_F(LineDrawingTest, ALineWithoutLengthPointsItsArrowRight) {
    auto line = MakeLine(TRect{60, 60, 60, 60});
    line->LineEnd = MakeLineEnd(leArrow2, 2);
    Draw(*line, Hit);
    ExpectInk({{54, 58, true}, {54, 62, true}, {66, 58, false}, {66, 62, false}, {58, 54, false}});
}

// The tip is the start point at x = 20 and the head spreads over the line, towards larger x. The
// blank pixel at (54, 58) shows that the other end got no figure.
TEST_F(LineDrawingTest, TheStartFigurePointsBackAlongTheLine) {
    auto line = MakeLine(TRect{20, 60, 60, 60});
    line->LineStart = MakeLineEnd(leArrow2, 2);
    Draw(*line, Hit);
    ExpectInk({{26, 58, true}, {26, 62, true}, {14, 58, false}, {54, 58, false}});
}

// A one-pixel line gets one extra hit pixel on each side, rows 29 to 31, while a line of five
// pixels is already wide enough and its hit width is its own.
TEST_F(LineDrawingTest, TheHitLineIsAtLeastThreePixelsWideWhateverTheLine) {
    auto thin = MakeLine(TRect{10, 30, 100, 30});
    Draw(*thin, Hit);
    for (int32_t y : {29, 30, 31}) EXPECT_EQ(hitMap.Pixel(50, y), TColor(Hit)) << y;
    for (int32_t y : {28, 32}) EXPECT_EQ(hitMap.Pixel(50, y), HitMapBlank) << y;
    EXPECT_EQ(Row(29, 10, 100), std::string(90, '.')) << "the visible line stays one pixel";

    auto wide = MakeLine(TRect{10, 80, 100, 80});
    wide->LineWidth = M(5);
    Draw(*wide, 9);
    for (int32_t y = 78; y <= 82; ++y) EXPECT_EQ(hitMap.Pixel(50, y), TColor(9)) << y;
    EXPECT_EQ(hitMap.Pixel(50, 84), HitMapBlank);
}

// With clNone neither the line nor its arrow is painted, but the line can still be hit. The margin
// of a visible line is missing here, so only row 30 answers.
TEST_F(LineDrawingTest, AnInvisibleLineIsHitOnlyOnItsOwnPixels) {
    auto line = MakeLine(TRect{10, 30, 100, 30});
    line->LineColor = clNone;
    line->LineEnd = MakeLineEnd(leArrow2, 2);
    Draw(*line, Hit);
    EXPECT_EQ(BoundsOfAllBut(screen, clWhite), TRect{});
    EXPECT_EQ(hitMap.Pixel(50, 30), TColor(Hit));
    EXPECT_EQ(hitMap.Pixel(50, 29), HitMapBlank);
    EXPECT_EQ(hitMap.Pixel(50, 31), HitMapBlank);
}

TEST_F(LineDrawingTest, TheLabelSitsOnAWhiteBoxCentredOnTheLine) {
    // The same line is drawn in both directions, because the place of the label must not depend on
    // which end is the start.
    for (const TRect& device : {TRect{10, 60, 110, 60}, TRect{110, 60, 10, 60}}) {
        screen.Fill(clWhite);
        hitMap.Fill(HitMapBlank);
        auto line = MakeLine(device);
        line->Text = "Label";
        line->TextColor = clRed;
        Draw(*line, Hit);
        // Read after the draw, and in device pixels, so it can be used directly on screen and hit
        // map.
        const TRect box = line->TextRect;
        // An empty box has to stop the test here: the counts of black and of hit pixels below
        // would hold for it without proving anything.
        ASSERT_FALSE(box.IsEmpty());
        // Left + Right is twice the centre, so 120 stands for x = 60 and a difference of 2 allows
        // one pixel of rounding.
        EXPECT_LE(std::abs(box.Left + box.Right - 120), 2) << "centred on the middle of the line";
        EXPECT_EQ(CountOf(screen, clBlack, box), 0) << "no line inside the label box";
        EXPECT_GT(CountOf(screen, clRed, box), 0);
        EXPECT_EQ(screen.Pixel(box.Left - 2, 60), clBlack);
        EXPECT_EQ(screen.Pixel(box.Right + 1, 60), clBlack);
        EXPECT_EQ(CountOf(hitMap, Hit, box), box.Width() * box.Height()) << "the label is hittable";
    }
}

// The flags give the direction of the first and of the last leg; the number of bends follows from
// them.
struct RouteCase {
    const char* Name;
    bool StartHorizontal, EndHorizontal;
    std::vector<Pixel> Pixels;
};

void PrintTo(const RouteCase& Case, std::ostream* Out) { *Out << Case.Name; }

class AxisRouteTest : public LineDrawingTest, public ::testing::WithParamInterface<RouteCase> {};

// From (20, 20) to (80, 60).
TEST_P(AxisRouteTest, LegsAreHorizontalAndVertical) {
    const RouteCase& c = GetParam();
    auto line = MakeLine<TAxisLineObject>(TRect{20, 20, 80, 60});
    line->StartHorizontal = c.StartHorizontal;
    line->EndHorizontal = c.EndHorizontal;
    Draw(*line, Hit);
    ExpectInk(c.Pixels);
    // The hit route must take the same bends as the visible one. It is wider, so the blank points
    // are chosen well away from any leg.
    for (const Pixel& p : c.Pixels)
        EXPECT_EQ(hitMap.Pixel(p.X, p.Y) == TColor(Hit), p.Ink) << "hit map at (" << p.X << ", " << p.Y << ")";
}

// Equal flags need three legs, with the middle one halfway: at x = (20 + 80) / 2 = 50 for two
// horizontal ends, at y = (20 + 60) / 2 = 40 for two vertical ones. Different flags need a single
// corner, (80, 20) when starting across and (20, 60) when starting down.
INSTANTIATE_TEST_SUITE_P(
    Directions, AxisRouteTest,
    ::testing::Values(
        RouteCase{"BothHorizontal", true, true,
                  {{35, 20, true}, {50, 40, true}, {65, 60, true}, {80, 60, true}, {20, 40, false}, {80, 40, false},
                   {50, 10, false}}},
        RouteCase{"AcrossThenDown", true, false,
                  {{50, 20, true}, {80, 40, true}, {80, 60, true}, {20, 40, false}, {50, 60, false}}},
        RouteCase{"DownThenAcross", false, true,
                  {{20, 40, true}, {50, 60, true}, {80, 60, true}, {50, 20, false}, {80, 40, false}}},
        RouteCase{"BothVertical", false, false,
                  {{20, 30, true}, {50, 40, true}, {80, 50, true}, {50, 20, false}, {50, 60, false}, {20, 50, false}}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(LineDrawingTest, AConnectorFromTheSideOfOneBoxToTheTopOfAnotherBendsOnce) {
    TBaseObjectList list;
    TLinkBox* from = AddBox(list, DeviceLine(10, 10, 30, 30));
    TLinkBox* to = AddBox(list, DeviceLine(60, 50, 100, 70));
    // The empty rectangle is only a placeholder, since LinkTo moves each end to its link point:
    // (30, 20) and (80, 50). The directions of the legs are not set here and come from the sides
    // the ends are glued to.
    auto* line = AddLine<TAxisLineObject>(list, TRect{});
    line->LinkTo(StartEnd, from, lpRightMiddle);
    line->LinkTo(FinishEnd, to, lpTopMiddle);
    line->LineStart = MakeLineEnd(leArrow2, 2);
    line->LineEnd = MakeLineEnd(leArrow2, 2);
    Draw(*line, Hit);
    // The blank points near the tips catch a wrong direction: (75, 48) would be inside the end's
    // arrow if it pointed right, and (30, 16) inside the start's if it pointed down.
    ExpectInk({{55, 20, true}, {80, 35, true}, {30, 35, false}, {55, 50, false},
               // Each figure lies along its own leg: the end's arrow points down, the
               // start's points left.
               {79, 46, true}, {81, 46, true}, {75, 48, false}, {34, 19, true}, {34, 21, true}, {30, 16, false}});
}

TEST_F(LineDrawingTest, EachLegOfADashedRouteStartsItsPatternAfresh) {
    auto line = MakeLine<TAxisLineObject>(TRect{20, 20, 80, 60});
    line->StartHorizontal = true;
    line->LineStyle = 0x21;
    Draw(*line, Hit);
    EXPECT_EQ(Row(20, 20, 46), "XXXXXXXX....XXXXXXXX....XX");
    std::string column;
    for (int32_t y = 20; y < 36; ++y) column += screen.Pixel(80, y) == clBlack ? 'X' : '.';
    EXPECT_EQ(column, "XXXXXXXX....XXXX");
    // Row 29 is 9 pixels into the second leg, within the gap at 8 to 11, so the screen is white
    // there and the hit map is not.
    EXPECT_EQ(hitMap.Pixel(80, 29), TColor(Hit)) << "the hit route is solid";
}

TEST_F(LineDrawingTest, ASelectedLineFramesItsGluedEndsAndShowsTwoHandles) {
    TBaseObjectList list;
    TLinkBox* box = AddBox(list, DeviceLine(10, 10, 30, 30));
    auto* line = AddLine(list, DeviceLine(0, 0, 80, 70));
    line->LinkTo(StartEnd, box, lpRightMiddle);  // (30, 20)
    line->DrawSelection(screen.Canvas(), context, 3);
    EXPECT_EQ(BoundsOfAllBut(screen, clWhite), TRect{}) << "nothing while unselected";

    line->Selected = true;
    line->DrawSelection(screen.Canvas(), context, 3);
    const TColor green = 0x00BB00;
    // The frame reaches 5 pixels around (30, 20), which gives 11 × 11 pixels and an outline of 4 ×
    // 10 = 40.
    EXPECT_EQ(BoundsOf(screen, green), (TRect{25, 15, 36, 26}));
    EXPECT_EQ(CountOf(screen, green), 40) << "a one-pixel frame";
    // Handle 1 is the start and handle 2 the end, each combined with the object number 3 passed to
    // DrawSelection.
    EXPECT_EQ(hitMap.Pixel(30, 20), TColor(MakeHitColor(1, 3)));
    EXPECT_EQ(hitMap.Pixel(80, 70), TColor(MakeHitColor(2, 3)));
    // Only the handles are in the hit map, as the line itself was not drawn: they reach 4 pixels
    // around each end, from 30 - 4 = 26 to 80 + 4 = 84.
    EXPECT_EQ(BoundsOfAllBut(hitMap, HitMapBlank), (TRect{26, 16, 85, 75}));
    EXPECT_EQ(CountOf(screen, green, TRect{70, 60, 90, 80}), 0) << "the free end has no frame";
}

}  // namespace
}  // namespace vellumix
