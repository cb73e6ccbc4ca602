/*
 * Exercises the integer field: typed expressions, range clamping, change notifications, spinning
 * by keys and buttons, and the Enter key. Typed text passes through evaluation, a test for a
 * nearly whole result and clamping, and validity tells whether the result was accepted as it
 * stood. Typing and spinning notify, whereas setters correct value and text silently. Spin buttons
 * exist while the increment is not zero, and the arrow keys depend on them.
 */
#include <gtest/gtest.h>

#include <QStyle>

#include "EditTestSupport.h"
#include "expression/widgets/IntegerEdit.h"
#include "expression/widgets/SpinButtons.h"

namespace vellumix {
namespace {

using testing::ShowsInvalidColour;
using testing::TChangeCounter;
using testing::Type;

TEST(IntegerEdit, ExpressionBeyondTheRangeClampsOnceAndTurnsMaroon) {
    TIntegerEdit edit;  // 0 … 100
    Type(edit, "2*6");
    ASSERT_EQ(edit.Value(), 12);
    TChangeCounter changes(edit);
    // The cursor stands behind the typed text, so the key is appended and 2*60 = 120 exceeds the
    // maximum of 100.
    QTest::keyClick(&edit, '0');  // "2*60"
    EXPECT_EQ(edit.Value(), 100);
    EXPECT_EQ(changes.Count, 1);
    EXPECT_FALSE(edit.Valid());
    EXPECT_TRUE(ShowsInvalidColour(edit));
    EXPECT_EQ(edit.text(), "2*60");  // the user's text stays as typed

    QTest::keyClick(&edit, '0');  // "2*600": still clamped to 100, no change to report
    EXPECT_EQ(changes.Count, 1);

    Type(edit, "7");
    EXPECT_EQ(edit.Value(), 7);
    EXPECT_TRUE(edit.Valid());
    EXPECT_FALSE(ShowsInvalidColour(edit));
    EXPECT_EQ(changes.Count, 2);
}

TEST(IntegerEdit, ReportsEveryValidEvaluationEvenWithoutChange) {
    TIntegerEdit edit;
    Type(edit, "5");
    TChangeCounter changes(edit);
    Type(edit, "5");
    // The value was 5 before and after; unlike a repeated invalid result, a valid one is reported
    // again.
    EXPECT_EQ(changes.Count, 1);
}

struct TTypedCase {
    const char* Text;
    bool Valid;
    int32_t Value;  // after typing, from a start of 42
};

// The tolerance lies between the cases: 3.00001 and 2.99995 are off by at most 0.00005 and are
// rounded, while 3.0002 is off by 0.0002 and is refused. A refused result keeps 42, but a whole
// one out of range is clamped, so 1e30 has to be limited before it is narrowed to 32 bits.
TEST(IntegerEdit, AcceptsOnlyNearlyWholeResults) {
    const TTypedCase cases[] = {
        {"3.5", false, 42},
        {"3.00001", true, 3},
        {"2.99995", true, 3},
        {"3.0002", false, 42},
        {"$10", true, 16},
        {"sqrt(81)", true, 9},
        {"nosuchname", false, 42},
        {"-5", false, 0},     // below the range: clamped to its bound
        {"(", false, 42},
        {"1e30", false, 100},  // far beyond 32 bits: still only clamped
    };
    testing::ExpectTypedResults<TIntegerEdit>(cases, false);
}

// Unlike an expression, a plain number must be written as an integer, so "1.0" is refused although
// it is whole. One too large for 32 bits is not clamped but leaves 42.
TEST(IntegerEdit, SimpleValueReadsOnlyPlainNumbers) {
    const TTypedCase cases[] = {
        {"2+2", false, 42}, {"17", true, 17}, {"$1F", true, 31}, {" 8 ", true, 8},
        {"1.0", false, 42}, {"$", false, 42}, {"99999999999", false, 42},
    };
    testing::ExpectTypedResults<TIntegerEdit>(cases, true);
}

TEST(IntegerEdit, PropertySettersClampAndRewriteWithoutNotifying) {
    TIntegerEdit edit;
    TChangeCounter changes(edit);
    edit.SetValue(50);
    edit.SetMax(30);
    EXPECT_EQ(edit.Value(), 30);
    EXPECT_EQ(edit.text(), "30");
    // The new minimum lies above the maximum of 30 set before. The minimum wins, so the value
    // becomes 40.
    edit.SetMin(40);
    EXPECT_EQ(edit.Value(), 40);
    EXPECT_EQ(edit.text(), "40");
    edit.SetValue(-1000);
    EXPECT_EQ(edit.Value(), 40);
    EXPECT_EQ(changes.Count, 0);
}

TEST(IntegerEdit, SettingTheValueClearsTheInvalidColour) {
    TIntegerEdit edit;
    Type(edit, "abc");
    ASSERT_TRUE(ShowsInvalidColour(edit));
    edit.SetValue(12);
    EXPECT_TRUE(edit.Valid());
    EXPECT_FALSE(ShowsInvalidColour(edit));
    EXPECT_EQ(edit.text(), "12");
}

struct TSpinCase {
    int32_t Increment, Min, Max, Start;
    bool Up;
    int32_t Expected;
};

// A positive increment is added or subtracted, a negative one multiplies or divides by its size.
// With -2, 5 goes down to 2 and -5 to -2, since the division truncates toward zero; 60 goes up to
// 120 and is clamped to 100. The last case would wrap around if the sum were formed in 32 bits.
TEST(IntegerEdit, SpinsByStepsOrFactorsWithinTheRange) {
    const TSpinCase cases[] = {
        {5, -20, 20, 3, false, -2},   // through zero into negative values
        {5, -20, 20, -18, false, -20},
        {5, -20, 20, 18, true, 20},
        {-2, 0, 100, 5, false, 2},    // a factor: halved, truncating
        {-2, -100, 100, -5, false, -2},  // toward zero
        {-2, 0, 100, 30, true, 60},
        {-2, 0, 100, 60, true, 100},
        {1000, INT32_MIN, INT32_MAX, INT32_MAX - 1, true, INT32_MAX},  // no overflow
    };
    for (const TSpinCase& c : cases) {
        TIntegerEdit edit;
        // The limits come before the value: a new field allows 0 to 100, and a start of -18 would
        // otherwise be clamped to 0.
        edit.SetMin(c.Min);
        edit.SetMax(c.Max);
        edit.SetValue(c.Start);
        edit.SetSpinIncrement(c.Increment);
        TChangeCounter changes(edit);
        c.Up ? edit.SpinUp() : edit.SpinDown();
        EXPECT_EQ(edit.Value(), c.Expected) << c.Increment << " from " << c.Start;
        EXPECT_EQ(edit.text().toStdString(), std::to_string(c.Expected));
        EXPECT_EQ(changes.Count, 1);
        // The cursor ends behind the rewritten number, so further typing is appended to it.
        EXPECT_EQ(edit.cursorPosition(), edit.text().size());
    }
}

TEST(IntegerEdit, ArrowKeysSpinOnlyWhileButtonsExist) {
    TIntegerEdit edit;
    edit.SetValue(10);
    QTest::keyClick(&edit, Qt::Key_Up);
    EXPECT_EQ(edit.Value(), 10);
    ASSERT_EQ(edit.SpinButtons(), nullptr);

    edit.SetSpinIncrement(3);
    ASSERT_NE(edit.SpinButtons(), nullptr);
    QTest::keyClick(&edit, Qt::Key_Up);
    QTest::keyClick(&edit, Qt::Key_Up);
    QTest::keyClick(&edit, Qt::Key_Down);
    // Two steps up and one down from 10, by 3 each: 16, then 13.
    EXPECT_EQ(edit.Value(), 13);

    edit.SetSpinIncrement(0);
    // The buttons go away with the increment, so a pointer obtained earlier must not be used past
    // this point.
    EXPECT_EQ(edit.SpinButtons(), nullptr);
    QTest::keyClick(&edit, Qt::Key_Up);
    EXPECT_EQ(edit.Value(), 13);
}

TEST(IntegerEdit, SpinButtonsStepAndFollowTheEnabledState) {
    TIntegerEdit edit;
    edit.resize(120, 24);
    edit.SetSpinIncrement(1);
    edit.SetValue(5);
    // The reference is good while the increment stays at 1, as it does to the end of this test.
    TSpinButtons& buttons = *edit.SpinButtons();
    EXPECT_EQ(buttons.width(), TSpinButtons::ButtonWidth);
    // QRect::right() is the last pixel inside, so the buttons end right before the frame at width
    // - 1 less the frame's width.
    EXPECT_EQ(buttons.geometry().right(), edit.width() - 1 - edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth));
    EXPECT_EQ(buttons.DownRect().top(), buttons.UpRect().bottom());  // overlapping by one pixel
    // The text margin keeps long text from running under the buttons.
    EXPECT_GE(edit.textMargins().right(), TSpinButtons::ButtonWidth + 1);

    QTest::mouseClick(&buttons, Qt::LeftButton, {}, buttons.UpRect().center());
    EXPECT_EQ(edit.Value(), 6);
    QTest::mouseClick(&buttons, Qt::LeftButton, {}, buttons.DownRect().center());
    QTest::mouseClick(&buttons, Qt::LeftButton, {}, buttons.DownRect().center());
    EXPECT_EQ(edit.Value(), 4);

    edit.setEnabled(false);
    EXPECT_FALSE(buttons.isEnabled());
    edit.setEnabled(true);
    EXPECT_TRUE(buttons.isEnabled());
}

TEST(IntegerEdit, EnterIsLeftToTheDialog) {
    TIntegerEdit edit;
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&edit, &enter);
    // An ignored key event travels on to the parent, which is how Enter reaches a dialog's default
    // button. It must also leave the text of a new field, "0", untouched.
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_EQ(edit.text(), "0");
}

}  // namespace
}  // namespace vellumix
