#pragma once
// "plot(expression, x)": opens a window with the graph of the expression in x and ends the
// evaluation that called it without a number.
#include <string>

#include "expression/Symbols.h"

namespace vellumix {

class TPlotFunction : public TSymbolicFunction {
public:
    static TSymbolicFunction* Create() { return new TPlotFunction(); }

    // Shows the plot window modally; raises "Plot" when it closes, so that no number
    // results. A second plot of the same instance while one is open fails at once.
    long double Evaluate(const std::string& Text, int32_t& Position, TSymbolTable& Table) override;
    void GetParameters(std::string& Parameters) const override { Parameters = "expression,x"; }
    void GetDescription(std::string& Description) const override { Description = "Plot graph of expression in x"; }

    // The x range, kept from one plot to the next.
    long double PlotMin = -10;
    long double PlotMax = 10;
    bool Busy = false;
};

// While one lives, plot opens no window: an evaluation that calls it ends as after a
// closed plot, and the call is noted. Each keystroke in a number field evaluates its text
// under one, so that a plot opens only when the user asks for the evaluation.
class TPlotsHeld {
public:
    TPlotsHeld();
    // Whether an evaluation called plot, with readable arguments, while this lived.
    bool Asked() const { return FAsked; }
    ~TPlotsHeld();
    TPlotsHeld(const TPlotsHeld&) = delete;
    TPlotsHeld& operator=(const TPlotsHeld&) = delete;

private:
    friend class TPlotFunction;
    TPlotsHeld* FOuter;
    bool FAsked = false;
};

// Makes "plot" known to every symbol table, the program-wide one included. Needs a
// running QApplication when a plot is evaluated.
void RegisterPlotFunction();

}  // namespace vellumix
