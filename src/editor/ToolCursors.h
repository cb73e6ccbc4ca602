#pragma once
// The drawing area's own mouse cursors, drawn by the program, under their fixed numbers.
#include <QCursor>

namespace vellumix {

enum TToolCursor : int {
    crBoxSelect = 1,
    crMove = 2,
    crDrawRectangle = 3,
    crHand = 4,
    crZoom = 5,
    crColorSelect = 6,
    crPen = 7,
};

// Draws every cursor once; later calls do nothing.
void RegisterToolCursors();
// The cursor of Number; the arrow for a number without one.
QCursor ToolCursor(int Number);

}  // namespace vellumix
