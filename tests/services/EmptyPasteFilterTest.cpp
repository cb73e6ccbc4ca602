// A paste into a text field from a clipboard that offers nothing never reaches the field
// (Qt's field would crash on it); any other paste does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPlainTextEdit>

namespace vellumix {
namespace {

// Counts the key presses that reach the watched field.
class TKeyCounter : public QObject {
public:
    int Presses = 0;
    bool eventFilter(QObject*, QEvent* Event) override {
        if (Event->type() == QEvent::KeyPress) ++Presses;
        return false;
    }
};

int PastePressesArriving(QPlainTextEdit& Field, Qt::Key Key, Qt::KeyboardModifiers Modifiers) {
    TKeyCounter counter;
    Field.installEventFilter(&counter);
    QKeyEvent press(QEvent::KeyPress, Key, Modifiers);
    QApplication::sendEvent(&Field, &press);
    Field.removeEventFilter(&counter);
    return counter.Presses;
}

TEST(EmptyPasteFilter, PastesFromAnEmptyClipboardNeverReachATextField) {
    QPlainTextEdit field;
    const std::pair<Qt::Key, Qt::KeyboardModifiers> pasteKeys[] = {{Qt::Key_V, Qt::ControlModifier},
                                                                   {Qt::Key_Insert, Qt::ShiftModifier}};
    for (const auto& [key, modifiers] : pasteKeys) {
        QApplication::clipboard()->clear();
        EXPECT_EQ(PastePressesArriving(field, key, modifiers), 0) << key;
        QApplication::clipboard()->setText("pasted");
        EXPECT_EQ(PastePressesArriving(field, key, modifiers), 1) << key;
    }
    EXPECT_EQ(field.toPlainText(), "pastedpasted");
    // Other keys pass whatever the clipboard holds.
    QApplication::clipboard()->clear();
    EXPECT_EQ(PastePressesArriving(field, Qt::Key_A, Qt::NoModifier), 1);
}

}  // namespace
}  // namespace vellumix
