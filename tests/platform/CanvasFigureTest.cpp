// Figures, lines and fills land on the pixels the drawing code computes for them.
#include <gtest/gtest.h>

#include <vector>

#include "PixelHelpers.h"
#include "platform/Bitmap.h"

namespace vellumix {
namespace {

// Checks the pixels that TCanvas leaves in a small TBitmap32, mostly by counting a colour, taking
// its bounds or comparing with a second bitmap. The fixture gives each test a white 64 by 64
// bitmap with a pen and a solid brush of different colours, so outline and fill can be told apart.
// Tests change the pen, brush, clip or transform through the shared canvas reference and refill
// the bitmap between cases, but canvas state carries over from one case to the next within a test.
// StretchDrawTest adds a source bitmap of four colours to the same fixture.
constexpr TColor PenColour = 0x0000C0;
constexpr TColor FillColour = 0x00A000;

class CanvasFigureTest : public ::testing::Test {
protected:
    void SetUp() override {
        bitmap.Fill(clWhite);
        canvas.Pen.Color = PenColour;
        canvas.Brush.SetSolid(FillColour);
    }

    // White is accepted without being listed. The ASSERT leaves only this helper at the first bad
    // pixel, so a calling test would run on after a failure.
    void ExpectOnlyColours(std::initializer_list<TColor> Allowed) {
        for (int32_t y = 0; y < bitmap.Height(); ++y)
            for (int32_t x = 0; x < bitmap.Width(); ++x) {
                TColor c = bitmap.Pixel(x, y);
                bool ok = c == clWhite;
                for (TColor a : Allowed) ok = ok || c == a;
                ASSERT_TRUE(ok) << "pixel (" << x << ", " << y << ") = " << std::hex << c;
            }
    }

    // Must stay declared before canvas, which is initialised from it.
    TBitmap32 bitmap{64, 64};
    TCanvas& canvas = bitmap.Canvas();
};

TEST_F(CanvasFigureTest, OnePixelRectangleCoversColumnsAndRowsUpToOneInsideTheEdge) {
    // Width 0 must draw like width 1. The outline of a 10 by 10 rectangle has 4 * 10 - 4 = 36
    // pixels and encloses 8 * 8 = 64.
    for (int32_t width : {0, 1}) {
        bitmap.Fill(clWhite);
        canvas.Pen.Width = width;
        canvas.Rectangle(0, 0, 10, 10);
        EXPECT_EQ(BoundsOfAllBut(bitmap, clWhite), (TRect{0, 0, 10, 10})) << "pen width " << width;
        EXPECT_EQ(CountOf(bitmap, PenColour), 36);
        EXPECT_EQ(BoundsOf(bitmap, FillColour), (TRect{1, 1, 9, 9}));
        EXPECT_EQ(CountOf(bitmap, FillColour), 64);
    }
}

TEST_F(CanvasFigureTest, FillWithoutPenStopsOnePixelInsideRightAndBottom) {
    canvas.Pen.Style = TPenStyle::psClear;
    canvas.Rectangle(3, 4, 13, 14);
    canvas.Ellipse(20, 4, 30, 14);
    canvas.RoundRect(35, 4, 45, 14, 4, 4);
    // The three figures share their top and bottom, so one box covers them: the right edge 45 and
    // the bottom 14 each lose a pixel. The rectangle alone keeps 9 * 9 = 81.
    EXPECT_EQ(BoundsOf(bitmap, FillColour), (TRect{3, 4, 44, 13}));
    EXPECT_EQ(CountOf(bitmap, FillColour, {3, 4, 12, 13}), 81);
    EXPECT_EQ(CountOf(bitmap, PenColour), 0);
}

TEST_F(CanvasFigureTest, SwappedCornersDrawTheSameRectangle) {
    TBitmap32 expected(64, 64);
    expected.Fill(clWhite);
    expected.Canvas().Pen.Color = PenColour;
    expected.Canvas().Brush.SetSolid(FillColour);
    expected.Canvas().Rectangle(5, 6, 20, 30);
    canvas.Rectangle(20, 30, 5, 6);
    EXPECT_TRUE(SamePixels(bitmap, expected));
}

TEST_F(CanvasFigureTest, WidePensStraddleTheOutline) {
    struct Case {
        int32_t width;
        TRect pen;
        TRect fill;
    };
    // The outline runs through columns 10 and 19 and rows 10 and 19.
    for (const Case& c : {Case{3, {9, 9, 21, 21}, {12, 12, 18, 18}}, Case{5, {8, 8, 22, 22}, {13, 13, 17, 17}},
                          Case{2, {9, 9, 20, 20}, {11, 11, 18, 18}}}) {
        bitmap.Fill(clWhite);
        canvas.Pen.Width = c.width;
        canvas.Rectangle(10, 10, 20, 20);
        EXPECT_EQ(BoundsOf(bitmap, PenColour), c.pen) << "width " << c.width;
        EXPECT_EQ(BoundsOf(bitmap, FillColour), c.fill) << "width " << c.width;
    }
}

TEST_F(CanvasFigureTest, EllipseFillsItsRectangleExactlyAndSymmetrically) {
    const TRect rects[] = {{2, 2, 4, 4}, {2, 2, 5, 7}, {10, 10, 20, 20}, {5, 7, 22, 16}, {3, 3, 61, 40}, {8, 8, 9, 30}};
    for (const TRect& r : rects) {
        // Only odd widths, because an even pen reaches one pixel further to the left and top and
        // could not be symmetrical.
        for (int32_t width : {1, 3, 5}) {
            bitmap.Fill(clWhite);
            canvas.Pen.Width = width;
            canvas.Ellipse(r);
            int32_t grow = width / 2;
            // The outline runs through Right - 1, and the pen starts grow pixels before it and is
            // width wide. For 10 to 20 and width 3 the right bound is 20 - 1 - 1 + 3 = 21.
            TRect expected{r.Left - grow, r.Top - grow, r.Right - 1 - grow + width, r.Bottom - 1 - grow + width};
            EXPECT_EQ(BoundsOfAllBut(bitmap, clWhite), expected) << r << " width " << width;
            // Mirrored about the rectangle's centre in both directions.
            for (int32_t y = r.Top; y < r.Bottom; ++y)
                for (int32_t x = r.Left; x < r.Right; ++x) {
                    // Pixel x and its mirror image add up to Left + Right - 1: in 10 to 20, column
                    // 10 pairs with 19.
                    int32_t mx = r.Left + r.Right - 1 - x, my = r.Top + r.Bottom - 1 - y;
                    ASSERT_EQ(bitmap.Pixel(x, y), bitmap.Pixel(mx, y)) << r << " at " << x << "," << y;
                    ASSERT_EQ(bitmap.Pixel(x, y), bitmap.Pixel(x, my)) << r << " at " << x << "," << y;
                }
        }
    }
}

TEST_F(CanvasFigureTest, OutlineClosesAroundTheFill) {
    // Every fill pixel is enclosed: walking outwards from it in any axis direction meets
    // the pen before the background.
    canvas.Ellipse(4, 4, 44, 30);
    canvas.RoundRect(4, 34, 60, 60, 20, 12);
    for (int32_t y = 0; y < bitmap.Height(); ++y)
        for (int32_t x = 0; x < bitmap.Width(); ++x) {
            if (bitmap.Pixel(x, y) != FillColour) continue;
            for (auto [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                // The walk ends at the first pixel that isn't fill. White there would mean a gap
                // in the outline or fill spilling past it.
                int32_t px = x, py = y;
                while (bitmap.Pixel(px, py) == FillColour) px += dx, py += dy;
                ASSERT_EQ(bitmap.Pixel(px, py), PenColour) << "leak from " << x << "," << y;
            }
        }
}

// Smoothing would blend pen, fill and white into further colours, so finding only these three
// shows that edges are hard. With the solid brush, the gaps of the dotted pen take the fill colour
// and need no entry of their own.
TEST_F(CanvasFigureTest, FiguresAreNeverSmoothed) {
    canvas.Pen.Width = 1;
    canvas.Ellipse(2, 2, 30, 21);
    TPoint triangle[] = {{35, 2}, {62, 9}, {40, 25}};
    canvas.Polygon(triangle);
    canvas.Pen.Width = 4;
    canvas.Ellipse(5, 30, 28, 60);
    canvas.RoundRect(33, 30, 60, 45, 9, 7);
    canvas.MoveTo(33, 50);
    canvas.LineTo(61, 61);
    canvas.Pen.Width = 1;
    canvas.Pen.Style = TPenStyle::psDot;
    canvas.Ellipse(10, 10, 50, 50);
    ExpectOnlyColours({PenColour, FillColour});
}

TEST_F(CanvasFigureTest, RoundRectKeepsTheRectangleAndCutsItsCorners) {
    canvas.RoundRect(10, 10, 40, 30, 12, 8);
    EXPECT_EQ(BoundsOfAllBut(bitmap, clWhite), (TRect{10, 10, 40, 30}));
    EXPECT_EQ(bitmap.Pixel(10, 10), clWhite);
    EXPECT_EQ(bitmap.Pixel(39, 29), clWhite);
    EXPECT_EQ(bitmap.Pixel(25, 10), PenColour);
    EXPECT_EQ(bitmap.Pixel(10, 20), PenColour);

    // A second bitmap needs the same pen and brush set by hand, since the fixture prepares only
    // its own canvas.
    TBitmap32 square(64, 64);
    square.Fill(clWhite);
    square.Canvas().Pen.Color = PenColour;
    square.Canvas().Brush.SetSolid(FillColour);
    square.Canvas().Rectangle(10, 10, 40, 30);
    bitmap.Fill(clWhite);
    // Corners of size zero must give exactly the plain rectangle, including the corner pixels that
    // were white above.
    canvas.RoundRect(10, 10, 40, 30, 0, 0);
    EXPECT_TRUE(SamePixels(bitmap, square));

    // With the whole rectangle as corner it is the ellipse.
    square.Fill(clWhite);
    square.Canvas().Ellipse(10, 10, 40, 30);
    bitmap.Fill(clWhite);
    canvas.RoundRect(10, 10, 40, 30, 30, 20);
    EXPECT_TRUE(SamePixels(bitmap, square));
}

// The pixels expected for a line, from its start up to but not including its end. An empty list
// means nothing is drawn.
struct LineCase {
    TPoint from, to;
    std::vector<TPoint> pixels;
};

TEST_F(CanvasFigureTest, LineToLeavesOutItsEndPixel) {
    const LineCase cases[] = {
        {{2, 3}, {7, 3}, {{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}}},
        {{7, 3}, {2, 3}, {{7, 3}, {6, 3}, {5, 3}, {4, 3}, {3, 3}}},
        {{4, 1}, {4, 5}, {{4, 1}, {4, 2}, {4, 3}, {4, 4}}},
        {{4, 5}, {4, 1}, {{4, 5}, {4, 4}, {4, 3}, {4, 2}}},
        {{1, 1}, {5, 5}, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {{5, 1}, {1, 5}, {{5, 1}, {4, 2}, {3, 3}, {2, 4}}},
        {{1, 1}, {7, 3}, {{1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 2}, {6, 3}}},
        {{3, 3}, {3, 3}, {}},
    };
    for (const LineCase& c : cases) {
        bitmap.Fill(clWhite);
        canvas.MoveTo(c.from.X, c.from.Y);
        canvas.LineTo(c.to.X, c.to.Y);
        // The pen position moves to the end point even though that pixel is not painted, which
        // lets the next LineTo begin there.
        EXPECT_EQ(canvas.PenPos(), c.to);
        // The count and the check of each listed pixel together fix the exact set: a stray pixel
        // would raise the count.
        EXPECT_EQ(CountOf(bitmap, PenColour), int32_t(c.pixels.size())) << c.from << " to " << c.to;
        for (const TPoint& p : c.pixels) EXPECT_EQ(bitmap.Pixel(p.X, p.Y), PenColour) << c.from << " to " << c.to << " at " << p;
    }
}

TEST_F(CanvasFigureTest, ConsecutiveLinesJoinWithoutGapsOrOverdraw) {
    canvas.MoveTo(5, 5);
    canvas.LineTo(15, 5);
    canvas.LineTo(15, 12);
    canvas.LineTo(5, 5);
    // Each line paints its start and leaves its end to the next one, so the corners are painted
    // once and the closing line ends on a pixel already set. The slanting line takes 10 pixels,
    // one per column.
    EXPECT_EQ(CountOf(bitmap, PenColour), 10 + 7 + 10);
    EXPECT_EQ(bitmap.Pixel(15, 5), PenColour);
}

TEST_F(CanvasFigureTest, LinesRunningFarOffTheDeviceKeepTheirPixelsAndDashes) {
    // The same dashed segments drawn whole on a large bitmap and, shifted, through a
    // small window on the small one.
    TBitmap32 large(1400, 700);
    large.Fill(clWhite);
    TCanvas& whole = large.Canvas();
    whole.Pen.Color = PenColour;
    whole.Pen.Style = TPenStyle::psDashDot;
    whole.Brush.SetClear();
    canvas.Pen.Style = TPenStyle::psDashDot;
    canvas.Brush.SetClear();
    const TPoint route[] = {{0, 0}, {1300, 390}, {1100, 690}};
    // Pixel (0, 0) of the small bitmap shows (1270, 360) of the large one, and the route's corner
    // at (1300, 390) lands on (30, 30), inside the window.
    const TPoint shift{-1270, -360};
    whole.MoveTo(route[0].X, route[0].Y);
    canvas.MoveTo(route[0].X + shift.X, route[0].Y + shift.Y);
    for (size_t i = 1; i < std::size(route); ++i) {
        whole.LineTo(route[i].X, route[i].Y);
        canvas.LineTo(route[i].X + shift.X, route[i].Y + shift.Y);
    }
    int32_t inked = 0;
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x) {
            // Dashes must be counted from the line's real start, not from where it enters the
            // device. Column 1270 of the first line is step 1270 % 24 = 22 of the dash-dot
            // pattern, inside a gap, where a restarted pattern would begin with a dash.
            ASSERT_EQ(bitmap.Pixel(x, y), large.Pixel(x - shift.X, y - shift.Y)) << x << "," << y;
            inked += bitmap.Pixel(x, y) == PenColour;
        }
    // Guards against a window without any line in it, where the comparison would prove nothing.
    EXPECT_GT(inked, 20);

    // Figures far larger than the device only cost their visible rows.
    bitmap.Fill(clWhite);
    canvas.Pen.Style = TPenStyle::psSolid;
    canvas.Brush.SetSolid(FillColour);
    canvas.Ellipse(-2000000000, -2000000000, 2000000000, 2000000000);
    canvas.MoveTo(-2000000000, 7);
    canvas.LineTo(2000000000, 7);
    // The device lies wholly inside the ellipse, so it is all fill except row 7, which the line
    // then covers.
    EXPECT_EQ(CountOf(bitmap, FillColour), 64 * 63);
    EXPECT_EQ(CountOf(bitmap, PenColour, {0, 7, 64, 8}), 64);
    bitmap.Fill(clWhite);
    canvas.MoveTo(-2000000000, -2000000000);
    canvas.LineTo(2000000000, 2000000000);
    EXPECT_EQ(CountOf(bitmap, PenColour), 64);
    for (int32_t i = 0; i < 64; ++i) EXPECT_EQ(bitmap.Pixel(i, i), PenColour);
}

TEST_F(CanvasFigureTest, WideLinesIncludeTheirEndsWithRoundCaps) {
    canvas.Pen.Width = 3;
    canvas.MoveTo(10, 10);
    canvas.LineTo(20, 10);
    // Unlike a one-pixel line, a wide one paints its end: columns 10 to 20 and row 10 grow by one
    // pixel on every side.
    EXPECT_EQ(BoundsOf(bitmap, PenColour), (TRect{9, 9, 22, 12}));
}

TEST_F(CanvasFigureTest, PolylineDrawsEveryPointButTheLastAndLeavesThePenPosition) {
    canvas.MoveTo(50, 50);
    TPoint points[] = {{2, 2}, {10, 2}, {10, 8}, {4, 8}};
    canvas.Polyline(points);
    // Three segments of 8, 6 and 6 pixels, each without its end. The last point (4, 8) therefore
    // stays white, and the pen position is not used or moved.
    EXPECT_EQ(CountOf(bitmap, PenColour), 8 + 6 + 6);
    EXPECT_EQ(bitmap.Pixel(10, 2), PenColour);
    EXPECT_EQ(bitmap.Pixel(10, 8), PenColour);
    EXPECT_EQ(bitmap.Pixel(4, 8), clWhite);
    EXPECT_EQ(canvas.PenPos(), (TPoint{50, 50}));
}

TEST_F(CanvasFigureTest, PolygonOutlineRunsThroughEveryVertex) {
    TPoint square[] = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
    canvas.Polygon(square);
    // Vertices are pixels of the outline, so it reaches column and row 20, where Rectangle with
    // the same numbers would stop at 19. Each of the four sides gives 10 pixels, as the next side
    // paints its end.
    EXPECT_EQ(BoundsOf(bitmap, PenColour), (TRect{10, 10, 21, 21}));
    EXPECT_EQ(CountOf(bitmap, PenColour), 40);
    EXPECT_EQ(BoundsOf(bitmap, FillColour), (TRect{11, 11, 20, 20}));
}

TEST_F(CanvasFigureTest, PolygonFillIncludesLeftAndTopEdgesOnly) {
    canvas.Pen.Style = TPenStyle::psClear;
    TPoint square[] = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
    canvas.Polygon(square);
    EXPECT_EQ(BoundsOf(bitmap, FillColour), (TRect{10, 10, 20, 20}));
    // Without a pen a polygon fills the full 10 * 10 pixels, where a rectangle with the same
    // corners would fill only 9 * 9.
    EXPECT_EQ(CountOf(bitmap, FillColour), 100);

    // Alternate filling: the inner square of a doubled outline stays empty.
    bitmap.Fill(clWhite);
    TPoint nested[] = {{0, 0}, {30, 0}, {30, 30}, {0, 30}, {0, 0}, {10, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 10}};
    canvas.Polygon(nested);
    EXPECT_EQ(bitmap.Pixel(15, 15), clWhite);
    EXPECT_EQ(bitmap.Pixel(5, 15), FillColour);
}

TEST_F(CanvasFigureTest, TheFillModeDecidesWhetherTwiceEnclosedPartsAreFilled) {
    std::vector<TPoint> star{{32, 0}, {51, 60}, {1, 22}, {63, 22}, {13, 60}};
    canvas.Pen.Style = TPenStyle::psClear;
    for (TFillMode mode : {TFillMode::fmAlternate, TFillMode::fmWinding}) {
        bitmap.Fill(clWhite);
        canvas.FillMode = mode;
        canvas.Polygon(star);
        // The outline of the star goes round its middle twice: an even count is empty under
        // alternate filling, while winding fills it. The tip at (32, 10) is enclosed once and is
        // filled either way.
        EXPECT_EQ(bitmap.Pixel(32, 32), mode == TFillMode::fmWinding ? FillColour : clWhite);
        EXPECT_EQ(bitmap.Pixel(32, 10), FillColour);
    }
}

TEST_F(CanvasFigureTest, ClipRectanglesStayOnTheirPixelsUntilReset) {
    canvas.Pen.Style = TPenStyle::psClear;
    // The transform in force when the clip is set places it: the rectangles land on columns 10 to
    // 19 and 30 to 39. Removing the transform afterwards must not move them.
    canvas.SetWorldTransform({1, 0, 0, 1, 10, 0});
    std::vector<TRect> rects{{0, 0, 10, 10}, {20, 20, 30, 40}};
    canvas.SetClipRects(rects);
    canvas.SetWorldTransform({});
    canvas.FillRect({0, 0, 64, 64});
    EXPECT_EQ(CountOf(bitmap, FillColour), 10 * 10 + 10 * 20);
    EXPECT_EQ(bitmap.Pixel(10, 0), FillColour);
    EXPECT_EQ(bitmap.Pixel(0, 0), clWhite);
    EXPECT_EQ(bitmap.Pixel(39, 39), FillColour);
    // Nothing at all, also after painting ended and began again, then everything.
    bitmap.Fill(clWhite);
    // An empty list clips everything away and is not the same as having no clip, which only
    // ResetClip restores.
    canvas.SetClipRects({});
    canvas.FillRect({0, 0, 64, 64});
    EXPECT_EQ(CountOf(bitmap, FillColour), 0);
    canvas.ResetClip();
    canvas.SetClipRects({});
    canvas.FillRect({0, 0, 64, 64});
    EXPECT_EQ(CountOf(bitmap, FillColour), 0);
    canvas.ResetClip();
    canvas.FillRect({0, 0, 64, 64});
    EXPECT_EQ(CountOf(bitmap, FillColour), 64 * 64);
}

TEST_F(CanvasFigureTest, HatchesDrawTheirLinesOverTheirBackgroundOrWhatLiesBeneath) {
    canvas.Pen.Style = TPenStyle::psClear;
    canvas.Brush.SetHatch(4, clRed, clLime);
    canvas.FillRect({0, 0, 32, 16});
    canvas.Brush.SetSolid(clBlue);
    canvas.FillRect({32, 0, 64, 16});
    // Without a background colour only the hatch lines are painted, so the blue laid down just
    // before shows between them.
    canvas.Brush.SetHatch(2, clRed, std::nullopt);
    canvas.FillRect({32, 0, 64, 16});
    // A cross of one row and one column in every eight-pixel cell, from the device origin.
    EXPECT_EQ(CountOf(bitmap, clRed, {0, 0, 32, 16}), 8 * 15);
    EXPECT_EQ(bitmap.Pixel(7, 3), clRed);
    EXPECT_EQ(bitmap.Pixel(3, 7), clRed);
    EXPECT_EQ(bitmap.Pixel(3, 3), clLime);
    // The area holds 4 * 2 cells of eight pixels, and a diagonal puts one pixel in each of a
    // cell's 8 rows. It runs where x and y agree modulo 8: column 35 in row 3, but not 36.
    EXPECT_EQ(CountOf(bitmap, clRed, {32, 0, 64, 16}), 4 * 2 * 8);
    EXPECT_EQ(bitmap.Pixel(35, 3), clRed);
    EXPECT_EQ(bitmap.Pixel(36, 3), clBlue);
}

// A bitmap holding part of a larger picture moves its patterns with BrushOrigin, for
// rectangles and for figures alike.
TEST_F(CanvasFigureTest, HatchesStartAtTheBrushOrigin) {
    const TPoint origins[] = {{0, 0}, {3, 5}, {-1, -10}, {21, 2}};
    for (const TPoint origin : origins)
        for (const bool figure : {false, true}) {
            bitmap.Fill(clWhite);
            canvas.BrushOrigin = origin;
            canvas.Pen.Style = TPenStyle::psClear;
            canvas.Brush.SetHatch(4, clRed, clLime);
            if (figure) {
                const TPoint corners[] = {{0, 0}, {48, 0}, {48, 48}, {0, 48}};
                canvas.Polygon(corners);
            } else {
                canvas.FillRect({0, 0, 48, 48});
            }
            // The % operator keeps the sign, so a negative distance needs the second step: column
            // 4 with origin 21 gives -17, then -1, then 7, which is a hatch line.
            const auto modulo = [](int32_t V) { return ((V % 8) + 8) % 8; };
            int32_t wrong = 0;
            // Stays four pixels inside the 48 by 48 area, so differences between polygon and
            // rectangle edges play no part.
            for (int32_t y = 4; y < 44; ++y)
                for (int32_t x = 4; x < 44; ++x) {
                    const bool line = modulo(x - origin.X) == 7 || modulo(y - origin.Y) == 7;
                    if (bitmap.Pixel(x, y) != (line ? clRed : clLime)) ++wrong;
                }
            EXPECT_EQ(wrong, 0) << origin.X << "," << origin.Y << (figure ? " polygon" : " rectangle");
        }
    canvas.BrushOrigin = {};
}

TEST_F(CanvasFigureTest, ClearPenDrawsNoLines) {
    canvas.Pen.Style = TPenStyle::psClear;
    canvas.MoveTo(0, 0);
    canvas.LineTo(30, 30);
    TPoint points[] = {{0, 5}, {30, 5}};
    canvas.Polyline(points);
    EXPECT_EQ(CountOf(bitmap, clWhite), 64 * 64);
    // LineTo moves the pen position even when the pen draws nothing.
    EXPECT_EQ(canvas.PenPos(), (TPoint{30, 30}));
}

TEST_F(CanvasFigureTest, FillRectAndFrameRectUseTheBrushInsideTheRectangle) {
    canvas.FillRect({5, 5, 15, 10});
    EXPECT_EQ(BoundsOf(bitmap, FillColour), (TRect{5, 5, 15, 10}));
    EXPECT_EQ(CountOf(bitmap, FillColour), 50);

    bitmap.Fill(clWhite);
    canvas.FrameRect({5, 5, 15, 10});
    EXPECT_EQ(BoundsOf(bitmap, FillColour), (TRect{5, 5, 15, 10}));
    // Top and bottom rows have 10 pixels each, and the two sides add the 3 rows between them. The
    // frame is drawn with the brush, so no pen colour may appear.
    EXPECT_EQ(CountOf(bitmap, FillColour), 2 * 10 + 2 * 3);
    EXPECT_EQ(CountOf(bitmap, PenColour), 0);

    bitmap.Fill(clWhite);
    canvas.Brush.SetClear();
    canvas.FillRect({5, 5, 15, 10});
    canvas.FrameRect({5, 5, 15, 10});
    canvas.FillRect({20, 20, 10, 30});
    EXPECT_EQ(CountOf(bitmap, clWhite), 64 * 64);
}

TEST_F(CanvasFigureTest, PatternBrushTilesFromTheDeviceOrigin) {
    canvas.Brush.SetPattern(HatchBrush());
    canvas.FrameRect({3, 4, 12, 13});
    canvas.Pen.Style = TPenStyle::psClear;
    canvas.Rectangle(21, 20, 31, 30);
    for (int32_t y = 0; y < bitmap.Height(); ++y)
        for (int32_t x = 0; x < bitmap.Width(); ++x) {
            bool frame = (x == 3 || x == 11 || y == 4 || y == 12) && x >= 3 && x < 12 && y >= 4 && y < 13;
            // Drawn without a pen, the rectangle ends at column 29 and row 28, one short of its
            // right and bottom edges.
            bool box = x >= 21 && x < 30 && y >= 20 && y < 29;
            // Black falls where x + y is even on the device. Both figures start on an odd sum, (3,
            // 4) and (21, 20), so a pattern started at their own corner would come out inverted.
            TColor expected = (frame || box) && (x + y) % 2 == 0 ? clBlack : clWhite;
            ASSERT_EQ(bitmap.Pixel(x, y), expected) << x << "," << y;
        }
}

TEST_F(CanvasFigureTest, FocusRectangleInvertsEveryOtherFramePixelAndUndoesItself) {
    // Each pixel gets its own colour, so an inversion that hits or reads the wrong pixel shows up.
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x) bitmap.SetPixel(x, y, RGB(uint8_t(x * 4), uint8_t(y * 4), 0x5A));
    TBitmap32 original = bitmap;
    canvas.DrawFocusRect({10, 12, 30, 25});
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x) {
            bool frame = (x == 10 || x == 29 || y == 12 || y == 24) && x >= 10 && x < 30 && y >= 12 && y < 25;
            TColor before = original.Pixel(x, y);
            // Inverting the same bits twice gives back the old value, which is why the second call
            // below must restore the picture exactly.
            TColor expected = frame && (x + y) % 2 == 0 ? before ^ 0xFFFFFF : before;
            ASSERT_EQ(bitmap.Pixel(x, y), expected) << x << "," << y;
        }
    canvas.DrawFocusRect({10, 12, 30, 25});
    EXPECT_TRUE(SamePixels(bitmap, original));
}

TEST_F(CanvasFigureTest, CosmeticPenStylesRepeatTheirDashPattern) {
    struct Case {
        TPenStyle style;
        // Lengths of dash and gap in turn, starting with a dash. The number of entries must be
        // even, since the loop below takes an even index for a dash and wraps round to 0.
        std::vector<int32_t> runs;
    };
    const Case cases[] = {
        {TPenStyle::psDash, {18, 6}},
        {TPenStyle::psDot, {3, 3}},
        {TPenStyle::psDashDot, {9, 6, 3, 6}},
        {TPenStyle::psDashDotDot, {9, 3, 3, 3, 3, 3}},
    };
    for (const Case& c : cases) {
        for (bool opaque : {false, true}) {
            // Along a row and down a column: each is painted as runs of its own direction.
            for (bool vertical : {false, true}) {
                auto at = [&](int32_t Step) { return vertical ? bitmap.Pixel(5, Step) : bitmap.Pixel(Step, 5); };
                bitmap.Fill(clWhite);
                canvas.Pen.Style = c.style;
                if (opaque) {
                    canvas.Brush.SetSolid(FillColour);
                } else {
                    canvas.Brush.SetClear();
                }
                canvas.MoveTo(vertical ? 5 : 1, vertical ? 1 : 5);
                canvas.LineTo(vertical ? 5 : 61, vertical ? 61 : 5);
                int32_t x = 1, inked = 0;
                // Steps 1 to 60 are compared. The pattern is cut off there: psDash with its 24
                // steps runs twice and then half of a third time.
                for (size_t i = 0; x < 61; i = (i + 1) % c.runs.size())
                    for (int32_t n = 0; n < c.runs[i] && x < 61; ++n, ++x) {
                        // Gaps are painted with a solid brush but left alone by a clear one.
                        TColor expected = i % 2 == 0 ? PenColour : opaque ? FillColour : clWhite;
                        ASSERT_EQ(at(x), expected) << int(c.style) << (vertical ? " down to " : " at ") << x;
                        inked += expected == PenColour;
                    }
                EXPECT_EQ(at(61), clWhite);
                // Nothing beside the line.
                EXPECT_EQ(CountOf(bitmap, PenColour), inked);
            }
        }
    }
}

TEST_F(CanvasFigureTest, DashedCurvesLeaveGaps) {
    canvas.Brush.SetClear();
    canvas.Ellipse(4, 4, 60, 60);
    int32_t solid = CountOf(bitmap, PenColour);
    bitmap.Fill(clWhite);
    canvas.Pen.Style = TPenStyle::psDash;
    canvas.Ellipse(4, 4, 60, 60);
    int32_t dashed = CountOf(bitmap, PenColour);
    // The dash pattern inks 18 of every 24 pixels, about three quarters of the solid outline, so
    // the limits of a half and seven eighths leave room for the curve.
    EXPECT_GT(dashed, solid / 2);
    EXPECT_LT(dashed, solid * 7 / 8);
    EXPECT_EQ(BoundsOf(bitmap, PenColour), (TRect{4, 4, 60, 60}));
}

TEST_F(CanvasFigureTest, PixelsReadBackWhatWasWrittenAndNothingOutside) {
    canvas.SetPixel(3, 4, 0x123456);
    EXPECT_EQ(canvas.Pixel(3, 4), 0x123456u);
    EXPECT_EQ(bitmap.Pixel(3, 4), 0x123456u);
    EXPECT_EQ(CountOf(bitmap, clWhite), 64 * 64 - 1);
    // Writing outside the device is ignored, and reading there gives clInvalidPixel, a value of
    // its own and not a colour from the edge.
    canvas.SetPixel(-1, 70, clBlack);
    EXPECT_EQ(canvas.Pixel(-1, 0), clInvalidPixel);
    EXPECT_EQ(canvas.Pixel(0, 64), clInvalidPixel);
    EXPECT_EQ(CountOf(bitmap, clWhite), 64 * 64 - 1);
}

TEST_F(CanvasFigureTest, WorldTransformMovesAndTurnsWhatIsDrawnUntilRestored) {
    TXForm saved = canvas.GetWorldTransform();
    EXPECT_TRUE(saved.IsIdentity());
    canvas.SetWorldTransform({1, 0, 0, 1, 20, 10});
    canvas.Rectangle(0, 0, 10, 10);
    canvas.SetPixel(0, 0, clBlack);
    EXPECT_EQ(canvas.Pixel(0, 0), clBlack);
    EXPECT_EQ(bitmap.Pixel(20, 10), clBlack);
    // The clip rectangle is reported in logical coordinates: the device's 0 to 64 less the shift
    // of 20 and 10.
    EXPECT_EQ(canvas.ClipRect(), (TRect{-20, -10, 44, 54}));
    canvas.SetWorldTransform(saved);
    EXPECT_EQ(BoundsOfAllBut(bitmap, clWhite), (TRect{20, 10, 30, 20}));

    // A quarter turn clockwise about (40, 40): logical x runs down the device.
    bitmap.Fill(clWhite);
    canvas.SetWorldTransform({0, 1, -1, 0, 40, 40});
    canvas.FillRect({0, 0, 10, 4});
    canvas.SetWorldTransform(saved);
    // Logical pixel (x, y) lands on (40 - y, 40 + x). Rows 0 to 3 thus become columns 40 down to
    // 37, and the ten columns become rows 40 to 49.
    EXPECT_EQ(BoundsOf(bitmap, FillColour), (TRect{37, 40, 41, 50}));
    EXPECT_EQ(CountOf(bitmap, FillColour), 40);
    EXPECT_EQ(canvas.ClipRect(), (TRect{0, 0, 64, 64}));
}

TEST_F(CanvasFigureTest, PointsTransformedBeyondTheIntegerRangeSaturate) {
    // Scales x = 5000 to 5e9, past the int32_t limit of 2147483647. The line must still cross the
    // whole device, so its ends have to stay on their own sides.
    canvas.SetWorldTransform({1e6, 0, 0, 1, 0, 0});
    canvas.MoveTo(-5000, 7);
    canvas.LineTo(5000, 7);
    canvas.SetPixel(5000, 9, PenColour);  // off the device, however far
    canvas.SetWorldTransform({1, 0, 0, 1, 2.2e9, 0});  // a plain shift beyond the range
    canvas.FillRect({0, 0, 100, 100});
    canvas.Rectangle(0, 0, 100, 100);
    canvas.SetWorldTransform({1, 0, 0, 1, 0, 0});
    EXPECT_EQ(CountOf(bitmap, PenColour), 64);
    EXPECT_EQ(CountOf(bitmap, PenColour, {0, 7, 64, 8}), 64);
    // A line ending at the edge of the range draws nothing on the device, dashed or not.
    bitmap.Fill(clWhite);
    for (TPenStyle style : {TPenStyle::psSolid, TPenStyle::psDot}) {
        canvas.Pen.Style = style;
        // Here even one step past the end of the line would overflow.
        canvas.MoveTo(10, INT32_MAX);
        canvas.LineTo(20, INT32_MAX - 3);
        canvas.Polyline(std::vector<TPoint>{{INT32_MAX, 5}, {INT32_MAX - 1000, 9}});
    }
    EXPECT_EQ(CountOf(bitmap, PenColour), 0);
}

TEST_F(CanvasFigureTest, CosmeticPenStaysOnePixelUnderScaling) {
    canvas.SetWorldTransform({3, 0, 0, 3, 0, 0});
    canvas.Brush.SetClear();
    canvas.Rectangle(2, 2, 12, 12);
    canvas.MoveTo(1, 18);
    canvas.LineTo(11, 18);
    canvas.SetWorldTransform({});
    // Logical columns 1 to 11 become device columns 3 to 33, and the last pixel is left out, so 30
    // remain. Only row 54 may be inked: the length scales and the pen does not.
    EXPECT_EQ(CountOf(bitmap, PenColour, {0, 54, 64, 55}), 30);
    EXPECT_EQ(CountOf(bitmap, PenColour, {0, 53, 64, 54}) + CountOf(bitmap, PenColour, {0, 55, 64, 56}), 0);
    EXPECT_EQ(bitmap.Pixel(6, 20), PenColour);
    EXPECT_EQ(bitmap.Pixel(7, 20), clWhite);
}

class StretchDrawTest : public CanvasFigureTest {
protected:
    void SetUp() override {
        // The base set-up whitens the bitmap that the bounds checks rely on. The four source
        // pixels all differ, so a mirrored or swapped axis can be told from the right one.
        CanvasFigureTest::SetUp();
        source.SetPixel(0, 0, clRed);
        source.SetPixel(1, 0, clLime);
        source.SetPixel(0, 1, clBlue);
        source.SetPixel(1, 1, clBlack);
    }
    TBitmap32 source{2, 2};
};

TEST_F(StretchDrawTest, PlainStretchRepeatsSourcePixels) {
    canvas.StretchDraw({10, 10, 14, 16}, source, false);
    // The target is 4 by 6, so each source pixel becomes a block of 2 by 3.
    for (int32_t y = 10; y < 16; ++y)
        for (int32_t x = 10; x < 14; ++x) EXPECT_EQ(bitmap.Pixel(x, y), source.Pixel((x - 10) / 2, (y - 10) / 3));
    EXPECT_EQ(BoundsOfAllBut(bitmap, clWhite), (TRect{10, 10, 14, 16}));
}

TEST_F(StretchDrawTest, ReversedRectangleMirrors) {
    // Left is greater than right, which swaps the columns while the pixels still cover 10 to 13.
    // The next call reverses top and bottom in the same way.
    canvas.StretchDraw({14, 10, 10, 14}, source, false);
    EXPECT_EQ(bitmap.Pixel(10, 10), clLime);
    EXPECT_EQ(bitmap.Pixel(13, 10), clRed);
    canvas.StretchDraw({20, 24, 24, 20}, source, false);
    EXPECT_EQ(bitmap.Pixel(20, 20), clBlue);
    EXPECT_EQ(bitmap.Pixel(23, 23), clLime);
    EXPECT_EQ(BoundsOfAllBut(bitmap, clWhite), (TRect{10, 10, 24, 24}));
}

TEST_F(StretchDrawTest, HalftoneBlendsNeighboursAndAveragesWhenShrinking) {
    TBitmap32 ramp(2, 1);
    ramp.SetPixel(0, 0, clBlack);
    ramp.SetPixel(1, 0, clWhite);
    canvas.StretchDraw({0, 0, 16, 1}, ramp, true);
    bool between = false;
    for (int32_t x = 0; x < 16; ++x) {
        uint8_t r = GetRValue(bitmap.Pixel(x, 0));
        between = between || (r > 0x20 && r < 0xE0);
        // Brightness may never fall from black on the left to white on the right, and at least one
        // pixel must lie between the two.
        if (x > 0) {
            EXPECT_GE(r, GetRValue(bitmap.Pixel(x - 1, 0)));
        }
    }
    EXPECT_TRUE(between);

    TBitmap32 checker(8, 8);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x) checker.SetPixel(x, y, (x + y) % 2 ? clWhite : clBlack);
    canvas.StretchDraw({30, 30, 32, 32}, checker, true);
    canvas.StretchDraw({40, 40, 42, 42}, checker, false);
    // Each target pixel stands for 4 * 4 source pixels, half of them white, so the average is near
    // 0x80. The plain stretch takes over a source colour unmixed.
    EXPECT_NEAR(GetRValue(bitmap.Pixel(30, 30)), 0x80, 0x10);
    TColor plain = bitmap.Pixel(40, 40);
    EXPECT_TRUE(plain == clBlack || plain == clWhite);
}

}  // namespace
}  // namespace vellumix
