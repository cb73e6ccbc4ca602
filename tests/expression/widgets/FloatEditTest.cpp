/*
 * Drives a floating-point field through typing, property setters and spin steps, and checks its
 * value, text, validity and notifications. Typed text is evaluated at once and left as typed,
 * while setters and spins rewrite it through the format string. A result out of range is clamped
 * and marks the field invalid; text that yields no number leaves the last value. Change counters
 * are attached after the start value is in place, so that setting up is not counted.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "EditTestSupport.h"
#include "expression/widgets/FloatEdit.h"

namespace vellumix {
namespace {

using testing::ShowsInvalidColour;
using testing::TChangeCounter;
using testing::Type;

TEST(FloatEdit, KeepsTheTypedExpressionUntilTheValueIsSetFromOutside) {
    TFloatEdit edit;
    Type(edit, "pi");
    EXPECT_EQ(edit.Value(), std::numbers::pi_v<long double>);
    EXPECT_EQ(edit.text(), "pi");
    edit.SetValue(edit.Value());  // the same value while valid: nothing to do
    EXPECT_EQ(edit.text(), "pi");
    // A new format rewrites the text from the value, so the typed "pi" gives way to 3.14.
    edit.SetFormatString("0.##");
    EXPECT_EQ(edit.text(), "3.14");
}

TEST(FloatEdit, InvalidTextTurnsMaroonAndKeepsTheLastValue) {
    TFloatEdit edit;
    Type(edit, "12.5");
    TChangeCounter changes(edit);
    Type(edit, "12.5*");
    EXPECT_FALSE(edit.Valid());
    EXPECT_TRUE(ShowsInvalidColour(edit));
    EXPECT_EQ(edit.Value(), 12.5L);
    // The value did not change; the one notification reports that the field became invalid.
    EXPECT_EQ(changes.Count, 1);
    Type(edit, "12.5*(");  // still invalid: nothing more to report
    EXPECT_EQ(changes.Count, 1);
    Type(edit, "12,5*2");  // the comma is a decimal point too
    EXPECT_TRUE(edit.Valid());
    EXPECT_FALSE(ShowsInvalidColour(edit));
    EXPECT_EQ(edit.Value(), 25.0L);
}

TEST(FloatEdit, SimpleValueReadsOnlyPlainNumbers) {
    struct {
        const char* Text;
        bool Valid;
        long double Value;
    } const cases[] = {
        {"2+2", false, 42}, {"2,25", true, 2.25L}, {"1.5e1", true, 15}, {"inf", false, 42},
        {"", false, 42},    {"-1", false, 0},      {"7,5,1", false, 42},
    };
    // "-1" does read as a number but lies below the minimum, so it is clamped to 0. The other
    // rejected texts are no plain numbers and leave the 42.
    testing::ExpectTypedResults<TFloatEdit>(cases, true);
}

// A negative increment is a factor: with -2, spinning down from 5 halves it to 2.5 and spinning up
// doubles it to 10. Results are clamped, so 80 doubled stops at 100, and 0.25 less 0.5 stops at 0.
TEST(FloatEdit, SpinsByStepsOrFactors) {
    struct {
        long double Increment, Start;
        bool Up;
        long double Expected;
        const char* Text;
    } const cases[] = {
        {0.25L, 1, true, 1.25L, "1.25"},
        {-2, 5, false, 2.5L, "2.5"},
        {-2, 5, true, 10, "10"},
        {-2, 80, true, 100, "100"},
        {0.5L, 0.25L, false, 0, "0"},
    };
    for (const auto& c : cases) {
        TFloatEdit edit;
        edit.SetValue(c.Start);
        edit.SetSpinIncrement(c.Increment);
        TChangeCounter changes(edit);
        c.Up ? edit.SpinUp() : edit.SpinDown();
        EXPECT_EQ(edit.Value(), c.Expected);
        EXPECT_EQ(edit.text(), c.Text);
        EXPECT_EQ(changes.Count, 1);
    }
}

TEST(FloatEdit, SpinningThroughNegativeValues) {
    TFloatEdit edit;
    edit.SetMin(-1);
    edit.SetSpinIncrement(0.4L);
    edit.SetValue(0.4L);
    // The fourth step would reach -1.2 and stops at the minimum -1, where the fifth stays. The
    // text at zero must carry no minus sign.
    for (const char* expected : {"0", "-0.4", "-0.8", "-1", "-1"}) {
        edit.SpinDown();
        EXPECT_EQ(edit.text(), expected);
    }
    EXPECT_EQ(edit.Value(), -1);
}

TEST(FloatEdit, RangeChangesMoveTheValue) {
    TFloatEdit edit;
    edit.SetValue(50);
    edit.SetMax(12.345L);
    EXPECT_EQ(edit.Value(), 12.345L);
    // Only the text is rounded to two decimals; the value keeps 12.345, as the longer format then
    // shows.
    EXPECT_EQ(edit.text(), "12.35");
    edit.SetFormatString("0.0000");
    EXPECT_EQ(edit.text(), "12.3450");
    Type(edit, "inf");  // an ordinary value beyond the maximum
    EXPECT_FALSE(edit.Valid());
    EXPECT_EQ(edit.Value(), 12.345L);
}

}  // namespace
}  // namespace vellumix

namespace vellumix {
namespace {

TEST(FloatEdit, RightAlignedTextTooLongForTheButtonsTurnsLeftAligned) {
    TFloatEdit edit;
    edit.resize(90, 24);
    edit.SetMax(1000);
    // The increment brings the spin buttons, which take room from an already narrow field; that is
    // what makes the long text too wide.
    edit.SetSpinIncrement(1);
    edit.SetAlignment(Qt::AlignRight);
    ASSERT_TRUE(edit.alignment() & Qt::AlignRight);
    const std::string longText = "1+1+1+1+1+1+1+1+1+1+1+1+1+1";
    testing::Type(edit, longText);
    EXPECT_TRUE(edit.alignment() & Qt::AlignLeft);
    testing::Type(edit, longText + "+1");  // longer still: stays left
    EXPECT_TRUE(edit.alignment() & Qt::AlignLeft);
    testing::Type(edit, "1+1");
    EXPECT_TRUE(edit.alignment() & Qt::AlignRight);

    edit.SetSpinIncrement(0);  // without buttons right alignment is kept whatever the length
    testing::Type(edit, longText);
    EXPECT_TRUE(edit.alignment() & Qt::AlignRight);
}

}  // namespace
}  // namespace vellumix
