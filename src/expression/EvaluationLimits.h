#pragma once
// Bounds on one evaluation, so that hostile texts end with an error instead of a stack
// overflow or a hang: nesting (parentheses, arguments, user symbols) is limited, and so is
// the work of one outermost evaluation (characters parsed plus operands), which solvers
// inside solvers and user functions calling each other several times would otherwise
// multiply beyond any wait.
#include <cstdint>

namespace vellumix {

constexpr int32_t MaxEvaluationNesting = 256;
constexpr int64_t MaxEvaluationWork = int64_t(1) << 22;

extern const char* const SNestedTooDeeply;
extern const char* const STooComplex;

// One level of nesting for the life of the object; raises at Position beyond the limit.
class TEvaluationNesting {
public:
    explicit TEvaluationNesting(int32_t Position);
    ~TEvaluationNesting();
    TEvaluationNesting(const TEvaluationNesting&) = delete;
    TEvaluationNesting& operator=(const TEvaluationNesting&) = delete;

    // True for the evaluation that is no part of another one.
    bool Outermost() const { return FOutermost; }

private:
    bool FOutermost;
};

// Counts Amount units of work; raises at Position once the budget is spent.
void AddEvaluationWork(int64_t Amount, int32_t Position);

}  // namespace vellumix
