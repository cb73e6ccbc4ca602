// A canvas on an image writes solid runs into the pixels itself and draws kept glyphs; on
// a pixmap the painter draws everything. Every drawing must come out the same, pixel for
// pixel, on both.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/QtCanvas.h"

namespace vellumix {
namespace {

// Draws the same scenes through TQtCanvas on a QImage and on a QPixmap and counts the pixels that
// differ. A scene knows only the TCanvas interface, so both devices receive identical calls.
// OnImage and OnPixmap each start from white at Width by Height with a new canvas, and
// DifferentPixels brings both results to one format before comparing. Scene functions leave pen,
// brush and font changed, so where Clipped and Transformed chain them, a later one starts with
// what the earlier one left.
constexpr int32_t Width = 160, Height = 120;

struct TScene {
    const char* Name;
    std::function<void(TCanvas&)> Draw;
};

void Figures(TCanvas& C) {
    C.Brush.SetSolid(0x40C0E0);
    C.Pen = {TPenStyle::psSolid, 0x802020, 1};
    C.Rectangle(5, 5, 60, 40);
    C.Ellipse(70, 3, 151, 58);
    C.RoundRect(10, 50, 90, 110, 24, 18);
    C.Pen.Width = 4;
    C.Ellipse(100, 60, 150, 117);
    C.Brush.SetClear();
    C.Rectangle(30, 20, 130, 90);
    C.Pen = {TPenStyle::psDash, clBlack, 1};
    C.Brush.SetSolid(0xE0FFE0);
    C.Rectangle(2, 2, 158, 118);
    C.Brush.Color = 0xFFFF00;
    C.FillRect({40, 60, 70, 75});
    C.FrameRect({80, 70, 120, 100});
    C.SetPixel(3, 117, clRed);
}

// Level, upright and slanting lines both ways (their ends on the device, where leaving
// them out shows), runs off every edge, and joined polylines.
void Lines(TCanvas& C) {
    C.Pen = {TPenStyle::psSolid, 0x2040A0, 1};
    for (int32_t angle = 0; angle < 360; angle += 15) {
        const double a = angle * 3.14159265358979 / 180;
        C.MoveTo(80, 60);
        C.LineTo(80 + int32_t(std::lround(std::cos(a) * 70)), 60 + int32_t(std::lround(std::sin(a) * 50)));
    }
    C.Pen.Color = 0x00A000;
    // Leaves the device on the left (x -20), at the bottom (y 200 of 120) and at the top (y -30),
    // so segments are cut at either end.
    C.Polyline(std::vector<TPoint>{{-20, 4}, {155, 4}, {155, 200}, {4, 116}, {4, -30}});
    // Filled with whatever brush is current, as Lines sets none before this: the canvas default
    // when it runs alone, 0xFFFF00 after Figures.
    C.Polygon(std::vector<TPoint>{{30, 30}, {60, 30}, {60, 50}, {45, 70}});
    // The two ends lie 4,000,000,000 apart, more than an int32_t holds, so a plain 32-bit
    // difference of the coordinates would overflow.
    C.MoveTo(-2000000000, 100);
    C.LineTo(2000000000, 100);
    C.MoveTo(120, 2000000000);
    C.LineTo(120, -2000000000);
    C.Pen = {TPenStyle::psDashDot, clBlack, 1};
    C.Brush.SetSolid(clWhite);
    C.Polyline(std::vector<TPoint>{{5, 80}, {100, 80}, {100, 20}, {20, 110}});
}

void Text(TCanvas& C) {
    struct TFontCase {
        const char* Name;
        int32_t Height;
        uint8_t Style;
    };
    const std::array<TFontCase, 5> fonts{{{"Arial", -13, 0},
                                          {"Courier New", -11, fsBold},
                                          {"Times New Roman", -15, fsItalic},
                                          {"Arial", -12, fsUnderline},
                                          {"Arial", -70, 0}}};
    C.SetTextAlign(TA_LEFT | TA_BASELINE);
    int32_t y = 14;
    for (const TFontCase& f : fonts) {
        C.Font.Name = f.Name;
        C.Font.Height = f.Height;
        C.Font.Style = f.Style;
        C.Font.Color = 0x303090;
        C.Brush.SetClear();
        // Drawn twice: once shaped anew, once from what the font kept.
        for (int32_t pass = 0; pass < 2; ++pass) C.TextOut(3 + pass * 70, y, "Check 42 Vy");
        C.Brush.SetSolid(0xC0FFFF);
        C.TextOut(20, y + 8, "AVA fi");
        y += 20;
    }
    C.Font.Height = -13;
    C.Font.Style = 0;
    C.SetWorldTransform({1, 0, 0, 1, 7, 3});
    C.TextOut(0, 100, "Shifted");
    // A shift by fractions of a pixel, unlike the whole-number shift before it, so the two devices
    // must also agree on how glyph positions are rounded.
    C.SetWorldTransform({1, 0, 0, 1, 60.5, 3.25});
    C.TextOut(0, 100, "Shifted");
    C.SetWorldTransform({1.5, 0, 0, 1.5, 0, 0});
    C.TextOut(20, 50, "Grown");
    C.SetWorldTransform({});
}

void Clipped(TCanvas& C) {
    // The second and third rectangles overlap in columns 60 to 119 and rows 80 to 89. Pixels there
    // must not come out differently for being covered twice.
    const std::vector<TRect> rects{{0, 0, 50, 40}, {60, 30, 120, 90}, {20, 80, 150, 115}};
    C.SetClipRects(rects);
    Figures(C);
    Lines(C);
    Text(C);
    C.ResetClip();
    C.SetClipRects(std::vector<TRect>{{10, 10, 140, 100}});
    Lines(C);
    C.ResetClip();
}

void Transformed(TCanvas& C) {
    C.SetWorldTransform({1, 0, 0, 1, 13, -4});
    Figures(C);
    // Turns by about 21 degrees and shrinks to about 0.85, so level and upright edges become
    // slanting ones.
    C.SetWorldTransform({0.8, 0.3, -0.3, 0.8, 40, 10});
    Figures(C);
    Lines(C);
    C.SetWorldTransform({});
}

const std::array<TScene, 5> Scenes{{{"figures", Figures},
                                    {"lines", Lines},
                                    {"text", Text},
                                    {"clipped", Clipped},
                                    {"transformed", Transformed}}};

QImage White() {
    QImage image(Width, Height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

QImage OnImage(const TScene& Scene) {
    QImage image = White();
    {
        // The inner scope destroys the canvas before the image is returned, so nothing is still
        // painting on it when its pixels are read.
        TQtCanvas canvas(image);
        Scene.Draw(canvas);
    }
    return image;
}

QImage OnPixmap(const TScene& Scene) {
    QPixmap pixmap(Width, Height);
    pixmap.fill(Qt::white);
    {
        TQtCanvas canvas(pixmap);
        Scene.Draw(canvas);
    }
    return pixmap.toImage();
}

int32_t DifferentPixels(const QImage& A, const QImage& B) {
    // The format toImage returns depends on the platform, so both sides are converted first. The
    // mask below then leaves the top byte out and compares colour alone.
    const QImage a = A.convertToFormat(QImage::Format_RGB32), b = B.convertToFormat(QImage::Format_RGB32);
    int32_t n = 0;
    for (int32_t y = 0; y < Height; ++y)
        for (int32_t x = 0; x < Width; ++x) n += (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF);
    return n;
}

TEST(CanvasDevices, ImagesAndPixmapsGetTheSamePixels) {
    for (const TScene& scene : Scenes) {
        const QImage direct = OnImage(scene);
        // Two empty pictures would be equal too, so each scene must first change more than 100
        // pixels of the white ground.
        EXPECT_GT(DifferentPixels(direct, White()), 100) << scene.Name;
        EXPECT_EQ(DifferentPixels(direct, OnPixmap(scene)), 0) << scene.Name;
    }
}

}  // namespace
}  // namespace vellumix
