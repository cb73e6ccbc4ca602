/*
 * Asks for one number in a modal dialog, whole or real. Both public functions hand their range and
 * a check to AskNumber, which prepares the field and the form. AskUntilValid then repeats the
 * dialog until it is cancelled or the field holds an accepted value. The caller's variable is
 * written only after that.
 */
#include "expression/widgets/InputNumber.h"

#include <cmath>
#include <exception>
#include <functional>

#include "expression/ExpressionEval.h"
#include "expression/widgets/FloatEdit.h"
#include "expression/widgets/IntegerEdit.h"
#include "expression/widgets/NumberInputForm.h"
#include "platform/TextEncoding.h"
#include "services/ErrorReporter.h"
#include "services/MessageText.h"
#include "services/ResourceStrings.h"

namespace vellumix {

namespace {

std::string RangeMessage(const std::string& Min, const std::string& Max) {
    return FormatMessage(LoadResString(SValueNotInRange).c_str(), Min.c_str(), Max.c_str());
}

// Shows the form until Cancel, or OK with a valid text. An OK on an invalid text
// evaluates it once more to tell the user why: the evaluation's own error, or the one
// CheckResult raises for the result.
bool AskUntilValid(TNumberInputForm& Form, const std::function<void(long double Result)>& CheckResult) {
    TValueEdit& edit = *Form.Edit();
    while (Form.exec() == QDialog::Accepted) {
        // A valid field already holds its number, so nothing is evaluated again.
        if (edit.Valid()) return true;
        try {
            // CheckResult either throws or stores the result in the field, so returning true means
            // the field's value can be read.
            CheckResult(EvaluateExpression(EncodeWindows1252(edit.text()), edit.Symbols));
            return true;
        } catch (...) {
            TErrorReporter().Report(std::current_exception());
        }
        // The refused text stays, selected, so the user can retype or correct it.
        edit.setFocus();
        edit.selectAll();
    }
    return false;
}

// Builds the dialog around a new field of the given range and asks until done.
template <class TEdit, class TNumber, class TCheck>
bool AskNumber(const std::string& Caption, const std::string& Prompt, TNumber& Value, TNumber SpinIncrement,
               int32_t Width, TNumber Min, TNumber Max, TCheck CheckResult) {
    // The form becomes the field's parent and deletes it, so there is no delete here and Value
    // must be read before the form goes out of scope.
    auto* edit = new TEdit();
    // The bounds come before the value because SetValue clamps to those in force. Under the
    // default maximum of 100, a start value of 500 would be cut to 100.
    edit->SetMin(Min);
    edit->SetMax(Max);
    edit->SetValue(Value);
    edit->SetSpinIncrement(SpinIncrement);
    TNumberInputForm form(DecodeMessageText(Caption), DecodeMessageText(Prompt), edit, Width);
    if (!AskUntilValid(form, [&](long double Result) { CheckResult(*edit, Result); })) return false;
    Value = edit->Value();
    return true;
}

}  // namespace

bool InputInteger(const std::string& Caption, const std::string& Prompt, int32_t& Value, int32_t SpinIncrement,
                  int32_t Width, int32_t Min, int32_t Max) {
    return AskNumber<TIntegerEdit>(Caption, Prompt, Value, SpinIncrement, Width, Min, Max,
                                   [&](TIntegerEdit& Edit, long double Result) {
        // NaN needs its own test, since comparing it with the tolerance gives false. 2.00005
        // counts as 2, and 2.001 is refused. Infinity gets past this line and is stopped by the
        // range test.
        if (std::isnan(Result) || std::fabs(Result - std::round(Result)) > 1e-4L)
            throw EExpressionError(LoadResString(SValueMustBeInteger), 0);
        // Out of range is an error here, not clamped. The test also ensures that the rounded
        // result fits int32_t.
        if (Result < Min || Result > Max)
            throw EExpressionError(RangeMessage(std::to_string(Min), std::to_string(Max)), 0);
        Edit.SetValue(int32_t(std::round(Result)));
    });
}

bool InputFloat(const std::string& Caption, const std::string& Prompt, long double& Value, long double SpinIncrement,
                int32_t Width, long double Min, long double Max) {
    return AskNumber<TFloatEdit>(Caption, Prompt, Value, SpinIncrement, Width, Min, Max,
                                 [&](TFloatEdit& Edit, long double Result) {
        // Written as a negation so that NaN is refused too.
        if (!(Result >= Min && Result <= Max))
            throw EExpressionError(RangeMessage(Edit.FormatValue(Min), Edit.FormatValue(Max)), 0);
        Edit.SetValue(Result);
    });
}

}  // namespace vellumix
