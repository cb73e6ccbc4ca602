#pragma once
// Typing into a numeric field as the user does, and counting its notifications.
#include <gtest/gtest.h>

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

// Types each case's Text into a new field holding 42 and checks what it made of it.
template <class TEdit, class TCase, size_t N>
void ExpectTypedResults(const TCase (&Cases)[N], bool SimpleValue) {
    for (const TCase& c : Cases) {
        TEdit edit;
        edit.SimpleValue = SimpleValue;
        edit.SetValue(42);
        Type(edit, c.Text);
        EXPECT_EQ(edit.Valid(), c.Valid) << c.Text;
        EXPECT_EQ(edit.Value(), c.Value) << c.Text;
    }
}

inline bool ShowsInvalidColour(const TValueEdit& Edit) {
    return Edit.palette().color(QPalette::Text) == Edit.InvalidTextColor;
}

}  // namespace vellumix::testing
