// Recording a canvas into a metafile and playing it back gives the pixels of drawing
// directly, in both metafile forms.
#include <cmath>
#include <functional>

#include "MetafileTestSupport.h"
#include "platform/MetafileRecorder.h"

namespace vellumix {
namespace {

constexpr int32_t kWidth = 120;
constexpr int32_t kHeight = 90;

// How closely playback matches drawing directly: glyphs may be smoothed a little
// differently, and a Windows metafile turns rotated figures into polygons.
enum TExactness { Exact, ExactWhenEnhanced, Close };

struct TDrawing {
    const char* Name;
    std::function<void(TCanvas&)> Draw;
    TExactness Exactness = Exact;
};

std::shared_ptr<const TBitmap32> Checker() {
    auto bitmap = std::make_shared<TBitmap32>(3, 2);
    for (int32_t x = 0; x < 3; ++x) {
        bitmap->SetPixel(x, 0, x % 2 ? clRed : clBlue);
        bitmap->SetPixel(x, 1, x % 2 ? clLime : clBlack);
    }
    return bitmap;
}

const std::vector<TDrawing>& Drawings() {
    static const std::vector<TDrawing> drawings = {
        {"figures with thin and wide pens",
         [](TCanvas& c) {
             c.Pen.Color = clRed;
             c.Brush.SetSolid(clLime);
             c.Rectangle(5, 5, 40, 30);
             c.Pen.Width = 5;
             c.Pen.Color = clBlue;
             c.Ellipse(45, 8, 100, 50);
             c.Brush.SetClear();
             c.RoundRect(10, 40, 70, 85, 20, 16);
         }},
        {"dashed outlines over a solid and a clear brush",
         [](TCanvas& c) {
             c.Pen.Style = TPenStyle::psDash;
             c.Brush.SetSolid(clSilver);
             c.Rectangle(3, 3, 100, 40);
             c.Pen.Style = TPenStyle::psDashDotDot;
             c.Brush.SetClear();
             c.Ellipse(10, 45, 110, 88);
         }},
        {"polygons and polylines",
         [](TCanvas& c) {
             std::vector<TPoint> star{{60, 2}, {75, 80}, {5, 30}, {115, 30}, {45, 80}};
             c.Brush.SetSolid(clFuchsia);
             c.Polygon(star);
             c.Pen.Width = 3;
             std::vector<TPoint> zigzag{{2, 88}, {30, 60}, {60, 88}, {90, 60}, {118, 88}};
             c.Polyline(zigzag);
         }},
        {"lines keep their dash pattern along a chain",
         [](TCanvas& c) {
             c.Pen.Style = TPenStyle::psDot;
             c.Pen.Color = clBlue;
             c.Brush.SetClear();
             c.MoveTo(2, 2);
             c.LineTo(110, 10);
             c.LineTo(20, 80);
             c.Pen.Style = TPenStyle::psSolid;
             c.Pen.Width = 4;
             c.MoveTo(5, 60);
             c.LineTo(115, 60);
         }},
        {"fills, frames and pixels",
         [](TCanvas& c) {
             c.Brush.SetSolid(clRed);
             c.FillRect({10, 10, 50, 30});
             c.Brush.SetSolid(clBlue);
             c.FrameRect({20, 20, 90, 70});
             c.SetPixel(100, 80, clLime);
             c.SetPixel(101, 80, clFuchsia);
         }},
        {"pattern brush",
         [](TCanvas& c) {
             c.Brush.SetPattern(Checker());
             c.Pen.Style = TPenStyle::psClear;
             c.Rectangle(7, 9, 60, 50);
             c.Brush.SetPattern(HatchBrush());
             c.Ellipse(50, 30, 115, 85);
         }},
        {"bitmaps stretched and mirrored",
         [](TCanvas& c) {
             c.StretchDraw({5, 5, 35, 25}, *Checker(), false);
             c.StretchDraw({100, 30, 40, 80}, *Checker(), false);
         }},
        {"world transforms",
         [](TCanvas& c) {
             c.SetWorldTransform({1, 0, 0, 1, 30, 20});
             c.Brush.SetSolid(clLime);
             c.Rectangle(0, 0, 30, 20);
             double a = 0.5;
             c.SetWorldTransform({std::cos(a), std::sin(a), -std::sin(a), std::cos(a), 60, 10});
             c.Brush.SetSolid(clRed);
             c.Pen.Width = 3;
             c.Rectangle(0, 0, 40, 25);
             c.SetWorldTransform({});
             c.Ellipse(5, 60, 30, 85);
         },
         ExactWhenEnhanced},
        {"text in two fonts, opaque and clear",
         [](TCanvas& c) {
             c.Font.Name = "Arial";
             c.Font.Height = -14;
             c.Font.Color = clBlue;
             c.Brush.SetSolid(clSilver);
             c.TextOut(5, 5, "Vellumix \xE9t\xE9");
             c.Font.Name = "Courier New";
             c.Font.Style = fsBold | fsItalic;
             c.Font.Height = 20;
             c.Brush.SetClear();
             c.SetTextAlign(TA_CENTER | TA_BASELINE);
             c.TextOut(60, 60, "abc");
         },
         Close},
        {"symbol text",
         [](TCanvas& c) {
             c.Font.Name = "Symbol";
             c.Font.Height = -18;
             c.Brush.SetClear();
             c.TextOut(4, 10, "abg\xA5");
         },
         Close},
        {"turned text",
         [](TCanvas& c) {
             double a = std::numbers::pi / 6;
             c.SetWorldTransform({std::cos(a), -std::sin(a), std::sin(a), std::cos(a), 30, 70});
             c.Brush.SetClear();
             c.Font.Height = -16;
             c.TextOut(0, 0, "Turn");
         },
         Close},
        {"polygons filled by the winding rule",
         [](TCanvas& c) {
             std::vector<TPoint> star{{60, 2}, {75, 80}, {5, 30}, {115, 30}, {45, 80}};
             c.Brush.SetSolid(clFuchsia);
             c.FillMode = TFillMode::fmWinding;
             c.Polygon(star);
             c.FillMode = TFillMode::fmAlternate;
             std::vector<TPoint> bow{{2, 60}, {30, 88}, {30, 60}, {2, 88}};
             c.Polygon(bow);
         }},
        {"clipped to rectangles, to nothing, then everywhere again",
         [](TCanvas& c) {
             c.SetWorldTransform({1, 0, 0, 1, 5, 0});
             std::vector<TRect> two{{5, 10, 45, 50}, {55, 20, 105, 70}};
             c.SetClipRects(two);
             c.SetWorldTransform({});
             c.Brush.SetSolid(clLime);
             c.Pen.Width = 3;
             c.Ellipse(0, 0, 120, 90);
             c.SetClipRects({});
             c.Rectangle(0, 0, 120, 90);
             c.ResetClip();
             c.Brush.SetSolid(clBlue);
             c.Rectangle(100, 70, 118, 88);
         }},
        {"hatches over a background and over what lies beneath",
         [](TCanvas& c) {
             c.Brush.SetSolid(clFuchsia);
             c.Rectangle(0, 0, 120, 40);
             c.Pen.Color = clGray;
             c.Brush.SetHatch(4, clRed, clLime);
             c.Rectangle(5, 5, 60, 85);
             c.Brush.SetHatch(5, clBlue, std::nullopt);
             c.Ellipse(40, 10, 115, 80);
         }},
        {"bitmaps combined with what lies beneath",
         [](TCanvas& c) {
             c.Brush.SetSolid(0x3C5A96);
             c.FillRect({0, 0, 120, 90});
             const TCopyMode modes[] = {TCopyMode::cmSrcPaint,  TCopyMode::cmSrcAnd,      TCopyMode::cmSrcInvert,
                                        TCopyMode::cmSrcErase,  TCopyMode::cmNotSrcCopy,  TCopyMode::cmNotSrcErase,
                                        TCopyMode::cmMergePaint, TCopyMode::cmDstInvert};
             int32_t x = 0;
             for (TCopyMode mode : modes) {
                 c.CopyMode = mode;
                 c.StretchDraw({x, 10, x + 12, 40}, *Checker(), false);
                 x += 14;
             }
             c.CopyMode = TCopyMode::cmSrcCopy;
             c.StretchDraw({0, 50, 30, 80}, *Checker(), false);
         }},
        {"clipped under a turned transform",
         [](TCanvas& c) {
             double a = 0.5;
             c.SetWorldTransform({std::cos(a), std::sin(a), -std::sin(a), std::cos(a), 60, 30});
             std::vector<TRect> one{{0, 0, 16, 12}};
             c.SetClipRects(one);
             c.SetWorldTransform({});
             c.Brush.SetSolid(clRed);
             c.FillRect({0, 0, 120, 90});
         },
         ExactWhenEnhanced},
    };
    return drawings;
}

class RecordedDrawing : public ::testing::TestWithParam<TDrawing> {};

TBitmap32 DrawnDirectly(const TDrawing& drawing) {
    TBitmap32 direct = WhiteBitmap(kWidth, kHeight);
    drawing.Draw(direct.Canvas());
    return direct;
}

TMetafile Recorded(const TDrawing& drawing) {
    TMetafileCanvas recorder(kWidth, kHeight);
    drawing.Draw(recorder);
    return recorder.EndRecording();
}

// Share of pixels that differ clearly: smoothed glyph edges may differ a little.
double DifferentShare(const TBitmap32& a, const TBitmap32& b) {
    int32_t different = 0;
    for (int32_t y = 0; y < a.Height(); ++y)
        for (int32_t x = 0; x < a.Width(); ++x) {
            TColor p = a.Pixel(x, y), q = b.Pixel(x, y);
            different += std::abs(GetRValue(p) - GetRValue(q)) > 96 || std::abs(GetGValue(p) - GetGValue(q)) > 96 ||
                         std::abs(GetBValue(p) - GetBValue(q)) > 96;
        }
    return double(different) / (a.Width() * a.Height());
}

TEST_P(RecordedDrawing, PlaysBackAsDrawnDirectly) {
    const TDrawing& drawing = GetParam();
    TBitmap32 direct = DrawnDirectly(drawing);
    TMetafile metafile = Recorded(drawing);
    EXPECT_EQ(metafile.Format(), TMetafileFormat::mfEnhanced);
    EXPECT_EQ(metafile.Width(), kWidth);
    EXPECT_EQ(metafile.Height(), kHeight);
    TBitmap32 played = Render(metafile, kWidth, kHeight);
    if (drawing.Exactness == Close) EXPECT_LT(DifferentShare(direct, played), 0.01);
    else EXPECT_EQ(FirstDifference(direct, played), "");
}

TEST_P(RecordedDrawing, PlaysBackAsDrawnDirectlyFromAWindowsMetafile) {
    const TDrawing& drawing = GetParam();
    TMetafile recorded = Recorded(drawing);
    recorded.Enhanced = false;
    TMetafile windows;
    windows.LoadFromBytes(recorded.SaveToBytes());
    ASSERT_EQ(windows.Format(), TMetafileFormat::mfPlaceable);
    EXPECT_EQ(windows.Width(), kWidth);
    EXPECT_EQ(windows.Height(), kHeight);
    TBitmap32 direct = DrawnDirectly(drawing);
    TBitmap32 played = Render(windows, kWidth, kHeight);
    if (drawing.Exactness != Exact) EXPECT_LT(DifferentShare(direct, played), 0.02);
    else EXPECT_EQ(FirstDifference(direct, played), "");
}

INSTANTIATE_TEST_SUITE_P(Metafile, RecordedDrawing, ::testing::ValuesIn(Drawings()),
                         [](const auto& info) {
                             std::string name;
                             for (char c : std::string(info.param.Name))
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             return name;
                         });

TEST(MetafileRecorder, FrameIsTheSizeInHundredthsOfAMillimetreAtTheScreenResolution) {
    TMetafileCanvas recorder(96, 48);
    TMetafile metafile = recorder.EndRecording();
    EXPECT_EQ(metafile.MMWidth(), 2540);
    EXPECT_EQ(metafile.MMHeight(), 1270);
    EXPECT_EQ(metafile.EmfHeader().Frame, (TRect{0, 0, 2540, 1270}));
    EXPECT_EQ(recorder.ClipRect(), (TRect{0, 0, 96, 48}));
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
