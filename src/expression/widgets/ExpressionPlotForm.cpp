/*
 * Plots an expression over a range of x and copies the picture to the clipboard. A changed bound
 * or a resize calls DoPlot, which clears the panel's buffer and lets DrawPlot fill it; painting
 * then just copies the buffer to the screen. DrawPlot accepts any canvas, so the vector copies for
 * the clipboard come from the same code. It leaves the plot area and the y range in PlotRect, YMin
 * and YMax, from which PlotHint turns a mouse position back into values.
 */
#include "expression/widgets/ExpressionPlotForm.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSvgGenerator>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "core/MathUtils.h"
#include "expression/ExpressionEval.h"
#include "expression/SymbolBinding.h"
#include "expression/widgets/FloatEdit.h"
#include "platform/MetafileRecorder.h"
#include "platform/QtCanvas.h"
#include "platform/TextEncoding.h"
#include "services/CallbackGuard.h"
#include "services/MessageText.h"
#include "services/ResourceStrings.h"

namespace vellumix {

namespace {

constexpr int FormWidth = 541;
constexpr int FormHeight = 392;
constexpr int TopPanelHeight = 33;
constexpr int PanelBorder = 2;
constexpr int LabelGap = 4;
// Beyond the range of double, which ends near 1.8e308, so the bounds need a wider long double.
constexpr long double RangeLimit = 1.1e1000L;

TFont PlotFont() {
    TFont font;
    font.Name = "Arial";
    font.Height = -12;
    return font;
}

TColor ToTColor(const QColor& Color) { return RGB(uint8_t(Color.red()), uint8_t(Color.green()), uint8_t(Color.blue())); }

void DropTrailingZeros(std::string& Digits) {
    // Without a decimal point the zeros belong to the number: 100 must not become 1. With one,
    // 2.500 becomes 2.5 and 3.000 becomes 3.
    if (Digits.find('.') == std::string::npos) return;
    while (Digits.back() == '0') Digits.pop_back();
    if (Digits.back() == '.') Digits.pop_back();
}

// Whether a quotient may be rounded to a whole number of the 32-bit range.
bool In32BitRange(long double Value) {
    // Both limits are exact in long double; NaN and the infinities fail a comparison and give
    // false.
    return Value >= std::numeric_limits<int32_t>::min() && Value <= std::numeric_limits<int32_t>::max();
}

// Rows are computed in long double and may lie far outside the panel; the canvas takes
// them clamped.
int32_t RowOffset(long double Value) { return RoundClamped(double(std::clamp(Value, -1e7L, 1e7L))); }

// Shows the hourglass while it lives.
class TBusyCursor {
public:
    TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

}  // namespace

// Gives about five significant digits, choosing the notation by the exponent read from the rounded
// %.4LE text. 1234.5678 has exponent 3 and is printed with 4 - 3 = 1 decimal as 1234.6, while
// 123456 has exponent 5 and becomes 1.2346E+0005.
std::string FormatPlotLabel(long double Value) {
    if (std::isnan(Value)) return "nan";
    if (std::isinf(Value)) return Value > 0 ? "inf" : "-inf";
    if (Value == 0) return "0";
    char scientific[64];
    std::snprintf(scientific, sizeof scientific, "%.4LE", Value);
    std::string text = scientific;
    const size_t e = text.find('E');
    const int exponent = std::atoi(text.c_str() + e + 1);
    if (exponent < 5 && std::fabs(Value) >= 1e-5L) {
        char fixed[64];
        std::snprintf(fixed, sizeof fixed, "%.*Lf", std::max(0, 4 - exponent), Value);
        text = fixed;
        DropTrailingZeros(text);
    } else {
        std::string mantissa = text.substr(0, e);
        DropTrailingZeros(mantissa);
        char exponentText[16];
        std::snprintf(exponentText, sizeof exponentText, "E%c%04d", exponent < 0 ? '-' : '+', std::abs(exponent));
        text = mantissa + exponentText;
    }
    // Done last, because DropTrailingZeros looks for a point.
    const char separator = DecimalSeparator();
    std::replace(text.begin(), text.end(), '.', separator);
    return text;
}

TPlotPanel::TPlotPanel(QWidget* Parent) : QFrame(Parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(PanelBorder);
    // Without tracking, move events come only while a button is held, and the hint would not
    // follow the pointer.
    setMouseTracking(true);
}

void TPlotPanel::paintEvent(QPaintEvent* Event) {
    QFrame::paintEvent(Event);
    QPainter painter(this);
    // The image starts inside the frame, so mouse positions are PanelBorder pixels further right
    // and down than buffer positions; PlotHint allows for this.
    painter.drawImage(contentsRect().topLeft(), Buffer.Image());
}

void TPlotPanel::resizeEvent(QResizeEvent* Event) {
    QFrame::resizeEvent(Event);
    if (OnResize) OnResize();
}

void TPlotPanel::mouseMoveEvent(QMouseEvent* Event) {
    QFrame::mouseMoveEvent(Event);
    if (OnMouseMove) OnMouseMove(Event->position().toPoint().x(), Event->position().toPoint().y());
}

TExpressionPlotForm::TExpressionPlotForm(std::string Expression, TSymbolBinding& Variable, TSymbolTable& Table,
                                         QWidget* Parent)
    : TStyleForm(Parent), FExpression(std::move(Expression)), FVariable(Variable), FTable(Table) {
    setObjectName("ExpressionPlotForm");
    setWindowTitle(ResourceText(SPlotOf) + " " + DecodeWindows1252(FExpression));
    QFont font("Arial");
    font.setPixelSize(12);
    setFont(font);

    auto makeRangeEdit = [this](const char* Name) {
        auto* edit = new TFloatEdit(this);
        edit->setObjectName(Name);
        edit->SetMin(-RangeLimit);
        edit->SetMax(RangeLimit);
        edit->SetFormatString("0.########");
        // Attached after the limits and the format are set: DoPlot uses PlotPanel, which is
        // created further down, so no plot may be triggered before then.
        edit->OnChangeValue = [this](TValueEdit&) { DoPlot(); };
        return edit;
    };
    MinEdit = makeRangeEdit("MinEdit");
    MaxEdit = makeRangeEdit("MaxEdit");
    CopyButton = new QPushButton("&Copy", this);
    CopyButton->setObjectName("CopyButton");
    CopyButton->setAutoDefault(false);
    connect(CopyButton, &QPushButton::clicked, this, Guarded([this] { CopyButtonClick(); }));
    CloseButton = new QPushButton("Close", this);
    CloseButton->setObjectName("CloseButton");
    CloseButton->setAutoDefault(false);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(6, 4, 6, 4);
    // Named, so that a language finds them.
    auto label = [this](const char* Name, const char* Caption) {
        auto* result = new QLabel(Caption, this);
        result->setObjectName(Name);
        return result;
    };
    top->addWidget(label("RangeLabel", "Range:"));
    top->addSpacing(8);
    top->addWidget(label("MinLabel", "Min="));
    top->addWidget(MinEdit, 1);
    top->addSpacing(8);
    top->addWidget(label("MaxLabel", "Max="));
    top->addWidget(MaxEdit, 1);
    top->addSpacing(8);
    top->addWidget(CopyButton);
    top->addWidget(CloseButton);
    auto* topPanel = new QWidget(this);
    topPanel->setLayout(top);
    topPanel->setFixedHeight(std::max(TopPanelHeight, top->sizeHint().height()));

    PlotPanel = new TPlotPanel(this);
    PlotPanel->setObjectName("PlotPanel");
    PlotPanel->OnResize = [this] { DoPlot(); };
    PlotPanel->OnMouseMove = [this](int X, int Y) {
        // The tip is set and also shown at once, so that the values follow the pointer; outside
        // the plot area the hint is empty and the tip is hidden.
        const QString hint = DecodeWindows1252(PlotHint(X, Y));
        PlotPanel->setToolTip(hint);
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(PlotPanel->mapToGlobal(QPoint(X, Y + 16)), hint, PlotPanel);
    };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(topPanel);
    layout->addWidget(PlotPanel, 1);
    setMinimumSize(112, 126);
    resize(FormWidth, FormHeight);
}

// Redraws the whole buffer at the panel's present inner size. When a bound is invalid or Min is
// not below Max, the buffer stays blank in the button colour.
void TExpressionPlotForm::DoPlot() {
    const QSize size = PlotPanel->contentsRect().size();
    PlotPanel->Buffer.SetSize(std::max(0, size.width()), std::max(0, size.height()));
    PlotPanel->Buffer.Fill(ToTColor(palette().color(QPalette::Button)));
    if (!PlotPanel->Buffer.Empty() && MinEdit->Valid() && MaxEdit->Valid() && MinEdit->Value() < MaxEdit->Value())
        DrawPlot(PlotPanel->Buffer.Canvas());
    PlotPanel->update();
}

// Goes over the n pixel columns twice, with one x value for each: the first pass evaluates the
// samples and finds the y range, the second draws the curve, which can be scaled only when that
// range is known. Axes and frame are drawn before the curve, so it lies on top of them.
void TExpressionPlotForm::DrawPlot(TCanvas& Canvas) {
    const TBusyCursor hourglass;
    Canvas.Font = PlotFont();
    Canvas.Brush.SetClear();
    Canvas.SetTextAlign(TA_LEFT | TA_TOP);
    const int h = Canvas.TextExtent("A").cy;
    const TRect clip = Canvas.ClipRect();
    TRect& r = PlotRect;
    // Leaves the width of eleven A's on the left for the y labels and one and a half text heights
    // below for the x labels.
    r = TRect{clip.Left + Canvas.TextExtent("AAAAAAAAAAA").cx, clip.Top + 1, clip.Right - 1,
              clip.Bottom - (h * 3) / 2};
    const long double xMin = MinEdit->Value(), xMax = MaxEdit->Value();

    // The x range under the plot area.
    const std::string minLabel = FormatPlotLabel(xMin), maxLabel = FormatPlotLabel(xMax);
    const int labelTop = r.Bottom + h / 4;
    const int minLabelRight = r.Left + Canvas.TextExtent(minLabel).cx;
    const int maxLabelLeft = r.Right - Canvas.TextExtent(maxLabel).cx + 1;
    Canvas.TextOut(r.Left, labelTop, minLabel);
    Canvas.TextOut(maxLabelLeft, labelTop, maxLabel);

    const int n = r.Right - r.Left;
    YMin = -1;
    YMax = 1;
    if (n < 2 || r.Bottom - r.Top < 2) return;
    // With n - 1 steps the last column falls on xMax: from -10 to 10 in 401 columns dx is 0.05,
    // and x = 0 lies on column 200.
    const long double dx = (xMax - xMin) / (n - 1);
    Canvas.Pen = TPen{TPenStyle::psSolid, clGray, 1};
    if (xMin < 0 && 0 < xMax && dx != 0) {
        const int column = r.Left + RowOffset(-xMin / dx);
        Canvas.MoveTo(column, r.Top);
        Canvas.LineTo(column, r.Bottom);
        const int width = Canvas.TextExtent("0").cx;
        const int left = column - width / 2;
        if (left > minLabelRight && left + width < maxLabelLeft) Canvas.TextOut(left, labelTop, "0");
    }

    // Every sample once; a failed one leaves a gap.
    std::vector<long double> values(size_t(n), 0);
    std::vector<bool> failed(size_t(n), false);
    long double low = std::numeric_limits<long double>::infinity(), high = -low;
    for (int i = 0; i < n; ++i) {
        // Computed from i each time instead of by adding dx, so rounding errors do not pile up
        // across the plot.
        FVariable.SetValue(xMin + i * dx);
        try {
            values[size_t(i)] = EvaluateExpression(FExpression, &FTable);
        } catch (const Exception&) {
            failed[size_t(i)] = true;
            continue;
        }
        const long double y = values[size_t(i)];
        // NaN becomes a gap. Infinities are kept for drawing but stay out of the y range, which
        // could not be scaled with them.
        if (std::isnan(y)) {
            failed[size_t(i)] = true;
        } else if (std::isfinite(y)) {
            low = std::min(low, y);
            high = std::max(high, y);
        }
    }
    // low > high means that no sample was finite. That case and an all-zero curve use -1 to 1,
    // since the step below needs the logarithm of a positive number.
    if (low > high || (low == 0 && high == 0)) {
        YMin = -1;
        YMax = 1;
    } else {
        // The step is a power of ten between a hundredth and a tenth of d, and the range is
        // widened to whole steps. Samples from -0.337 to 2.46 give d = 2.797 and a step of 0.1, so
        // the axis runs from -0.4 to 2.5. A constant curve uses its own magnitude as d.
        const long double d = high > low ? high - low : std::fabs(high);
        const long double step = std::pow(10.0L, std::ceil(std::log10(d)) - 2);
        // Far from zero with a small spread the quotient leaves the 32-bit range: near 1e12 with a
        // spread of 1 the step is 0.01 and the quotient about 1e14, so the bound is used
        // unrounded.
        YMax = In32BitRange(high / step) ? std::ceil(high / step) * step : high;
        YMin = In32BitRange(low / step) ? std::floor(low / step) * step : low;
    }

    const std::string yMaxLabel = FormatPlotLabel(YMax), yMinLabel = FormatPlotLabel(YMin);
    Canvas.TextOut(r.Left - LabelGap - Canvas.TextExtent(yMaxLabel).cx, r.Top - 1, yMaxLabel);
    Canvas.TextOut(r.Left - LabelGap - Canvas.TextExtent(yMinLabel).cx, r.Bottom - h, yMinLabel);
    // Pixels per unit of y, with YMax on the top row and YMin on the bottom one. A constant curve
    // can give equal bounds, which would divide by zero.
    const long double k = YMax != YMin ? (r.Bottom - r.Top - 1) / (YMax - YMin) : 1;
    if (YMin < 0 && 0 < YMax) {
        const int row = r.Bottom - 1 - RowOffset(-YMin * k);
        Canvas.MoveTo(r.Left, row);
        Canvas.LineTo(r.Right, row);
        const int top = row - h / 2;
        if (top >= r.Top - 1 + h && top + h <= r.Bottom - h)
            Canvas.TextOut(r.Left - LabelGap - Canvas.TextExtent("0").cx, top, "0");
    }

    Canvas.Pen.Color = clBlack;
    Canvas.MoveTo(r.Left - 3, r.Top);
    Canvas.LineTo(r.Right, r.Top);
    Canvas.LineTo(r.Right, r.Bottom + 4);
    Canvas.MoveTo(r.Left, r.Top);
    Canvas.LineTo(r.Left, r.Bottom + 4);
    Canvas.MoveTo(r.Left - 3, r.Bottom);
    Canvas.LineTo(r.Right, r.Bottom);

    Canvas.Pen.Color = clBlue;
    // Makes the first sample move the pen instead of drawing, as after a gap.
    bool previousFailed = true;
    int previousInfinity = 0;
    for (int i = 0; i < n; ++i) {
        if (failed[size_t(i)]) {
            previousFailed = true;
            continue;
        }
        const long double y = values[size_t(i)];
        const int infinity = std::isinf(y) ? (y > 0 ? 1 : -1) : 0;
        // Plus infinity is drawn on the top row and minus infinity on the bottom one.
        const int height = infinity > 0 ? r.Bottom - r.Top - 1 : infinity < 0 ? 0 : RowOffset((y - YMin) * k);
        // Within a run of equal infinities the pen moves without drawing, so no line runs along
        // the edge; a change between finite and infinite, or between the two signs, is joined.
        const bool joined = !previousFailed && (infinity == 0 || previousInfinity != infinity);
        const int row = r.Bottom - 1 - height;
        if (joined)
            Canvas.LineTo(r.Left + i, row);
        else
            Canvas.MoveTo(r.Left + i, row);
        previousFailed = false;
        previousInfinity = infinity;
    }
}

// Inverts the mapping of DrawPlot, which puts a sample at buffer row r.Bottom - 1 - height. With a
// border of 2 the height under the pointer is r.Bottom - 1 - (Y - 2) = r.Bottom - Y + 1. A
// position outside the plot area gives an empty string, and the size tests keep both divisors
// above zero.
std::string TExpressionPlotForm::PlotHint(int X, int Y) const {
    const TRect& r = PlotRect;
    const int x = X - PanelBorder, y = Y - PanelBorder;
    if (x < r.Left || x >= r.Right || y < r.Top || y >= r.Bottom || r.Right - r.Left < 2 || r.Bottom - r.Top < 2)
        return {};
    const long double xMin = MinEdit->Value(), xMax = MaxEdit->Value();
    const long double atX = xMin + (long double)(X - r.Left - PanelBorder) / (r.Right - r.Left - 1) * (xMax - xMin);
    const long double atY = YMin + (long double)(r.Bottom - Y + 1) / (r.Bottom - r.Top - 1) * (YMax - YMin);
    return FormatPlotLabel(atX) + "; " + FormatPlotLabel(atY);
}

// Offers the plot in three forms: EMF and SVG, each drawn anew by DrawPlot at the buffer's size,
// and the bitmap already in the buffer. With an empty buffer the clipboard is left alone.
void TExpressionPlotForm::CopyButtonClick() {
    const int width = PlotPanel->Buffer.Width(), height = PlotPanel->Buffer.Height();
    if (width <= 0 || height <= 0) return;
    TMetafileCanvas metafile(width, height);
    DrawPlot(metafile);
    const std::vector<uint8_t> emf = metafile.EndRecording().SaveToBytes();

    QByteArray svg;
    QBuffer svgBuffer(&svg);
    QSvgGenerator generator;
    generator.setOutputDevice(&svgBuffer);
    generator.setSize(QSize(width, height));
    generator.setViewBox(QRect(0, 0, width, height));
    generator.setTitle(windowTitle());
    {
        // QSvgGenerator completes its document when painting ends, so the canvas is destroyed with
        // this block, before svg is read.
        TQtCanvas canvas(generator);
        DrawPlot(canvas);
    }

    auto* data = new QMimeData;
    data->setData("image/x-emf", QByteArray(reinterpret_cast<const char*>(emf.data()), qsizetype(emf.size())));
    data->setImageData(PlotPanel->Buffer.Image().copy());
    data->setData("image/svg+xml", svg);
    // The clipboard takes ownership of data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
}

}  // namespace vellumix
