#include "editor/ToolCursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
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

void Arrows(QPainter& P, QPointF Centre, double Arm) {
    for (int i = 0; i < 4; ++i) {
        const QLineF line = QLineF::fromPolar(Arm, 90.0 * i).translated(Centre);
        P.drawLine(line);
        QLineF a(line.p2(), line.p1()), b(line.p2(), line.p1());
        a.setLength(4);
        b.setLength(4);
        a.setAngle(a.angle() + 40);
        b.setAngle(b.angle() - 40);
        P.drawLine(a);
        P.drawLine(b);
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
        hand.lineTo(12, 6);
        hand.arcTo(QRectF(12, 4, 3, 3), 180, -180);
        hand.lineTo(15, 14);
        hand.lineTo(15, 9);
        hand.arcTo(QRectF(15, 7.5, 3, 3), 180, -180);
        hand.lineTo(18, 14);
        hand.lineTo(18, 10);
        hand.arcTo(QRectF(18, 8.5, 3, 3), 180, -180);
        hand.lineTo(21, 15);
        hand.lineTo(21, 12);
        hand.arcTo(QRectF(21, 10.5, 3, 3), 180, -180);
        hand.lineTo(24, 22);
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
    cursors[crPen] = Draw([](QPainter& P) {
        QPainterPath pen;
        pen.moveTo(3, 29);
        pen.lineTo(6, 21);
        pen.lineTo(22, 5);
        pen.lineTo(27, 10);
        pen.lineTo(11, 26);
        pen.closeSubpath();
        P.drawPath(pen);
    }, 3, 29);
}

QCursor ToolCursor(int Number) {
    RegisterToolCursors();
    const auto found = Cursors().find(Number);
    return found == Cursors().end() ? QCursor(Qt::ArrowCursor) : found->second;
}

}  // namespace vellumix
