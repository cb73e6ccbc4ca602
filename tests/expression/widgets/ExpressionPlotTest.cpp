// "plot": the window it opens, the range it keeps, and the graph drawn for finite,
// failing and infinite samples.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/MathUtils.h"
#include "expression/ExpressionEval.h"
#include "expression/SymbolBinding.h"
#include "expression/SymbolTable.h"
#include "expression/widgets/ExpressionPlotForm.h"
#include "expression/widgets/FloatEdit.h"
#include "expression/widgets/PlotFunction.h"
#include "support/ModalAnswer.h"

namespace vellumix {
namespace {

// CurveIn takes a pixel of this colour in the plot area for the curve, so the tests rely on
// nothing else there being drawn in it.
constexpr TColor Blue = clBlue;

// The cases mark where the notation changes. 99999 is written out while 123456, with six digits
// before the point, becomes 1.2346E+0005; 0.00001 is still written out but 0.000001234 is not.
// Exponents carry a sign and four digits.
TEST(PlotLabels, UseFiveSignificantDigits) {
    const struct {
        long double Value;
        const char* Label;
    } cases[] = {
        {0, "0"},           {-10, "-10"},           {2.5L, "2.5"},
        {1.0L / 3, "0.33333"}, {12345.678L, "12346"}, {99999, "99999"},
        {123456, "1.2346E+0005"}, {0.00001L, "0.00001"}, {0.000001234L, "1.234E-0006"},
        {-7e20L, "-7E+0020"},
    };
    for (const auto& item : cases) EXPECT_EQ(FormatPlotLabel(item.Value), item.Label);
}

// A plot window on one expression in x, laid out at a fixed size.
class PlotWindow : public ::testing::Test {
protected:
    TSymbolTable Table;
    std::unique_ptr<TSymbolBinding> Variable;
    // Declared last and so destroyed first, since the form refers to both the binding and the
    // table.
    std::unique_ptr<TExpressionPlotForm> Form;

    void Open(const char* Expression, long double Min = -10, long double Max = 10) {
        // The window and the binding end before the next ones begin.
        Form.reset();
        Variable.reset();
        // Assigning without the resets above would build the new binding on x while the old one
        // still held that name.
        Variable = std::make_unique<TSymbolBinding>(Table, "x", 0);
        Form = std::make_unique<TExpressionPlotForm>(Expression, *Variable, Table, nullptr);
        Form->MinEdit->SetValue(Min);
        Form->MaxEdit->SetValue(Max);
        Form->resize(541, 392);
        Form->show();
        // Called once range and size are both set, so that YMin, YMax and the pixels belong to the
        // same plot.
        Form->DoPlot();
    }
    // Whether column X of the plot area holds a curve pixel.
    bool CurveIn(int X) const {
        // PlotRect is half open: Right and Bottom lie just outside the area. The whole column is
        // searched, so a test needs to know where the curve is only along x.
        const TRect& r = Form->PlotRect;
        for (int y = r.Top; y < r.Bottom; ++y)
            if (Form->PlotPanel->Buffer.Pixel(X, y) == Blue) return true;
        return false;
    }
    // Maps Min to the first column and Max to the last, Right - 1; adding 0.5 before the
    // truncation rounds to the nearest column. With 101 columns and a range of -10 to 10, x = 8
    // gives 0.9 * 100 + 0.5, hence Left + 90. Max must differ from Min.
    int Column(long double X) const {
        const TRect& r = Form->PlotRect;
        return r.Left + int((X - Form->MinEdit->Value()) / (Form->MaxEdit->Value() - Form->MinEdit->Value()) *
                            (r.Right - r.Left - 1) + 0.5L);
    }
};

// The limits are rounded outwards, so the largest sample 1.234 gives 1.3 and not 1.2. A constant
// zero and a plot with no finite sample both fall back to -1 to 1, while a constant 5 keeps the
// empty range 5 to 5.
TEST_F(PlotWindow, RoundsTheYRangeToTwoSignificantDigits) {
    const struct {
        const char* Expression;
        long double Min, Max, YMin, YMax;
    } cases[] = {
        {"x^2", -10, 10, 0, 100},
        {"x*1.234", 0, 1, 0, 1.3L},
        {"0", -10, 10, -1, 1},
        {"5", -10, 10, 5, 5},
        {"1/0", -10, 10, -1, 1},  // no finite sample
        {"-x^3", -2, 3, -27, 8},
    };
    for (const auto& item : cases) {
        Open(item.Expression, item.Min, item.Max);
        EXPECT_NEAR(double(Form->YMin), double(item.YMin), 1e-9) << item.Expression;
        EXPECT_NEAR(double(Form->YMax), double(item.YMax), 1e-9) << item.Expression;
    }
}

TEST_F(PlotWindow, LeavesGapsWhereSamplesFailAndDrawsNothingForOneInfinity) {
    Open("ln(x)");
    EXPECT_FALSE(CurveIn(Column(-5)));
    // Close to where ln begins: a line drawn from a failed sample to the first good one would
    // cross this column.
    EXPECT_FALSE(CurveIn(Column(-0.5L)));
    EXPECT_TRUE(CurveIn(Column(0.5L)));
    EXPECT_TRUE(CurveIn(Column(8)));

    Open("1/0");
    const TRect r = Form->PlotRect;
    // The check is fatal so that a stray curve stops at the first column instead of reporting each
    // one.
    for (int x = r.Left; x < r.Right; ++x) ASSERT_FALSE(CurveIn(x)) << x;
}

TEST_F(PlotWindow, DrawsAConstantZeroThroughTheMiddle) {
    Open("0");
    const TRect r = Form->PlotRect;
    // The range for a constant zero is -1 to 1, so zero lies halfway up. Rows are counted from the
    // lowest one, Bottom - 1: with 101 rows the line is 50 rows above it.
    const int row = r.Bottom - 1 - Round((r.Bottom - r.Top - 1) / 2.0);
    for (int x = r.Left + 1; x < r.Right - 1; x += 7) EXPECT_EQ(Form->PlotPanel->Buffer.Pixel(x, row), Blue) << x;
}

// PlotHint takes panel coordinates, which include the border, so two is added to each position in
// the buffer. Left + 2 and Bottom + 1 are thus the first column and the lowest row, where x^2 on
// -10 to 10 reads -10; 0. Left + 1 and Bottom + 2 are one pixel outside the area and give no text.
TEST_F(PlotWindow, ReadsTheCoordinatesUnderTheMouse) {
    Open("x^2");
    const TRect r = Form->PlotRect;
    // The panel's border is two pixels wide.
    EXPECT_EQ(Form->PlotHint(r.Left + 2, r.Bottom + 1), "-10; 0");
    EXPECT_EQ(Form->PlotHint(r.Right + 1, r.Top + 2), "10; 100");
    EXPECT_EQ(Form->PlotHint(r.Left + 1, r.Top + 10), "");
    EXPECT_EQ(Form->PlotHint(r.Left + 10, r.Bottom + 2), "");
}

TEST_F(PlotWindow, RedrawsWhenTheRangeChangesAndOnlyForAValidRange) {
    Open("x");
    // Selecting all lets the typed keys replace the old number. The field is evaluated at each
    // key, passing through 2 and the incomplete "2*" before it reaches 6.
    QTest::keyClick(Form->MinEdit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Form->MinEdit, "2*3");
    EXPECT_EQ(Form->MinEdit->Value(), 6);
    // For the expression x the smallest sample equals Min, so YMin shows that the plot was
    // computed again from the new range.
    EXPECT_NEAR(double(Form->YMin), 6, 1e-9);
    EXPECT_TRUE(CurveIn(Form->PlotRect.Left + 5));
    QTest::keyClick(Form->MinEdit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Form->MinEdit, "20");  // above Max: nothing is drawn
    EXPECT_FALSE(CurveIn(Form->PlotRect.Left + 5));
}

TEST_F(PlotWindow, CopiesTheGraphAsMetafilePngAndSvg) {
    Open("sin(x)");
    Form->CopyButton->click();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    const QByteArray emf = data->data("image/x-emf");
    // The basic header of an EMF file takes 88 bytes and has its signature at byte 40, so data no
    // longer than that could hold no drawing records.
    ASSERT_GT(emf.size(), 88);
    EXPECT_EQ(emf.mid(40, 4), QByteArray(" EMF"));
    EXPECT_TRUE(data->hasImage());
    const QImage image = qvariant_cast<QImage>(data->imageData());
    EXPECT_EQ(image.width(), Form->PlotPanel->Buffer.Width());
    EXPECT_TRUE(data->data("image/svg+xml").contains("<svg"));
}

// Runs two plots in a row on the same function object: the first starts from the default range and
// types -2, the second types nothing and must open with that -2. Around each, the outer x = 7 has
// to be hidden while the window is open and visible again afterwards.
TEST(PlotFunction, OpensTheWindowKeepsTheRangeAndEndsWithoutANumber) {
    TSymbolTable table;
    auto* plot = new TPlotFunction;
    table.SetSymbol("plot", plot);
    EvaluateExpression(":x=7; 0", &table);
    const struct {
        const char* Type;  // into the Min field, or nothing
        long double ExpectedMin;
    } rounds[] = {{"-2", -10}, {nullptr, -2}};
    for (const auto& round : rounds) {
        // The callback runs inside EvaluateExpression below, within the same turn of the loop, so
        // capturing round and table by reference is sound.
        testing::AnswerNextModal([&](QWidget& Modal) {
            auto& form = dynamic_cast<TExpressionPlotForm&>(Modal);
            EXPECT_EQ(form.windowTitle(), "Plot of x^2");
            EXPECT_EQ(form.MinEdit->Value(), round.ExpectedMin);
            EXPECT_EQ(form.MaxEdit->Value(), 10);
            EXPECT_NE(dynamic_cast<TSymbolValue&>(*table.FindSymbol("x")).Number, 7) << "the plot's own variable";
            // A plot inside the open one fails at once.
            try {
                // Runs while the outer plot is still open. Its empty message tells this refusal
                // from the "Plot" error that ends an ordinary plot.
                EvaluateExpression("plot(x, x)", &table);
                ADD_FAILURE() << "no error";
            } catch (const EExpressionError& error) {
                EXPECT_EQ(error.Message(), "");
            }
            if (round.Type != nullptr) {
                form.MinEdit->selectAll();
                QTest::keyClicks(form.MinEdit, round.Type);
            }
            form.CloseButton->click();
        });
        // A plot has no number to return, so even a window closed normally ends the evaluation
        // with an exception, placed at the start of the text.
        try {
            EvaluateExpression("plot(x^2, x)", &table);
            ADD_FAILURE() << "no error";
        } catch (const EExpressionError& error) {
            EXPECT_EQ(error.Message(), "Plot");
            EXPECT_EQ(error.ErrorPos, 0);
        }
        EXPECT_EQ(dynamic_cast<TSymbolValue&>(*table.FindSymbol("x")).Number, 7) << "x is given back";
        // Were the flag still set after the exception, the next round would be refused like the
        // nested plot.
        EXPECT_FALSE(plot->Busy);
    }
    // The second round typed nothing, so the minimum from the first is still kept.
    EXPECT_EQ(plot->PlotMin, -2);

    const struct {
        const char* Text;
        const char* Message;
    } errors[] = {{"plot(x^2)", ", expected"}, {"plot(x^2, 3)", "Name expected"}};
    // Both texts fail while the arguments are read, before a window opens, so no modal answer is
    // registered for them.
    for (const auto& item : errors) {
        try {
            EvaluateExpression(item.Text, &table);
            ADD_FAILURE() << item.Text;
        } catch (const EExpressionError& error) {
            EXPECT_EQ(error.Message(), item.Message);
        }
    }
    std::string parameters, description;
    plot->GetParameters(parameters);
    plot->GetDescription(description);
    EXPECT_EQ(parameters, "expression,x");
    EXPECT_EQ(description, "Plot graph of expression in x");
}

// Each keystroke in a number field evaluates its text, and "plot(x^2,x" calls plot before
// its ")" is typed: typing opens no window; Enter in the field does, and is then not
// passed on to the dialog's default button.
TEST(PlotFunction, ANumberFieldOpensThePlotOnlyOnEnter) {
    TSymbolTable table;
    table.SetSymbol("plot", new TPlotFunction);
    int opened = 0;
    QTimer closer;  // closes each plot window as soon as it is shown
    // An open plot blocks the test in its own event loop, so the timer has to find and close it
    // from inside that loop.
    QObject::connect(&closer, &QTimer::timeout, [&opened] {
        if (auto* form = dynamic_cast<TExpressionPlotForm*>(QApplication::activeModalWidget())) {
            ++opened;
            form->CloseButton->click();
        }
    });
    closer.start(1);
    const struct {
        const char* Text;
        int Plots;
        bool EnterTaken;
    } cases[] = {{"plot(x^2,x)", 1, true}, {"1+2", 0, false}, {"plot(x^2)", 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        opened = 0;
        TFloatEdit edit;
        edit.Symbols = &table;
        edit.selectAll();
        QTest::keyClicks(&edit, c.Text);
        EXPECT_EQ(opened, 0) << "while typing";
        // The event is built by hand because its accepted flag is read after delivery;
        // QTest::keyClick would not give it back. An ignored Enter is what a dialog passes on to
        // its default button. The malformed "plot(x^2)" opens nothing, so its Enter is left alone
        // as well.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(&edit, &enter);
        EXPECT_EQ(opened, c.Plots);
        EXPECT_EQ(enter.isAccepted(), c.EnterTaken);
    }
}

}  // namespace
}  // namespace vellumix
