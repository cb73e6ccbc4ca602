// Playback of hand-made records: mapping, state, objects, figures, paths, text, bitmaps.
#include <QString>
#include <tuple>

#include "MetafileTestSupport.h"
#include "platform/MetafileDevice.h"

namespace vellumix {
namespace {

using namespace emf;

// Builds small metafiles record by record, renders them and checks single pixels, colour counts or
// the box a colour covers. The EMF tests pass integers to the builder, or raw bytes where a record
// holds text, a region or a bitmap; the WMF tests do the same with 16-bit parameters. Most figures
// are drawn by a brush without a pen, which leaves out the last column and row, so coordinates
// often run one past the box expected. Boxes exclude their right and bottom edges. Records play in
// order, so mapping, tools and clipping must be set before the figure that needs them.
constexpr int64_t Stock = 0x80000000;
// Handles with the high bit set name stock objects instead of slots in the metafile's table; stock
// object 8 is the pen that draws nothing.
constexpr int64_t NullPen = Stock | 8;
// An empty rectangle, with its right and bottom before its left and top, for text that has no
// clipping or background box.
constexpr int64_t ClearBox[4] = {0, 0, -1, -1};

// A solid brush in slot 1, selected, and no outline.
TEmfBuilder& RedFill(TEmfBuilder& B) {
    // The brush fields are slot, style (0 is solid), colour and hatch. Slot 1 stays occupied
    // afterwards, so tests that need a second object use another slot or delete this one first.
    return B.Add(EMR_CREATEBRUSHINDIRECT, {1, 0, clRed, 0}).Add(EMR_SELECTOBJECT, {1}).Add(EMR_SELECTOBJECT, {NullPen});
}

TEST(EmfPlayer, MapsTheWindowOntoTheViewport) {
    TEmfBuilder b(60, 40);
    // Mode 8 is anisotropic and comes first, because the window and viewport extents only count in
    // the scalable modes. Across, (200 - 100) / 10 = 10 and (600 - 100) / 10 = 50; down, 100 / 10
    // = 10 and 300 / 10 = 30. The missing pen then takes one from the right and bottom.
    RedFill(b)
        .Add(EMR_SETMAPMODE, {8})
        .Add(EMR_SETWINDOWORGEX, {100, 0})
        .Add(EMR_SETWINDOWEXTEX, {1000, 1000})
        .Add(EMR_SETVIEWPORTEXTEX, {100, 100})
        .Add(EMR_RECTANGLE, {200, 100, 600, 300});
    // Window (100..600) / 10: pixels 10..49 on the right edge less the one a
    // figure without outline leaves out.
    EXPECT_EQ(ColourBox(Render(b.Metafile(), 60, 40), clRed), (TRect{10, 10, 49, 29}));
}

TEST(EmfPlayer, FixedMapModesUseTheReferenceDeviceAndPointUp) {
    TEmfBuilder b(100, 100);
    // Tenths of a millimetre at 96 pixels per inch: 254 units are 96 pixels.
    RedFill(b).Add(EMR_SETMAPMODE, {2}).Add(EMR_SETVIEWPORTORGEX, {0, 100}).Add(EMR_RECTANGLE, {0, 0, 127, 127});
    // Corners (0, 100) and (48, 52); the bottom edge is left out as on the screen.
    EXPECT_EQ(ColourBox(Render(b.Metafile(), 100, 100), clRed), (TRect{0, 52, 47, 99}));
}

TEST(EmfPlayer, RestoringTheStateBringsBackToolsAndMapping) {
    TEmfBuilder b(40, 40);
    // The first save holds the red brush and the unmoved window, the second the blue brush and the
    // window moved by 20. Restoring -2 must go back past both; going back only one level would
    // draw a blue square shifted by 20 pixels.
    RedFill(b)
        .Add(EMR_SAVEDC, {})
        .Add(EMR_CREATEBRUSHINDIRECT, {2, 0, clBlue, 0})
        .Add(EMR_SELECTOBJECT, {2})
        .Add(EMR_SETWINDOWORGEX, {-20, -20})
        .Add(EMR_SAVEDC, {})
        .Add(EMR_RESTOREDC, {-2})
        .Add(EMR_RECTANGLE, {0, 0, 11, 11});
    TBitmap32 bitmap = Render(b.Metafile(), 40, 40);
    EXPECT_EQ(ColourBox(bitmap, clRed), (TRect{0, 0, 10, 10}));
    EXPECT_EQ(CountColour(bitmap, clBlue), 0);
}

TEST(EmfPlayer, ObjectTableCreatesSelectsAndDeletes) {
    TEmfBuilder b(30, 10);
    // The three rectangles fill columns 0..9, 10..19 and 20..29, one for each stage: the deleted
    // brush still selected, a new brush in the reused slot 1, and stock object 4, the black brush.
    RedFill(b)
        .Add(EMR_DELETEOBJECT, {1})
        .Add(EMR_SELECTOBJECT, {1})    // deleted: the red brush stays selected
        .Add(EMR_SELECTOBJECT, {500})  // beyond the table: ignored
        .Add(EMR_RECTANGLE, {0, 0, 11, 11})
        .Add(EMR_CREATEBRUSHINDIRECT, {1, 0, clBlue, 0})
        .Add(EMR_SELECTOBJECT, {1})
        .Add(EMR_RECTANGLE, {10, 0, 21, 11})
        .Add(EMR_SELECTOBJECT, {Stock | 4})
        .Add(EMR_RECTANGLE, {20, 0, 31, 11});
    TBitmap32 bitmap = Render(b.Metafile(), 30, 10);
    EXPECT_EQ(bitmap.Pixel(5, 5), clRed);
    EXPECT_EQ(bitmap.Pixel(15, 5), clBlue);
    EXPECT_EQ(bitmap.Pixel(25, 5), clBlack);
}

TEST(EmfPlayer, WorldTransformsAreSetAndCombinedOnEitherSide) {
    auto render = [](uint32_t Mode) {
        TEmfBuilder b(60, 10);
        // The builder takes integers, so the float's bit pattern is copied into one unchanged; a
        // plain conversion would turn 1.0f into the integer 1, which reads back as a tiny
        // fraction.
        auto f = [](float V) {
            uint32_t bits;
            std::memcpy(&bits, &V, 4);
            return int64_t(bits);
        };
        // The matrix order is m11, m12, m21, m22, dx, dy: first a move by 10, then a doubling of
        // x.
        RedFill(b)
            .Add(EMR_SETWORLDTRANSFORM, {f(1), f(0), f(0), f(1), f(10), f(0)})
            .Add(EMR_MODIFYWORLDTRANSFORM, {f(2), f(0), f(0), f(1), f(0), f(0), Mode})
            .Add(EMR_RECTANGLE, {0, 0, 11, 6});
        return ColourBox(Render(b.Metafile(), 60, 10), clRed);
    };
    // The right edge at 11 becomes 11 * 2 + 10 = 32, less the pixel lost without a pen.
    EXPECT_EQ(render(MWT_LEFTMULTIPLY), (TRect{10, 0, 31, 5}));   // scaled, then moved
    // Here the move is doubled as well: (11 + 10) * 2 = 42, less one, and the left edge is (0 +
    // 10) * 2 = 20.
    EXPECT_EQ(render(MWT_RIGHTMULTIPLY), (TRect{20, 0, 41, 5}));  // moved, then scaled
    // The identity mode drops both the earlier move and the matrix in its own record.
    EXPECT_EQ(render(MWT_IDENTITY), (TRect{0, 0, 10, 5}));
}

TEST(EmfPlayer, PolyPolygonsLeaveHolesUnderTheAlternateRule) {
    TEmfBuilder b(60, 60);
    // After four bounds values come the number of polygons, the number of points in all and the
    // points in each; every point packs x in the low half and y in the high half. Both squares run
    // the same way round, so the winding rule would fill the hole and only the alternate rule
    // leaves it white.
    RedFill(b).Add(EMR_POLYPOLYGON16, {0, 0, 0, 0, 2, 8, 4, 4,
                                       // outer square, then the inner one
                                       10 | (10 << 16), 50 | (10 << 16), 50 | (50 << 16), 10 | (50 << 16),
                                       20 | (20 << 16), 40 | (20 << 16), 40 | (40 << 16), 20 | (40 << 16)});
    TBitmap32 bitmap = Render(b.Metafile(), 60, 60);
    EXPECT_EQ(bitmap.Pixel(15, 15), clRed);
    EXPECT_EQ(bitmap.Pixel(30, 30), clWhite);
    EXPECT_EQ(bitmap.Pixel(30, 45), clRed);
    // No line joins the two parts.
    EXPECT_EQ(bitmap.Pixel(25, 15), clRed);
    TRect box = ColourBox(bitmap, clRed);
    EXPECT_NEAR(box.Left, 10, 1);
    EXPECT_NEAR(box.Right, 50, 1);
}

TEST(EmfPlayer, PiesChordsAndArcsRunCounterClockwiseFromStartToEnd) {
    TEmfBuilder b(100, 100);
    // A quarter from the right (3 o'clock) round to the top (12 o'clock).
    RedFill(b).Add(EMR_PIE, {10, 10, 90, 90, 100, 50, 50, 0});
    TBitmap32 bitmap = Render(b.Metafile(), 100, 100);
    // The ellipse has its centre at (50, 50) and a radius of 40. The three probes lie in the upper
    // right, upper left and lower right quarters, and only the first belongs to the pie.
    EXPECT_EQ(bitmap.Pixel(70, 30), clRed);
    EXPECT_EQ(bitmap.Pixel(30, 30), clWhite);
    EXPECT_EQ(bitmap.Pixel(70, 70), clWhite);
    TRect box = ColourBox(bitmap, clRed);
    EXPECT_NEAR(box.Left, 50, 1);
    EXPECT_NEAR(box.Top, 10, 1);
    EXPECT_NEAR(box.Right, 90, 1);
    EXPECT_NEAR(box.Bottom, 50, 1);

    TEmfBuilder clockwise(100, 100);
    // Direction 2 is clockwise, so the same two radials now enclose the other three quarters. The
    // chord joins (90, 50) to (50, 10), the line x - y = 40; the probe (72, 28) has 44 and lies
    // beyond it, though still inside the ellipse.
    RedFill(clockwise).Add(EMR_SETARCDIRECTION, {2}).Add(EMR_CHORD, {10, 10, 90, 90, 100, 50, 50, 0});
    TBitmap32 chord = Render(clockwise.Metafile(), 100, 100);
    EXPECT_EQ(chord.Pixel(72, 28), clWhite);  // cut off by the chord line
    EXPECT_EQ(chord.Pixel(30, 70), clRed);

    TEmfBuilder arc(100, 100);
    // No tools are selected, so the default black pen draws. A quarter of a circle of radius 40 is
    // about 63 pixels long, which leaves room above the limit of 40 for diagonal steps.
    arc.Add(EMR_ARC, {10, 10, 90, 90, 100, 50, 50, 0});
    TBitmap32 arcBitmap = Render(arc.Metafile(), 100, 100);
    EXPECT_GT(CountColour(arcBitmap, clBlack), 40);
    EXPECT_NEAR(ColourBox(arcBitmap, clBlack).Right, ColourBox(bitmap, clRed).Right, 1);
    EXPECT_EQ(CountColour(arcBitmap, clRed), 0);
}

TEST(EmfPlayer, PathsOfLinesAndBeziersAreFilledAndStroked) {
    TEmfBuilder b(100, 100);
    // The curve starts at the current point (10, 90), and its three points are two controls and
    // the end (90, 90). Closing the figure adds the straight base. The path must be ended before
    // it can be filled.
    RedFill(b)
        .Add(EMR_BEGINPATH, {})
        .Add(EMR_MOVETOEX, {10, 90})
        .Add(EMR_POLYBEZIERTO16, {0, 0, 0, 0, 3, 10 | (10 << 16), 90 | (10 << 16), 90 | (90 << 16)})
        .Add(EMR_CLOSEFIGURE, {})
        .Add(EMR_ENDPATH, {})
        .Add(EMR_FILLPATH, {0, 0, 0, 0});
    TBitmap32 bitmap = Render(b.Metafile(), 100, 100);
    // The curve bulges to y = 10 + 3/4 * 80 = 30 at its middle.
    EXPECT_EQ(bitmap.Pixel(50, 40), clRed);
    EXPECT_EQ(bitmap.Pixel(50, 25), clWhite);
    EXPECT_NEAR(ColourBox(bitmap, clRed).Top, 30, 1);
    // Nothing was drawn while the path was built.
    TEmfBuilder unfinished(100, 100);
    // The rectangle joins the open path instead of being painted, and no record ends or fills that
    // path.
    RedFill(unfinished).Add(EMR_BEGINPATH, {}).Add(EMR_RECTANGLE, {0, 0, 50, 50});
    EXPECT_EQ(CountColour(Render(unfinished.Metafile(), 100, 100), clRed), 0);
}

TEST(EmfPlayer, APathGrownBeyondMillionsOfPointsIsGivenUp) {
    TEmfBuilder b(50, 50);
    // The path is left open while the loop below feeds it curves, so its points pile up until the
    // player's limit is passed.
    RedFill(b).Add(EMR_BEGINPATH, {}).Add(EMR_MOVETOEX, {0, 0});
    // Each curve crosses thousands of pixels and is flattened into hundreds of points.
    for (int i = 0; i < 6000; ++i)
        b.Add(EMR_POLYBEZIERTO16, {0, 0, 0, 0, 3, 30000 | (0 << 16), 30000 | (30000 << 16), 0 | (30000 << 16)});
    b.Add(EMR_CLOSEFIGURE, {}).Add(EMR_ENDPATH, {}).Add(EMR_FILLPATH, {0, 0, 0, 0}).Add(EMR_RECTANGLE, {40, 40, 51, 51});
    TBitmap32 bitmap = Render(b.Metafile(), 50, 50);
    // Filling the abandoned path must paint nothing, since its first curve starts at (0, 0) and
    // would stretch the red box to that corner. The rectangle after it proves that playback goes
    // on and that figures are painted directly again.
    EXPECT_EQ(ColourBox(bitmap, clRed), (TRect{40, 40, 50, 50}));
}

TEST(EmfPlayer, HatchedBrushesDrawLinesOnTheBackgroundColour) {
    TEmfBuilder b(32, 32);
    b.Add(EMR_SETBKCOLOR, {clLime})
        .Add(EMR_CREATEBRUSHINDIRECT, {1, 2, clBlue, 4})  // cross
        .Add(EMR_SELECTOBJECT, {1})
        .Add(EMR_SELECTOBJECT, {NullPen})
        .Add(EMR_RECTANGLE, {0, 0, 33, 33});
    TBitmap32 bitmap = Render(b.Metafile(), 32, 32);
    // A hatch repeats every 8 pixels, so 32 x 32 holds 16 cells. In each, one row and one column
    // share a pixel: 8 + 8 - 1 = 15 line pixels, leaving 49 for the background.
    EXPECT_EQ(CountColour(bitmap, clBlue), 16 * 15);
    EXPECT_EQ(CountColour(bitmap, clLime), 16 * 49);
}

TEST(EmfPlayer, HatchesAndDashGapsShowTheBackgroundOnlyInOpaqueMode) {
    for (uint32_t mode : {gdi::OPAQUE, gdi::TRANSPARENT}) {
        SCOPED_TRACE(mode);
        TEmfBuilder b(64, 32);
        b.Add(EMR_SETBKCOLOR, {clLime})
            .Add(EMR_SETBKMODE, {mode})
            .Add(EMR_SELECTOBJECT, {NullPen});
        // Blue beneath the left half, then horizontal red hatching over the whole.
        b.Add(EMR_CREATEBRUSHINDIRECT, {1, 0, clBlue, 0})
            .Add(EMR_SELECTOBJECT, {1})
            .Add(EMR_RECTANGLE, {0, 0, 17, 33})
            .Add(EMR_CREATEBRUSHINDIRECT, {2, 2, clRed, 0})
            .Add(EMR_SELECTOBJECT, {2})
            .Add(EMR_RECTANGLE, {0, 0, 33, 33});
        // A dashed outline round a yellow fill and one round nothing.
        b.Add(EMR_CREATEPEN, {3, gdi::PS_DASH, 1, 0, clBlack})
            .Add(EMR_SELECTOBJECT, {3})
            .Add(EMR_CREATEBRUSHINDIRECT, {4, 0, clFuchsia, 0})
            .Add(EMR_SELECTOBJECT, {4})
            .Add(EMR_RECTANGLE, {34, 0, 64, 16})
            .Add(EMR_SELECTOBJECT, {0x80000000 | 5})
            .Add(EMR_RECTANGLE, {34, 16, 64, 32});
        TBitmap32 bitmap = Render(b.Metafile(), 64, 32);
        bool opaque = mode == gdi::OPAQUE;
        // Horizontal hatching colours one row in eight, so 32 rows hold four red lines of 32
        // pixels in either mode.
        EXPECT_EQ(CountColour(bitmap, clRed), 32 * 4);
        EXPECT_EQ(bitmap.Pixel(5, 3), opaque ? clLime : clBlue);
        EXPECT_EQ(bitmap.Pixel(25, 3), opaque ? clLime : clWhite);
        // Dashes of 18 and gaps of 6 pixels along the top edges.
        auto row = [&](int32_t Y, TColor Colour) {
            int32_t n = 0;
            for (int32_t x = 34; x < 64; ++x) n += bitmap.Pixel(x, Y) == Colour;
            return n;
        };
        // The edge runs from 34 to 63, 30 pixels: a dash of 18, a gap of 6 and the first 6 of the
        // next dash. That makes 24 black pixels and 6 that show the background colour in opaque
        // mode.
        EXPECT_EQ(row(0, clLime), opaque ? 6 : 0);
        EXPECT_EQ(row(16, clLime), opaque ? 6 : 0);
        EXPECT_EQ(row(16, clBlack), 24);
        EXPECT_EQ(bitmap.Pixel(50, 8), clFuchsia);
        // Stock object 5 is the empty brush, so the inside stays white even in opaque mode; the
        // background colour fills only the gaps of the outline.
        EXPECT_EQ(bitmap.Pixel(50, 24), clWhite);
    }
}

TEST(EmfPlayer, WideGeometricDashesWithFlatEndsLeaveGaps) {
    TEmfBuilder b(120, 20);
    // The style joins geometric (0x10000), flat ends (0x200) and dashed (1), with a width of 6.
    // Flat ends matter: square or round ones would reach 3 pixels into the gap from either side
    // and close its 6 pixels.
    b.Add(EMR_EXTCREATEPEN, {1, 0, 0, 0, 0, 0x10000 | 0x200 | 1, 6, 0, clRed, 0, 0})
        .Add(EMR_SELECTOBJECT, {1})
        .Add(EMR_MOVETOEX, {5, 10})
        .Add(EMR_LINETO, {115, 10});
    TBitmap32 bitmap = Render(b.Metafile(), 120, 20);
    // Dashes of three pen widths with gaps of one: the line is broken along its length.
    int32_t on = 0;
    for (int32_t x = 5; x < 115; ++x) on += bitmap.Pixel(x, 10) == clRed;
    // Dashes are 18 and gaps 6 pixels, so three quarters of the 110 are red, or 82 by integer
    // division. The line ends within a dash, giving 86, so the tolerance has to cover the broken
    // period.
    EXPECT_NEAR(on, 110 * 3 / 4, 8);
    EXPECT_EQ(ColourBox(bitmap, clRed).Bottom - ColourBox(bitmap, clRed).Top, 6);
}

// Builds the body of a font record for slot 1: height, width, escapement, orientation and weight,
// eight zero bytes for the style and character set fields, then the face name. The name field is
// always 32 UTF-16 units, so resizing pads a short name with zeros and cuts a long one.
std::vector<uint8_t> FontRecord(int32_t Height, int32_t Escapement, const char* Face) {
    TByteWriter w;
    w.U32(1);
    for (int32_t v : {Height, 0, Escapement, Escapement, 400}) w.I32(v);
    w.Zeros(8);
    std::u16string name = QString::fromLatin1(Face).toStdU16String();
    name.resize(32);
    for (char16_t c : name) w.U16(c);
    return w.Data;
}

// Builds the body of a text record whose characters follow directly after the fixed part. The
// offset 76 counts from the start of the record, including the 8 bytes of type and size that are
// not written here: 8 + 28 + 8 + 12 + 16 + 4. A field added or removed here must change that
// number too.
std::vector<uint8_t> TextRecord(int32_t X, int32_t Y, const std::u16string& Text) {
    TByteWriter w;
    for (int64_t v : {0, 0, -1, -1, 1, 0, 0}) w.U32(uint32_t(v));
    w.I32(X);
    w.I32(Y);
    w.U32(uint32_t(Text.size()));
    w.U32(76);
    w.U32(0);
    for (int64_t v : ClearBox) w.I32(int32_t(v));
    w.U32(0);
    for (char16_t c : Text) w.U16(c);
    return w.Data;
}

TEST(EmfPlayer, TextTakesItsFontColourAlignmentAndEscapement) {
    auto render = [](int32_t Escapement) {
        TEmfBuilder b(200, 200);
        // A negative height gives the size of the letters without the line's extra leading, here
        // 20 pixels. Escapement is in tenths of a degree, so 900 is a quarter turn.
        b.Raw(EMR_EXTCREATEFONTINDIRECTW, FontRecord(-20, Escapement, "Arial"))
            .Add(EMR_SELECTOBJECT, {1})
            .Add(EMR_SETTEXTCOLOR, {clBlue})
            .Add(EMR_SETBKMODE, {1})
            .Add(EMR_SETTEXTALIGN, {24})  // baseline
            .Raw(EMR_EXTTEXTOUTW, TextRecord(100, 100, u"HHHHHH"));
        return ColourBox(Render(b.Metafile(), 200, 200), clBlue, 60);
    };
    TRect level = render(0);
    EXPECT_NEAR(level.Left, 100, 2);
    EXPECT_NEAR(level.Bottom, 100, 1);  // capitals stand on the baseline
    // Arial capitals are roughly 0.72 of the letter size, so 20 pixels give about 14.
    EXPECT_NEAR(level.Bottom - level.Top, 14, 2);
    EXPECT_GT(level.Width(), 60);
    TRect upward = render(900);  // a quarter turn counter-clockwise: reads upwards
    // Once turned, the letters stand to the left of a vertical baseline, so the reference point's
    // x bounds them on the right.
    EXPECT_NEAR(upward.Right, 100, 1);
    EXPECT_NEAR(upward.Bottom, 100, 2);
    EXPECT_GT(upward.Height(), 60);
    EXPECT_LT(upward.Width(), 20);
}

std::vector<uint8_t> StretchDibRecord(int32_t X, int32_t Y, int32_t Cx, int32_t Cy, uint32_t Rop = gdi::SRCCOPY) {
    // A 2 x 2 24-bit bottom-up bitmap: bottom row red, green; top row blue, white.
    TByteWriter w;
    w.Zeros(16);
    for (int32_t v : {X, Y, 0, 0, 2, 2}) w.I32(v);
    // The header lies at 80 = 8 + 16 + 24 + 24 + 8, again counting the record's type and size, and
    // the pixels follow its 40 bytes at 120. They take 16 bytes.
    for (uint32_t v : {80u, 40u, 120u, 16u, 0u, Rop}) w.U32(v);
    w.I32(Cx);
    w.I32(Cy);
    for (uint32_t v : {40u, 2u, 2u}) w.U32(v);
    w.U16(1);
    w.U16(24);
    w.Zeros(24);
    // Pixels are stored blue, green, red. Two of them take 6 bytes, and each row is filled up to 8
    // because rows end on a multiple of four.
    for (uint8_t v : {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0}) w.U8(v);
    return w.Data;
}

TEST(EmfPlayer, StretchedBitmapsKeepTheirRowsTheRightWayUp) {
    TEmfBuilder b(40, 40);
    b.Raw(EMR_STRETCHDIBITS, StretchDibRecord(0, 0, 40, 40));
    TBitmap32 bitmap = Render(b.Metafile(), 40, 40);
    // One probe in each quarter gives four different colours, so a flip along either axis would
    // show.
    EXPECT_EQ(bitmap.Pixel(5, 5), clBlue);
    EXPECT_EQ(bitmap.Pixel(35, 5), clWhite);
    EXPECT_EQ(bitmap.Pixel(5, 35), clRed);
    EXPECT_EQ(bitmap.Pixel(35, 35), clLime);
}

// The 2 x 2 bitmap of StretchDibRecord as a 40-byte header and its rows.
void AppendDib(TByteWriter& W) {
    for (uint32_t v : {40u, 2u, 2u}) W.U32(v);
    W.U16(1);
    W.U16(24);
    W.Zeros(24);
    for (uint8_t v : {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0}) W.U8(v);
}

TEST(EmfPlayer, RasterOperationsCombineTheBitmapWithThePicture) {
    constexpr TColor Below = 0x3C5A96;
    struct TCase {
        uint32_t Rop;
        uint32_t (*Combine)(uint32_t s, uint32_t d);
    };
    // Each raster operation is paired with the same sum done on whole colours, with S from the
    // bitmap and D from the rectangle below. White exclusive-or 0x3C5A96, for example, gives
    // 0xC3A569.
    const TCase cases[] = {
        {0x00CC0020, [](uint32_t S, uint32_t) { return S; }},
        {0x00EE0086, [](uint32_t S, uint32_t D) { return S | D; }},
        {0x008800C6, [](uint32_t S, uint32_t D) { return S & D; }},
        {0x00660046, [](uint32_t S, uint32_t D) { return S ^ D; }},
        {0x00440328, [](uint32_t S, uint32_t D) { return S & ~D; }},
        {0x00330008, [](uint32_t S, uint32_t) { return ~S; }},
        {0x001100A6, [](uint32_t S, uint32_t D) { return ~(S | D); }},
        {0x00BB0226, [](uint32_t S, uint32_t D) { return ~S | D; }},
        {0x00550009, [](uint32_t, uint32_t D) { return ~D; }},
        {0x00000042, [](uint32_t, uint32_t) { return 0u; }},
        {0x00FF0062, [](uint32_t, uint32_t) { return 0xFFFFFFu; }},
        {0x00C000CA, [](uint32_t, uint32_t D) { return D; }},  // takes the brush too: passed over
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Rop);
        TEmfBuilder b(40, 40);
        b.Add(EMR_CREATEBRUSHINDIRECT, {1, 0, Below, 0})
            .Add(EMR_SELECTOBJECT, {1})
            .Add(EMR_SELECTOBJECT, {NullPen})
            .Add(EMR_RECTANGLE, {0, 0, 41, 41})
            .Raw(EMR_STRETCHDIBITS, StretchDibRecord(0, 0, 40, 40, c.Rop));
        TBitmap32 bitmap = Render(b.Metafile(), 40, 40);
        // Complementing sets the unused top byte as well, so the expected value is masked to the
        // 24 colour bits.
        for (auto [x, y, source] : {std::tuple{5, 5, clBlue}, {35, 5, clWhite}, {5, 35, clRed}, {35, 35, clLime}})
            EXPECT_EQ(bitmap.Pixel(x, y), c.Combine(source, Below) & 0xFFFFFF) << x << ", " << y;
    }
}

TEST(EmfPlayer, BitmapsMagnifiedFarBeyondThePictureShowTheirVisiblePart) {
    TEmfBuilder b(40, 40);
    // Each source pixel becomes 100000000 wide, so the boundary between the two columns falls at
    // -100000000 + 100000000 = 0. Only the visible part can be worked out, as the whole stretched
    // image would have 4 * 10^16 pixels.
    b.Raw(EMR_STRETCHDIBITS, StretchDibRecord(-100000000, 0, 200000000, 200000000));
    TBitmap32 bitmap = Render(b.Metafile(), 40, 40);
    // The top row's left pixel (blue) ends at x = 0; its right one (white) covers the picture.
    EXPECT_EQ(CountColour(bitmap, clWhite), 40 * 40);
    // Ten pixels further right, the blue pixel shows along the left edge.
    TEmfBuilder right(40, 40);
    right.Raw(EMR_STRETCHDIBITS, StretchDibRecord(-99999990, 0, 200000000, 200000000));
    EXPECT_EQ(ColourBox(Render(right.Metafile(), 40, 40), clBlue), (TRect{0, 0, 10, 40}));
}

TEST(EmfPlayer, BlitsCopyBitmapsOrFillWithTheBrush) {
    TByteWriter blit;
    blit.Zeros(16);
    for (int32_t v : {10, 10, 2, 2}) blit.I32(v);
    blit.U32(0x00CC0020);
    // Skips the source origin, source transform, background colour and colour usage. The header
    // offset is then 8 + 16 + 16 + 4 + 8 + 24 + 4 + 4 + 16 = 100.
    blit.Zeros(8 + 24 + 4 + 4);
    for (uint32_t v : {100u, 40u, 140u, 16u}) blit.U32(v);
    AppendDib(blit);
    TByteWriter fill;
    fill.Zeros(16);
    for (int32_t v : {20, 0, 5, 4}) fill.I32(v);
    fill.U32(0x00F00021);  // the brush
    // The last 16 zero bytes are the offsets and sizes of a bitmap: there is none, and the
    // operation needs only the brush.
    fill.Zeros(8 + 24 + 4 + 4 + 16);
    TByteWriter toDevice;
    toDevice.Zeros(16);
    for (int32_t v : {0, 20, 0, 0, 2, 2}) toDevice.I32(v);
    // The header starts at 8 + 16 + 24 + 28 = 76 and the pixels at 116. The last two values are
    // the first scan line and the number of lines, 0 and 2.
    for (uint32_t v : {76u, 40u, 116u, 16u, 0u, 0u, 2u}) toDevice.U32(v);
    AppendDib(toDevice);
    TEmfBuilder b(30, 30);
    b.Add(EMR_CREATEBRUSHINDIRECT, {1, 0, clFuchsia, 0})
        .Add(EMR_SELECTOBJECT, {1})
        .Raw(EMR_BITBLT, blit.Data)
        .Raw(EMR_BITBLT, fill.Data)
        .Raw(EMR_SETDIBITSTODEVICE, toDevice.Data);
    TBitmap32 bitmap = Render(b.Metafile(), 30, 30);
    EXPECT_EQ(bitmap.Pixel(10, 10), clBlue);
    EXPECT_EQ(bitmap.Pixel(11, 11), clLime);
    // Unlike a rectangle without a pen, a blit covers its full 5 x 4 pixels.
    EXPECT_EQ(ColourBox(bitmap, clFuchsia), (TRect{20, 0, 25, 4}));
    EXPECT_EQ(bitmap.Pixel(0, 20), clBlue);
    EXPECT_EQ(bitmap.Pixel(0, 21), clRed);
}

TEST(EmfPlayer, ClipsToRectanglesAndRegionsUntilRestored) {
    // Builds a region of one rectangle: a 32-byte header that ends with the bounds, then the
    // rectangle itself, 48 bytes in all. An empty list gives a record with no region data, which
    // in copy mode (5) removes the clipping.
    auto region = [](int64_t Mode, std::initializer_list<int32_t> Rect) {
        TByteWriter w;
        w.U32(Rect.size() ? 48 : 0);
        w.U32(uint32_t(Mode));
        if (Rect.size()) {
            for (uint32_t v : {32u, 1u, 1u, 16u}) w.U32(v);
            for (int32_t v : Rect) w.I32(v);
            for (int32_t v : Rect) w.I32(v);
        }
        return w.Data;
    };
    TEmfBuilder b(100, 100);
    RedFill(b)
        .Add(EMR_SAVEDC, {})
        .Add(EMR_INTERSECTCLIPRECT, {10, 10, 50, 40})
        .Add(EMR_ELLIPSE, {0, 0, 100, 100})
        .Add(EMR_RESTOREDC, {-1})
        .Raw(EMR_EXTSELECTCLIPRGN, region(5, {60, 60, 80, 90}))
        .Add(EMR_CREATEBRUSHINDIRECT, {2, 0, clBlue, 0})
        .Add(EMR_SELECTOBJECT, {2})
        .Add(EMR_RECTANGLE, {0, 0, 101, 101})
        .Raw(EMR_EXTSELECTCLIPRGN, region(5, {}))
        .Add(EMR_CREATEBRUSHINDIRECT, {3, 0, clLime, 0})
        .Add(EMR_SELECTOBJECT, {3})
        .Add(EMR_RECTANGLE, {90, 0, 101, 11});
    TBitmap32 bitmap = Render(b.Metafile(), 100, 100);
    // The ellipse misses the clip's corner at (10, 10) but still touches all four sides, so the
    // box equals the clip.
    EXPECT_EQ(ColourBox(bitmap, clRed), (TRect{10, 10, 50, 40}));
    EXPECT_EQ(ColourBox(bitmap, clBlue), (TRect{60, 60, 80, 90}));
    // The lime square lies outside the earlier region, so it appears only if the empty region
    // lifted the clip.
    EXPECT_EQ(ColourBox(bitmap, clLime), (TRect{90, 0, 100, 10}));
}

TEST(EmfPlayer, CommentsAndUnknownRecordsArePassedOver) {
    TEmfBuilder b(20, 20);
    RedFill(b)
        .Add(EMR_GDICOMMENT, {8, 0x2B464D45, 0x12345678})  // an EMF+ record
        .Add(200, {1, 2, 3})
        .Add(EMR_RECTANGLE, {0, 0, 11, 11});
    EXPECT_EQ(ColourBox(Render(b.Metafile(), 20, 20), clRed), (TRect{0, 0, 10, 10}));
}

TEST(WmfPlayer, MapsTheWindowOntoThePictureAndDrawsItsRecords) {
    using namespace wmf;
    TWmfBuilder b(1000, 500);
    // WMF parameters come in reverse, y before x, so the window is 1000 wide and 500 high and ten
    // units make a pixel. Polygon points are the exception and keep x first: the triangle's
    // corners land on (60, 10), (90, 10) and (75, 40), and the last probe lies below its tip.
    b.Add(META_SETWINDOWORG, {0, 0})
        .Add(META_SETWINDOWEXT, {500, 1000})
        .Add(META_CREATEBRUSHINDIRECT, {0, clRed & 0xFFFF, int32_t(clRed >> 16), 0})
        .Add(META_CREATEPENINDIRECT, {5, 0, 0, 0, 0})
        .Add(META_SELECTOBJECT, {0})
        .Add(META_SELECTOBJECT, {1})
        .Add(META_RECTANGLE, {250, 500, 0, 0})  // bottom, right, top, left
        .Add(META_POLYGON, {3, 600, 100, 900, 100, 750, 400});
    TBitmap32 bitmap = Render([&] {
        TMetafile m;
        m.LoadFromBytes(b.Bytes());
        return m;
    }(), 100, 50);
    EXPECT_EQ(ColourBox(bitmap, clRed).Left, 0);
    EXPECT_EQ(bitmap.Pixel(25, 10), clRed);
    EXPECT_EQ(bitmap.Pixel(75, 20), clRed);
    EXPECT_EQ(bitmap.Pixel(75, 45), clWhite);
}

TEST(WmfPlayer, MapModesKeepTheirAspectOrTurnTheYAxisUp) {
    using namespace wmf;
    struct TCase {
        const char* Name;
        int32_t Mode;
        std::initializer_list<int32_t> Rectangle;  // bottom, right, top, left
        TRect Red;
    };
    const TCase cases[] = {
        // The window of 100 x 100 units stretched over 200 x 100 pixels.
        {"anisotropic", gdi::MM_ANISOTROPIC, {100, 100, 0, 0}, {0, 0, 199, 99}},
        // Units as long both ways: the narrower axis sets their length.
        {"isotropic", gdi::MM_ISOTROPIC, {100, 100, 0, 0}, {0, 0, 99, 99}},
        // The box's 2000 x 1000 units over the picture, whatever the window extent; y up.
        {"hundredths of a millimetre", gdi::MM_HIMETRIC, {-600, 1000, -200, 200}, {20, 20, 99, 59}},
        {"twips", gdi::MM_TWIPS, {-600, 1000, -200, 200}, {20, 20, 99, 59}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // In the two fixed modes 2000 x 1000 units cover 200 x 100 pixels, ten to a pixel. With y
        // up, -200 and -600 become rows 20 and 60, and x from 200 to 1000 becomes 20 to 100; the
        // missing pen then takes one from the right and bottom.
        TWmfBuilder b(2000, 1000);
        b.Add(META_SETMAPMODE, {c.Mode})
            .Add(META_SETWINDOWORG, {0, 0})
            .Add(META_SETWINDOWEXT, {100, 100})
            .Add(META_CREATEBRUSHINDIRECT, {0, clRed & 0xFFFF, int32_t(clRed >> 16), 0})
            .Add(META_CREATEPENINDIRECT, {5, 0, 0, 0, 0})
            .Add(META_SELECTOBJECT, {0})
            .Add(META_SELECTOBJECT, {1})
            .Add(META_RECTANGLE, c.Rectangle);
        TMetafile m;
        m.LoadFromBytes(b.Bytes());
        EXPECT_EQ(ColourBox(Render(m, 200, 100), clRed), c.Red);
    }
}

TEST(WmfPlayer, NewObjectsTakeTheLowestFreeSlot) {
    using namespace wmf;
    TWmfBuilder b(10, 10, 3);
    // WMF records never name the slot they fill. Red takes 0 and lime 1; deleting 0 frees it for
    // blue, and the pen goes to 2. Had blue been appended instead, selecting 0 would not find it.
    b.Add(META_CREATEBRUSHINDIRECT, {0, clRed & 0xFFFF, int32_t(clRed >> 16), 0})
        .Add(META_CREATEBRUSHINDIRECT, {0, clLime & 0xFFFF, int32_t(clLime >> 16), 0})
        .Add(META_DELETEOBJECT, {0})
        .Add(META_CREATEBRUSHINDIRECT, {0, clBlue & 0xFFFF, int32_t(clBlue >> 16), 0})
        .Add(META_CREATEPENINDIRECT, {5, 0, 0, 0, 0})
        .Add(META_SELECTOBJECT, {0})
        .Add(META_SELECTOBJECT, {2})
        .Add(META_RECTANGLE, {11, 11, 0, 0});
    TMetafile m;
    m.LoadFromBytes(b.Bytes());
    EXPECT_EQ(Render(m, 10, 10).Pixel(5, 5), clBlue);
}

TEST(WmfPlayer, TextIsWindows1252) {
    using namespace wmf;
    TByteWriter font;
    for (int16_t v : {-40, 0, 0, 0, 400}) font.I16(v);
    font.Zeros(8);
    for (char c : std::string("Arial")) font.U8(uint8_t(c));
    font.U8(0);
    TByteWriter text;
    // The string is preceded by its length and padded to an even number of bytes, 3 + 1 here. The
    // position follows it with y before x, so the text starts at (10, 60) on the baseline.
    text.U16(3);
    for (uint8_t c : {0x80, 0x80, 0x80}) text.U8(c);  // euro signs
    text.U8(0);
    text.I16(60);
    text.I16(10);
    TWmfBuilder b(200, 100);
    b.Raw(META_CREATEFONTINDIRECT, font.Data)
        .Add(META_SELECTOBJECT, {0})
        .Add(META_SETTEXTCOLOR, {0xFF, 0})
        .Add(META_SETBKMODE, {1})
        .Add(META_SETTEXTALIGN, {24})
        .Raw(META_TEXTOUT, text.Data);
    TMetafile m;
    m.LoadFromBytes(b.Bytes());
    TBitmap32 bitmap = Render(m, 200, 100);
    TRect box = ColourBox(bitmap, clRed, 60);
    EXPECT_NEAR(box.Left, 10, 3);
    EXPECT_NEAR(box.Bottom, 60, 2);
    // Three euro signs of 40 pixels are far wider than three question marks would be narrow.
    EXPECT_GT(box.Width(), 60);
}

}  // namespace
}  // namespace vellumix
