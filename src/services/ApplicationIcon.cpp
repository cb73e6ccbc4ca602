/*
 * Paints the icon in layers on a transparent square, later shapes covering earlier ones. The sheet
 * and its folded corner come first, then either a tray of shapes, which ends the drawing, or a
 * connector with its two shapes. The application's own kind adds a pen on top of these.
 * Coordinates are in grid units that the painter scales to Size, so one set of numbers serves
 * every size.
 */
#include "services/ApplicationIcon.h"

#include <QPainter>
#include <QPainterPath>

namespace vellumix {

QImage DrawApplicationIcon(int Size, TIconKind Kind) {
    QImage image(Size, Size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so they are cleared before anything is blended over
    // them.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn on a 64-unit grid; thin strokes stay at least one pixel wide when small.
    painter.scale(Size / 64.0, Size / 64.0);
    // One pixel is 64 / Size units: at Size 16 the stroke is 4 units wide, and from 43 pixels up
    // the 1.5 units win.
    const double stroke = std::max(1.5, 64.0 / Size);

    QPainterPath sheet;
    sheet.moveTo(8, 3);
    sheet.lineTo(44, 3);
    sheet.lineTo(57, 16);
    sheet.lineTo(57, 61);
    sheet.lineTo(8, 61);
    sheet.closeSubpath();
    painter.setPen(QPen(QColor(0x44, 0x55, 0x6e), stroke, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(QColor(0xfb, 0xfc, 0xfe));
    painter.drawPath(sheet);
    // The path stays open: its diagonal is filled but not stroked, as the sheet's outline already
    // runs there.
    QPainterPath fold;
    fold.moveTo(44, 3);
    fold.lineTo(44, 16);
    fold.lineTo(57, 16);
    painter.setBrush(QColor(0xd5, 0xdd, 0xea));
    painter.drawPath(fold);

    const QColor blue(0x2f, 0x6f, 0xd6), orange(0xf0, 0x8a, 0x24), green(0x3a, 0xa6, 0x5c), ink(0x26, 0x2f, 0x3d);
    if (Kind == TIconKind::TemplatePalette) {
        // A tray of three shapes ready to be dragged out.
        painter.setPen(QPen(ink, stroke));
        painter.setBrush(QColor(0xe8, 0xed, 0xf5));
        painter.drawRoundedRect(QRectF(13, 22, 39, 34), 3, 3);
        painter.setBrush(blue);
        painter.drawRect(QRectF(17, 27, 13, 10));
        painter.setBrush(orange);
        painter.drawEllipse(QRectF(35, 27, 13, 10));
        painter.setBrush(green);
        QPolygonF diamond({QPointF(32.5, 40), QPointF(40, 46), QPointF(32.5, 52), QPointF(25, 46)});
        painter.drawPolygon(diamond);
        return image;
    }
    // The connector first, so that the shapes cover its ends.
    painter.setPen(QPen(ink, std::max(2.5, stroke), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    QPainterPath connector;
    connector.moveTo(23, 26);
    // The line ends at x = 36, where the arrowhead begins; the head's tip at 43 reaches one unit
    // under the ellipse, whose left edge is at 42.
    connector.lineTo(23, 46);
    connector.lineTo(36, 46);
    painter.drawPath(connector);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawPolygon(QPolygonF({QPointF(36, 41), QPointF(43, 46), QPointF(36, 51)}));

    painter.setPen(QPen(ink, stroke));
    painter.setBrush(blue);
    painter.drawRoundedRect(QRectF(13, 10, 21, 16), 2.5, 2.5);
    painter.setBrush(orange);
    painter.drawEllipse(QRectF(42, 37, 11, 18));
    if (Kind == TIconKind::Application) {
        // The program's own icon carries a pen, as the editor of such sheets.
        painter.save();
        // Moving the origin first makes the pen turn about its own place. Positive angles turn
        // clockwise, so the tip, drawn towards +y, points down and to the left.
        painter.translate(47, 20);
        painter.rotate(45);
        painter.setPen(QPen(ink, stroke * 0.8));
        painter.setBrush(green);
        painter.drawRect(QRectF(-3, -14, 6, 20));
        painter.setBrush(QColor(0xf3, 0xd9, 0xa4));
        painter.drawPolygon(QPolygonF({QPointF(-3, 6), QPointF(3, 6), QPointF(0, 12)}));
        painter.restore();
    }
    return image;
}

}  // namespace vellumix
