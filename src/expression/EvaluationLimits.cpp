#include "expression/EvaluationLimits.h"

#include "expression/ExpressionError.h"
#include "expression/ExpressionEval.h"

namespace vellumix {

const char* const SNestedTooDeeply = "Expression nested too deeply";
const char* const STooComplex = "Expression too complex";

namespace {

struct TEvaluationState {
    int32_t Depth = 0;
    int64_t Work = 0;
    bool Exhausted = false;
};

// The engine runs on the user-interface thread only (a table cannot serve two evaluations at
// once anyway), so one state serves every evaluation.
TEvaluationState State;

}  // namespace

TEvaluationNesting::TEvaluationNesting(int32_t Position) : FOutermost(State.Depth == 0) {
    if (FOutermost) {
        State.Work = 0;
        State.Exhausted = false;
    }
    if (State.Depth >= MaxEvaluationNesting) throw EExpressionError(SNestedTooDeeply, Position);
    ++State.Depth;
}

TEvaluationNesting::~TEvaluationNesting() { --State.Depth; }

void AddEvaluationWork(int64_t Amount, int32_t Position) {
    State.Work += Amount;
    if (State.Work > MaxEvaluationWork) {
        State.Exhausted = true;
        throw EExpressionError(STooComplex, Position);
    }
}

bool EvaluationLimitReached() { return State.Exhausted; }

}  // namespace vellumix
