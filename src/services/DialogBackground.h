#pragma once
// The program's dialog background: a soft texture made from the button face colour,
// and a stair of small triangles in the bottom right corner.
#include <QColor>
#include <QImage>
#include <QPolygon>
#include <vector>

class QPainter;

namespace vellumix {

// Per channel (Percent × A + (100 − Percent) × B) / 100.
QColor MixColors(int Percent, const QColor& A, const QColor& B);

// 256 × 256 pixels, enlarged smoothly from a 3 × 6 face-coloured tile with one light and
// one dark pixel; it tiles without seams.
QImage DialogTexture(const QColor& Face, const QColor& Shadow);

// The corner ornament of a client area Width × Height: four rows of right triangles
// counted from the bottom, row i holding 5 − i triangles that end at the right edge.
std::vector<QPolygon> OrnamentTriangles(int Width, int Height);

void PaintDialogBackground(QPainter& Painter, int Width, int Height, const QColor& Face, const QColor& Shadow);

}  // namespace vellumix
