#pragma once
// Where the parts of a message dialog go, from the measured text and button captions.
#include <QRect>
#include <vector>

#include "services/DialogUnits.h"

namespace vellumix {

constexpr int32_t MessageIconSize = 32;

struct TMessageLayout {
    QSize Client;
    QRect Icon;  // empty without an icon
    QRect Text;
    std::vector<QRect> Buttons;
};

// TextSize: the text as measured word-wrapped in half the screen's width.
// WidestCaption: the widest button caption in pixels, without accelerator marks; each
// button is that wide plus CaptionPadding, and at least the minimum button width.
TMessageLayout LayoutMessage(const TDialogUnits& Units, QSize TextSize, bool HasIcon, int32_t ButtonCount,
                             int32_t WidestCaption, int32_t CaptionPadding = 8);

}  // namespace vellumix
