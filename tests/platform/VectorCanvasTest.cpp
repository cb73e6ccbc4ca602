// On devices that are not bitmaps (printer, PDF, SVG, recorded pictures) the canvas
// draws the same figures as vector paths.
#include <gtest/gtest.h>

#include <QPainter>
#include <QPicture>
#include <cstring>

#include "PixelHelpers.h"
#include "platform/Bitmap.h"
#include "platform/QtCanvas.h"

namespace vellumix {
namespace {

constexpr TColor PenColour = 0x0000C0;
constexpr TColor FillColour = 0x00A000;

// Puts one figure in each quarter of a 100 x 80 canvas, so that the test can compare them one at a
// time. The pen and fill colours differ, which lets the fill be counted apart from the outline.
void DrawScene(TCanvas& Canvas) {
    Canvas.Pen.Color = PenColour;
    Canvas.Brush.SetSolid(FillColour);
    Canvas.Ellipse(5, 5, 45, 35);
    Canvas.Pen.Width = 3;
    Canvas.RoundRect(50, 5, 95, 35, 12, 12);
    Canvas.Pen.Width = 1;
    Canvas.Pen.Style = TPenStyle::psDash;
    Canvas.Rectangle(5, 45, 45, 75);
    Canvas.Pen.Style = TPenStyle::psSolid;
    const TPoint triangle[] = {{55, 45}, {95, 60}, {60, 75}};
    Canvas.Polygon(triangle);
    Canvas.DrawFocusRect({0, 0, 10, 10});
}

TEST(VectorCanvasTest, RecordedFiguresReplayWhereTheBitmapDrawsThem) {
    QPicture picture;
    {
        // The canvas is destroyed at the end of this block, before the picture is replayed.
        TQtCanvas canvas(picture);
        DrawScene(canvas);
        // The point lies inside the ellipse just drawn, yet a recording has no pixels to read
        // back.
        EXPECT_EQ(canvas.Pixel(20, 20), clInvalidPixel);
    }
    TBitmap32 vector(100, 80);
    {
        QImage replay(100, 80, QImage::Format_RGB32);
        replay.fill(Qt::white);
        QPainter painter(&replay);
        painter.drawPicture(0, 0, picture);
        painter.end();
        // Copied row by row, 100 pixels of four bytes each, which is the pixel size of
        // Format_RGB32.
        for (int32_t y = 0; y < 80; ++y)
            std::memcpy(vector.ScanLine(y), replay.constScanLine(y), 100 * 4);
    }
    TBitmap32 raster(100, 80);
    raster.Fill(clWhite);
    DrawScene(raster.Canvas());
    raster.Canvas().DrawFocusRect({0, 0, 10, 10});  // vector devices have none: take it back

    auto ink = [](TColor C) { return C != clWhite; };
    // The borders at x = 48 and y = 40 run through the gaps between the figures (45 to 50 and 35
    // to 45).
    for (TRect area : {TRect{0, 0, 48, 40}, TRect{48, 0, 100, 40}, TRect{0, 40, 48, 80}, TRect{48, 40, 100, 80}}) {
        TRect v = InkBounds(vector, ink, area), r = InkBounds(raster, ink, area);
        EXPECT_NEAR(v.Left, r.Left, 1) << area;
        EXPECT_NEAR(v.Top, r.Top, 1) << area;
        EXPECT_NEAR(v.Right, r.Right, 1) << area;
        EXPECT_NEAR(v.Bottom, r.Bottom, 1) << area;
        // An outline alone would satisfy the four edge checks, so the fill is counted too: for
        // 1000 filled pixels in the bitmap, the replay needs more than 800.
        EXPECT_GT(CountOf(vector, FillColour, area), CountOf(raster, FillColour, area) * 8 / 10) << area;
    }
}

}  // namespace
}  // namespace vellumix
