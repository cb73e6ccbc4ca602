// Playback of fill modes and clipping: the winding rule, clip rectangles and regions
// combined in every mode, clip paths, offsets, and clips saved and restored with the state.
#include "MetafileTestSupport.h"
#include "platform/MetafileDevice.h"

namespace vellumix {
namespace {

using namespace emf;

// Builds small metafiles record by record, plays them into a bitmap and reads the clip or the fill
// rule off the coloured pixels. A test usually selects a red brush without an outline, sets up a
// clip and then fills a rectangle larger than the picture, so that the red area is the clip
// itself. Blue is used for a second drawing after the clip has changed. Record order matters,
// since each record acts on the state left by those before it. Rectangles reach to 101 because,
// drawn without a pen, they stop one pixel short of their right and bottom edges.
constexpr int64_t NullPen = 0x80000000 | 8;

// Creates the brush in the given slot and selects it at once. Tests that need a second colour use
// another slot, as the first brush still exists.
TEmfBuilder& Brush(TEmfBuilder& B, uint32_t Slot, TColor Colour) {
    return B.Add(EMR_CREATEBRUSHINDIRECT, {Slot, 0, Colour, 0}).Add(EMR_SELECTOBJECT, {Slot});
}

// Without a pen no outline adds pixels, so counts of red are exact areas.
TEmfBuilder& RedFill(TEmfBuilder& B) { return Brush(B, 1, clRed).Add(EMR_SELECTOBJECT, {NullPen}); }

// EMR_EXTSELECTCLIPRGN with a region of rectangles (none: no region at all).
std::vector<uint8_t> Region(uint32_t Mode, const std::vector<TRect>& Rects, bool None = false) {
    TByteWriter w;
    // The size of the region data: a 32-byte header and 16 bytes for each rectangle, so 64 for
    // two. A size of 0 stands for no region.
    w.U32(None ? 0 : uint32_t(32 + 16 * Rects.size()));
    w.U32(Mode);
    if (None) return w.Data;
    // The region header: its own size, the type for rectangles, their number and the bytes they
    // take.
    for (uint32_t v : {32u, 1u, uint32_t(Rects.size()), uint32_t(16 * Rects.size())}) w.U32(v);
    // The header's bounding box is left at zero, so the expected clips have to come from the
    // rectangles alone.
    w.Zeros(16);
    for (const TRect& r : Rects)
        for (int32_t v : {r.Left, r.Top, r.Right, r.Bottom}) w.I32(v);
    return w.Data;
}

// EMR_POLYGON of a five-pointed star drawn in one stroke: its centre is enclosed twice.
std::vector<uint8_t> StarPolygon() {
    TByteWriter w;
    // Four zeros for the bounds and a count of 5, then the points (50,0), (80,90), (5,35), (95,35)
    // and (20,90). Each line skips a corner of the star, so the outline goes round the centre
    // twice.
    for (int32_t v : {0, 0, 0, 0, 5, 50, 0, 80, 90, 5, 35, 95, 35, 20, 90}) w.I32(v);
    return w.Data;
}

TEST(EmfFillMode, TheWindingRuleFillsWhatTheOutlineEnclosesTwice) {
    for (uint32_t mode : {gdi::ALTERNATE, gdi::WINDING}) {
        SCOPED_TRACE(mode);
        TEmfBuilder b(100, 100);
        RedFill(b).Add(EMR_SETPOLYFILLMODE, {mode}).Raw(EMR_POLYGON, StarPolygon());
        // Two squares wound the same way, one inside the other.
        b.Add(EMR_POLYPOLYGON, {0, 0, 0, 0, 2, 8, 4, 4, 0, 60, 30, 60, 30, 90, 0, 90, 10, 70, 20, 70, 20, 80, 10, 80});
        TBitmap32 bitmap = Render(b.Metafile(), 100, 100);
        // Both inner points are enclosed twice. The alternate rule takes an even number of
        // crossings as outside and leaves them white; the winding rule sees two turns the same way
        // and fills them. The other two points are enclosed once and are red in either mode.
        TColor inner = mode == gdi::WINDING ? clRed : clWhite;
        EXPECT_EQ(bitmap.Pixel(50, 50), inner);
        EXPECT_EQ(bitmap.Pixel(15, 75), inner);
        EXPECT_EQ(bitmap.Pixel(50, 10), clRed);
        EXPECT_EQ(bitmap.Pixel(5, 65), clRed);
    }
}

TEST(EmfFillMode, PathsAreFilledByTheModeToo) {
    TEmfBuilder b(100, 100);
    // Between the begin and end records the polygon only adds its outline to the path; the red
    // comes from the fill record, which has to apply the mode as well.
    RedFill(b)
        .Add(EMR_SETPOLYFILLMODE, {gdi::WINDING})
        .Add(EMR_BEGINPATH, {})
        .Raw(EMR_POLYGON, StarPolygon())
        .Add(EMR_ENDPATH, {})
        .Add(EMR_FILLPATH, {0, 0, 0, 0});
    EXPECT_EQ(Render(b.Metafile(), 100, 100).Pixel(50, 50), clRed);
}

// Region A is two squares, B a band over parts of both; the whole picture is filled
// after A is combined with B.
TEST(EmfClipRegion, CombinesRegionsOfManyRectanglesInEveryMode) {
    const std::vector<TRect> a{{0, 0, 40, 40}, {60, 0, 100, 40}};
    const std::vector<TRect> band{{20, 20, 80, 60}};
    struct TCase {
        uint32_t Mode;
        int32_t Pixels;
        bool OnlyA, Both, OnlyB;
    };
    // The squares hold 2 * 1600 = 3200 pixels, the band 60 * 40 = 2400, and they share 2 * 400 =
    // 800. So OR gives 3200 + 2400 - 800 = 4800, XOR 4800 - 800 = 4000 and DIFF 3200 - 800 = 2400.
    // COPY gives 2400 as well, which is why the three flags are needed to tell the two apart.
    const TCase cases[] = {
        {gdi::RGN_AND, 800, false, true, false},  {gdi::RGN_OR, 4800, true, true, true},
        {gdi::RGN_XOR, 4000, true, false, true},  {gdi::RGN_DIFF, 2400, true, false, false},
        {gdi::RGN_COPY, 2400, false, true, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Mode);
        TEmfBuilder b(100, 100);
        // The first region is copied in to replace the unlimited clip; the mode under test then
        // combines it with the band.
        RedFill(b)
            .Raw(EMR_EXTSELECTCLIPRGN, Region(gdi::RGN_COPY, a))
            .Raw(EMR_EXTSELECTCLIPRGN, Region(c.Mode, band))
            .Add(EMR_RECTANGLE, {0, 0, 101, 101});
        TBitmap32 bitmap = Render(b.Metafile(), 100, 100);
        EXPECT_EQ(CountColour(bitmap, clRed), c.Pixels);
        EXPECT_EQ(bitmap.Pixel(10, 10) == clRed, c.OnlyA);
        EXPECT_EQ(bitmap.Pixel(30, 30) == clRed, c.Both);
        EXPECT_EQ(bitmap.Pixel(50, 50) == clRed, c.OnlyB);
        // This point lies in the gap between the squares and above the band, so it is outside in
        // every mode, as is the next one.
        EXPECT_EQ(bitmap.Pixel(50, 10), clWhite);
        EXPECT_EQ(bitmap.Pixel(90, 90), clWhite);
    }
}

TEST(EmfClipRegion, ModesOtherThanCopyNeedARegionAndCopyOfNoneClipsNoMore) {
    TEmfBuilder b(100, 100);
    RedFill(b)
        .Add(EMR_INTERSECTCLIPRECT, {0, 0, 50, 50})
        .Raw(EMR_EXTSELECTCLIPRGN, Region(gdi::RGN_AND, {}, true))  // ignored
        .Add(EMR_RECTANGLE, {0, 0, 101, 101})
        .Raw(EMR_EXTSELECTCLIPRGN, Region(gdi::RGN_COPY, {}, true));
    // Lies wholly outside the earlier 50 x 50 clip, so blue appears only if copying no region has
    // removed that clip.
    Brush(b, 2, clBlue).Add(EMR_RECTANGLE, {90, 90, 101, 101});
    TBitmap32 bitmap = Render(b.Metafile(), 100, 100);
    EXPECT_EQ(ColourBox(bitmap, clRed), (TRect{0, 0, 50, 50}));
    EXPECT_EQ(ColourBox(bitmap, clBlue), (TRect{90, 90, 100, 100}));
}

TEST(EmfClipRegion, ExcludedRectanglesNarrowTheClipUntilTheStateIsRestored) {
    TEmfBuilder b(100, 100);
    // The clip shrinks to x 10 to 80 and y 10 to 90 with a hole in the middle. Restoring -1
    // returns to the latest saved state, which still has the 10 to 90 square whole.
    RedFill(b)
        .Add(EMR_INTERSECTCLIPRECT, {10, 10, 90, 90})
        .Add(EMR_SAVEDC, {})
        .Add(EMR_EXCLUDECLIPRECT, {30, 30, 70, 70})
        .Add(EMR_INTERSECTCLIPRECT, {0, 0, 80, 100})
        .Add(EMR_RECTANGLE, {0, 0, 101, 101})
        .Add(EMR_RESTOREDC, {-1});
    Brush(b, 2, clBlue).Add(EMR_RECTANGLE, {40, 40, 95, 61});
    TBitmap32 bitmap = Render(b.Metafile(), 100, 100);
    // 70 x 80 less the square, less what the blue rectangle covers afterwards.
    EXPECT_EQ(CountColour(bitmap, clRed), 70 * 80 - 40 * 40 - 10 * 20);
    EXPECT_EQ(bitmap.Pixel(50, 20), clRed);
    // Inside the excluded square but above the blue rectangle, so neither colour reaches it.
    EXPECT_EQ(bitmap.Pixel(50, 32), clWhite);
    EXPECT_EQ(bitmap.Pixel(85, 20), clWhite);
    // Restored: the excluded square and the right-hand strip are drawable again.
    EXPECT_EQ(ColourBox(bitmap, clBlue), (TRect{40, 40, 90, 60}));
}

TEST(EmfClipRegion, OffsetsMoveTheRegionByLogicalUnits) {
    TEmfBuilder b(100, 100);
    // Two logical units make one pixel. The clip of 40 x 20 units is 20 x 10 pixels, and the
    // offset of (100, 60) moves it by (50, 30), giving 50 to 70 across and 30 to 40 down. An
    // offset taken as pixels would push it out of the picture.
    RedFill(b)
        .Add(EMR_SETMAPMODE, {gdi::MM_ANISOTROPIC})
        .Add(EMR_SETWINDOWEXTEX, {200, 200})
        .Add(EMR_SETVIEWPORTEXTEX, {100, 100})
        .Add(EMR_INTERSECTCLIPRECT, {0, 0, 40, 20})
        .Add(EMR_OFFSETCLIPRGN, {100, 60})
        .Add(EMR_RECTANGLE, {0, 0, 202, 202});
    EXPECT_EQ(ColourBox(Render(b.Metafile(), 100, 100), clRed), (TRect{50, 30, 70, 40}));
}

TEST(EmfClipRegion, AClipPathFollowsTheFillMode) {
    for (uint32_t mode : {gdi::ALTERNATE, gdi::WINDING}) {
        SCOPED_TRACE(mode);
        TEmfBuilder b(100, 100);
        // The path is intersected with the rectangle already set. The star's feet reach down to y
        // 90, so red ending at 60 shows that the earlier clip was kept.
        RedFill(b)
            .Add(EMR_SETPOLYFILLMODE, {mode})
            .Add(EMR_INTERSECTCLIPRECT, {0, 0, 100, 60})
            .Add(EMR_BEGINPATH, {})
            .Raw(EMR_POLYGON, StarPolygon())
            .Add(EMR_ENDPATH, {})
            .Add(EMR_SELECTCLIPPATH, {gdi::RGN_AND})
            .Add(EMR_RECTANGLE, {0, 0, 101, 101});
        TBitmap32 bitmap = Render(b.Metafile(), 100, 100);
        EXPECT_EQ(bitmap.Pixel(50, 50), mode == gdi::WINDING ? clRed : clWhite);
        EXPECT_EQ(bitmap.Pixel(50, 10), clRed);
        EXPECT_EQ(ColourBox(bitmap, clRed).Bottom, 60);  // still within the earlier rectangle
    }
}

TEST(EmfClipRegion, AClipPathReachingFarBeyondThePictureIsCutToIt) {
    // A diamond two hundred million units across: a region of its every row would not fit
    // in memory.
    TByteWriter diamond;
    // The four corners lie 100 million units from the centre (50, 50), so the whole picture is
    // inside and every pixel has to turn red.
    for (int32_t v : {0, 0, 0, 0, 4, 50, -100000000, 100000050, 50, 50, 100000050, -99999950, 50}) diamond.I32(v);
    TEmfBuilder b(100, 100);
    RedFill(b)
        .Add(EMR_BEGINPATH, {})
        .Raw(EMR_POLYGON, diamond.Data)
        .Add(EMR_ENDPATH, {})
        .Add(EMR_SELECTCLIPPATH, {gdi::RGN_COPY})
        .Add(EMR_RECTANGLE, {0, 0, 101, 101});
    EXPECT_EQ(CountColour(Render(b.Metafile(), 100, 100), clRed), 100 * 100);
}

TEST(EmfClipRegion, ClipsTextAndBitmapsAsWellAsFigures) {
    TByteWriter text;
    text.Zeros(16);
    text.U32(1);
    text.Zeros(8);
    for (int32_t v : {0, 40}) text.I32(v);
    // Six characters, found 76 bytes from the start of the record: 8 for its type and size and 68
    // for the fields written here before the string.
    for (uint32_t v : {6u, 76u, 0u}) text.U32(v);
    text.Zeros(16);
    text.U32(0);
    for (char c : std::string("WWWWWW")) text.U16(uint16_t(c));
    TByteWriter font;
    font.U32(1);
    // Height -40 and weight 700. Six such letters are wide enough to pass both sides of the clip,
    // so its edges show in the ink.
    for (int32_t v : {-40, 0, 0, 0, 700}) font.I32(v);
    font.Zeros(8);
    for (char c : std::string("Arial")) font.U16(uint16_t(c));
    // The face name is a fixed field of 32 UTF-16 units, so the 5 letters are padded with 27
    // zeros.
    font.Zeros(2 * (32 - 5));
    TEmfBuilder b(200, 60);
    b.Raw(EMR_EXTCREATEFONTINDIRECTW, font.Data)
        .Add(EMR_SELECTOBJECT, {1})
        .Add(EMR_SETTEXTCOLOR, {clRed})
        .Add(EMR_SETBKMODE, {gdi::TRANSPARENT})
        .Add(EMR_SETTEXTALIGN, {24})
        .Add(EMR_INTERSECTCLIPRECT, {30, 0, 60, 60})
        .Raw(EMR_EXTTEXTOUTW, text.Data);
    TBitmap32 bitmap = Render(b.Metafile(), 200, 60);
    // The wider tolerance takes in smoothed pixels near red.
    TRect box = ColourBox(bitmap, clRed, 60);
    EXPECT_EQ(box.Left, 30);
    EXPECT_EQ(box.Right, 60);
}

TEST(EmfClipRegion, AHugeRegionCountInASmallRecordIsDamage) {
    TByteWriter w;
    w.U32(48);
    w.U32(gdi::RGN_COPY);
    // The data has room for one rectangle, yet the count is 0x10000000. Times 16 bytes that is
    // 2^32, which wraps to 0 in 32 bits, so a length check has to be done in a wider type or by
    // division.
    for (uint32_t v : {32u, 1u, 0x10000000u, 16u}) w.U32(v);
    w.Zeros(32);
    TEmfBuilder b(10, 10);
    b.Raw(EMR_EXTSELECTCLIPRGN, w.Data);
    TMetafile m = b.Metafile();
    TBitmap32 bitmap(10, 10);
    // The builder accepts the record; the damage is reported when it is played, so the drawing has
    // to happen inside the lambda.
    EXPECT_EQ(MessageOf<EMetafileError>([&] { m.Draw(bitmap.Canvas(), {0, 0, 10, 10}); }),
              "Metafile is damaged: record of type 75 is too short");
}

TEST(WmfClipRegion, IntersectsExcludesAndOffsetsAndFillsByTheWindingRule) {
    using namespace wmf;
    TWmfBuilder b(100, 100);
    // Objects are numbered in order of creation, brush 0 and pen 1. The clip is the 60 x 60 square
    // less its 20 x 20 corner, moved 30 right and 20 down: x 30 to 90 and y 20 to 80, with the
    // missing corner at x 30 to 50 and y 20 to 40.
    b.Add(META_CREATEBRUSHINDIRECT, {0, clRed & 0xFFFF, int32_t(clRed >> 16), 0})
        .Add(META_CREATEPENINDIRECT, {5, 0, 0, 0, 0})
        .Add(META_SELECTOBJECT, {0})
        .Add(META_SELECTOBJECT, {1})
        .Add(META_SETPOLYFILLMODE, {gdi::WINDING})
        .Add(META_INTERSECTCLIPRECT, {60, 60, 0, 0})  // bottom, right, top, left
        .Add(META_EXCLUDECLIPRECT, {20, 20, 0, 0})
        .Add(META_OFFSETCLIPRGN, {20, 30})  // y, x
        .Add(META_POLYGON, {5, 50, 0, 80, 90, 5, 35, 95, 35, 20, 90});
    TMetafile m;
    m.LoadFromBytes(b.Bytes());
    TBitmap32 bitmap = Render(m, 100, 100);
    // The star itself begins at x 5, so a left edge of 30 comes from the moved clip.
    EXPECT_EQ(ColourBox(bitmap, clRed).Left, 30);
    EXPECT_EQ(ColourBox(bitmap, clRed).Bottom <= 80, true);
    EXPECT_EQ(bitmap.Pixel(50, 50), clRed);  // the star's centre: wound twice
    EXPECT_EQ(bitmap.Pixel(35, 35), clWhite);  // the excluded corner, moved
}

}  // namespace
}  // namespace vellumix
