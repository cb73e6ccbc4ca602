/*
 * Splits a colour value into its channels and shows it on a label as background and text. The
 * caption and the choice of text colour need no widget; the label function combines them.
 */
#include "services/ColorPanel.h"

#include <QPalette>
#include <cstdio>

namespace vellumix {

namespace {

int Red(uint32_t Color) { return int(Color & 0xFF); }
int Green(uint32_t Color) { return int((Color >> 8) & 0xFF); }
int Blue(uint32_t Color) { return int((Color >> 16) & 0xFF); }

}  // namespace

std::string ColorPanelCaption(uint32_t Color) {
    // Six digits and the terminating zero take seven bytes, as each channel is masked to 0..255.
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", Red(Color), Green(Color), Blue(Color));
    return text;
}

// Pure green gives 765 and so black text, pure red 510 and so white.
bool ColorPanelDarkCaption(uint32_t Color) { return 2 * Red(Color) + 3 * Green(Color) + Blue(Color) > 599; }

void ShowColorOnPanel(QLabel& Panel, uint32_t Color) {
    QPalette palette = Panel.palette();
    palette.setColor(QPalette::Window, QColor(Red(Color), Green(Color), Blue(Color)));
    palette.setColor(QPalette::WindowText, ColorPanelDarkCaption(Color) ? Qt::black : Qt::white);
    Panel.setPalette(palette);
    Panel.setAutoFillBackground(true);
    Panel.setAlignment(Qt::AlignCenter);
    Panel.setText(QString::fromStdString(ColorPanelCaption(Color)));
}

}  // namespace vellumix
