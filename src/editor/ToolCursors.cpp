/*
 * Paints the tool cursors with QPainter when one is first needed and keeps them in a map by
 * number. Each shape is a function that Draw runs twice on the same pixmap, first with a wide
 * white pen and then with a thin black one, so a shape must take its colour from the painter's
 * pen. ToolCursor fills the map itself before it searches, so no earlier call is required. Pixmaps
 * need a running QGuiApplication, so neither public function may be called before one exists.
 */
#include "editor/ToolCursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <functional>
#include <map>

namespace vellumix {

namespace {

constexpr int CursorSize = 32;

// Black strokes with a white rim, so that the cursor shows on any background.
QCursor Draw(const std::function<void(QPainter&)>& Shape, int HotX, int HotY) {
    QPixmap pixmap(CursorSize, CursorSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The 3.5 wide white stroke under the 1.5 wide black one leaves a rim of (3.5 - 1.5) / 2 = 1
    // pixel on each side.
    Shape(painter);
    painter.setPen(QPen(Qt::black, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    Shape(painter);
    painter.end();
    return QCursor(pixmap, HotX, HotY);
}

void Cross(QPainter& P, double X, double Y, double Arm) {
    P.drawLine(QPointF(X - Arm, Y), QPointF(X + Arm, Y));
    P.drawLine(QPointF(X, Y - Arm), QPointF(X, Y + Arm));
}

// Four arrows pointing away from Centre, each head a small triangle.
void Arrows(QPainter& P, QPointF Centre, double Arm) {
    const QPointF directions[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (const QPointF& d : directions) {
        const QPointF tip = Centre + d * Arm;
        // The direction turned by a quarter. For d = (1, 0), Centre (16, 16) and Arm 11 the tip is
        // (27, 16) and the head runs through (23, 19), (27, 16) and (23, 13).
        const QPointF side(-d.y(), d.x());
        P.drawLine(Centre, tip);
        P.drawPolyline(QPolygonF({tip - d * 4 + side * 3, tip, tip - d * 4 - side * 3}));
    }
}

std::map<int, QCursor>& Cursors() {
    static std::map<int, QCursor> cursors;
    return cursors;
}

}  // namespace

void RegisterToolCursors() {
    std::map<int, QCursor>& cursors = Cursors();
    if (!cursors.empty()) return;
    cursors[crBoxSelect] = Draw([](QPainter& P) {
        Cross(P, 6, 6, 5);
        // Changes only the style of the pen in force, because this runs once in white and once in
        // black. Draw sets a new solid pen before the second pass, so the dots don't spread to the
        // cross.
        P.setPen(QPen(P.pen().color(), P.pen().widthF(), Qt::DotLine));
        P.drawRect(QRectF(10, 10, 16, 12));
    }, 6, 6);
    cursors[crMove] = Draw([](QPainter& P) { Arrows(P, QPointF(16, 16), 11); }, 16, 16);
    cursors[crDrawRectangle] = Draw([](QPainter& P) {
        Cross(P, 6, 6, 5);
        P.drawRect(QRectF(12, 12, 14, 10));
    }, 6, 6);
    cursors[crHand] = Draw([](QPainter& P) {
        QPainterPath hand;
        hand.moveTo(10, 28);
        hand.lineTo(7, 18);
        hand.lineTo(10, 16);
        hand.lineTo(12, 19);
        // Four fingers, each up to its tip and back down to the palm.
        const double tips[] = {6, 9, 10, 12};
        for (int i = 0; i < 4; ++i) {
            // Fingers are 3 wide and side by side, at x = 12, 15, 18 and 21. The arc starts at the
            // left end and sweeps clockwise over the top to x + 3; the last finger then runs down
            // to 22 as the hand's outer edge.
            const double x = 12 + 3 * i;
            hand.lineTo(x, tips[i]);
            hand.arcTo(QRectF(x, tips[i] - 1.5, 3, 3), 180, -180);
            hand.lineTo(x + 3, i < 3 ? 14 : 22);
        }
        hand.lineTo(21, 28);
        hand.closeSubpath();
        P.drawPath(hand);
    }, 15, 15);
    cursors[crZoom] = Draw([](QPainter& P) {
        P.drawEllipse(QPointF(12, 12), 8, 8);
        Cross(P, 12, 12, 4);
        P.drawLine(QPointF(18, 18), QPointF(27, 27));
    }, 12, 12);
    cursors[crColorSelect] = Draw([](QPainter& P) {
        Cross(P, 8, 8, 7);
        P.drawEllipse(QRectF(17, 17, 10, 10));
    }, 8, 8);
    // The hot spot (3, 29) is the first corner of the polygon, the pen's point.
    cursors[crPen] = Draw([](QPainter& P) {
        P.drawPolygon(QPolygonF({QPointF(3, 29), QPointF(6, 21), QPointF(22, 5), QPointF(27, 10), QPointF(11, 26)}));
    }, 3, 29);
}

QCursor ToolCursor(int Number) {
    RegisterToolCursors();
    const auto found = Cursors().find(Number);
    return found == Cursors().end() ? QCursor(Qt::ArrowCursor) : found->second;
}

}  // namespace vellumix
