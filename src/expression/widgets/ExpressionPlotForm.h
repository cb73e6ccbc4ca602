#pragma once
// The window of "plot": the graph of an expression in one variable over an editable x
// range, the coordinates under the mouse, and a copy of the graph for other programs.
#include <QFrame>
#include <functional>
#include <string>

#include "core/Geometry.h"
#include "platform/Bitmap.h"
#include "services/StyleForm.h"

class QPushButton;

namespace vellumix {

class TCanvas;
class TFloatEdit;
class TSymbolBinding;
class TSymbolTable;

// The plot's labels: five significant digits, fixed while the value has at most five
// digits before the point and is at least 0.00001 in magnitude, otherwise scientific with
// at least four exponent digits ("1.2346E+0005"); trailing zeros dropped.
std::string FormatPlotLabel(long double Value);

// The panel the plot is painted into: a 2-pixel border around a buffer.
class TPlotPanel : public QFrame {
public:
    explicit TPlotPanel(QWidget* Parent);

    TBitmap32 Buffer;  // the size of the area inside the border
    std::function<void()> OnResize;
    std::function<void(int X, int Y)> OnMouseMove;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
};

class TExpressionPlotForm : public TStyleForm {
public:
    // Variable is bound to the name the expression varies; it and Table must outlive the
    // window.
    TExpressionPlotForm(std::string Expression, TSymbolBinding& Variable, TSymbolTable& Table, QWidget* Parent);

    const char* ClassName() const override { return "TExpressionPlotForm"; }

    // Paints the buffer anew: the plot when both range fields are valid and Min < Max.
    void DoPlot();
    // The plot in the canvas's clip rectangle; sets PlotRect, YMin and YMax.
    void DrawPlot(TCanvas& Canvas);
    // The coordinates under the panel position (X, Y) as the hint shows them, or empty
    // outside the plot area.
    std::string PlotHint(int X, int Y) const;
    // The plot as an enhanced metafile, a PNG and an SVG picture on the clipboard.
    void CopyButtonClick();

    TFloatEdit* MinEdit;
    TFloatEdit* MaxEdit;
    QPushButton* CopyButton;
    QPushButton* CloseButton;
    TPlotPanel* PlotPanel;

    TRect PlotRect{};
    long double YMin = -1;
    long double YMax = 1;

private:
    std::string FExpression;
    TSymbolBinding& FVariable;
    TSymbolTable& FTable;
};

}  // namespace vellumix
