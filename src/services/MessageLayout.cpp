/*
 * Computes the rectangles of a message dialog without touching any widget: icon and text side by
 * side on top, a centred row of equally wide buttons below. The client size follows from the
 * larger of the two widths.
 */
#include "services/MessageLayout.h"

#include <algorithm>

namespace vellumix {

TMessageLayout LayoutMessage(const TDialogUnits& Units, QSize TextSize, bool HasIcon, int32_t ButtonCount,
                             int32_t WidestCaption, int32_t CaptionPadding) {
    TMessageLayout layout;
    const int32_t margin = Units.HorzMargin(), top = Units.VertMargin();
    int32_t textLeft = margin;
    int32_t blockWidth = TextSize.width(), blockHeight = TextSize.height();
    if (HasIcon) {
        layout.Icon = QRect(margin, top, MessageIconSize, MessageIconSize);
        textLeft += MessageIconSize + Units.IconGap();
        blockWidth += MessageIconSize + Units.IconGap();
        // A single line of text is often lower than the icon, so the block must be at least as
        // high as the icon to keep the buttons below it.
        blockHeight = std::max(blockHeight, MessageIconSize);
    }
    layout.Text = QRect(textLeft, top, TextSize.width(), TextSize.height());

    const int32_t buttonWidth = std::max(WidestCaption + CaptionPadding, Units.MinButtonWidth());
    const int32_t buttonHeight = Units.ButtonHeight();
    // There is one gap fewer than buttons: three of 80 with gaps of 6 take 3 * 80 + 2 * 6 = 252
    // pixels.
    const int32_t rowWidth = ButtonCount > 0 ? ButtonCount * buttonWidth + (ButtonCount - 1) * Units.ButtonGap() : 0;

    layout.Client = QSize(std::max(blockWidth, rowWidth) + 2 * margin,
                          top + blockHeight + Units.TextButtonGap() + buttonHeight + Units.VertMargin());
    const int32_t rowTop = top + blockHeight + Units.TextButtonGap();
    int32_t x = (layout.Client.width() - rowWidth) / 2;
    for (int32_t i = 0; i < ButtonCount; ++i) {
        layout.Buttons.push_back(QRect(x, rowTop, buttonWidth, buttonHeight));
        x += buttonWidth + Units.ButtonGap();
    }
    return layout;
}

}  // namespace vellumix
