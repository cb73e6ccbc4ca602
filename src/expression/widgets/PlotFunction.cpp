/*
 * Runs the plot window as a function called from an expression. Evaluate reads its arguments, then
 * either notes the call on the innermost hold or opens the window modally. Both ways end in an
 * exception, so no number reaches the calling expression.
 */
#include "expression/widgets/PlotFunction.h"

#include "core/RestoreOnExit.h"
#include "expression/ExpressionError.h"
#include "expression/OptimizationFunction.h"
#include "expression/SymbolBinding.h"
#include "expression/SymbolTable.h"
#include "expression/widgets/ExpressionPlotForm.h"
#include "expression/widgets/FloatEdit.h"

namespace vellumix {

namespace {

TPlotsHeld* InnermostHold = nullptr;  // plots are a matter of the user-interface thread

}  // namespace

// Holds form a stack linked through FOuter, so they must end in the reverse order of their
// creation.
TPlotsHeld::TPlotsHeld() : FOuter(InnermostHold) { InnermostHold = this; }

TPlotsHeld::~TPlotsHeld() { InnermostHold = FOuter; }

long double TPlotFunction::Evaluate(const std::string& Text, int32_t& Position, TSymbolTable& Table) {
    // The modal window keeps handling events, so this instance can be called again before it
    // closes.
    if (Busy) throw EExpressionError("", 0);
    const TRestoreOnExit<bool> notBusyAfter(Busy);
    Busy = true;
    const TVariableArguments arguments = ReadVariableArguments(Text, Position);
    if (InnermostHold != nullptr) {
        InnermostHold->FAsked = true;
        throw EExpressionError("Plot", 0);
    }
    {
        // The form refers to the binding, so it is declared second and destroyed first.
        TSymbolBinding variable(Table, arguments.Variable, 0);
        TExpressionPlotForm form(arguments.Expression, variable, Table, nullptr);
        form.MinEdit->SetValue(PlotMin);
        form.MaxEdit->SetValue(PlotMax);
        form.exec();
        // The range is read back however the window was closed.
        PlotMin = form.MinEdit->Value();
        PlotMax = form.MaxEdit->Value();
    }
    throw EExpressionError("Plot", 0);
}

void RegisterPlotFunction() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterSymbolicFunction("plot", &TPlotFunction::Create);
}

}  // namespace vellumix
