// Recording a canvas into a metafile and playing it back gives the pixels of drawing
// directly, in both metafile forms.
#include <cmath>
#include <functional>

#include "MetafileTestSupport.h"
#include "platform/MetafileRecorder.h"

namespace vellumix {
namespace {

// Runs each listed drawing twice, once on a white bitmap and once on a recording canvas, then
// plays the recording and compares the pixels. The same recordings are also saved as Windows
// metafiles and loaded again before comparing. Every drawing states how closely playback must
// match, and each form of metafile reads that statement in its own way. The single tests at the
// end cover the frame size, text measurement, stretched, mirrored and turned playback, and the
// state of the canvas afterwards. Ending the recording is what yields the metafile, so all drawing
// must come before it.
constexpr int32_t PictureWidth = 120;
constexpr int32_t PictureHeight = 90;

// How closely playback matches drawing directly: glyphs may be smoothed a little
// differently, and a Windows metafile turns rotated figures into polygons.
enum TExactness { Exact, ExactWhenEnhanced, Close };

// One case of the parameterised tests. Draw takes the base canvas, so the same calls reach a
// bitmap or a recorder. Cases that state nothing must match pixel for pixel in both forms.
struct TDrawing {
    const char* Name;
    std::function<void(TCanvas&)> Draw;
    TExactness Exactness = Exact;
};

// The upper row is blue, red, blue and the lower black, lime, black, so rows played in the wrong
// order would change the picture.
std::shared_ptr<const TBitmap32> Checker() {
    auto bitmap = std::make_shared<TBitmap32>(3, 2);
    for (int32_t x = 0; x < 3; ++x) {
        bitmap->SetPixel(x, 0, x % 2 ? clRed : clBlue);
        bitmap->SetPixel(x, 1, x % 2 ? clLime : clBlack);
    }
    return bitmap;
}

const std::vector<TDrawing>& Drawings() {
    // Built on the first call, so the list is ready when the suite below is registered during
    // static initialisation. Each drawing gets a canvas of its own, so tools set in one case do
    // not reach the next.
    static const std::vector<TDrawing> drawings = {
        {"figures with thin and wide pens",
         [](TCanvas& C) {
             C.Pen.Color = clRed;
             C.Brush.SetSolid(clLime);
             C.Rectangle(5, 5, 40, 30);
             C.Pen.Width = 5;
             C.Pen.Color = clBlue;
             C.Ellipse(45, 8, 100, 50);
             C.Brush.SetClear();
             C.RoundRect(10, 40, 70, 85, 20, 16);
         }},
        {"dashed outlines over a solid and a clear brush",
         [](TCanvas& C) {
             C.Pen.Style = TPenStyle::psDash;
             C.Brush.SetSolid(clSilver);
             C.Rectangle(3, 3, 100, 40);
             C.Pen.Style = TPenStyle::psDashDotDot;
             C.Brush.SetClear();
             C.Ellipse(10, 45, 110, 88);
         }},
        {"polygons and polylines",
         [](TCanvas& C) {
             std::vector<TPoint> star{{60, 2}, {75, 80}, {5, 30}, {115, 30}, {45, 80}};
             C.Brush.SetSolid(clFuchsia);
             C.Polygon(star);
             C.Pen.Width = 3;
             std::vector<TPoint> zigzag{{2, 88}, {30, 60}, {60, 88}, {90, 60}, {118, 88}};
             C.Polyline(zigzag);
         }},
        {"lines keep their dash pattern along a chain",
         [](TCanvas& C) {
             // The two slanting lines form one chain, so the dots must run on through the corner
             // at (110, 10). Recording them as separate lines that each start the pattern afresh
             // would shift the dots on the second.
             C.Pen.Style = TPenStyle::psDot;
             C.Pen.Color = clBlue;
             C.Brush.SetClear();
             C.MoveTo(2, 2);
             C.LineTo(110, 10);
             C.LineTo(20, 80);
             C.Pen.Style = TPenStyle::psSolid;
             C.Pen.Width = 4;
             C.MoveTo(5, 60);
             C.LineTo(115, 60);
         }},
        {"fills, frames and pixels",
         [](TCanvas& C) {
             C.Brush.SetSolid(clRed);
             C.FillRect({10, 10, 50, 30});
             C.Brush.SetSolid(clBlue);
             C.FrameRect({20, 20, 90, 70});
             C.SetPixel(100, 80, clLime);
             C.SetPixel(101, 80, clFuchsia);
         }},
        {"pattern brush",
         [](TCanvas& C) {
             C.Brush.SetPattern(Checker());
             // Without an outline, every pixel drawn comes from the pattern, which shows whether
             // its origin is kept.
             C.Pen.Style = TPenStyle::psClear;
             C.Rectangle(7, 9, 60, 50);
             C.Brush.SetPattern(HatchBrush());
             C.Ellipse(50, 30, 115, 85);
         }},
        {"bitmaps stretched and mirrored",
         [](TCanvas& C) {
             C.StretchDraw({5, 5, 35, 25}, *Checker(), false);
             // The left edge 100 lies beyond the right edge 40, which mirrors the bitmap across.
             C.StretchDraw({100, 30, 40, 80}, *Checker(), false);
         }},
        {"world transforms",
         [](TCanvas& C) {
             C.SetWorldTransform({1, 0, 0, 1, 30, 20});
             C.Brush.SetSolid(clLime);
             C.Rectangle(0, 0, 30, 20);
             double a = 0.5;
             // Half a radian is about 29 degrees; with y pointing down, the positive sine in
             // second place turns the figure clockwise.
             C.SetWorldTransform({std::cos(a), std::sin(a), -std::sin(a), std::cos(a), 60, 10});
             C.Brush.SetSolid(clRed);
             C.Pen.Width = 3;
             C.Rectangle(0, 0, 40, 25);
             // Back to the identity, so the last ellipse shows whether the recording also carries
             // the reset.
             C.SetWorldTransform({});
             C.Ellipse(5, 60, 30, 85);
         },
         ExactWhenEnhanced},
        {"text in two fonts, opaque and clear",
         [](TCanvas& C) {
             C.Font.Name = "Arial";
             // A negative height measures the letters alone, while the positive one used for the
             // second font measures the whole line cell; both readings have to survive recording.
             C.Font.Height = -14;
             C.Font.Color = clBlue;
             C.Brush.SetSolid(clSilver);
             C.TextOut(5, 5, "Vellumix \xE9t\xE9");
             C.Font.Name = "Courier New";
             C.Font.Style = fsBold | fsItalic;
             C.Font.Height = 20;
             C.Brush.SetClear();
             C.SetTextAlign(TA_CENTER | TA_BASELINE);
             C.TextOut(60, 60, "abc");
         },
         Close},
        {"symbol text",
         [](TCanvas& C) {
             // The Symbol font has its own character codes, so these bytes must reach it as they
             // are and not be translated as Latin text.
             C.Font.Name = "Symbol";
             C.Font.Height = -18;
             C.Brush.SetClear();
             C.TextOut(4, 10, "abg\xA5");
         },
         Close},
        {"turned text",
         [](TCanvas& C) {
             double a = std::numbers::pi / 6;
             // The sine signs are the reverse of those in the world transform case, so the
             // baseline climbs to the right by 30 degrees.
             C.SetWorldTransform({std::cos(a), -std::sin(a), std::sin(a), std::cos(a), 30, 70});
             C.Brush.SetClear();
             C.Font.Height = -16;
             C.TextOut(0, 0, "Turn");
         },
         Close},
        {"polygons filled by the winding rule",
         [](TCanvas& C) {
             std::vector<TPoint> star{{60, 2}, {75, 80}, {5, 30}, {115, 30}, {45, 80}};
             C.Brush.SetSolid(clFuchsia);
             // The star crosses itself, and its middle is enclosed twice: the winding rule fills
             // it, the alternate rule would leave a hole. Switching back afterwards means the
             // recording must carry the mode both ways.
             C.FillMode = TFillMode::fmWinding;
             C.Polygon(star);
             C.FillMode = TFillMode::fmAlternate;
             std::vector<TPoint> bow{{2, 60}, {30, 88}, {30, 60}, {2, 88}};
             C.Polygon(bow);
         }},
        {"clipped to rectangles, to nothing, then everywhere again",
         [](TCanvas& C) {
             C.SetWorldTransform({1, 0, 0, 1, 5, 0});
             std::vector<TRect> two{{5, 10, 45, 50}, {55, 20, 105, 70}};
             C.SetClipRects(two);
             // The transform is reset between setting the clip and drawing, so playback has to
             // place the rectangles under the transform that held when they were set.
             C.SetWorldTransform({});
             C.Brush.SetSolid(clLime);
             C.Pen.Width = 3;
             C.Ellipse(0, 0, 120, 90);
             // An empty list clips everything away, so the next rectangle must leave no mark until
             // the clip is reset.
             C.SetClipRects({});
             C.Rectangle(0, 0, 120, 90);
             C.ResetClip();
             C.Brush.SetSolid(clBlue);
             C.Rectangle(100, 70, 118, 88);
         }},
        {"hatches over a background and over what lies beneath",
         [](TCanvas& C) {
             C.Brush.SetSolid(clFuchsia);
             C.Rectangle(0, 0, 120, 40);
             C.Pen.Color = clGray;
             C.Brush.SetHatch(4, clRed, clLime);
             C.Rectangle(5, 5, 60, 85);
             // No background colour is given here, so the fuchsia and the first hatching must show
             // through between the lines.
             C.Brush.SetHatch(5, clBlue, std::nullopt);
             C.Ellipse(40, 10, 115, 80);
         }},
        {"bitmaps combined with what lies beneath",
         [](TCanvas& C) {
             C.Brush.SetSolid(0x3C5A96);
             C.FillRect({0, 0, 120, 90});
             const TCopyMode modes[] = {TCopyMode::cmSrcPaint,  TCopyMode::cmSrcAnd,      TCopyMode::cmSrcInvert,
                                        TCopyMode::cmSrcErase,  TCopyMode::cmNotSrcCopy,  TCopyMode::cmNotSrcErase,
                                        TCopyMode::cmMergePaint, TCopyMode::cmDstInvert};
             // Strips 12 wide begin every 14 pixels. The eighth starts at 7 * 14 = 98 and ends at
             // 110, still inside the picture of 120.
             int32_t x = 0;
             for (TCopyMode mode : modes) {
                 C.CopyMode = mode;
                 C.StretchDraw({x, 10, x + 12, 40}, *Checker(), false);
                 x += 14;
             }
             // Returning to a plain copy checks that the last mode does not linger in the
             // recording.
             C.CopyMode = TCopyMode::cmSrcCopy;
             C.StretchDraw({0, 50, 30, 80}, *Checker(), false);
         }},
        {"clipped under a turned transform",
         [](TCanvas& C) {
             double a = 0.5;
             C.SetWorldTransform({std::cos(a), std::sin(a), -std::sin(a), std::cos(a), 60, 30});
             // A rectangle under a turned transform is a slanted clip, and Windows metafiles have
             // no world transform to express it, so only the enhanced form is held to exact
             // pixels.
             std::vector<TRect> one{{0, 0, 16, 12}};
             C.SetClipRects(one);
             C.SetWorldTransform({});
             C.Brush.SetSolid(clRed);
             C.FillRect({0, 0, 120, 90});
         },
         ExactWhenEnhanced},
    };
    return drawings;
}

class RecordedDrawing : public ::testing::TestWithParam<TDrawing> {};

TBitmap32 DrawnDirectly(const TDrawing& Drawing) {
    TBitmap32 direct = WhiteBitmap(PictureWidth, PictureHeight);
    Drawing.Draw(direct.Canvas());
    return direct;
}

TMetafile Recorded(const TDrawing& Drawing) {
    TMetafileCanvas recorder(PictureWidth, PictureHeight);
    Drawing.Draw(recorder);
    return recorder.EndRecording();
}

// Share of pixels that differ clearly: smoothed glyph edges may differ a little.
double DifferentShare(const TBitmap32& A, const TBitmap32& B) {
    int32_t different = 0;
    for (int32_t y = 0; y < A.Height(); ++y)
        for (int32_t x = 0; x < A.Width(); ++x) {
            TColor p = A.Pixel(x, y), q = B.Pixel(x, y);
            // A pixel counts once, however many of its channels are off by more than 96. Both
            // bitmaps must have the same size, as the loops use A's.
            different += std::abs(GetRValue(p) - GetRValue(q)) > 96 || std::abs(GetGValue(p) - GetGValue(q)) > 96 ||
                         std::abs(GetBValue(p) - GetBValue(q)) > 96;
        }
    return double(different) / (A.Width() * A.Height());
}

TEST_P(RecordedDrawing, PlaysBackAsDrawnDirectly) {
    const TDrawing& drawing = GetParam();
    TBitmap32 direct = DrawnDirectly(drawing);
    TMetafile metafile = Recorded(drawing);
    EXPECT_EQ(metafile.Format(), TMetafileFormat::mfEnhanced);
    EXPECT_EQ(metafile.Width(), PictureWidth);
    EXPECT_EQ(metafile.Height(), PictureHeight);
    TBitmap32 played = Render(metafile, PictureWidth, PictureHeight);
    // Only the cases marked Close may differ, by less than 1 percent: fewer than 108 of the 120 *
    // 90 = 10800 pixels.
    if (drawing.Exactness == Close) EXPECT_LT(DifferentShare(direct, played), 0.01);
    else EXPECT_EQ(FirstDifference(direct, played), "");
}

TEST_P(RecordedDrawing, PlaysBackAsDrawnDirectlyFromAWindowsMetafile) {
    const TDrawing& drawing = GetParam();
    TMetafile recorded = Recorded(drawing);
    // Clearing the flag makes saving write the placeable Windows form. Loading those bytes into a
    // second metafile ensures that the converted records are played and not the recorded ones.
    recorded.Enhanced = false;
    TMetafile windows;
    windows.LoadFromBytes(recorded.SaveToBytes());
    ASSERT_EQ(windows.Format(), TMetafileFormat::mfPlaceable);
    EXPECT_EQ(windows.Width(), PictureWidth);
    EXPECT_EQ(windows.Height(), PictureHeight);
    TBitmap32 direct = DrawnDirectly(drawing);
    TBitmap32 played = Render(windows, PictureWidth, PictureHeight);
    // Anything short of Exact is allowed under 2 percent here, so the cases marked
    // ExactWhenEnhanced are relaxed too.
    if (drawing.Exactness != Exact) EXPECT_LT(DifferentShare(direct, played), 0.02);
    else EXPECT_EQ(FirstDifference(direct, played), "");
}

// GoogleTest accepts no spaces or punctuation in a parameter's name, so these are dropped: "turned
// text" becomes "turnedtext". Drawing names must still differ from each other after that.
INSTANTIATE_TEST_SUITE_P(Metafile, RecordedDrawing, ::testing::ValuesIn(Drawings()),
                         [](const auto& Info) {
                             std::string name;
                             for (char c : std::string(Info.param.Name))
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             return name;
                         });

TEST(MetafileRecorder, FrameIsTheSizeInHundredthsOfAMillimetreAtTheScreenResolution) {
    TMetafileCanvas recorder(96, 48);
    TMetafile metafile = recorder.EndRecording();
    // At 96 pixels per inch, 96 pixels are 25.4 millimetres, or 2540 hundredths, and 48 pixels are
    // half of that.
    EXPECT_EQ(metafile.MMWidth(), 2540);
    EXPECT_EQ(metafile.MMHeight(), 1270);
    EXPECT_EQ(metafile.EmfHeader().Frame, (TRect{0, 0, 2540, 1270}));
    EXPECT_EQ(recorder.ClipRect(), (TRect{0, 0, 96, 48}));
    // A recorder keeps records and has no pixels to read back, so it answers with the invalid
    // colour.
    EXPECT_EQ(recorder.Pixel(3, 3), clInvalidPixel);
}

TEST(MetafileRecorder, MeasuresTextAsTheScreenDoes) {
    TMetafileCanvas recorder(10, 10);
    TBitmap32 screen(10, 10);
    for (TCanvas* c : {static_cast<TCanvas*>(&recorder), &screen.Canvas()}) {
        c->Font.Name = "Courier New";
        c->Font.Height = -17;
    }
    EXPECT_EQ(recorder.TextExtent("Measure"), screen.Canvas().TextExtent("Measure"));
    EXPECT_EQ(recorder.GetTextMetrics().Ascent, screen.Canvas().GetTextMetrics().Ascent);
}

TEST(MetafileRecorder, StretchedPlaybackScalesFiguresAndPens) {
    TMetafileCanvas recorder(50, 40);
    recorder.Brush.SetSolid(clRed);
    recorder.Pen.Style = TPenStyle::psClear;
    recorder.Rectangle(10, 10, 31, 21);
    TMetafile metafile = recorder.EndRecording();
    TBitmap32 big = Render(metafile, 100, 80);
    // Corners are mapped, then the figure stays one pixel inside its right and bottom.
    EXPECT_EQ(ColourBox(big, clRed), (TRect{20, 20, 61, 41}));
    // Reversed edges mirror the picture.
    TBitmap32 mirrored = WhiteBitmap(50, 40);
    metafile.Draw(mirrored.Canvas(), {50, 0, 0, 40});
    // The recorded figure fills columns 10 to 29, which mirror to 50 - 30 = 20 up to 50 - 10 = 40.
    // The omitted pixel thus changes sides with the picture.
    EXPECT_EQ(ColourBox(mirrored, clRed), (TRect{20, 10, 40, 20}));
}

TEST(MetafileRecorder, PlaysThroughATurningCanvasTransform) {
    TMetafileCanvas recorder(40, 20);
    recorder.Brush.SetSolid(clRed);
    recorder.Pen.Style = TPenStyle::psClear;
    recorder.Rectangle(0, 0, 41, 21);
    TMetafile metafile = recorder.EndRecording();
    // A quarter turn about (50, 50), as a turned picture object draws itself.
    TBitmap32 target = WhiteBitmap(100, 100);
    // This maps (x, y) to (50 - y, 50 + x), so the 40 x 20 target becomes 20 wide and 40 high,
    // with its upper left corner at (40, 30).
    target.Canvas().SetWorldTransform({0, 1, -1, 0, 50, 50});
    metafile.Draw(target.Canvas(), {-20, -10, 20, 10});
    TRect box = ColourBox(target, clRed);
    EXPECT_NEAR(box.Width(), 20, 1);
    EXPECT_NEAR(box.Height(), 40, 1);
    EXPECT_NEAR(box.Left, 40, 1);
    EXPECT_NEAR(box.Top, 30, 1);
}

TEST(MetafileRecorder, PlaybackLeavesTheCanvasToolsAsTheyWere) {
    TMetafileCanvas recorder(20, 20);
    recorder.Pen.Color = clRed;
    recorder.Rectangle(1, 1, 10, 10);
    TMetafile metafile = recorder.EndRecording();
    TBitmap32 target = WhiteBitmap(20, 20);
    TCanvas& c = target.Canvas();
    // The tools, alignment and transform all differ from the recorded ones, so anything playback
    // failed to put back would show in the checks.
    c.Pen.Color = clLime;
    c.Brush.SetSolid(clFuchsia);
    c.SetTextAlign(TA_RIGHT);
    c.SetWorldTransform({1, 0, 0, 1, 2, 3});
    metafile.Draw(c, {0, 0, 20, 20});
    EXPECT_EQ(c.Pen.Color, clLime);
    EXPECT_EQ(c.Brush.Color, clFuchsia);
    EXPECT_EQ(c.GetTextAlign(), TA_RIGHT);
    EXPECT_EQ(c.GetWorldTransform(), (TXForm{1, 0, 0, 1, 2, 3}));
    // Drawn through the caller's transform.
    EXPECT_EQ(target.Pixel(3, 4), clRed);
}

}  // namespace
}  // namespace vellumix
