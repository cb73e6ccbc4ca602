#pragma once
// The program's icon, drawn in code at any size: a sheet with a folded corner holding a
// box and an ellipse joined by a right-angled connector. Diagram files show the same
// sheet; template palettes show the sheet with a row of shapes in a tray.
#include <QImage>

namespace vellumix {

enum class TIconKind { Application, Diagram, TemplatePalette };

// A square ARGB image of Size pixels.
QImage DrawApplicationIcon(int Size, TIconKind Kind = TIconKind::Application);

// The pixel sizes desktops look for in the hicolor theme.
inline constexpr int IconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

}  // namespace vellumix
