#pragma once
// Typing into a numeric field as the user does, and counting its notifications.
#include <QTest>
#include <string>

#include "expression/widgets/ValueEdit.h"

namespace vellumix::testing {

// Replaces the whole text by Text in one user change, as pasting it does.
inline void Type(TValueEdit& Edit, const std::string& Text) {
    Edit.selectAll();
    Edit.insert(QString::fromStdString(Text));
}

// Counts OnChangeValue from the moment it is attached.
struct TChangeCounter {
    explicit TChangeCounter(TValueEdit& Edit) {
        Edit.OnChangeValue = [this](TValueEdit&) { ++Count; };
    }
    int Count = 0;
};

inline bool ShowsInvalidColour(const TValueEdit& Edit) {
    return Edit.palette().color(QPalette::Text) == Edit.InvalidTextColor;
}

}  // namespace vellumix::testing
