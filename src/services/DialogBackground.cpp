/*
 * Paints a dialog's background from two colours: a repeating texture over the whole area, then the
 * corner triangles on top. MixColors derives the shades of the tile's two pixels and of the
 * triangles. PaintDialogBackground joins the parts and keeps the last texture in static variables
 * that all its callers share.
 */
#include "services/DialogBackground.h"

#include <QPainter>
#include <algorithm>

namespace vellumix {

QColor MixColors(int Percent, const QColor& A, const QColor& B) {
    // The division drops the fraction: 70 percent of 255 and 30 percent of 200 give 23850 / 100 =
    // 238.
    const auto mix = [Percent](int a, int b) { return (Percent * a + (100 - Percent) * b) / 100; };
    return QColor(mix(A.red(), B.red()), mix(A.green(), B.green()), mix(A.blue(), B.blue()));
}

QImage DialogTexture(const QColor& Face, const QColor& Shadow) {
    QImage tile(3, 6, QImage::Format_RGB32);
    tile.fill(Face);
    tile.setPixelColor(0, 0, MixColors(70, Qt::white, Face));
    tile.setPixelColor(2, 2, MixColors(40, Shadow, Face));
    // Enlarged between copies of itself and cut out of the middle, so that the smoothing
    // wraps around and the texture tiles without seams.
    QImage around(9, 18, QImage::Format_RGB32);
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 9; ++x) around.setPixel(x, y, tile.pixel(x % 3, y % 6));
    // Three copies each way fill 768 pixels, so one copy is exactly 256 × 256, and the cut takes
    // the middle one.
    return around.scaled(768, 768, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).copy(256, 256, 256, 256);
}

std::vector<QPolygon> OrnamentTriangles(int Width, int Height) {
    std::vector<QPolygon> triangles;
    // The step is a ninth of the height, at most 16: height 90 gives 10, and 144 or more gives 16.
    // Below 9 it is 0 and there is no ornament.
    const int s = std::min(Height / 9, 16);
    if (s <= 0) return triangles;
    for (int i = 1; i <= 4; ++i) {
        const int y = Height - i * s;
        for (int c = 1; c <= 5 - i; ++c) {
            const int x = Width - c * s;
            // The right angle is at the bottom right. In an area of 100 × 90, where s is 10, the
            // second triangle of the bottom row is (90, 80), (90, 90), (80, 90).
            triangles.push_back(QPolygon({QPoint(x + s, y), QPoint(x + s, y + s), QPoint(x, y + s)}));
        }
    }
    return triangles;
}

void PaintDialogBackground(QPainter& Painter, int Width, int Height, const QColor& Face, const QColor& Shadow) {
    // The texture depends only on two colours, so it is made once per colour scheme.
    static QColor cachedFace, cachedShadow;
    static QImage texture;
    if (texture.isNull() || cachedFace != Face || cachedShadow != Shadow) {
        texture = DialogTexture(Face, Shadow);
        cachedFace = Face;
        cachedShadow = Shadow;
    }
    Painter.fillRect(0, 0, Width, Height, QBrush(texture));
    // The caller gets Painter back with its own pen, brush and hints.
    Painter.save();
    Painter.setRenderHint(QPainter::Antialiasing, false);
    Painter.setPen(MixColors(40, Shadow, Face));
    Painter.setBrush(MixColors(50, Shadow, Face));
    for (const QPolygon& triangle : OrnamentTriangles(Width, Height)) Painter.drawPolygon(triangle);
    Painter.restore();
}

}  // namespace vellumix
