#pragma once
// How the program's colour panels show a colour: the colour as background and its value
// as six hexadecimal digits (red, green, blue) in black or white, whichever reads.
#include <QLabel>
#include <cstdint>
#include <string>

namespace vellumix {

// "FF00FF" for magenta (a colour value with red in the low byte).
std::string ColorPanelCaption(uint32_t Color);
// Black on light colours (2 × red + 3 × green + blue above 599), else white.
bool ColorPanelDarkCaption(uint32_t Color);
void ShowColorOnPanel(QLabel& Panel, uint32_t Color);

}  // namespace vellumix
