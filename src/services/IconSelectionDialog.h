#pragma once
// The icon codec's question which image to take, answered in the selection form.
#include "imaging/ICOLoader.h"

namespace vellumix {

class TIconSelectionDialog : public TIconSelector {
public:
    bool Select(const TIconList& Icons, int& Index, uint32_t& TransparentColor) override;
};

// The one the program installs into the icon codec at start-up.
TIconSelectionDialog& IconSelectionDialog();

}  // namespace vellumix
