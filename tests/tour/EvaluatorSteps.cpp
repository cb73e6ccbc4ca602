// The expression evaluator with an error under the caret, and plots of sin(x) and ln(x).
#include <QLineEdit>
#include <QPlainTextEdit>

#include "expression/SymbolBinding.h"
#include "expression/SymbolTable.h"
#include "expression/widgets/ExpressionEvalForm.h"
#include "expression/widgets/ExpressionPlotForm.h"
#include "expression/widgets/FloatEdit.h"
#include "tour/Tour.h"

namespace vellumix::tour {

namespace {

// The tour's own table, with x bound for the plots; both outlive every view.
TSymbolTable& PlotTable() {
    static TSymbolTable table;
    return table;
}

std::unique_ptr<QWidget> Plot(const char* Expression) {
    static TSymbolBinding variable(PlotTable(), "x", 0);
    auto form = std::make_unique<TExpressionPlotForm>(Expression, variable, PlotTable(), nullptr);
    form->MinEdit->SetValue(-10);
    form->MaxEdit->SetValue(10);
    return form;
}

}  // namespace

void AddEvaluatorSteps(TTour& Tour) {
    Tour.Add("expression-evaluator-error", [] {
        static TSymbolTable table;
        auto form = std::make_unique<TExpressionEvalForm>(table, nullptr);
        form->ActionRunExecute(false);
        form->ExpressionMemo->setPlainText(":r=2.5;\npi*r^2 + sin(");
        form->ActionRunExecute(true);
        return form;
    });
    Tour.Add("plot-sin", [] { return Plot("sin(x)"); });
    Tour.Add("plot-ln", [] { return Plot("ln(x)"); });
}

}  // namespace vellumix::tour
