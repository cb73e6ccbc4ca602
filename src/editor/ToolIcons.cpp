/*
 * Builds the toolbar icons from a table that maps action names to painting functions, all drawing
 * on a grid of 16 by 16 units. ToolIcon looks the name up and runs its function once for each
 * pixmap size, with a fresh painter that has an ink pen and no brush. A painting therefore sets
 * the brush it needs and may leave pen, brush and font changed. Parts are painted back to front,
 * since later fills cover earlier ones.
 */
#include "editor/ToolIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>
#include <map>

namespace vellumix {

namespace {

using TPainting = std::function<void(QPainter&)>;

const QColor Ink(0x30, 0x30, 0x30);
const QColor Paper(0xFF, 0xFF, 0xFF);
const QColor Accent(0x3A, 0x6E, 0xA5);
const QColor Folder(0xE8, 0xC0, 0x5A);

// Draws two strokes of length 5 from Tip, each 30 degrees off the line back to From, so only the
// direction of From counts and not its distance. Tip (14.5, 8) with From (8, 8) gives strokes
// ending near (10.2, 10.5) and (10.2, 5.5). The two points must differ, because a line of length
// zero can't be stretched.
void Arrowhead(QPainter& P, QPointF Tip, QPointF From) {
    const QLineF line(Tip, From);
    QLineF a = line, b = line;
    a.setLength(5);
    b.setLength(5);
    a.setAngle(line.angle() + 30);
    b.setAngle(line.angle() - 30);
    P.drawLine(a);
    P.drawLine(b);
}

// A sheet 10 wide and 13 high with its top right corner cut off; X and Y are its top left corner.
// The filling hides what lies beneath, and Paper stays set as the brush afterwards.
void Page(QPainter& P, double X, double Y) {
    QPainterPath path;
    path.moveTo(X, Y);
    path.lineTo(X + 7, Y);
    path.lineTo(X + 10, Y + 3);
    path.lineTo(X + 10, Y + 13);
    path.lineTo(X, Y + 13);
    path.closeSubpath();
    P.setBrush(Paper);
    P.drawPath(path);
}

void CurvedArrow(QPainter& P, bool Back) {
    QPainterPath path;
    // Every x is written as ox + sx * u, which is u for Back and 16 - u otherwise, so one set of
    // numbers serves both mirrored arrows. The curve starts at x = 4 for undo and x = 12 for redo.
    const double sx = Back ? 1 : -1, ox = Back ? 0 : 16;
    path.moveTo(ox + sx * 4, 7);
    path.cubicTo(ox + sx * 8, 2, ox + sx * 14, 4, ox + sx * 13, 12);
    // drawPath also fills open paths, so a brush left over from before would fill the bow of the
    // curve.
    P.setBrush(Qt::NoBrush);
    P.drawPath(path);
    Arrowhead(P, QPointF(ox + sx * 3.5, 7.5), QPointF(ox + sx * 7, 4));
}

// The table is built once, at the first call, and returned by reference. ToolIcon depends on that
// when it compares an iterator from one call with the end from another. Keys must equal the action
// names exactly, or the action gets a null icon.
const std::map<std::string, TPainting>& Paintings() {
    static const std::map<std::string, TPainting> paintings = {
        {"NewAction", [](QPainter& P) { Page(P, 3, 1.5); }},
        {"OpenAction",
         [](QPainter& P) {
             P.setBrush(Folder);
             P.drawPolygon(QPolygonF({{1.5, 3.5}, {6, 3.5}, {7.5, 5}, {14.5, 5}, {14.5, 13.5}, {1.5, 13.5}}));
         }},
        {"SaveAction",
         [](QPainter& P) {
             P.setBrush(Accent);
             // The coloured square comes first, then two paper fields flush with its top and
             // bottom edges.
             P.drawRect(QRectF(2.5, 2.5, 11, 11));
             P.setBrush(Paper);
             P.drawRect(QRectF(4.5, 2.5, 7, 4));
             P.drawRect(QRectF(4.5, 9.5, 7, 4));
         }},
        {"CutAction",
         [](QPainter& P) {
             P.drawLine(QPointF(4, 2), QPointF(10, 10));
             P.drawLine(QPointF(12, 2), QPointF(6, 10));
             P.setBrush(Paper);
             P.drawEllipse(QPointF(4.5, 12), 2.3, 2.3);
             P.drawEllipse(QPointF(11.5, 12), 2.3, 2.3);
         }},
        {"CopyAction",
         [](QPainter& P) {
             Page(P, 1.5, 1.5);
             // The second sheet lies 4 to the right and 1 down, and covers part of the first.
             Page(P, 5.5, 2.5);
         }},
        {"PasteAction",
         [](QPainter& P) {
             P.setBrush(Folder);
             P.drawRect(QRectF(2.5, 2.5, 10, 12));
             P.setBrush(Paper);
             P.drawRect(QRectF(5.5, 1.5, 4, 3));
             Page(P, 6.5, 5.5);
         }},
        {"UndoAction", [](QPainter& P) { CurvedArrow(P, true); }},
        {"RedoAction", [](QPainter& P) { CurvedArrow(P, false); }},
        {"ZoomAction",
         [](QPainter& P) {
             P.setBrush(Paper);
             P.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
             // A copy of the current pen keeps the ink colour and changes only the width for the
             // handle. It is the last part drawn, so the wide pen affects nothing else.
             QPen pen = P.pen();
             pen.setWidthF(2.5);
             P.setPen(pen);
             P.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
         }},
        {"MoveCanvasAction",
         [](QPainter& P) {
             P.drawLine(QPointF(8, 1.5), QPointF(8, 14.5));
             P.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
             Arrowhead(P, {8, 1.5}, {8, 8});
             Arrowhead(P, {8, 14.5}, {8, 8});
             Arrowhead(P, {1.5, 8}, {8, 8});
             Arrowhead(P, {14.5, 8}, {8, 8});
         }},
        {"MouseEditAction",
         [](QPainter& P) {
             P.setBrush(Paper);
             P.drawPolygon(QPolygonF({{4, 1.5}, {4, 13}, {7, 10}, {9.5, 14.5}, {11, 13.5}, {8.5, 9.5}, {12, 9}}));
         }},
        {"DrawLineAction", [](QPainter& P) { P.drawLine(QPointF(2, 14), QPointF(14, 2)); }},
        {"DrawArrowAction",
         [](QPainter& P) {
             P.drawLine(QPointF(2, 14), QPointF(14, 2));
             Arrowhead(P, {14, 2}, {2, 14});
         }},
        {"DrawConnectorAction",
         [](QPainter& P) {
             P.setBrush(Qt::NoBrush);
             P.drawPolyline(QPolygonF({{1.5, 3.5}, {8, 3.5}, {8, 12.5}, {14.5, 12.5}}));
             Arrowhead(P, {14.5, 12.5}, {8, 12.5});
         }},
        {"DrawCurveAction",
         [](QPainter& P) {
             QPainterPath path;
             path.moveTo(1.5, 13);
             // The control points at y = -2 and y = 18 lie off the grid, but they only pull the
             // curve into its S shape; it stays between y = 3 and y = 13.
             path.cubicTo(4, -2, 11, 18, 14.5, 3);
             P.setBrush(Qt::NoBrush);
             P.drawPath(path);
         }},
        {"DrawTextAction",
         [](QPainter& P) {
             QFont font("Liberation Serif");
             // A size in pixels rather than points keeps the letter within the 16 unit square
             // whatever the screen's resolution.
             font.setPixelSize(15);
             font.setBold(true);
             P.setFont(font);
             P.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, "A");
         }},
        {"DrawRectangleAction",
         [](QPainter& P) {
             P.setBrush(Paper);
             P.drawRect(QRectF(1.5, 3.5, 13, 9));
         }},
        {"DrawEllipseAction",
         [](QPainter& P) {
             P.setBrush(Paper);
             P.drawEllipse(QRectF(1.5, 3.5, 13, 9));
         }},
    };
    return paintings;
}

}  // namespace

QIcon ToolIcon(const std::string& ActionName) {
    const auto found = Paintings().find(ActionName);
    if (found == Paintings().end()) return {};
    QIcon icon;
    // Drawn at twice the size too, for screens that scale the desktop.
    for (const int scale : {1, 2}) {
        QPixmap pixmap(16 * scale, 16 * scale);
        // With a ratio of 2 the 32 pixel pixmap still measures 16 by 16 for the painter, so the
        // same coordinates fill both sizes. The ratio must be set before the painter is opened,
        // which takes its scaling from it.
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Ink, 1.2));
        found->second(painter);
        // Painting has to end before the pixmap is handed to the icon.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace vellumix
